// The picture overlay's colours, "无目标", text blocks and hand mode, and the
// zoom bar of the picture display.

#include "ClientTestSupport.h"
#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CPictureOptWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests paint the overlay over a white 400x300 widget, grab the result as an image and judge
// it by single pixels, so the expected colours are blends over white that can be worked out. Boxes
// are given in fractions of the picture, and this size turns them into round pixels: 0.25 of 400
// is 100 and 0.25 of 300 is 75. Where a test sets everything, the show mode goes in first, then
// the list, then selection and hover. Dragging and the zoom bar are checked through signal spies
// instead.
constexpr int kW = 400;
constexpr int kH = 300;

// A white picture stand-in with the overlay laid over it; it records the
// mouse presses that reach it.
class PictureStandIn : public QWidget
{
public:
    PictureStandIn()
    {
        // Fills the widget with the palette's Window colour before the overlay paints, which gives
        // the translucent fills a known background.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        resize(kW, kH);
        // As a child the overlay is painted after its parent, on top of the white, and Qt deletes
        // it together with the parent.
        overlay = new COverlyWidget(this);
        overlay->setGeometry(0, 0, kW, kH);
    }
    // grab() renders the widget and its children even when it was never shown, so the tests that
    // only look at colours need no show(). RGB32 has no varying alpha, which keeps the pixel
    // comparisons to red, green and blue.
    QImage image() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

    COverlyWidget *overlay = nullptr;
    int presses = 0;

protected:
    // A press sent to the overlay climbs to this parent only if the overlay leaves it unaccepted,
    // so the count tells whether the overlay let it through.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Lists the corners clockwise from the top left. The shape is not set here, so the target keeps
// the default, 1.
CheckResInfo rectTarget(float x1, float y1, float x2, float y2, const std::string &tag = std::string())
{
    CheckResInfo target;
    target.tagName = tag;
    target.points = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    return target;
}

using clienttest::rectMark;

// Compares channel by channel; the tolerance absorbs the rounding of alpha blending.
bool near(QRgb pixel, int r, int g, int b, int tolerance = 6)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance
           && std::abs(qBlue(pixel) - b) <= tolerance;
}

bool isWhite(QRgb pixel) { return near(pixel, 255, 255, 255, 2); }
// The text box colour rgba(0,0,0,153) over white.
bool isTextBox(QRgb pixel) { return near(pixel, 102, 102, 102, 8); }

// Fills one mode's list with the box (0.25,0.25)-(0.75,0.75), tag-less.
void showBox(COverlyWidget *overlay, int mode, int listMode)
{
    overlay->setShowMode(mode);
    if (listMode == 1) {
        overlay->setTargetList({rectTarget(0.25f, 0.25f, 0.75f, 0.75f)});
    } else if (listMode == 2) {
        _DownloadPicInfo_ picture;
        picture.marks.push_back(rectMark(0.25f, 0.25f, 0.75f, 0.75f, std::string()));
        overlay->setPicInfo(picture);
    } else {
        ResultRegion region;
        region.points = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
        overlay->setResultRegions({region});
    }
}

enum class Look { Nothing, Normal, Hovered, Selected };

struct ColourCase
{
    const char *name;
    int mode;
    int listMode;
    std::vector<int> select;
    std::vector<int> hover;
    Look look;
};

} // namespace

TEST(MediaOverlay, PaintsEachModeInTheColoursOfItsState)
{
    const ColourCase cases[] = {
        {"target normal", 1, 1, {}, {}, Look::Normal},
        {"target hovered", 1, 1, {}, {0}, Look::Hovered},
        {"target selected wins over hover", 1, 1, {0}, {0}, Look::Selected},
        {"index of no item", 1, 1, {5}, {7}, Look::Normal},
        {"mark normal", 2, 2, {}, {}, Look::Normal},
        {"mark selected", 2, 2, {0}, {}, Look::Selected},
        {"region hovered", 3, 3, {}, {0}, Look::Hovered},
        {"region selected", 3, 3, {0}, {}, Look::Selected},
        {"targets in region mode", 3, 1, {}, {}, Look::Nothing},
        {"unknown mode", 4, 1, {}, {}, Look::Nothing},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        PictureStandIn picture;
        // Keeps the text blocks away from the sampled pixels.
        picture.overlay->setShowTagText(false);
        showBox(picture.overlay, c.mode, c.listMode);
        picture.overlay->setHoverRegions(c.select, c.hover);
        const QImage image = picture.image();
        // The centre of the box shows its fill, and x = 100 is its left border at half height,
        // away from the corners.
        const QRgb inside = image.pixel(200, 150);
        const QRgb edge = image.pixel(100, 150);
        switch (c.look) {
        case Look::Nothing:
            EXPECT_TRUE(isWhite(inside));
            EXPECT_TRUE(isWhite(edge));
            break;
        case Look::Normal:
            // A normal box is only an outline, so its inside stays white.
            EXPECT_TRUE(isWhite(inside));
            EXPECT_TRUE(near(edge, 48, 143, 240));
            break;
        case Look::Hovered:
            // 179 is what black at 30 percent leaves of white: 255 * 0.7 = 178.5. The border keeps
            // its normal blue.
            EXPECT_TRUE(near(inside, 179, 179, 179)) << std::hex << inside;
            EXPECT_TRUE(near(edge, 48, 143, 240));
            break;
        case Look::Selected:
            // The fill is the border colour at about 20 percent over white: green 0.2 * 199 + 0.8
            // * 255 = 243.8, blue 0.2 * 48 + 0.8 * 255 = 213.6.
            EXPECT_TRUE(near(inside, 255, 243, 214)) << std::hex << inside;
            EXPECT_TRUE(near(edge, 255, 199, 48));
            break;
        }
    }
}

TEST(MediaOverlay, HoverListsChangeOnlyWhatTheyCarry)
{
    PictureStandIn picture;
    picture.overlay->setShowTagText(false);
    showBox(picture.overlay, 1, 1);
    // An empty list means "leave this one as it is", not "clear it", so the second call adds the
    // hover without undoing the selection.
    picture.overlay->setHoverRegions({0}, {});
    picture.overlay->setHoverRegions({}, {0});  // keeps the selection
    EXPECT_TRUE(near(picture.image().pixel(200, 150), 255, 243, 214));
    picture.overlay->setShowMode(1);  // a mode change forgets selection and hover
    picture.overlay->update();
    EXPECT_TRUE(isWhite(picture.image().pixel(200, 150)));
}

TEST(MediaOverlay, NoTargetMarkShowsOnlyTheLabelUntilOtherDataArrives)
{
    PictureStandIn picture;
    // isVisible() is true only when the parents are shown too, so the label checks below need the
    // window on screen.
    picture.show();
    picture.overlay->setShowMode(2);
    _DownloadPicInfo_ info;
    info.marks.push_back(rectMark(0.1f, 0.1f, 0.3f, 0.3f, "car"));
    info.marks.push_back(rectMark(0.5f, 0.5f, 0.9f, 0.9f, "无目标"));
    picture.overlay->setPicInfo(info);
    QLabel *label = picture.overlay->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    // The label has a fixed size and sits in the middle: x = (400 - 178) / 2 = 111, y = (300 - 40)
    // / 2 = 130.
    EXPECT_EQ(label->geometry(), QRect((kW - 178) / 2, (kH - 40) / 2, 178, 40));
    const QImage image = picture.image();
    EXPECT_TRUE(isWhite(image.pixel(40, 60)));  // left edge of the "car" mark

    // A target named "无目标" is drawn like any other, and the label goes.
    picture.overlay->setShowMode(1);
    // The rectangle spans y 60 to 120 with its left edge at x = 40, so the pixel (40, 90) read
    // below is halfway down that edge.
    picture.overlay->setTargetList({rectTarget(0.1f, 0.2f, 0.3f, 0.4f, "无目标")});
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(near(picture.image().pixel(40, 90), 48, 143, 240));

    // Marks without "无目标" are drawn.
    picture.overlay->setShowMode(2);
    // Only the "car" mark is left. Its left edge runs from y 30 to 90 at x = 40, the same pixel
    // (40, 60) that had to be white before.
    info.marks.pop_back();
    picture.overlay->setPicInfo(info);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(near(picture.image().pixel(40, 60), 48, 143, 240));
}

TEST(MediaOverlay, TargetsWithoutEnoughPointsAreNotDrawn)
{
    PictureStandIn picture;
    picture.overlay->setShowTagText(false);
    CheckResInfo empty;  // a rectangle without points would cover everything
    CheckResInfo quad;
    quad.shape = 2;
    // Three points where this shape needs four. The line closing them runs from (300, 225) back to
    // (100, 75), right through the sampled centre (200, 150).
    quad.points = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}};
    picture.overlay->setTargetList({empty, quad});
    // Both items are selected, so one drawn by mistake would show a fill as well as a border.
    picture.overlay->setHoverRegions({0, 1}, {});
    const QImage image = picture.image();
    EXPECT_TRUE(isWhite(image.pixel(200, 150)));
    EXPECT_TRUE(isWhite(image.pixel(1, 1)));
}

// The limit counts characters, not bytes or UTF-16 units: twenty of the four-byte sign are 80
// bytes in UTF-8 and 40 QChars, yet must pass whole. Cutting by units would split a surrogate
// pair.
TEST(MediaOverlay, ShortensRowTextsAfterTwentyWholeCharacters)
{
    const QFont font(QStringLiteral("Microsoft YaHei UI"));
    const QFontMetrics metrics(font);
    const struct
    {
        const char *name;
        QString unit;
    } units[] = {{"ascii", QStringLiteral("a")},
                 {"two-byte", QString::fromUtf8("é")},
                 {"CJK", QString::fromUtf8("车")},
                 {"four-byte", QString::fromUtf8("😀")}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.name);
        const QString twenty = u.unit.repeated(20);
        // Starts at a value no text can have, so a width that is never written fails the check.
        int width = -1;
        EXPECT_EQ(COverlyWidget::shortenText(twenty, metrics, &width), twenty);
        // The expected width is the sum of single advances, not the advance of the whole string.
        EXPECT_EQ(width, metrics.horizontalAdvance(u.unit) * 20);
        EXPECT_EQ(COverlyWidget::shortenText(twenty + u.unit, metrics, &width), twenty + QStringLiteral("..."));
        EXPECT_EQ(width, metrics.horizontalAdvance(u.unit) * 20 + metrics.horizontalAdvance(QStringLiteral("...")));
    }
}

TEST(MediaOverlay, TextBlocksFlipAtTheTopAndRightEdgesAndStopAtFourRows)
{
    const struct
    {
        const char *name;
        CheckResInfo target;
        QPoint boxAt;    // inside the first row's box
        QPoint clearAt;  // where the block would be without flipping
    } cases[] = {
        {"above the anchor", rectTarget(0.25f, 0.5f, 0.5f, 0.8f, "car"), {103, 136}, {103, 164}},
        {"below at the top edge", rectTarget(0.25f, 0.0f, 0.5f, 0.5f, "car"), {103, 14}, {250, 14}},
        {"left at the right edge", rectTarget(0.95f, 0.5f, 1.0f, 0.8f, "car"), {353, 136}, {383, 136}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PictureStandIn picture;
        picture.overlay->setTargetList({c.target});
        const QImage image = picture.image();
        EXPECT_TRUE(isTextBox(image.pixel(c.boxAt))) << std::hex << image.pixel(c.boxAt);
        EXPECT_FALSE(isTextBox(image.pixel(c.clearAt)));
    }

    // Five complete attribute rows: the block shows the name and three of them.
    PictureStandIn picture;
    CheckResInfo target = rectTarget(0.25f, 0.0f, 0.75f, 0.9f, "car");
    for (int i = 0; i < 5; ++i)
        target.classes.push_back({"colour", 900, "red"});
    picture.overlay->setTargetList({target});
    QImage image = picture.image();
    // Rows are 26 pixels high and begin 2 below the anchor; 12 more lands mid-row. Row index 3,
    // the last one allowed, is hit at y = 92, and a fifth row would be hit at y = 118. x = 103
    // lies just inside the block and clear of the border at x = 100.
    EXPECT_TRUE(isTextBox(image.pixel(103, 2 + 26 * 3 + 12)));
    EXPECT_TRUE(isWhite(image.pixel(103, 2 + 26 * 4 + 12)));

    // No text without a name, nor with the text switched off.
    target.tagName.clear();
    // The attributes are still in the target, so this shows that without a name they are not drawn
    // either.
    picture.overlay->setTargetList({target});
    EXPECT_TRUE(isWhite(picture.image().pixel(103, 14)));
    target.tagName = "car";
    picture.overlay->setTargetList({target});
    // The switch comes after the list, so it has to act on targets already set.
    picture.overlay->setShowTagText(false);
    EXPECT_TRUE(isWhite(picture.image().pixel(103, 14)));
}

TEST(MediaOverlay, HandModeTurnsLeftDragsIntoMovesAndOtherwisePassesClicks)
{
    PictureStandIn picture;
    picture.show();
    QSignalSpy moves(picture.overlay, &COverlyWidget::movePicWidget);
    QTest::mousePress(picture.overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(picture.presses, 1);

    picture.overlay->setDragEnabled(true);
    // The moves are built by hand to control buttons(), the set of buttons held down; button() is
    // NoButton for a move. With nothing held, hand mode must not report a drag.
    QMouseEvent moveFree(QEvent::MouseMove, QPoint(20, 20), picture.overlay->mapToGlobal(QPoint(20, 20)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture.overlay, &moveFree);
    EXPECT_EQ(moves.count(), 0);
    QTest::mousePress(picture.overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The count stays at 1 because the overlay keeps the press for itself in hand mode.
    EXPECT_EQ(picture.presses, 1);
    for (const QPoint &to : {QPoint(15, 13), QPoint(12, 20)}) {
        QMouseEvent move(QEvent::MouseMove, to, picture.overlay->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(picture.overlay, &move);
    }
    ASSERT_EQ(moves.count(), 2);
    // Each move is reported relative to the position before it, not to the press: (15, 13) - (10,
    // 10) = (5, 3), then (12, 20) - (15, 13) = (-3, 7).
    EXPECT_EQ(moves.at(0).at(0).toPoint(), QPoint(5, 3));
    EXPECT_EQ(moves.at(1).at(0).toPoint(), QPoint(-3, 7));
    QTest::mouseRelease(picture.overlay, Qt::LeftButton, Qt::NoModifier, QPoint(12, 20));
    QMouseEvent after(QEvent::MouseMove, QPoint(30, 30), picture.overlay->mapToGlobal(QPoint(30, 30)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture.overlay, &after);
    EXPECT_EQ(moves.count(), 2);
}

TEST(MediaOverlay, CheckResultTypesAreKnownByTheirReferenceNames)
{
    registerCheckResultTypes();
    // Queued connections look up argument types by name at run time, and a non-const reference
    // parameter keeps its "&" in that name, so registering the plain name alone would not be
    // enough.
    for (const char *name : {"MarkAreaPoint&", "ClassInfo&", "CheckResInfo&", "ResultRegion&"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    const CheckResInfo info;
    EXPECT_TRUE(info.isTarget);
    EXPECT_EQ(info.shape, 1);
}

TEST(MediaZoomBar, StepsBetweenAQuarterAndFourTimesAndResetsSilently)
{
    CPictureOptWidget bar;
    QPushButton *enlarge = bar.findChild<QPushButton *>(QStringLiteral("largeBtn"));
    QPushButton *shrink = bar.findChild<QPushButton *>(QStringLiteral("shrinkBtn"));
    QPushButton *download = bar.findChild<QPushButton *>(QStringLiteral("downloadBtn"));
    QLabel *label = bar.findChild<QLabel *>(QStringLiteral("label"));
    ASSERT_TRUE(enlarge && shrink && download && label);
    EXPECT_EQ(download->text(), QStringLiteral("下载"));
    bar.resetZoom();
    EXPECT_EQ(label->text(), QStringLiteral("100%"));

    QSignalSpy rates(&bar, &CPictureOptWidget::signalEnlargeRate);
    // The emitted column is a running total. Clicks at 400% and at 25% leave it unchanged, since a
    // step that cannot go further must not send a rate.
    const struct
    {
        QPushButton *button;
        const char *text;
        int emitted;
    } steps[] = {{enlarge, "200%", 1}, {enlarge, "400%", 2}, {enlarge, "400%", 2}, {enlarge, "400%", 2},
                 {shrink, "200%", 3},  {shrink, "100%", 4},  {shrink, "50%", 5},   {shrink, "25%", 6},
                 {shrink, "25%", 6}};
    for (const auto &step : steps) {
        step.button->click();
        EXPECT_EQ(label->text(), QString::fromLatin1(step.text));
        EXPECT_EQ(rates.count(), step.emitted);
    }
    EXPECT_FLOAT_EQ(rates.last().at(0).toFloat(), 0.25f);
    // The zoom is at 25% here, so the label really changes, yet the total stays at 6.
    bar.resetZoom();
    EXPECT_EQ(label->text(), QStringLiteral("100%"));
    EXPECT_EQ(rates.count(), 6);

    QSignalSpy downloads(&bar, &CPictureOptWidget::signalDownloadPic);
    download->click();
    EXPECT_EQ(downloads.count(), 1);
}
