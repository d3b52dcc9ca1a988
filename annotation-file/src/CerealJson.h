#pragma once

// The JSON layer of the library, included first by every file that touches
// rapidjson so that all of them see the same settings: assertions of the
// JSON reader throw (and so become read failures), NaN and infinities are
// read and written, numbers are read at full precision, and the parser works
// without recursion, so deeply nested input cannot exhaust the stack.

#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseFullPrecisionFlag | kParseNanAndInfFlag | kParseIterativeFlag

#include <cereal/archives/json.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
