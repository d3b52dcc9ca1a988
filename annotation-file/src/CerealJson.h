#pragma once

// The JSON layer of the library, included first by every file that touches
// rapidjson so that all of them see the same settings: assertions of the
// JSON reader throw (and so become read failures), NaN and infinities are
// read and written, and the parser works without recursion, so deeply
// nested input cannot exhaust the stack.
//
// Numbers are parsed on rapidjson's normal path: its full-precision path
// (in the rapidjson 1.1 this system has) does undefined bit operations on a
// zero significand such as "0e88". The only fractional members are
// single-precision, so every value that fits them reads the same either way.

#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseNanAndInfFlag | kParseIterativeFlag

#include <cereal/archives/json.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
