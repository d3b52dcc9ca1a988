// Drawing in the play window as its user does: a picture opened in the grid,
// the tool bar's rectangle button clicked, and the mouse dragged over the
// canvas. A rectangle is drawn with a drag and fixed with a click at its
// second corner; only then is it a target, in the list and in the Result file.

#include "CanvasTestHost.h"

#include "CDlgShow.h"
#include "CalibTestRecords.h"
#include "QtWait.h"
#include "TargetModelControl.h"
#include "ToolDlg.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PlayWindowDraw : public CanvasTestBase
{
protected:
    void SetUp() override
    {
        CanvasTestBase::SetUp();
        program.Write(QStringLiteral("shape_type.txt"), shapeType);
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        show = new CDlgShow(&window, &store);
        window.setCentralWidget(show);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The main window sets the grid from the file list's frame count
        // at start.
        ASSERT_TRUE(show->SetPlayWndCount(1));
    }

    void TearDown() override
    {
        for (int i = 0; i < CDlgShow::kPlayWndNum; ++i)
            show->GetPlayWnd(i)->CloseWithoutSave();
        CanvasTestBase::TearDown();
    }

    // What a hand on the mouse sends: press, a few moves with the button
    // held, release.
    static void Drag(QWidget *surface, QPoint from, QPoint to)
    {
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(surface, &move);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
    }

    // The shape tool the installation offers: "0" rectangle, "1" quadrilateral.
    QByteArray shapeType = "0";
    QMainWindow window;
    CDlgShow *show = nullptr;
};

class PlayWindowDrawQuadrilateral : public PlayWindowDraw
{
protected:
    PlayWindowDrawQuadrilateral() { shapeType = "1"; }
};

} // namespace

TEST_F(PlayWindowDraw, ARectangleIsOpenAfterTheDragAndBecomesTargetOneAtTheClickThatFixesItsSecondCorner)
{
    const QString path = Picture(QStringLiteral("街景.png"), QSize(1280, 720));
    auto file = Register(path, SingleFileInfo::KindPicture);
    ASSERT_TRUE(show->OpenFileInWnd(0, file.get()));
    CPlayWnd *canvas = show->GetPlayWnd(0);
    ASSERT_TRUE(canvas->isVisible());
    // The target table listens to the window, not to the canvas.
    QSignalSpy rows(show, &CDlgShow::Sig_UpdateTargetInfoItem);

    QPushButton *rectangle = show->GetToolDlg()->findChild<QPushButton *>(QStringLiteral("m_pRectangleBtn"));
    ASSERT_NE(rectangle, nullptr);
    ASSERT_TRUE(rectangle->isVisibleTo(show->GetToolDlg()) && rectangle->isEnabled());
    QTest::mouseClick(rectangle, Qt::LeftButton);
    ASSERT_TRUE(rectangle->isChecked());

    const QPoint centre = canvas->rect().center();
    const QPoint corner = centre + QPoint(120, 80);
    Drag(canvas, centre - QPoint(120, 80), corner);
    // The box follows the mouse but is still being drawn.
    EXPECT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 0);
    EXPECT_EQ(rows.count(), 0);

    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);

    ASSERT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 1);
    ASSERT_EQ(rows.count(), 1);
    const TargetInfoPtr row = rows.first().at(0).value<TargetInfoPtr>();
    EXPECT_EQ(row->targetID, 1);
    // 240 by 160 canvas pixels of a picture shown at about 0.5 of its size.
    EXPECT_GT(row->width, 300);
    EXPECT_GT(row->height, 200);

    ASSERT_TRUE(show->SaveAndCloseAll());
    WriteQueuedSaves();
    const std::string json = MarquellTest::readBytes(media.path() + QStringLiteral("/Result/街景.json"));
    EXPECT_NE(json.find("\"TargetType\":1"), std::string::npos) << json;
}

// The quadrilateral tool reaches every canvas of the grid that shows a file:
// on a canvas that was not selected when the tool was picked, the shape
// closes at its fourth corner and is a target at once.
TEST_F(PlayWindowDrawQuadrilateral, AShapeOnAnotherCanvasOfTheGridClosesAtItsFourthCorner)
{
    ASSERT_TRUE(show->SetPlayWndCount(4));
    auto first = Register(Picture(QStringLiteral("街景1.png"), QSize(1280, 720)), SingleFileInfo::KindPicture, 0);
    auto second = Register(Picture(QStringLiteral("街景2.png"), QSize(1280, 720)), SingleFileInfo::KindPicture, 1);
    ASSERT_TRUE(show->OpenFileInWnd(0, first.get()));
    ASSERT_TRUE(show->OpenFileInWnd(1, second.get()));
    ASSERT_EQ(show->GetCurWndIndex(), 0);

    QPushButton *quadrilateral = show->GetToolDlg()->findChild<QPushButton *>(QStringLiteral("m_pPolygonBtn"));
    ASSERT_NE(quadrilateral, nullptr);
    ASSERT_TRUE(quadrilateral->isVisibleTo(show->GetToolDlg()) && quadrilateral->isEnabled());
    QTest::mouseClick(quadrilateral, Qt::LeftButton);
    ASSERT_TRUE(quadrilateral->isChecked());

    CPlayWnd *canvas = show->GetPlayWnd(1);
    QSignalSpy rows(show, &CDlgShow::Sig_UpdateTargetInfoItem);
    const QPoint centre = canvas->rect().center();
    // The click that selects the canvas draws nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_EQ(show->GetCurWndIndex(), 1);

    const QPoint corners[] = {centre + QPoint(-90, -60), centre + QPoint(80, -70), centre + QPoint(100, 60),
                              centre + QPoint(-70, 50)};
    for (const QPoint &corner : corners) {
        EXPECT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 0) << "open before its fourth corner";
        QTest::mouseMove(canvas, corner);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
    }

    EXPECT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 1);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(show->GetPlayWnd(0)->GetTargetModelControl()->GetModelCount(), 0);
}
