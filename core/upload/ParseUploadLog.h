#pragma once

#include "Tarnet.h"

// Log lines of the upload parsers name the parser that wrote them, whatever
// helper writes the line.
#define PARSE_LOG(parserName, format, ...) \
    tarnetLog(TARNET_ERROR, "TalveroCore", "[%s line=%d] " format, (parserName), __LINE__, ##__VA_ARGS__)
