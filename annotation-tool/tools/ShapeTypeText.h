#pragma once

#include "DecimalText.h"

#include <QByteArray>
#include <QString>

// The shape type of "shape_type.txt" (0 rectangles, 1 polygons) from the
// file's first line as read, its line end included; `current` when the line
// is empty. A file written on Windows ends its line with "\r\n".
inline int ShapeTypeFromFirstLine(const QByteArray &firstLine, int current)
{
    QString line = QString::fromUtf8(firstLine);
    const int lineEnd = line.lastIndexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        line.truncate(lineEnd);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line.isEmpty() ? current : DecimalOrZero(line);
}
