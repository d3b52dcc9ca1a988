#pragma once

// Module tag of every log line the updater writes. Internal to each build
// unit, as the core's and the client's are, so that no library linked in
// with a tag of its own can merge with it.
static constexpr char kModule[] = "TalveroUpdate";
