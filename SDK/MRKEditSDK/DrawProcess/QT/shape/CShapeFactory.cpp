/*
 * Turns a numeric type code into a newly allocated shape through one switch, so a shape kind can
 * be created here only if it has its own case; callers must expect null for other codes.
 */
#include "CShapeFactory.h"

#include "CCircle.h"
#include "CDot.h"
#include "CLine.h"
#include "CLinePen.h"
#include "CPolyLine.h"
#include "CPolygon.h"
#include "CRect.h"
#include "CSquare.h"

CBaseShape* CShapeFactory::CreateShape(int typeCode) const
{
    switch (typeCode) {
    case MRK_SHAPE_RECT:
        return new CRect;
    case MRK_SHAPE_POLYGON:
        return new CPolygon;
    case MRK_SHAPE_CIRCLE:
        return new CCircle;
    // The dot alone gets its type set after construction.
    case MRK_SHAPE_DOT: {
        CDot* dot = new CDot;
        dot->SetType(MRK_SHAPE_DOT);
        return dot;
    }
    case MRK_SHAPE_LINE:
        return new CLine;
    case MRK_SHAPE_POLYLINE:
        return new CPolyLine;
    case MRK_SHAPE_LINEPEN:
        return new CLinePen;
    case MRK_SHAPE_SQUARE:
        return new CSquare;
    default:
        return nullptr;
    }
}
