#pragma once

// Which shape records the drawing engine can build a shape from. Shared with
// the tests' stand-in for the SDK, which must accept and refuse the same
// records.

#include "MRKEditSDK.h"

// The type codes of real shapes (rectangle to square).
inline bool IsShapeType(int type)
{
    return type >= MRK_SHAPE_RECT && type <= MRK_SHAPE_SQUARE;
}

// Whether a record's points can become a shape of its type; checked before
// the shape is touched, so a refused record leaves the shape as it was.
inline bool HasValidPointCount(int type, int count)
{
    switch (type) {
    case MRK_SHAPE_RECT:
    case MRK_SHAPE_SQUARE:
        return count == 2 || count == 4;
    case MRK_SHAPE_CIRCLE:
    case MRK_SHAPE_LINE:
        return count == 2 || count == 8;
    case MRK_SHAPE_DOT:
        return count == 1;
    case MRK_SHAPE_POLYGON:
        return count >= 3;
    case MRK_SHAPE_POLYLINE:
    case MRK_SHAPE_LINEPEN:
        return count >= 2;
    default:
        return true;
    }
}
