// The picture display: fitting, reloading, zooming with hand mode, the zoom
// bar rule and the buttons.

#include "ClientTestSupport.h"

#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CPictureOptWidget.h"
#include "media-viewer/CShowPictureWidget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using clienttest::ScopedClientState;

namespace {

// The display under test is a plain member, new for each test and shown at 800 x 600, the size the
// expected geometry is worked out from. Pictures are written to a temporary directory and passed
// by path; tests then compare the picture label with the overlay, which have to share one geometry
// through fitting, zooming and dragging.
class MediaDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_display.resize(800, 600);
        m_display.show();
    }

    std::string writePicture(const QString &name, int w, int h)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path, "PNG");
        return path.toStdString();
    }
    // Direct children only, or a label inside the zoom bar could be found instead. Gives null when
    // there is none.
    QLabel *label() { return m_display.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).value(0); }
    COverlyWidget *overlay() { return m_display.findChild<COverlyWidget *>(); }
    // A left-button drag over the overlay; the number of moves it reported.
    int dragOverlay(QPoint from, QPoint to)
    {
        // Made anew for each drag, so the result counts this drag alone. Zero means hand mode is
        // off.
        QSignalSpy moved(overlay(), &COverlyWidget::movePicWidget);
        QTest::mousePress(overlay(), Qt::LeftButton, Qt::NoModifier, from);
        // As Qt does for moves, no button is named as the cause, while the left one is listed as
        // held; the overlay can tell a drag from a hover by that.
        QMouseEvent move(QEvent::MouseMove, to, overlay()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(overlay(), &move);
        QTest::mouseRelease(overlay(), Qt::LeftButton, Qt::NoModifier, to);
        return moved.count();
    }

    // Declared before the display, so the files are removed only after the display is gone.
    QTemporaryDir m_dir;
    CShowPictureWidget m_display;
};

} // namespace

TEST_F(MediaDisplay, FitsThePictureWithOrWithoutItsAspectAndLaysTheOverlayOnIt)
{
    // The name is not ASCII, so the path must survive the way from QString to std::string and back
    // as UTF-8.
    const std::string wide = writePicture(QStringLiteral("宽图.png"), 4000, 1000);
    m_display.setPicturePath(wide);
    ASSERT_NE(label(), nullptr);
    // The factor is the smaller of 800 / 4000 = 0.2 and 600 / 1000 = 0.6, giving 800 x 200,
    // centred with (600 - 200) / 2 = 200 above it.
    EXPECT_EQ(label()->geometry(), QRect(0, 200, 800, 200));
    EXPECT_EQ(overlay()->geometry(), label()->geometry());

    m_display.setKeepAspectRatio(false);
    // The new aspect setting is applied by loading again; the picture is then stretched over the
    // whole 800 x 600.
    m_display.reloadPicture();
    EXPECT_EQ(label()->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(overlay()->geometry(), QRect(0, 0, 800, 600));

    // A larger panel re-centres the picture at the size it got when loaded.
    m_display.resize(1000, 800);
    // Only the place changes: (1000 - 800) / 2 = 100 and (800 - 600) / 2 = 100, while the size
    // stays 800 x 600.
    EXPECT_EQ(label()->geometry(), QRect(100, 100, 800, 600));

    // A file that is no picture shrinks both to nothing at the centre.
    m_display.setPicturePath(m_dir.path().toStdString() + "/missing.png");
    EXPECT_EQ(label()->geometry(), QRect(500, 400, 0, 0));
}

// Opening the picture already shown (the viewer closed and opened again on
// it) reads nothing, but shows it at the 100% that the bar then says: the
// zoomed and dragged picture goes back to its fitted place, hand mode off.
TEST_F(MediaDisplay, TheSamePathReloadsNothingButShowsThePictureAtOneHundredPercent)
{
    const std::string path = writePicture(QStringLiteral("p.png"), 400, 300);
    m_display.setPicturePath(path);
    // A small picture is enlarged to fit, 400 x 300 by a factor of 2.
    EXPECT_EQ(label()->geometry(), QRect(0, 0, 800, 600));
    CPictureOptWidget *bar = m_display.findChild<CPictureOptWidget *>();
    // The bar's own percentage label, looked up inside the bar to keep it apart from the picture
    // label.
    QLabel *rate = bar->findChild<QLabel *>(QStringLiteral("label"));
    bar->findChild<QPushButton *>(QStringLiteral("largeBtn"))->click();
    EXPECT_EQ(rate->text(), QStringLiteral("200%"));
    EXPECT_FLOAT_EQ(m_display.zoomRate(), 2.0f);
    m_display.slotMovePic(QPoint(30, -10));
    // Zoom 2 puts the centred 1600 x 1200 picture at -400, -300. The move is relative, so 30, -10
    // takes it to -370, -310.
    EXPECT_EQ(label()->geometry(), QRect(-370, -310, 1600, 1200));

    // The new content has another shape on purpose: if it were read, the label would become 800 x
    // 200 at y 200.
    writePicture(QStringLiteral("p.png"), 800, 200);  // same path, new content
    m_display.setPicturePath(path);
    EXPECT_EQ(rate->text(), QStringLiteral("100%"));
    EXPECT_FLOAT_EQ(m_display.zoomRate(), 1.0f);
    // The old content at its fitted size: the file was not read again.
    EXPECT_EQ(label()->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(overlay()->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(label()->pixmap(Qt::ReturnByValue).size(), QSize(800, 600));
    // Hand mode is off again: a drag moves nothing.
    EXPECT_EQ(dragOverlay(QPoint(100, 100), QPoint(150, 150)), 0);

    m_display.reloadPicture();
    // Only an explicit reload picks up the changed file: 800 x 200 fits at factor 1 with 200 above
    // and below.
    EXPECT_EQ(label()->geometry(), QRect(0, 200, 800, 200));
}

TEST_F(MediaDisplay, ZoomingInEnablesDraggingBothLayersAndBackToOneRecentres)
{
    m_display.setPicturePath(writePicture(QStringLiteral("p.png"), 800, 600));
    // Takes the rate itself, not a step, so 2.0 means twice the fitted size whatever came before.
    m_display.slotEnlargeRate(2.0f);
    EXPECT_EQ(label()->geometry(), QRect(-400, -300, 1600, 1200));
    // The pixmap itself is scaled up, not just the label around it.
    EXPECT_EQ(label()->pixmap(Qt::ReturnByValue).size(), QSize(1600, 1200));

    m_display.show();
    // One move event gives one report. The drag covers 30, -10, and both layers have to follow it
    // together, or marks would slide off the picture.
    ASSERT_EQ(dragOverlay(QPoint(500, 500), QPoint(530, 490)), 1);
    EXPECT_EQ(label()->pos(), QPoint(-370, -310));
    EXPECT_EQ(overlay()->pos(), QPoint(-370, -310));

    m_display.slotEnlargeRate(1.0f);
    EXPECT_EQ(label()->geometry(), QRect(0, 0, 800, 600));
    // Going back to 1 switches hand mode off, so the same kind of drag now reports nothing.
    EXPECT_EQ(dragOverlay(QPoint(100, 100), QPoint(150, 150)), 0);
}

TEST_F(MediaDisplay, ZoomBarIsAllowedForMarksAndRegionsOfPictureModels)
{
    ScopedClientState state;
    const struct
    {
        int application;
        int mode;
        bool allowed;
    } rows[] = {{APPLICATION_DETECTION, 2, true},       {APPLICATION_DETECTION, 3, true},
                {APPLICATION_DETECTION, 1, false},      {APPLICATION_VIDEO_BEHAVIOR, 2, false},
                {APPLICATION_VIDEO_BEHAVIOR, 3, false}};
    // The application type is shared by the whole client and the mode belongs to this display; the
    // bar is allowed only when both fit, so detection passes with modes 2 and 3 but not 1.
    for (const auto &row : rows) {
        CDataCenter::instance()->setApplicationType(static_cast<ApplicationType>(row.application));
        m_display.setMarkType(row.mode);
        EXPECT_EQ(m_display.zoomBarAllowed(), row.allowed) << row.application << " " << row.mode;
        EXPECT_EQ(overlay()->showMode(), row.mode);
    }
    // The last row left the bar refused, so a true result now shows that enabling it by hand
    // overrides the rule.
    m_display.setZoomBarEnabled(true);
    EXPECT_TRUE(m_display.zoomBarAllowed());
}

TEST_F(MediaDisplay, ButtonsOnlySignalAndCanBeHidden)
{
    // Object names are paired with the signals as member pointers, so a renamed button or a
    // crossed connection fails with its own name in the message.
    const struct
    {
        const char *name;
        void (CShowPictureWidget::*signal)();
    } buttons[] = {{"CatLargePicBtn", &CShowPictureWidget::signalCatLargePic},
                   {"CatPrePicBtn", &CShowPictureWidget::signalCatPrePic},
                   {"CatNextPicBtn", &CShowPictureWidget::signalCatNextPic}};
    for (const auto &b : buttons) {
        QSignalSpy spy(&m_display, b.signal);
        QPushButton *button = m_display.findChild<QPushButton *>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        button->click();
        EXPECT_EQ(spy.count(), 1) << b.name;
    }
    m_display.show();
    // The second flag belongs to the next button, the one left visible; the other two hide theirs.
    m_display.setToolsVisible(false, true, false);
    EXPECT_FALSE(m_display.findChild<QPushButton *>(QStringLiteral("CatPrePicBtn"))->isVisible());
    EXPECT_TRUE(m_display.findChild<QPushButton *>(QStringLiteral("CatNextPicBtn"))->isVisible());
    EXPECT_FALSE(m_display.findChild<QPushButton *>(QStringLiteral("CatLargePicBtn"))->isVisible());

    QSignalSpy download(&m_display, &CShowPictureWidget::signalDownloadPic);
    m_display.findChild<QPushButton *>(QStringLiteral("downloadBtn"))->click();
    EXPECT_EQ(download.count(), 1);
}
