#pragma once

// The check results that the picture overlay paints: targets of a model
// check and regions of an image comparison. The check result parsers fill
// them; coordinates are fractions of the picture's width and height.

#include <QMetaType>

#include <string>
#include <vector>

// One vertex of a target or region.
struct MarkAreaPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// One attribute class of a target.
struct ClassInfo
{
    std::string typeName;   // name of the attribute
    int attrConf = 0;       // confidence in tenths of a percent
    std::string valueName;  // value of the attribute
};

// One target of a picture check result, or a message row of a result table.
struct CheckResInfo
{
    bool isTarget = true;              // false: a message row whose text is message
    std::string message;
    std::string tagName;               // class name, or the recognised text
    int shape = 1;                     // 1 rectangle (bounding box of points), 2 quadrilateral
    int confidence = 0;                // tenths of a percent
    std::vector<MarkAreaPoint> points;
    std::vector<ClassInfo> classes;
};

// One region of an image-comparison result.
struct ResultRegion
{
    std::string text;                  // the region's tag text
    std::vector<MarkAreaPoint> points; // four corners in drawing order
};

Q_DECLARE_METATYPE(MarkAreaPoint)
Q_DECLARE_METATYPE(ClassInfo)
Q_DECLARE_METATYPE(CheckResInfo)
Q_DECLARE_METATYPE(ResultRegion)

// Registers the types under the names that queued connections of the check
// pages use ("CheckResInfo&" and so on); once per process, from any thread.
void registerCheckResultTypes();
