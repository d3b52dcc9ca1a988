#pragma once

#include "CalibInfo.h"

#include <QColor>

#include <string>

class TargetModel;

// Fill a target model from a stored target record, the way a canvas loads a
// frame: shape type, then page and drawing style, then vertices.

// Sets the model's shape type from the record's type when the vertex count
// fits it; false and no change otherwise.
bool LoadTargetShapeType(const Brannock::clsTarget *target, TargetModel *model);
// Takes the first property page (when there is one), a new shape ID and the
// canvas's style of a loaded shape, its pen colour from the class.
bool LoadTargetPageAndStyle(const Brannock::clsTarget *target, TargetModel *model);
// Replaces the model's vertices by the record's.
bool LoadTargetVertices(const Brannock::clsTarget *target, TargetModel *model);

// The pen colour of a class: the configured one, a fixed blue without class.
QColor TargetPenColor(const std::string &pageName);
