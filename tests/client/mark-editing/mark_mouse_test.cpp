// The picture overlay under the mouse, offscreen: drawing rectangles and
// quadrilaterals, hit tests, resizing and moving marks, the double-click and
// the tag tip panel rows.

#include "ClientTestSupport.h"

#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CDeleteMarkBtn.h"
#include "mark-editing/CMarkLabelTips.h"

#include "hub/CDataCenter.h"

#include "CScrollArea.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using clienttest::ScopedClientState;

namespace {

// Drives a shown 1000 by 500 overlay with synthetic mouse events, then reads back its marks, its
// hovered and current indices and its signals. Tests name positions as fractions, px() turns them
// into widget pixels, and click and drag both hover over the point before they press. addRects
// draws through the same mouse path and ends on the select tool, so that later clicks pick marks.
// The last test stands outside the fixture and compares rendered pixels of a delete button on a
// plain host.
class MarkMouseTest : public ::testing::Test
{
protected:
    // Widget and picture have the same size, so one widget pixel is one picture pixel until a test
    // resizes the overlay. It is shown because a child such as the tag tip panel counts as visible
    // only when its parent is.
    void SetUp() override
    {
        m_overlay.reset(new CActiveLearnMarkOverly);
        m_overlay->resize(1000, 500);
        m_overlay->setPictureSize(1000, 500);
        m_overlay->show();
    }

    // Uses the current widget size, so (0.5, 0.5) is (500, 250) here and would follow a resize.
    QPoint px(float x, float y) const { return QPoint(int(x * m_overlay->width()), int(y * m_overlay->height())); }
    // The held buttons go in separately from the changed button, which is none for a move. This is
    // what tells a drag from a hover.
    void move(const QPoint &at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_overlay.get(), &event);
    }
    void click(const QPoint &at)
    {
        move(at);
        QTest::mousePress(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Stops halfway with the button held, so the overlay gets an intermediate drag step and not
    // one jump.
    void drag(const QPoint &from, const QPoint &to)
    {
        move(from);
        QTest::mousePress(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, from);
        move((from + to) / 2, Qt::LeftButton);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Draws a rectangle with two clicks and closes the tag chooser again.
    void drawRect(const QPoint &a, const QPoint &b)
    {
        click(a);
        click(b);
        // A finished rectangle asks for a tag, and the mouse changes nothing while that chooser is
        // open. Without this call the clicks for the next rectangle would be lost.
        m_overlay->setSelectTagState(false);
    }
    // Boxes are fractions of the widget and get their indices in the order given, which the hit
    // tests rely on.
    void addRects(std::initializer_list<QRectF> boxes)
    {
        m_overlay->setToolType(1);
        for (const QRectF &box : boxes)
            drawRect(px(box.left(), box.top()), px(box.right(), box.bottom()));
        m_overlay->cancelMark();
        m_overlay->setToolType(2);
    }
    QColor pixel(const QPoint &at) { return m_overlay->grab().toImage().pixelColor(at); }

    ScopedClientState m_state;
    std::unique_ptr<CActiveLearnMarkOverly> m_overlay;
};

struct SizeRow
{
    int pixels;
    int zoom;
    bool kept;
};

class RectSizeTest : public MarkMouseTest, public ::testing::WithParamInterface<SizeRow>
{
};

TEST_P(RectSizeTest, SidesCountPicturePixelsWhateverTheZoom)
{
    const SizeRow row = GetParam();
    // The picture size stays as it was, so zoom 4 puts four widget pixels on each picture pixel.
    m_overlay->resize(1000 * row.zoom, 500 * row.zoom);
    QSignalSpy success(m_overlay.get(), &CActiveLearnMarkOverly::MarkSuccess);
    QSignalSpy select(m_overlay.get(), &CActiveLearnMarkOverly::SignalSelectTag);
    const QPoint a(100 * row.zoom, 100 * row.zoom);
    // A little more than the wanted width at this zoom, still the same picture pixels.
    const QPoint b = a + QPoint(row.pixels * row.zoom + row.zoom / 2, 40 * row.zoom);
    // At zoom 4 a row of 15 is 15 * 4 + 2 = 62 widget pixels wide, or 15.5 picture pixels, and
    // must be refused although 62 is far above 16. At zoom 1 the extra is 1 / 2 = 0. The height of
    // 40 picture pixels stays clear of the limit.
    click(a);
    move(b);
    click(b);
    EXPECT_EQ(m_overlay->rects().size(), row.kept ? 1u : 0u);
    EXPECT_EQ(success.count(), row.kept ? 1 : 0);
    EXPECT_EQ(select.count(), row.kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, RectSizeTest,
                         ::testing::Values(SizeRow{15, 1, false}, SizeRow{16, 1, true}, SizeRow{15, 4, false},
                                           SizeRow{16, 4, true}));

TEST_F(MarkMouseTest, ASecondClickTakesThePressPointAndPositionsOutsideAreClamped)
{
    click(px(0.5f, 0.5f));
    move(px(0.6f, 0.6f));
    click(QPoint(2000, -50));
    ASSERT_EQ(m_overlay->rects().size(), 1u);
    const _MarkRect_ &rect = m_overlay->rects().front();
    // The press at (2000, -50) is (2.0, -0.1) as fractions and clamps to (1, 0). It lies above the
    // first click, so it supplies y1 while the first click supplies x1.
    EXPECT_FLOAT_EQ(rect.x2, 1.0f);
    EXPECT_FLOAT_EQ(rect.y1, 0.0f);
    EXPECT_FLOAT_EQ(rect.x1, 0.5f);
}

TEST_F(MarkMouseTest, CollinearAndConcaveCornersAreRefusedWithRedEdges)
{
    m_overlay->setMarkType(MARKTYPE_QUAD);
    click(px(0.1f, 0.1f));
    click(px(0.3f, 0.1f));
    move(px(0.5f, 0.1f));
    EXPECT_EQ(m_overlay->hintText(), "") << "the warning replaces the hint";
    EXPECT_EQ(pixel(px(0.4f, 0.1f)), QColor(255, 0, 0)) << "third edge in red";
    click(px(0.5f, 0.1f));
    // The refused click left two corners in place, so this point becomes the third one.
    move(px(0.5f, 0.4f));
    click(px(0.5f, 0.4f));  // accepted: no longer collinear
    // Round the four corners the turn changes direction: the cross product is +0.06 at the second
    // corner and -0.005 at the third, so the shape is not convex.
    move(px(0.35f, 0.15f));  // a fourth corner inside makes it concave
    const QImage image = m_overlay->grab().toImage();
    const QPoint mid = (px(0.35f, 0.15f) + px(0.1f, 0.1f)) / 2;
    bool red = false;
    // The middle of this slanted edge falls at y 62.5, between two pixel rows, so a few rows
    // around it are searched for pure red.
    for (int dy = -2; dy <= 2; ++dy)
        red = red || image.pixelColor(mid + QPoint(0, dy)) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    click(px(0.35f, 0.15f));
    EXPECT_TRUE(m_overlay->quads().empty()) << "clicks are ignored while the shape is invalid";
    // The three accepted corners survived the ignored click, so one valid corner completes the
    // shape.
    move(px(0.1f, 0.4f));
    click(px(0.1f, 0.4f));
    ASSERT_EQ(m_overlay->quads().size(), 1u);
}

TEST_F(MarkMouseTest, HitsPreferTheInnerBoxThenTheNewest)
{
    addRects({QRectF(QPointF(0.1, 0.1), QPointF(0.6, 0.6)), QRectF(QPointF(0.2, 0.2), QPointF(0.3, 0.3)),
              QRectF(QPointF(0.5, 0.5), QPointF(0.8, 0.8))});
    // (0.55, 0.55) lies in boxes 0 and 2, which overlap only in part, so the newer one wins.
    // (0.25, 0.25) lies in box 1, which is wholly inside box 0. An index of -1 means no mark is
    // hit.
    struct Row
    {
        QPointF at;
        int hovered;
    } rows[] = {{{0.25, 0.25}, 1}, {{0.55, 0.55}, 2}, {{0.15, 0.15}, 0}, {{0.9, 0.9}, -1}};
    for (const Row &row : rows) {
        move(px(row.at.x(), row.at.y()));
        EXPECT_EQ(m_overlay->hoveredIndex(), row.hovered) << row.at.x();
    }
    // A point on the edge of the outer box is not inside it.
    move(QPoint(100, 200));
    EXPECT_EQ(m_overlay->hoveredIndex(), -1);
}

TEST_F(MarkMouseTest, AnAnchorResizesAndAMoveWindsUpInside)
{
    addRects({QRectF(QPointF(0.2, 0.2), QPointF(0.4, 0.4))});
    click(px(0.3f, 0.3f));
    ASSERT_EQ(m_overlay->currentIndex(), 0);
    // Bottom-right anchor to (0.5, 0.6).
    move(px(0.4f, 0.4f) + QPoint(2, 2));
    EXPECT_EQ(m_overlay->cursor().shape(), Qt::SizeFDiagCursor);
    drag(px(0.4f, 0.4f) + QPoint(2, 2), px(0.5f, 0.6f));
    // Taken by value, because the second drag changes the mark in the overlay.
    const _MarkRect_ resized = m_overlay->rects().front();
    // The grab point is two pixels off the corner, which is 0.002 of the width but 0.004 of the
    // height, hence the tolerance.
    EXPECT_NEAR(resized.x2, 0.5f, 0.004f);
    EXPECT_NEAR(resized.y2, 0.6f, 0.004f);
    EXPECT_NEAR(resized.x1, 0.2f, 0.001f);

    // Dragged 0.7 to the right: it shifts back to end at the border, size kept.
    drag(px(0.3f, 0.3f), px(1.0f, 0.3f) + QPoint(300, 0));
    const _MarkRect_ moved = m_overlay->rects().front();
    EXPECT_FLOAT_EQ(moved.x2, 1.0f);
    // The mark ran from about 0.2 to 0.5, so it must end at about 0.7 to 1.0. Clamping its right
    // side alone would pass the check above but shrink it.
    EXPECT_NEAR(moved.x2 - moved.x1, resized.x2 - resized.x1, 1e-5);
}

TEST_F(MarkMouseTest, ADoubleClickInTheCurrentMarkAsksForATag)
{
    addRects({QRectF(QPointF(0.2, 0.2), QPointF(0.4, 0.4))});
    click(px(0.3f, 0.3f));
    // Created after the drawing, whose own tag request would otherwise be counted.
    QSignalSpy select(m_overlay.get(), &CActiveLearnMarkOverly::SignalSelectTag);
    QTest::mouseDClick(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, px(0.9f, 0.9f));
    EXPECT_EQ(select.count(), 0);
    QTest::mouseDClick(m_overlay.get(), Qt::LeftButton, Qt::NoModifier, px(0.3f, 0.3f));
    EXPECT_EQ(select.count(), 1);
    // While the chooser is open the mouse changes nothing.
    click(px(0.8f, 0.8f));
    EXPECT_EQ(m_overlay->currentIndex(), 0);
}

TEST_F(MarkMouseTest, FourSubTagsGiveFiveRowsRowTwoDropsItsSubTagRowZeroTheMark)
{
    CDataCenter::instance()->setApplicationType(2);  // mixed with a tag tree
    addRects({QRectF(QPointF(0.2, 0.4), QPointF(0.4, 0.6))});
    click(px(0.3f, 0.5f));
    _MarkLabel_ tag;
    tag.labelTagId = "T";
    tag.labelName = "人员";
    tag.labelItems = {{"衣服", "S1", "红色", "I1"}, {"帽子", "S2", "蓝色", "I2"},
                      {"鞋", "S3", "黑色", "I3"}, {"包", "S4", "无", "I4"}};
    m_overlay->setSelectMarkTag(tag);
    // One row for the mark's tag plus one for each of the four sub tags.
    ASSERT_EQ(m_overlay->tipRows().size(), 5);
    EXPECT_TRUE(m_overlay->tagTipPanel()->isVisible());
    EXPECT_EQ(m_overlay->tagTipPanel()->height(), 4 * 26 - 2) << "four rows in view";

    QSignalSpy changed(m_overlay.get(), &CActiveLearnMarkOverly::ChangeMark);
    // Row 0 is the tag, so row 2 stands for labelItems[1], which is S2. Once it is erased, S3
    // moves down to index 1. The rows are fetched anew for each click because their number changes
    // with the mark.
    m_overlay->tipRows().at(2)->deleteButton()->click();
    ASSERT_EQ(m_overlay->rects().front().markLabel.labelItems.size(), 3u);
    EXPECT_EQ(m_overlay->rects().front().markLabel.labelItems[1].labelTagSetId, "S3");
    EXPECT_EQ(m_overlay->tipRows().size(), 4);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());

    m_overlay->tipRows().at(0)->deleteButton()->click();
    EXPECT_TRUE(m_overlay->rects().empty());
}

// A delete button set up as the video canvas sets it up (size and the white
// icon, no style of its own) stands on a dark box: under the client's base
// style only its cross may show, never a light button face that hides it.
TEST(MarkDecorationsTest, ADeleteButtonShowsOnlyItsIconOverTheBox)
{
    clienttest::ScopedBaseStyle style;
    // Without the base style the pixel checks below would prove nothing about it.
    ASSERT_TRUE(style.ok());
    const QColor box(32, 64, 128);
    QWidget host;
    // Makes the host paint its palette's window colour, so that uncovered pixels match the box
    // colour exactly.
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, box);
    host.setPalette(palette);
    host.resize(60, 60);
    auto *button = new CDeleteMarkBtn(&host);
    button->setFixedSize(24, 24);
    button->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete_white.svg")));
    button->setIconSize(QSize(24, 24));
    button->move(10, 10);
    host.show();
    const QImage shot = host.grab().toImage();
    // The cross keeps clear of the button's rim.
    for (const QPoint &rim : {QPoint(1, 1), QPoint(12, 1), QPoint(22, 1), QPoint(1, 12), QPoint(22, 12),
                              QPoint(1, 22), QPoint(12, 22), QPoint(22, 22)}) {
        SCOPED_TRACE(testing::Message() << rim.x() << "," << rim.y());
        // The rim points are in button coordinates: with the button at (10, 10), point (1, 1)
        // reads image pixel (11, 11). A painted button face would change it.
        EXPECT_EQ(shot.pixelColor(button->pos() + rim), box);
    }
}

}  // namespace
