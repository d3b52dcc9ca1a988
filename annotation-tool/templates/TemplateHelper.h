#pragma once

#include <QObject>
#include <QString>

// The template shape types: the tool's numbers (what a template file's
// "ShapeType" and a target's type hold), their names and the drawing engine's
// shape type codes.
class TemplateHelper : public QObject
{
    Q_OBJECT

public:
    // The engine's code of a template type, 0 for a number of no type.
    static int ToSdkShapeType(int nShapeType);
    // The template type of an engine code, 0 for a code of no template type.
    static int FromSdkShapeType(int nSdkShapeType);
    // "矩形", "圆形" ... ; "空" for a number of no type.
    static QString GetShapeTypeName(int nShapeType);
    // The type whose name is exactly the text; 0 when none is.
    static int GetShapeTypeByName(const QString &strName);
};
