// The dashed border that the drop zones and the choice cards share.

#include "hub/widgets/DashedBorder.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A widget of the given size that paints the border from its paint event,
// as the drop zones and the cards do.
class BorderHost : public QWidget
{
public:
    BorderHost(int width, int height, qreal radius, int penWidth)
        : m_radius(radius), m_penWidth(penWidth)
    {
        resize(width, height);
    }

protected:
    void paintEvent(QPaintEvent *) override { paintDashedBorder(this, Qt::red, m_radius, m_penWidth); }

private:
    qreal m_radius;
    int m_penWidth;
};

QImage borderOf(int width, int height, qreal radius = 0, int penWidth = 1)
{
    BorderHost host(width, height, radius, penWidth);
    host.setAttribute(Qt::WA_TranslucentBackground);
    return host.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A pixel of the border's colour, at least `alpha` opaque (the rounded
// outline is antialiased: its dashes fade at their ends).
bool inked(const QImage &image, int x, int y, int alpha = 1)
{
    const QColor pixel = image.pixelColor(x, y);
    return pixel.alpha() >= alpha && pixel.red() > 128 && pixel.green() < 128;
}

// The lengths of the inked and blank runs along row y from x = from to x < to,
// starting with an inked run.
std::vector<int> runsOfRow(const QImage &image, int y, int from, int to, int alpha = 1)
{
    std::vector<int> runs;
    bool ink = true;
    int length = 0;
    for (int x = from; x < to; ++x) {
        if (inked(image, x, y, alpha) == ink) {
            ++length;
            continue;
        }
        runs.push_back(length);
        ink = !ink;
        length = 1;
    }
    runs.push_back(length);
    return runs;
}

}  // namespace

TEST(DashedBorder, EdgesAreDashesOfThreePixelsWithOpenCorners)
{
    const QImage image = borderOf(62, 30);
    ASSERT_FALSE(image.isNull());
    for (int y : {0, 29}) {
        SCOPED_TRACE(y);
        // Each edge stops two pixels short of the corner.
        EXPECT_FALSE(inked(image, 0, y));
        EXPECT_FALSE(inked(image, 1, y));
        EXPECT_TRUE(inked(image, 2, y));
        const std::vector<int> runs = runsOfRow(image, y, 2, 60);
        ASSERT_GE(runs.size(), 9u);
        for (size_t i = 0; i + 1 < runs.size(); ++i)
            EXPECT_EQ(runs[i], 3) << "run " << i;
    }
    // The sides are dashed too.
    int leftInk = 0;
    int rightInk = 0;
    for (int y = 0; y < 30; ++y) {
        leftInk += inked(image, 0, y) || inked(image, 1, y);
        rightInk += inked(image, 60, y) || inked(image, 61, y);
    }
    EXPECT_GT(leftInk, 8);
    EXPECT_LT(leftInk, 22);
    EXPECT_GT(rightInk, 8);
    EXPECT_LT(rightInk, 22);
    // Nothing inside.
    EXPECT_FALSE(inked(image, 31, 15));
}

TEST(DashedBorder, RoundedOutlineLeavesTheCornerAndDashesTheEdges)
{
    const QImage image = borderOf(120, 60, 8, 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(inked(image, 1, 1));
    EXPECT_FALSE(inked(image, 118, 58));
    // Along the straight part of the top edge: dashes of the pen's width
    // times three, with gaps between them.
    const std::vector<int> runs = runsOfRow(image, 1, 20, 100, 192);
    ASSERT_GE(runs.size(), 5u);
    int inkedPixels = 0;
    for (size_t i = 0; i < runs.size(); i += 2)
        inkedPixels += runs[i];
    EXPECT_GT(inkedPixels, 25);
    EXPECT_LT(inkedPixels, 55);
    EXPECT_FALSE(inked(image, 60, 30));
}
