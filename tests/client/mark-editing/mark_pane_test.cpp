// The picture pane: zoom steps and their signal, Ctrl+wheel about the
// mouse, refitting on resize without losing edited marks, blanking.

#include "ClientTestSupport.h"
#include "HeldThreadPool.h"

#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Each test starts from a shown 1000 x 500 pane holding a plain picture of exactly that size, so
// at zoom 1 one widget pixel is one picture pixel and expected sizes follow from the zoom alone.
// Tests drive the pane directly or send mouse events to its picture and overlay, then read back
// zoom, geometry, marks or grabbed pixels. Tests that need larger pictures write their own files
// into the same temporary directory.
class MarkPaneTest : public ::testing::Test
{
protected:
    // The pane gets its size before the picture is shown, so the first fit is computed against
    // 1000 x 500. A failed ASSERT in here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage image(1000, 500, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 40));
        m_path = m_dir.path() + "/picture.png";
        ASSERT_TRUE(image.save(m_path));
        m_pane.reset(new CActiveLearnCutPictureWidget);
        m_pane->resize(1000, 500);
        m_pane->show();
        // The record carries no marks. The resize test relies on that when it reloads the record
        // and expects an empty overlay.
        _DownloadPicInfo_ info;
        info.localPath = m_path.toStdString();
        info.width = 1000;
        info.height = 500;
        m_pane->showPicture(info);
    }
    CActiveLearnPictureWidget *picture() const { return m_pane->pictureWidget(); }
    CActiveLearnMarkOverly *overlay() const { return picture()->markOverly(); }
    // The position is in the picture widget's own coordinates, not the pane's, so callers must
    // convert once the picture has moved. A delta of 120 is one wheel notch, positive to zoom in.
    // The event carries no modifier: Ctrl reaches the pane through setPressCtrl alone.
    void wheel(const QPoint &at, int delta)
    {
        QWheelEvent event(QPointF(at), QPointF(picture()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picture(), &event);
    }

    // Declared before the pane so that it is destroyed after it; the picture file outlives the
    // widget showing it.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CActiveLearnCutPictureWidget> m_pane;
};

TEST_F(MarkPaneTest, ZoomStaysBetweenAQuarterAndFourAndSignalsOnlyAcceptedSteps)
{
    // The spy is never cleared, so the emitted column is a running total: a refused step repeats
    // the count of the row before it.
    QSignalSpy rate(m_pane.get(), &CActiveLearnCutPictureWidget::signalEnlargeRateChange);
    const struct
    {
        bool enlarge;
        float expected;
        // Each accepted step doubles or halves the rate. From 1 it climbs to 2 and 4, where a
        // further step leaves both rate and count alone, then falls to 0.25, where the same
        // happens.
        int emitted;
    } steps[] = {{true, 2.0f, 1}, {true, 4.0f, 2}, {true, 4.0f, 2}, {false, 2.0f, 3}, {false, 1.0f, 4},
                 {false, 0.5f, 5}, {false, 0.25f, 6}, {false, 0.25f, 6}};
    for (const auto &step : steps) {
        m_pane->zoomPicture(step.enlarge);
        EXPECT_FLOAT_EQ(m_pane->zoomRate(), step.expected);
        EXPECT_EQ(rate.count(), step.emitted);
    }
    EXPECT_EQ(picture()->size(), QSize(250, 125));
    // At 0.25 the picture is 250 x 125, so the margins are (1000 - 250) / 2 = 375 and (500 - 125)
    // / 2 = 187.5, cut to 187.
    EXPECT_EQ(picture()->pos(), QPoint(375, 187)) << "centred";
    m_pane->zoomPicture(true);
    m_pane->zoomPicture(true);
    // The third step takes 0.25 through 0.5 and 1 to 2, which makes the picture 2000 x 1000,
    // larger than the pane both ways.
    m_pane->zoomPicture(true);
    EXPECT_EQ(picture()->pos(), QPoint(0, 0)) << "a picture larger than the pane starts at its corner";
}

TEST_F(MarkPaneTest, CtrlWheelKeepsThePointUnderTheMouse)
{
    const QPoint mouse(200, 100);
    wheel(mouse, 120);
    EXPECT_FLOAT_EQ(m_pane->zoomRate(), 1.0f) << "without Ctrl the wheel does nothing";
    m_pane->setPressCtrl(true);
    // The mouse position is kept as a share of the picture, here 0.2 both ways, because that share
    // names the same picture point at any zoom.
    const QPointF before(double(mouse.x()) / picture()->width(), double(mouse.y()) / picture()->height());
    wheel(mouse, 120);
    EXPECT_FLOAT_EQ(m_pane->zoomRate(), 2.0f);
    // At zoom 2 the point lies at 400, 200 inside a 2000 x 1000 picture, so the picture has to sit
    // at -200, -100 for the point to stay at 200, 100 in the pane.
    const QPoint inPane = picture()->pos() + QPoint(int(before.x() * picture()->width()),
                                                    int(before.y() * picture()->height()));
    EXPECT_EQ(inPane, mouse);
    // The picture has moved under a mouse that stayed still, so the same pane point is now 400,
    // 200 in picture coordinates, which is what the wheel helper expects.
    const QPoint inPicture = mouse - picture()->pos();
    wheel(inPicture, -120);
    EXPECT_FLOAT_EQ(m_pane->zoomRate(), 1.0f);
    EXPECT_EQ(picture()->pos() + QPoint(int(before.x() * picture()->width()), int(before.y() * picture()->height())),
              mouse);
    m_pane->setPressCtrl(false);
}

// A resize drops the zoom back to 1 and fits the picture again, but must not go back to the record
// for the marks, since a mark just drawn exists only in the overlay.
TEST_F(MarkPaneTest, AResizeAtZoomTwoRefitsAndKeepsAMarkJustDrawn)
{
    m_pane->zoomPicture(true);
    overlay()->setToolType(1);
    // One rectangle takes two separate clicks at opposite corners, not a drag. A plain move goes
    // ahead of each press so the overlay knows where the mouse is.
    for (const QPoint &at : {QPoint(200, 200), QPoint(600, 400)}) {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(overlay(), &move);
        QTest::mousePress(overlay(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(overlay(), Qt::LeftButton, Qt::NoModifier, at);
    }
    ASSERT_EQ(overlay()->rects().size(), 1u);
    QSignalSpy rate(m_pane.get(), &CActiveLearnCutPictureWidget::signalEnlargeRateChange);
    m_pane->resize(800, 800);
    EXPECT_FLOAT_EQ(m_pane->zoomRate(), 1.0f);
    // Has to be fatal: rate.last() on an empty list is not allowed.
    ASSERT_GE(rate.count(), 1);
    EXPECT_FLOAT_EQ(rate.last().at(0).toFloat(), 1.0f);
    // The 1000 x 500 picture fits 800 x 800 by its width: the factor is the smaller of 0.8 and
    // 1.6, giving 800 x 400.
    EXPECT_EQ(picture()->size(), QSize(800, 400));
    EXPECT_EQ(overlay()->rects().size(), 1u);

    // Hiding and showing marks again reloads the record, which had none.
    m_pane->setShowMark(false);
    m_pane->setShowMark(true);
    EXPECT_TRUE(overlay()->rects().empty());
}

TEST_F(MarkPaneTest, AnEmptyPathBlanksThePictureAndItsMarks)
{
    QString error;
    overlay()->setToolType(1);
    m_pane->showPictureFile(QString());
    EXPECT_TRUE(overlay()->rects().empty());
    // The picture is one even colour, so its centre pixel would show that colour if any of it were
    // still painted.
    const QImage shot = picture()->grab().toImage();
    EXPECT_NE(shot.pixelColor(500, 250), QColor(40, 90, 40));
}

TEST_F(MarkPaneTest, ZoomingInDrawsFromTheFullDetailPicture)
{
    // A 4000 x 2000 picture fitted into 1000 x 500: its 1-pixel red lines
    // fade into the green at the fit, and come back sharp at zoom 4.
    QImage image(4000, 2000, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 40));
    // Red columns stand 8 apart, so at full detail column 0 is pure red and column 4, midway to
    // the next line, is pure green. PNG is lossless, which allows exact colour checks.
    for (int x = 0; x < 4000; x += 8) {
        for (int y = 0; y < 2000; ++y)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    const QString path = m_dir.path() + "/large.png";
    ASSERT_TRUE(image.save(path));
    _DownloadPicInfo_ info;
    info.localPath = path.toStdString();
    m_pane->showPicture(info);
    // Blocks until the full-detail copy is there; without it the grab below could be drawn from
    // the fitted copy, whose lines are blurred.
    picture()->waitForDetail();
    while (m_pane->zoomRate() < 4.0f)
        m_pane->zoomPicture(true);
    ASSERT_EQ(picture()->size(), QSize(4000, 2000));
    // At zoom 4 the widget is as large as the file, so each grabbed pixel is one picture pixel and
    // a strip of 16 covers two lines.
    const QImage shot = picture()->grab(QRect(0, 0, 16, 1)).toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(4, 0), QColor(40, 90, 40));
}

// The full-detail copy is decoded after the fitted picture has been painted;
// a copy still decoding for the picture before never stands in for the one
// now shown.
TEST_F(MarkPaneTest, ZoomingInNeverDrawsTheDetailOfTheStepBefore)
{
    // Builds two pictures that differ in line colour alone, so a pixel on a line tells which file
    // it came from.
    const auto lined = [this](const QString &name, QRgb line) {
        QImage image(4000, 2000, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 40));
        for (int x = 0; x < 4000; x += 8) {
            for (int y = 0; y < 2000; ++y)
                image.setPixel(x, y, line);
        }
        const QString path = m_dir.path() + "/" + name;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_TRUE(image.save(path));
        _DownloadPicInfo_ info;
        info.localPath = path.toStdString();
        return info;
    };
    const _DownloadPicInfo_ before = lined("before.png", qRgb(255, 0, 0));
    const _DownloadPicInfo_ shown = lined("shown.png", qRgb(0, 0, 255));

    m_pane->showPicture(before);
    // Painting the fitted picture is what asks for the full-detail copy, and the event loop then
    // has to turn once for its decode to start.
    picture()->grab();
    QCoreApplication::processEvents();  // its copy starts decoding
    m_pane->showPicture(shown);
    // The first picture's decode is forced to finish only after the second is shown, and the next
    // line delivers its late result. That is the moment a stale copy could be taken over.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();  // the earlier copy is done
    while (m_pane->zoomRate() < 4.0f)
        m_pane->zoomPicture(true);
    ASSERT_EQ(picture()->size(), QSize(4000, 2000));
    // Only red is ruled out here, since the second picture's own detail may not be decoded yet and
    // the fitted copy shows a blend. The exact blue is checked after waitForDetail.
    EXPECT_NE(picture()->grab(QRect(0, 0, 16, 1)).toImage().pixelColor(0, 0), QColor(255, 0, 0));

    picture()->waitForDetail();
    const QImage shot = picture()->grab(QRect(0, 0, 16, 1)).toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(4, 0), QColor(40, 90, 40));
}

// A pane torn down while its decodes still wait for a busy thread pool drops
// them: the GUI thread never decodes a picture nobody will see any more.
// Watched through the file system, the teardown does not open the picture.
TEST_F(MarkPaneTest, APaneGoneBeforeItsDecodesStartNeverReadsThePicture)
{
    QImage image(4000, 2000, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 40));
    const QString path = m_dir.path() + "/waiting.png";
    ASSERT_TRUE(image.save(path));
    const struct
    {
        const char *name;
        bool painted;  // the fitted picture taken: the full detail waits
    } cases[] = {{"the fitted picture waits", false}, {"the full detail waits", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the pane in each round, so the pool is already busy when showPicture asks
        // for its decode, and the pane goes first even if an ASSERT leaves early.
        HeldThreadPool shared;
        auto pane = std::make_unique<CActiveLearnCutPictureWidget>();
        pane->resize(1000, 500);
        _DownloadPicInfo_ info;
        info.localPath = path.toStdString();
        pane->showPicture(info);
        if (c.painted) {
            pane->pictureWidget()->grab();
            QCoreApplication::processEvents();  // the detail's decode is asked for
        }
        // The watch starts only now, so opens made while showing or painting the picture are not
        // counted. Non-blocking mode makes a read with no event return -1 at once instead of
        // hanging.
        const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(opens, 0);
        ASSERT_GE(inotify_add_watch(opens, path.toLocal8Bit().constData(), IN_OPEN), 0);
        pane.reset();
        // Far larger than one event, so a result of -1 cannot come from a buffer too small to hold
        // it.
        char event[4096];
        const ssize_t read = ::read(opens, event, sizeof event);
        ::close(opens);
        EXPECT_EQ(-1, read) << "the picture was opened while its pane went";
    }
}

}  // namespace
