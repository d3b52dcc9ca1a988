/*
 * Lays three boxes of known size out by a table of widths, margins and spacings, and compares
 * their positions, the wrapped height and the minimum size with figures worked out by hand. Each
 * case builds a fresh panel, because the layout sits either on the panel itself or inside an outer
 * box layout that lends it its spacing. The boxes are deleted by hand at the end, since emptying
 * the layout leaves them alive and without a parent.
 */
#include "WrappingFlowLayout.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Rule = WrappingFlowLayout::MinimumMargins;

// A fixed size sets minimum and maximum alike, so the expected figures depend on the layout alone
// and not on fonts or style.
QWidget *fixedBox(QWidget *parent, int width, int height)
{
    auto *box = new QWidget(parent);
    box->setFixedSize(width, height);
    return box;
}

} // namespace

// Three boxes of 100 x 30, 60 x 20 and 80 x 40 laid over a rectangle of the
// given width; the third is the one that wraps or stays.
TEST(WrappingFlowLayout, PlacesWrapsAndSizesByItsOptions)
{
    struct Case
    {
        const char *what;
        Rule rule;
        QMargins margins;
        int hSpacing;
        int vSpacing;
        int parentLayoutSpacing; // 0: the layout sits on the panel itself
        int width;
        QPoint second;
        QPoint third;
        int height;
        QSize minimum;
    };
    // With margins, width 273 puts the inner right edge at 272 - 7 = 265, and the third box would
    // reach 186 + 80 = 266, so it wraps to y = 3 + 30 + 4 = 37. The height is then 37 + 40 + 11 =
    // 88. The minimum pairs the widest box with the tallest: 100 + 2 + 7 by 40 + 3 + 11, or 100 +
    // 4 by 40 + 4 when the left margin counts twice.
    const Case cases[] = {
        // 184 + 80 = 264 is the right edge's coordinate of a 265-wide rectangle.
        {"exact fit stays", Rule::EachSide, {}, 12, 4, 0, 265, {112, 0}, {184, 0}, 40, {100, 40}},
        {"one pixel short wraps", Rule::EachSide, {}, 12, 4, 0, 264, {112, 0}, {0, 34}, 74, {100, 40}},
        {"wider spacings", Rule::EachSide, {}, 20, 8, 0, 265, {120, 0}, {0, 38}, 78, {100, 40}},
        {"spacings from the parent layout", Rule::EachSide, {}, -1, -1, 7, 254, {107, 0}, {0, 37}, 77, {100, 40}},
        {"each side's margin", Rule::EachSide, {2, 3, 7, 11}, 12, 4, 0, 273, {114, 3}, {2, 37}, 88, {109, 54}},
        {"twice the left margin", Rule::LeftTwice, {2, 3, 7, 11}, 12, 4, 0, 273, {114, 3}, {2, 37}, 88, {104, 44}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget panel;
        QVBoxLayout *outer = nullptr;
        if (c.parentLayoutSpacing > 0) {
            outer = new QVBoxLayout(&panel);
            outer->setSpacing(c.parentLayoutSpacing);
        }
        // A nested layout must start without a parent widget, because the panel already has the
        // outer one; -1 then takes the spacing from there.
        auto *layout = new WrappingFlowLayout(outer ? nullptr : &panel, 0, c.hSpacing, c.vSpacing, c.rule);
        if (outer)
            outer->addLayout(layout);
        layout->setContentsMargins(c.margins);
        QPointer<QWidget> boxes[] = {fixedBox(&panel, 100, 30), fixedBox(&panel, 60, 20), fixedBox(&panel, 80, 40)};
        for (QWidget *box : boxes)
            layout->addWidget(box);

        // Called directly, so the boxes are placed at once and the panel never has to be shown.
        layout->setGeometry(QRect(0, 0, c.width, 300));
        EXPECT_EQ(boxes[0]->pos(), QPoint(c.margins.left(), c.margins.top()));
        EXPECT_EQ(boxes[1]->pos(), c.second);
        EXPECT_EQ(boxes[2]->pos(), c.third);
        EXPECT_EQ(boxes[2]->size(), QSize(80, 40)) << "never stretched";
        EXPECT_EQ(layout->heightForWidth(c.width), c.height);
        EXPECT_EQ(layout->minimumSize(), c.minimum);
        EXPECT_EQ(layout->sizeHint(), c.minimum);

        layout->clearItems();
        EXPECT_EQ(layout->count(), 0);
        for (const QPointer<QWidget> &box : boxes) {
            ASSERT_FALSE(box.isNull()) << "clearing keeps the widgets";
            EXPECT_EQ(box->parent(), nullptr);
            delete box.data();
        }
    }
}
