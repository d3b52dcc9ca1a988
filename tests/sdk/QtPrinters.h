#pragma once

// Readable GoogleTest output for the Qt value types the shape tests compare.

#include <QPoint>
#include <QPointF>

#include <ostream>

inline void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
