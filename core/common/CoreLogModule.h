#pragma once

// Module tag of every log line the core writes. One definition for the whole
// library, so that its sources can share a build unit.
inline constexpr char kModule[] = "TalveroCore";
