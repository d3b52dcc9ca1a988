#pragma once

#include <cstdint>

struct MRK_EDIT_PARAM;

// Hands a caller's edit parameters to a repacking handle before it starts:
// the global time when all seven fields are given, and the two init options
// when either is given (with `value3` as the third init value).
bool ApplyQuenlowEditParam(std::uint64_t handle, const MRK_EDIT_PARAM& param, unsigned value3);
