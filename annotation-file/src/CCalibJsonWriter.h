#pragma once

#include "CalibInfo.h"

#include <string>

// Composes the annotation JSON document of a record tree in the library's
// single-line layout: the root member "calibInfo", members in file order,
// "cereal_class_version" on the first object of each record class, maps as
// arrays of key/value objects, floats in their shortest exact form.
class CCalibJsonWriter
{
public:
    static std::string write(const Brannock::clsCalibInfo &calibInfo);
};
