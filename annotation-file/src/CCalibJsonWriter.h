#pragma once

#include "CalibInfo.h"

#include <cstddef>
#include <functional>
#include <string>

// Composes the annotation JSON document of a record tree in the library's
// single-line layout: the root member "calibInfo", members in file order,
// "cereal_class_version" on the first object of each record class, maps as
// arrays of key/value objects, floats in their shortest exact form.
class CCalibJsonWriter
{
public:
    static std::string write(const Brannock::clsCalibInfo &calibInfo);

    // The same text handed on in consecutive pieces as it is composed. The
    // text never holds a zero byte: rapidjson writes a zero character of a
    // text as an escape.
    using Pieces = std::function<void(const char *data, std::size_t size)>;
    static void write(const Brannock::clsCalibInfo &calibInfo, const Pieces &pieces);
};
