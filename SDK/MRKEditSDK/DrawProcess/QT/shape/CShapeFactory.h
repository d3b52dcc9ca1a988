#pragma once

class CBaseShape;

// Makes the shape of a type code (2..9); any other code makes nothing. The
// caller owns the new shape.
class CShapeFactory
{
public:
    CBaseShape* CreateShape(int typeCode) const;
};
