/*
 * Turns a stored target record into the drawing state of a TargetModel, in steps that share the
 * model's MRK_SHAPE_INFO. LoadTargetShapeType decides whether the record can be drawn at all, so
 * its false can mean an unsuitable record; the other two loaders return false only for null
 * pointers. LoadTargetPageAndStyle derives the pen colour from the page it has just set, and
 * LoadTargetVertices copies the coordinates unscaled.
 */
#include "TargetLoaders.h"

#include "MRKEditSDK.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"
#include "TargetModel.h"

bool LoadTargetShapeType(const Brannock::clsTarget *target, TargetModel *model)
{
    if (!target || !model || target->Vertex.empty())
        return false;
    const size_t count = target->Vertex.size();
    int shapeType = 0;
    // The type numbers mirror TargetModel::RecordTypeOfShape and have to change together with it.
    // A type 1 record with 3 vertices, or an unlisted type such as 4, leaves shapeType at 0 and is
    // refused.
    switch (target->TargetType) {
    case 1: shapeType = count == 4 ? MRK_SHAPE_RECT : 0; break;
    case 2: shapeType = count == 8 ? MRK_SHAPE_CIRCLE : 0; break;
    case 3: shapeType = count >= 3 ? MRK_SHAPE_POLYGON : 0; break;
    // Two points are the shortest polyline the drawing engine makes.
    case 5: shapeType = count >= 2 ? MRK_SHAPE_POLYLINE : 0; break;
    case 6: shapeType = count == 2 ? MRK_SHAPE_LINE : 0; break;
    case 7: shapeType = MRK_SHAPE_LINEPEN; break;
    case 8: shapeType = count == 1 ? MRK_SHAPE_DOT : 0; break;
    case 9: shapeType = count == 4 ? MRK_SHAPE_SQUARE : 0; break;
    default: break;
    }
    if (shapeType == 0)
        return false;
    model->GetShapeInfo().shapeType = shapeType;
    return true;
}

QColor TargetPenColor(const std::string &pageName)
{
    if (pageName.empty())
        return QColor(0x0a, 0x1e, 0xde);
    QColor color(static_cast<QRgb>(GetEntityColor(pageName)));
    color.setAlpha(255);
    return color;
}

bool LoadTargetPageAndStyle(const Brannock::clsTarget *target, TargetModel *model)
{
    if (!target || !model)
        return false;
    // Without a page the model keeps the one it has, and the pen colour below follows from that
    // page's name.
    if (!target->PropertyPages.empty())
        model->SetPropertyPage(&target->PropertyPages.front());
    MRK_SHAPE_INFO &shape = model->GetShapeInfo();
    shape.shapeId = ShapeIdNext();
    shape.selectable = 1;
    shape.selected = 0;
    shape.fillOpacity = 0.0f;
    shape.state = MRK_STATE_CREATED;
    shape.penColor = TargetPenColor(model->GetPropertyPage().PropertyPageName);
    shape.fillColor = QColor(255, 255, 0, 0);
    return true;
}

bool LoadTargetVertices(const Brannock::clsTarget *target, TargetModel *model)
{
    if (!target || !model)
        return false;
    QVector<MRK_NORM_POINT> &points = model->GetShapeInfo().points;
    points.clear();
    points.reserve(static_cast<int>(target->Vertex.size()));
    for (const Brannock::clsVertex &vertex : target->Vertex) {
        MRK_NORM_POINT point;
        point.x = vertex.fX;
        point.y = vertex.fY;
        points.append(point);
    }
    return true;
}
