// The comparison marking layers without the platform: the foreground mark
// overlay's drawing, size, slot, hover, move, corner and delete rules, the
// background overlay's rectangle reaching the foreground side, the picture
// container's fitting and bad files, the pane's keys and buttons, and the
// marks text of a save.

#include "ClientTestSupport.h"

#include "compare-marking/CContrastBGOverly.h"
#include "compare-marking/CContrastCutWidget.h"
#include "compare-marking/CContrastMarkWidget.h"
#include "compare-marking/CContrastPGOverly.h"
#include "compare-marking/CContrastPictureWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "mark-editing/CDeleteMarkBtn.h"

#include "CIconPushButton.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using clienttest::rectMark;
using clienttest::utf8;

namespace {

// `held` is the button state after the event, as Qt defines it, so a press passes the left button
// and a release passes none. sendEvent() delivers before it returns, so a test can check the
// overlay on the next line, and it leaves the event on the stack to its caller.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A move with no button held. The overlay must tell it apart from the move inside drag(), which
// carries the left button.
void hoverTo(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton);
}

void click(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// A rectangle drawn the way the user draws one: a click, a move, a click.
void drawRect(QWidget *widget, const QPoint &from, const QPoint &to)
{
    click(widget, from);
    hoverTo(widget, to);
    click(widget, to);
}

// Press at `from`, drag with the button held, release at `to`.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

_DownloadPicInfo_ recordWith(const std::vector<_PicMark_> &marks)
{
    _DownloadPicInfo_ record;
    record.marks = marks;
    return record;
}

// The overlay at 480 x 270 over a 1920 x 1080 picture: one overlay pixel is
// four picture pixels.
std::unique_ptr<CContrastPGOverly> makeOverlay()
{
    auto overlay = std::make_unique<CContrastPGOverly>();
    overlay->resize(480, 270);
    overlay->setPictureSize(1920, 1080);
    return overlay;
}

// Saves a one-colour PNG and returns its path. The file lives only as long as the caller's
// QTemporaryDir.
QString writePicture(const QTemporaryDir &dir, const QString &name, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    picture.save(path, "PNG");
    return path;
}

} // namespace

// ---- Foreground overlay ------------------------------------------------------------------------

TEST(ContrastOverlay, DrawingKeepsOnlyRectanglesOfSixteenPicturePixels)
{
    // The heights are 50 overlay pixels, or 200 picture pixels, in the second and third case, so
    // the width alone decides: 12 picture pixels are too few and 20 are enough. The limit of 16
    // itself is not tried.
    struct Case {
        const char *what;
        QPoint from, to;
        bool kept;
    } cases[] = {
        {"two clicks at one spot", {100, 100}, {100, 100}, false},
        {"3 overlay pixels = 12 picture pixels wide", {100, 100}, {103, 150}, false},
        {"5 overlay pixels = 20 picture pixels wide", {100, 100}, {105, 150}, true},
        {"drawn from lower right to upper left", {300, 200}, {200, 100}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto overlay = makeOverlay();
        // Each drawing must end in exactly one of the two signals: MarkSuccess for a kept
        // rectangle, ClearBGMark for a dropped one.
        QSignalSpy added(overlay.get(), &CContrastPGOverly::MarkSuccess);
        QSignalSpy dropped(overlay.get(), &CContrastPGOverly::ClearBGMark);
        drawRect(overlay.get(), c.from, c.to);
        EXPECT_EQ(overlay->markCount(), c.kept ? 1 : 0);
        EXPECT_EQ(added.count(), c.kept ? 1 : 0);
        EXPECT_EQ(dropped.count(), c.kept ? 0 : 1);
        EXPECT_EQ(overlay->editState(), CContrastPGOverly::StateIdle);
        if (c.kept) {
            // The last case starts at its lower right corner, so its corners must have been
            // swapped for x1 and y1 to be the smaller values.
            const _MarkRect_ mark = overlay->slotMark(0);
            EXPECT_LE(mark.x1, mark.x2);
            EXPECT_LE(mark.y1, mark.y2);
            EXPECT_EQ(overlay->currentIndex(), 0);
        }
    }
}

TEST(ContrastOverlay, SixtyFifthMarkIsDroppedWithoutSignals)
{
    auto overlay = makeOverlay();
    // The marks fill all 64 slots with the same small rectangle, 24 x 13.5 overlay pixels in the
    // upper left corner. The drawing below starts at 200, 100, well away from them, so it begins a
    // new rectangle and not a move of an old one.
    std::vector<_PicMark_> marks(CContrastPGOverly::kSlotCount, rectMark(0.0f, 0.0f, 0.05f, 0.05f));
    overlay->setPicInfo(recordWith(marks));
    ASSERT_EQ(overlay->markCount(), 64);
    QSignalSpy added(overlay.get(), &CContrastPGOverly::MarkSuccess);
    QSignalSpy dropped(overlay.get(), &CContrastPGOverly::ClearBGMark);
    drawRect(overlay.get(), {200, 100}, {300, 200});
    EXPECT_EQ(overlay->markCount(), 64);
    EXPECT_EQ(added.count(), 0);
    // A full overlay differs from a rectangle that is too small: here not even ClearBGMark is
    // sent.
    EXPECT_EQ(dropped.count(), 0);
}

TEST(ContrastOverlay, MovedMarkShiftsBackWholeAndDraggedCornerClamps)
{
    auto overlay = makeOverlay();
    overlay->setPicInfo(recordWith({rectMark(0.1f, 0.1f, 0.3f, 0.3f)}));
    // Inside the mark (48..144 x 27..81) away from its corners.
    hoverTo(overlay.get(), {96, 54});
    // The hover has to come first. It makes the mark current and puts the overlay in StateOnMark,
    // and the press that follows then moves that mark and draws no new one.
    ASSERT_EQ(overlay->editState(), CContrastPGOverly::StateOnMark);
    ASSERT_EQ(overlay->currentIndex(), 0);
    QSignalSpy selected(overlay.get(), &CContrastPGOverly::SelectRect);
    // The pointer goes 400 pixels to the right, 400 / 480 = 0.833 of the width, which takes x2
    // from 0.3 to about 1.133. On release the whole mark is shifted back until x2 is 1.0, so x1
    // becomes 0.8 and the width stays 0.2.
    drag(overlay.get(), {96, 54}, {496, 54});
    // While held the rectangle followed the pointer outside the picture.
    ASSERT_GE(selected.count(), 1);
    EXPECT_GT(selected.first().at(0).value<_MarkRect_>().x2, 1.0f);
    _MarkRect_ mark = overlay->slotMark(0);
    EXPECT_FLOAT_EQ(mark.x2, 1.0f);
    EXPECT_NEAR(mark.x2 - mark.x1, 0.2f, 1e-5);
    EXPECT_NEAR(mark.y1, 0.1f, 1e-5);

    // The lower right corner (480 x 81 now) dragged beyond the picture.
    hoverTo(overlay.get(), {476, 78});
    // The pointer at 476, 78 is 4 pixels left of the corner and 3 above it, so the corner is
    // caught from a short distance and not only on its exact spot.
    ASSERT_EQ(overlay->editState(), CContrastPGOverly::StateOnCorner);
    drag(overlay.get(), {476, 78}, {700, 500});
    mark = overlay->slotMark(0);
    // A corner follows another rule than a whole mark: only x2 and y2 are cut to 1.0, and the
    // opposite corner keeps 0.8, 0.1. Shifting the mark back here would have changed that corner
    // too.
    EXPECT_NEAR(mark.x1, 0.8f, 1e-5);
    EXPECT_NEAR(mark.y1, 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(mark.x2, 1.0f);
    EXPECT_FLOAT_EQ(mark.y2, 1.0f);
    EXPECT_EQ(overlay->editState(), CContrastPGOverly::StateOnMark);
}

TEST(ContrastOverlay, HoverPicksTheLowestSlotAndZStepsToTheNextMark)
{
    auto overlay = makeOverlay();
    overlay->setPicInfo(recordWith({rectMark(0.1f, 0.1f, 0.5f, 0.5f), rectMark(0.3f, 0.3f, 0.7f, 0.7f)}));
    hoverTo(overlay.get(), {192, 108});  // 0.4, 0.4: inside both
    EXPECT_EQ(overlay->currentIndex(), 0);

    // Marks in slots 2 and 5 only: the other entries are not rectangles.
    CContrastCutWidget pane;
    // This overlay belongs to a pane because the Z key is sent to the pane, which passes the step
    // on to its overlay.
    CContrastPGOverly *paned = pane.pictureWidget()->markOverlay();
    paned->resize(480, 270);
    _PicMark_ other = rectMark(0.0f, 0.0f, 0.9f, 0.9f);
    other.shape = MARKTYPE_QUAD;
    paned->setPicInfo(recordWith({other, other, rectMark(0.1f, 0.1f, 0.2f, 0.2f), other, other,
                                  rectMark(0.6f, 0.6f, 0.8f, 0.8f)}));
    // The four quadrilaterals are not counted, but they still use up their places: the two
    // rectangles keep the slots 2 and 5 of the list they came in and do not move up to 0 and 1.
    EXPECT_EQ(paned->markCount(), 2);
    hoverTo(paned, {336, 189});  // 0.7, 0.7: slot 5
    ASSERT_EQ(paned->currentIndex(), 5);
    // With slot 5 current, the only other mark is in slot 2, so the step has to pass over empty
    // slots. The second press must come back to 5 in the same way.
    QTest::keyClick(&pane, Qt::Key_Z);
    EXPECT_EQ(paned->currentIndex(), 2);
    QTest::keyClick(&pane, Qt::Key_Z);
    EXPECT_EQ(paned->currentIndex(), 5);
}

TEST(ContrastOverlay, DeletingTheLastMarkReportsChangeThenEmptyThenAbsentRectangle)
{
    auto overlay = makeOverlay();
    overlay->setPicInfo(recordWith({rectMark(0.1f, 0.1f, 0.3f, 0.3f)}));
    // Hovering makes the mark current, which is what the delete button acts on. The recorders are
    // connected after it, so nothing the hover may send gets into the list.
    hoverTo(overlay.get(), {96, 54});
    QStringList order;
    // The three signals write into one list because separate spies would count them but lose their
    // order.
    QObject::connect(overlay.get(), &CContrastPGOverly::ChangeMark, [&order] { order << "ChangeMark"; });
    QObject::connect(overlay.get(), &CContrastPGOverly::DeleteAllMark, [&order] { order << "DeleteAllMark"; });
    QObject::connect(overlay.get(), &CContrastPGOverly::SelectRect, [&order](_MarkRect_ rect) {
        order << (rect.exists ? "SelectRect" : "SelectRect(absent)");
    });
    overlay->deleteButton()->click();
    EXPECT_EQ(order, (QStringList{"ChangeMark", "DeleteAllMark", "SelectRect(absent)"}));
    EXPECT_EQ(overlay->markCount(), 0);
    EXPECT_EQ(overlay->currentIndex(), -1);
    // Nothing current: C deletes nothing.
    order.clear();
    // The index is -1 after the deletion above. The call must then return without a signal, or
    // listeners would be told of a change that did not happen.
    overlay->deleteCurMark();
    EXPECT_TRUE(order.isEmpty());
}

TEST(ContrastOverlay, HandsBackNormalisedRectanglesAndOnlyRectangles)
{
    // The first case is a single mark tagged 无目标, which gets a message of its own. The second has
    // its corners reversed, 0.5 to 0.1 and 0.6 to 0.2, and must come back in order. The third
    // hands back one mark of two, since the quadrilateral is left out.
    struct Case {
        const char *what;
        std::vector<_PicMark_> marks;
        int handedBack;
        const char *message;
    } cases[] = {
        {"a lone no-target mark", {rectMark(0.0f, 0.0f, 1.0f, 1.0f, "无目标")}, 1, "设置为无目标成功"},
        {"one mark tagged otherwise", {rectMark(0.5f, 0.6f, 0.1f, 0.2f, "狗")}, 1, "保存成功"},
        {"a quadrilateral beside a rectangle",
         {[] {
              _PicMark_ quad = rectMark(0.1f, 0.1f, 0.2f, 0.2f);
              quad.shape = MARKTYPE_QUAD;
              return quad;
          }(),
          rectMark(0.3f, 0.3f, 0.4f, 0.4f)},
         1, "保存成功"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto overlay = makeOverlay();
        overlay->setPicInfo(recordWith(c.marks));
        _DownloadPicInfo_ out;
        QString message;
        // Both arguments are filled in by the call: `out` takes the marks and `message` the text
        // for the user.
        EXPECT_TRUE(overlay->getMarkInfo(out, message));
        EXPECT_EQ(message, utf8(c.message));
        ASSERT_EQ(static_cast<int>(out.marks.size()), c.handedBack);
        for (const _PicMark_ &mark : out.marks) {
            EXPECT_EQ(mark.shape, MARKTYPE_RECT);
            EXPECT_LE(mark.rect.x1, mark.rect.x2);
            EXPECT_LE(mark.rect.y1, mark.rect.y2);
        }
    }
}

TEST(ContrastOverlay, BackgroundRectangleBecomesAForegroundMark)
{
    // The background overlay is given no picture size. The check for a rectangle that is too small
    // is made by the foreground overlay, which knows the 1920 x 1080 picture and answers with
    // ClearBGMark.
    CContrastBGOverly background;
    background.resize(480, 270);
    auto overlay = makeOverlay();
    QObject::connect(&background, &CContrastBGOverly::SelectRect, overlay.get(), &CContrastPGOverly::setSelectRect);
    QObject::connect(overlay.get(), &CContrastPGOverly::ClearBGMark, &background, &CContrastBGOverly::clearSelectRect);
    QSignalSpy added(overlay.get(), &CContrastPGOverly::MarkSuccess);

    // The rectangle is drawn from lower right to upper left: 240 / 480 = 0.5 and 135 / 270 = 0.5
    // first, then 120 / 480 = 0.25 and 54 / 270 = 0.2. The finished mark must have these in rising
    // order.
    click(&background, {240, 135});
    hoverTo(&background, {120, 54});
    // Shown on the foreground side while drawn, not yet a mark.
    EXPECT_TRUE(overlay->currentRect().exists);
    // Until the second click the foreground holds the rectangle only as its current one and fills
    // no slot with it.
    EXPECT_EQ(overlay->markCount(), 0);
    click(&background, {120, 54});
    ASSERT_EQ(added.count(), 1);
    const _MarkRect_ mark = overlay->slotMark(0);
    EXPECT_NEAR(mark.x1, 0.25f, 1e-5);
    EXPECT_NEAR(mark.y1, 0.2f, 1e-5);
    EXPECT_NEAR(mark.x2, 0.5f, 1e-5);
    EXPECT_NEAR(mark.y2, 0.5f, 1e-5);

    // Too small there: dropped here and cleared there.
    click(&background, {10, 10});
    // One overlay pixel from the first click is 4 picture pixels, below the limit of 16.
    click(&background, {11, 11});
    EXPECT_EQ(overlay->markCount(), 1);
    EXPECT_FALSE(background.rect().exists);
}

// ---- Container and pane ------------------------------------------------------------------------

TEST(ContrastPictures, ContainerFitsPicturesAndKeepsWhatItHadOnABadFile)
{
    // The container scales a picture to the box given by width and height and writes the shown
    // size back into both. 1000 x 500 in a box of 400 x 400 becomes 400 x 200, and 100 x 50 is
    // enlarged to the same size.
    QTemporaryDir dir;
    const QString wide = writePicture(dir, QStringLiteral("wide.png"), 1000, 500);
    const QString small = writePicture(dir, QStringLiteral("small.png"), 100, 50);
    CContrastPictureWidget container;
    container.setForegroundMode(true);
    struct Case {
        QString path;
        int width, height;
    } fits[] = {{wide, 400, 200}, {small, 400, 200}};
    for (const Case &c : fits) {
        int width = 400, height = 400;
        container.setPicture(c.path.toStdString(), width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    // The cache key identifies the pixmap's contents, so an equal key later on shows that the
    // label still holds this picture.
    const qint64 shown = container.pictureLabel()->pixmap(Qt::ReturnByValue).cacheKey();

    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // Two kinds of failure are tried: a path with no file, and a file that exists but does not
    // hold an image.
    for (const QString &bad : {dir.filePath(QStringLiteral("missing.png")), broken.fileName()}) {
        SCOPED_TRACE(bad.toStdString());
        // These numbers match no size used above, so any write to them by a failed load would
        // show.
        int width = 123, height = 45;
        container.setPicture(bad.toStdString(), width, height);
        EXPECT_EQ(width, 123);
        EXPECT_EQ(height, 45);
        EXPECT_EQ(container.pictureLabel()->pixmap(Qt::ReturnByValue).cacheKey(), shown);
        // No picture size: nothing drawn becomes a mark.
        CContrastPGOverly *overlay = container.markOverlay();
        overlay->resize(400, 200);
        QSignalSpy dropped(overlay, &CContrastPGOverly::ClearBGMark);
        // The rectangle is 290 x 140 overlay pixels, so it is not dropped for being small. A
        // failed load leaves the old picture on the label but takes the picture size away, and
        // without that size no mark is accepted.
        drawRect(overlay, {10, 10}, {300, 150});
        EXPECT_EQ(overlay->markCount(), 0);
        EXPECT_EQ(dropped.count(), 1);
    }
}

TEST(ContrastPictures, PanePlacesButtonsAndTakesOnlyPlainKeys)
{
    CContrastCutWidget pane;
    pane.resize(300, 50);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // The buttons are 60 high in a pane of 50, so centring gives (50 - 60) / 2 = -5 for the top.
    // The next button ends at the right edge: 300 - 32 = 268.
    EXPECT_EQ(pane.previousButton()->geometry(), QRect(0, -5, 32, 60));
    EXPECT_EQ(pane.nextButton()->geometry(), QRect(268, -5, 32, 60));

    QSignalSpy previous(&pane, &CContrastCutWidget::signalCatPrePic);
    QSignalSpy next(&pane, &CContrastCutWidget::signalCatNextPic);
    QTest::keyClick(&pane, Qt::Key_S, Qt::ShiftModifier);
    QTest::keyClick(&pane, Qt::Key_D, Qt::ControlModifier);
    // Adding the two counts is enough here, because a single signal from either key would make the
    // sum positive.
    EXPECT_EQ(previous.count() + next.count(), 0);
    QTest::keyClick(&pane, Qt::Key_S);
    QTest::keyClick(&pane, Qt::Key_D);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(next.count(), 1);
    pane.hide();
    // Hiding must give the keyboard back, or keys would still go to a pane nobody can see.
    EXPECT_EQ(AISignalStation::instance()->keyboardOwner(), nullptr);

    // Under the idle lock showing takes nothing.
    CDataCenter::instance()->setLockState(LOCK_STATE_LOCKED);
    pane.show();
    EXPECT_EQ(AISignalStation::instance()->keyboardOwner(), nullptr);
    pane.hide();
    // The lock state is kept in a singleton, so it has to be put back for the tests that follow.
    // The owner is checked after a new show() because the keyboard is taken when the pane is
    // shown.
    CDataCenter::instance()->setLockState(LOCK_STATE_UNLOCKED);
    pane.show();
    EXPECT_EQ(AISignalStation::instance()->keyboardOwner(), static_cast<CMarkBaseWidget *>(&pane));
    pane.hide();
}

// ---- Marks text --------------------------------------------------------------------------------

TEST(ContrastMarksText, PixelsAreTruncatedAndMarksJoinedByCommas)
{
    // Each mark is written as x1 y1 x2 y2 in pixels: 0.1 x 1000 = 100, 0.2 x 500 = 100, 0.5 x 1000
    // = 500 and 0.6 x 500 = 300. For the truncated case 0.9999 x 1000 = 999.9 becomes 999. A size
    // of 0 x 0 gives four zeros, and an empty list gives an empty text.
    struct Case {
        const char *what;
        std::vector<_PicMark_> marks;
        int width, height;
        const char *text;
    } cases[] = {
        {"two marks", {rectMark(0.1f, 0.2f, 0.5f, 0.6f), rectMark(0.25f, 0.5f, 0.75f, 1.0f)}, 1000, 500,
         "100 100 500 300,250 250 750 500"},
        {"truncated, not rounded", {rectMark(0.0f, 0.0f, 0.9999f, 0.5f)}, 1000, 500, "0 0 999 250"},
        {"no picture size", {rectMark(0.1f, 0.2f, 0.5f, 0.6f)}, 0, 0, "0 0 0 0"},
        {"no marks", {}, 1000, 500, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CContrastMarkWidget::buildMarksText(c.marks, c.width, c.height), c.text);
    }
}
