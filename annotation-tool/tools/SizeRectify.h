#pragma once

#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>

// Size rectification: the known sizes (width, height) per property page
// name, kept by hand in "Config/SizeRectify.txt" of the program folder, and
// the size a canvas hands the drawing engine to straighten its picture
// around one selected quadrilateral.
namespace SizeRectify {

using SizeTable = QMap<QString, QPair<int, int>>;

// "Config/SizeRectify.txt" below the program folder.
QString TablePath();

// Adds one line to the table: "name width height" (the name may hold
// blanks); lines without a positive width and height or without a name are
// passed over, and a later line of a name replaces an earlier one.
void ReadTableLine(const QString &line, SizeTable &table);

// The table of the file; empty when it is missing or unreadable.
SizeTable ReadSizeRectifyTable(const QString &path = TablePath());

// The size to straighten to for the one selected target: the table's size of
// its first page name, else the canvas's size. False without exactly one
// selected target, and (with the debug line "Rectify: PointNum is not
// correct!") when it has other than four vertices.
bool RectifySize(const SizeTable &table, int nSelectedTargets, int nVertexCount, const QString &firstPageName,
                 QSize canvasSize, QSize *pSize);

} // namespace SizeRectify
