#pragma once

#include "CalibInfo.h"

#include <cstddef>
#include <string>

// Loads an annotation JSON document of any stored version into a record
// tree. Members are looked up by name, each record class's version is taken
// from its first object in reading order, and older versions are converted
// (frame lists into frame maps, shape lists into shape maps, the media kind
// of old frame keys derived from the media's file name).
class CCalibJsonReader
{
public:
    // Returns false with the JSON layer's text in error when the document
    // does not load; the record then holds what was loaded up to the failure.
    static bool read(const char *data, std::size_t size, Brannock::clsCalibInfo &calibInfo,
                     std::string &error);
    // The same for a text the caller gives up: it is parsed in place, so
    // that its texts need no copies.
    static bool readInPlace(std::string &text, Brannock::clsCalibInfo &calibInfo, std::string &error);
};
