#pragma once

// Intermediate records of one text export; they live only while the text is
// built.

#include <cstdint>
#include <string>
#include <vector>

struct ExportPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct ExportTarget
{
    std::int32_t TargetID = -1;
    std::vector<ExportPoint> points; // in output order
    std::string valueText;           // form names and sub-tag values
};

struct ExportFrame
{
    std::string name;                  // first item of the line
    std::vector<ExportTarget> targets; // in TargetID order
    std::string frameValueText;        // decides whether the frame is listed; not written
};
