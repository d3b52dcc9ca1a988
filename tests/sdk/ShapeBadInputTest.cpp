/*
 * Drives shapes of the codes 2 to 9, each paired with every code, through point lists that are
 * empty, of zero size or very far out. Each of the 8 x 8 x 5 = 320 rounds calls ExerciseAll three
 * times: after points were added one by one as in drawing, after SetPoints, and after ClearPoints.
 * The results of the operations are not compared with anything; a round passes when nothing
 * crashes and the shape still reports itself alive.
 */
#include "CBaseShape.h"
#include "CShapeFactory.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every operation a window may call, on whatever the shape holds now.
void ExerciseAll(CBaseShape& shape, CBaseShape& other)
{
    QImage canvas(64, 48, QImage::Format_ARGB32);
    canvas.fill(0);
    QPainter painter(&canvas);
    shape.SetSelected(true);
    shape.SetId(3);
    MRK_LABEL_INFO label;
    label.items.append({QStringLiteral("标签"), QColor(Qt::blue)});
    shape.SetLabel(label);
    shape.SetShowPointIndex(true);
    shape.Paint(&painter);
    shape.PaintVertices(&painter);
    painter.end();
    shape.IsValidShape();
    shape.IsValidPoints({});
    shape.HitVertex(QPoint(0, 0));
    shape.HitRotateZone(QPoint(20, 0));
    if (shape.HitEdge(QPoint(1, 1)))
        shape.MoveEdge(QPoint(3, 3));
    // Called whether or not an edge was hit above, so a move with no edge picked is covered too.
    shape.MoveEdge(QPoint(2, 2));
    shape.Contains(QPoint(0, 0));
    shape.Resize(QPointF(5, 5));
    shape.ApplyEdit();
    shape.SetRotateStart(QPointF(1, 1));
    shape.Rotate(QPointF(-1, 3), true);
    shape.InsertPoint(QPoint(4, 4));
    shape.DeleteSelectedPoint();
    shape.SetMoveAnchor(QPointF(0, 0));
    shape.MoveTo(QPointF(2, 1));
    shape.SetGraphicsItem();
    shape.CollidesWith(&other);
    other.CollidesWith(&shape);
    shape.Encloses(&other);
    shape.UniteShape(&other);
    shape.SubtractShape(&other);
    shape.SetGraphicsItem();
    shape.GetPoints();
}

} // namespace

TEST(ShapeBadInput, EveryTypeSurvivesEmptyZeroSizedAndFarShapes)
{
    CShapeFactory factory;
    const QVector<QVector<QPointF>> inputs = {
        {},
        {{7, 7}, {7, 7}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{-1e7, 1e7}, {1e7, -1e7}},
        {{0, 0}, {1e6, 0}, {1e6, 1e6}, {0, 1e6}},
    };
    for (int code = 2; code <= 9; ++code) {
        for (int otherCode = 2; otherCode <= 9; ++otherCode) {
            for (const QVector<QPointF>& points : inputs) {
                SCOPED_TRACE(QString("type %1 with %2, %3 points").arg(code).arg(otherCode).arg(points.size()).toStdString());
                std::unique_ptr<CBaseShape> shape(factory.CreateShape(code));
                std::unique_ptr<CBaseShape> other(factory.CreateShape(otherCode));
                shape->SetType(code);
                shape->SetMinSize(QSizeF(0, 0));
                shape->SetCreating(true);
                for (const QPointF& p : points)
                    shape->AddPoint(p);
                // last() needs at least one element, and the first list is empty.
                if (!points.isEmpty())
                    shape->DragLastPoint(points.last());
                shape->ApplyEdit();
                shape->SetCreating(false);
                shape->SetFinished(true);
                ExerciseAll(*shape, *other);
                // The pass above has edited the shape, so its points are set afresh; other had
                // been given none until now.
                shape->SetPoints(points);
                other->SetPoints(points);
                ExerciseAll(*shape, *other);
                shape->ClearPoints();
                ExerciseAll(*shape, *other);
                EXPECT_TRUE(shape->IsAlive());
            }
        }
    }
}
