/*
 * Checks the wrapping, size and ownership rules of the flow layout with boxes of fixed size, and
 * the default state of the empty hint. The layout is mostly asked directly for its geometry, so no
 * window has to be shown for it; only the hint test shows one.
 */
#include "tags/QFlowLayout.h"
#include "tags/TagPopDefaultWidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QWidget *fixedBox(QWidget *parent, int w, int h)
{
    // The fixed size leaves the layout no room to stretch or shrink a box, so positions follow
    // from its arithmetic alone.
    auto *box = new QLabel(parent);
    box->setFixedSize(w, h);
    return box;
}

} // namespace

TEST(TagFlowLayout, AnExactFitStaysOnTheLineAndOnePixelMoreWraps)
{
    // The second 100-pixel item starts at 112, so x + w = 212: the right
    // coordinate of a 213-pixel-wide rectangle.
    struct Case
    {
        int width;
        QPoint second;
        int height;
    };
    // At 212 the right coordinate is 211, below the 212 needed. The second item moves to y = 30 +
    // 12 = 42, and the height becomes 42 + 30 = 72.
    const Case cases[] = {{213, QPoint(112, 0), 30}, {212, QPoint(0, 42), 72}};
    for (const Case &c : cases) {
        QWidget panel;
        auto *layout = new QFlowLayout(&panel, 0, 12, 12);
        layout->addWidget(fixedBox(&panel, 100, 30));
        QWidget *second = fixedBox(&panel, 100, 30);
        layout->addWidget(second);
        layout->setGeometry(QRect(0, 0, c.width, 200));
        EXPECT_EQ(second->geometry().topLeft(), c.second) << c.width;
        EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.width;
    }
}

TEST(TagFlowLayout, EmptyAndOutOfRangeBehaveAsALayoutShould)
{
    QWidget panel;
    auto *layout = new QFlowLayout(&panel, 5, 12, 12);
    EXPECT_EQ(layout->count(), 0);
    EXPECT_EQ(layout->minimumSize(), QSize(9, 9));
    EXPECT_EQ(layout->sizeHint(), QSize(9, 9));
    EXPECT_EQ(layout->heightForWidth(300), 10);
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());

    layout->addWidget(fixedBox(&panel, 50, 20));
    // QLayout's contract asks for null outside the range, since code that walks a layout stops at
    // the first null.
    EXPECT_EQ(layout->itemAt(-1), nullptr);
    EXPECT_EQ(layout->itemAt(1), nullptr);
    EXPECT_EQ(layout->takeAt(1), nullptr);
    EXPECT_EQ(layout->count(), 1);
    // Margins of 5 on both sides: 50 + 10 by 20 + 10.
    EXPECT_EQ(layout->minimumSize(), QSize(60, 30));

    // A width narrower than every item gives one line per item.
    layout->addWidget(fixedBox(&panel, 50, 20));
    // An item wider than the line is still placed, without an empty line before it.
    EXPECT_EQ(layout->heightForWidth(20), 5 + 20 + 12 + 20 + 5);
}

TEST(TagFlowLayout, ClearingDetachesTheWidgetsWithoutDeletingThem)
{
    QWidget panel;
    auto *layout = new QFlowLayout(&panel, 0, -1, -1);
    // QPointer turns null when its widget is deleted, which is how the test tells detaching from
    // deleting.
    QPointer<QWidget> box = fixedBox(&panel, 10, 10);
    layout->addWidget(box);
    layout->clearItems();
    EXPECT_EQ(layout->count(), 0);
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->parent(), nullptr);
    // With no parent left, nothing else would free the box.
    delete box.data();
}

TEST(TagFlowLayout, CountsEachSideMarginInItsMinimumSize)
{
    QWidget panel;
    auto *layout = new QFlowLayout(&panel, 0, 12, 12);
    // Four different margins make a swapped or doubled side show up in the sum, here 59 by 34.
    layout->setContentsMargins(2, 3, 7, 11);
    layout->addWidget(fixedBox(&panel, 50, 20));
    EXPECT_EQ(layout->minimumSize(), QSize(50 + 2 + 7, 20 + 3 + 11));
}

TEST(TagEmptyHint, StartsWithNoResultTextAndLetsClicksThrough)
{
    QWidget list;
    list.resize(421, 300);
    auto *below = new QPushButton(&list);
    below->setGeometry(0, 0, 421, 300);
    auto *hint = new TagPopDefaultWidget(&list);
    hint->setGeometry(0, 0, 421, 300);
    // childAt() ignores hidden children, so the list has to be shown before the lookup below.
    list.show();
    EXPECT_EQ(hint->resultText(), QStringLiteral("搜索无结果"));
    hint->setResultText(QStringLiteral("暂无标签"));
    hint->setTipsHidden(true);
    EXPECT_EQ(hint->resultText(), QStringLiteral("暂无标签"));
    EXPECT_TRUE(hint->isTipsHidden());
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The hint lies on top of the button, but childAt() skips widgets that are transparent for
    // mouse events, so the button is found.
    EXPECT_EQ(list.childAt(200, 150), below);
}
