#pragma once

// Module tag of every log line the core writes. Internal to each build unit
// (the header guard still lets the library's sources share one): the client
// links the core and has a kModule of its own, and an inline variable of one
// name is merged into one value across the program.
static constexpr char kModule[] = "TalveroCore";
