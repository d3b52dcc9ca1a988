/*
 * Checks that a selected quad can be straightened and that ending the correction brings the
 * vertices back. Both tests show an 800 x 600 picture in a widget of that size, load a selected
 * polygon together with a dot, and compare the codes and vertices that CShapeManager then gives.
 */
#include "CBaseShape.h"
#include "DrawWindowWidget.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void LoadSelectedQuad(CShapeManager& manager, QVector<MRK_NORM_POINT> points, MRK_SHAPE_INFO extra)
{
    MRK_SHAPE_INFO quad;
    quad.shapeId = 1;
    quad.shapeType = MRK_SHAPE_POLYGON;
    quad.points = points;
    quad.selected = 1;
    quad.selectable = 1;
    const QList<MRK_SHAPE_INFO*> records{&quad, &extra};
    // The records live on this stack frame, so their pointers must not be used after the helper
    // returns. A failed ASSERT here ends the helper, not the test that called it.
    ASSERT_EQ(manager.SetFrameShapesInfo(0, &records), 0);
}

} // namespace

TEST(DrawWindowCorrection, ReturningPutsEveryVertexBack)
{
    DrawWindowWidget widget(QSize(800, 600));
    CShapeManager& manager = widget.manager;
    ShowFrame(manager, 800, 600, 0);
    MRK_SHAPE_INFO dot = MakeRecord(2, MRK_SHAPE_DOT, {{0.5f, 0.5f}});
    LoadSelectedQuad(manager, {{0.2f, 0.25f}, {0.8f, 0.2f}, {0.85f, 0.8f}, {0.15f, 0.75f}}, dot);
    QVector<QVector<QPointF>> before;
    for (CBaseShape* shape : manager.Shapes())
        before.append(shape->GetPoints());

    ASSERT_EQ(manager.SetCorrection(QSize(4, 3)), 0);
    EXPECT_FALSE(manager.FindShape(0, 1)->IsSelectable());
    // Index 1 is the dot: the correction moves the frame's other shape too, not just the quad that
    // defines it.
    EXPECT_NE(manager.Shapes()[1]->GetPoints(), before[1]);
    // A second correction is refused while the first is active, with the same code as a missing
    // quad.
    EXPECT_EQ(manager.SetCorrection(QSize(4, 3)), CShapeManager::kNullArgument);
    widget.grab();

    manager.CorrectionReturn();
    for (int i = 0; i < manager.Shapes().size(); ++i) {
        CBaseShape* shape = manager.Shapes()[i];
        EXPECT_TRUE(shape->IsSelectable()) << i;
        const QVector<QPointF> after = shape->GetPoints();
        ASSERT_EQ(after.size(), before[i].size()) << i;
        for (int k = 0; k < after.size(); ++k) {
            // Mapping there and back may lose fractions, so up to half a pixel of drift is
            // accepted.
            EXPECT_NEAR(after[k].x(), before[i][k].x(), 0.5) << i << " " << k;
            EXPECT_NEAR(after[k].y(), before[i][k].y(), 0.5) << i << " " << k;
        }
    }
}

TEST(DrawWindowCorrection, OnlyAFourPointQuadCanBeStraightened)
{
    DrawWindowWidget widget(QSize(800, 600));
    CShapeManager& manager = widget.manager;
    ShowFrame(manager, 800, 600, 0);
    EXPECT_EQ(manager.SetCorrection(QSize(4, 3)), CShapeManager::kNullArgument);
    MRK_SHAPE_INFO dot = MakeRecord(2, MRK_SHAPE_DOT, {{0.5f, 0.5f}});
    // A selected polygon, but with one vertex too many for a quad.
    LoadSelectedQuad(manager, {{0.2f, 0.2f}, {0.5f, 0.1f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}}, dot);
    EXPECT_EQ(manager.SetCorrection(QSize(4, 3)), CShapeManager::kNullArgument);
    EXPECT_EQ(manager.SetCorrection(QSize()), CShapeManager::kNullArgument);
}
