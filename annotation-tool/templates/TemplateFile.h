#pragma once

#include <QString>

struct ShapeTemplate;

// A shape template's INI file: codec GBK, its keys in the group
// "ShapeConfig". The files sit in a folder the user may edit by hand, so
// they are read as outside text.

// The first INI file below the folder whose "TemplateName" is the name;
// empty when there is none.
QString FindTemplateFile(const QString &folder, const QString &name);

// Writes the template into the file at the path, keeping the file's other
// keys: every key with allKeys, else only "ShapeVertex" (vertexText, the
// template's vertices as TemplateManager::VertexText gives them; an empty
// text removes the key only with allKeys). True when the file was written.
bool WriteTemplateFile(const QString &path, const ShapeTemplate &shapeTemplate, const QString &vertexText,
                       bool allKeys);
