#pragma once

// Module tag of every log line the updater writes. One definition for the
// whole program, so that its sources can share a build unit.
inline constexpr char kModule[] = "TalveroUpdate";
