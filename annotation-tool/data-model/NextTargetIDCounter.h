#pragma once

#include <atomic>

// The tool-wide current ID of manual target numbering; 1 at start. Changed
// only atomically: callers store CalibInfoManager::GetNextTargetID into it
// with one exchange, and new targets take its value in manual numbering.
extern std::atomic<int> NextTargetIDCounter;
