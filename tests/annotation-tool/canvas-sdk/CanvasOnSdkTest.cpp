// The canvas on the real drawing SDK: the user's road from opening a picture
// over drawing with the mouse to the Result file, and a video's frames.

#include "CanvasTestHost.h"

#include "CalibTestRecords.h"
#include "KeyStateTracker.h"
#include "QtWait.h"
#include "TargetModelControl.h"
#include "TestMedia.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a real CPlayWnd with synthetic mouse and key events and checks what ends up on the
// canvas, in the store and in the Result file. A test registers a media file, opens it, draws or
// edits, and closes the canvas; WriteQueuedSaves then puts the pending saves on disk. To prove
// that the file holds the data, several tests drop the record from the store and load it again
// before looking. The canvas, the store and the host are shared through the fixture, and mouse
// positions are widget pixels on a 640 x 480 canvas.
class CanvasOnSdk : public CanvasTestBase
{
protected:
    void SetUp() override
    {
        CanvasTestBase::SetUp();
        canvas = std::make_unique<CPlayWnd>(0, nullptr, &store);
        canvas->SetHost(&host);
        canvas->resize(640, 480);
        canvas->show();
        // Mouse events are sent only once the window is really on screen; without this wait a test
        // could act on a canvas that is not yet shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    }

    void TearDown() override
    {
        // The canvas was given pointers to the store and the host, so it is destroyed before the
        // base class cleans up.
        canvas.reset();
        CanvasTestBase::TearDown();
    }

    // Draws or moves with one press, one move and one release, then clicks at the end point. All
    // events go straight to the canvas and are handled before the next one is sent.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, from);
        // For a move, Qt expects no button as the one that changed and the left button among those
        // held; without the latter it would look like a hover.
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &move);
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, to);
        // A click at the end point finishes a two-corner shape.
        QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, to);
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(canvas.get(), button, Qt::NoModifier, at);
        QTest::mouseRelease(canvas.get(), button, Qt::NoModifier, at);
    }

    // The stored targets of the frame, by ID: (record type, vertex count).
    QMap<int, QPair<int, int>> StoredTargets(const QString &path, const QString &frame)
    {
        Brannock::clsFrameInfo record;
        QMap<int, QPair<int, int>> targets;
        // A frame that is not stored gives an empty map, so value(1) then yields (0, 0) and a
        // comparison with a real target fails.
        if (!store.GetFrameInfo(path, 0, frame, record))
            return targets;
        for (const auto &entry : record.mapTargets)
            targets.insert(entry.first, qMakePair(int(entry.second.TargetType), int(entry.second.Vertex.size())));
        return targets;
    }

    std::unique_ptr<CPlayWnd> canvas;
};

} // namespace

TEST_F(CanvasOnSdk, ADragInRectangleModeBecomesTargetOneAndCloseWritesTheResultFile)
{
    const QString path = Picture(QStringLiteral("x.png"));
    auto file = Register(path, SingleFileInfo::KindPicture);
    // Created before the file is opened so that no row signal from the drawing is missed.
    QSignalSpy rows(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoItem);
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    EXPECT_EQ(canvas->GetLoadDrawControl()->GetPlayState(), LoadDrawControl::StatePaused);
    EXPECT_EQ(canvas->GetLoadDrawControl()->GetPictureWidth(), 640);
    ASSERT_TRUE(canvas->On_SetToolMode(MRK_SHAPE_RECT));

    Drag(QPoint(100, 100), QPoint(300, 250));

    ASSERT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 1);
    ASSERT_GE(rows.count(), 1);
    const TargetInfoPtr row = rows.first().at(0).value<TargetInfoPtr>();
    EXPECT_EQ(row->targetID, 1);
    // The drag spans 200 x 150 pixels. The limits are looser, so small differences in how the
    // shape is placed do not matter.
    EXPECT_GT(row->width, 150);
    EXPECT_GT(row->height, 100);

    ASSERT_TRUE(canvas->Close());
    EXPECT_EQ(canvas->GetFileInfo(), nullptr);
    // Closing only queues the save, so the Result file is looked for after this call.
    WriteQueuedSaves();
    const QString result = media.path() + QStringLiteral("/Result/x.json");
    ASSERT_TRUE(QFile::exists(result));
    const std::string json = MarquellTest::readBytes(result);
    EXPECT_NE(json.find("\"TargetType\":1"), std::string::npos) << json;
    // The stored rectangle has record type 1 and all four corners as vertices, not just the two
    // that were dragged.
    EXPECT_EQ(StoredTargets(path, QStringLiteral("0")).value(1), qMakePair(1, 4));
}

TEST_F(CanvasOnSdk, ACircleAndATwoPointPolylineSurviveCloseAndReopen)
{
    const QString path = Picture(QStringLiteral("shapes.jpg"));
    auto file = Register(path, SingleFileInfo::KindPicture);
    ASSERT_TRUE(canvas->OpenFile(file.get()));

    ASSERT_TRUE(canvas->On_SetToolMode(MRK_SHAPE_CIRCLE));
    Drag(QPoint(200, 200), QPoint(260, 260));
    ASSERT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 1);

    ASSERT_TRUE(canvas->On_SetToolMode(MRK_SHAPE_POLYLINE));
    Click(QPoint(400, 100));
    Click(QPoint(500, 150));
    // The right click ends the polyline at the last point and must not add a third vertex, as the
    // stored count of 2 confirms.
    Click(QPoint(500, 150), Qt::RightButton);
    ASSERT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 2);

    ASSERT_TRUE(canvas->Close());
    WriteQueuedSaves();
    // Only what the Result file holds comes back.
    ASSERT_TRUE(store.RemoveCalibInfo(path, false));
    // Brings the record back from disk, so the checks below cannot pass on data left in memory.
    ASSERT_TRUE(store.LoadCalibInfo(path));
    const QMap<int, QPair<int, int>> stored = StoredTargets(path, QStringLiteral("0"));
    EXPECT_EQ(stored.value(1), qMakePair(2, 8)) << "circle as type 2 with its 8 vertices";
    EXPECT_EQ(stored.value(2), qMakePair(5, 2)) << "polyline with 2 vertices";

    ASSERT_TRUE(canvas->OpenFile(file.get()));
    TargetModelControl *control = canvas->GetTargetModelControl();
    ASSERT_EQ(control->GetModelCount(), 2);
    ASSERT_NE(control->GetTargetShapeInfo(1), nullptr);
    ASSERT_NE(control->GetTargetShapeInfo(2), nullptr);
    // The circle was saved as eight vertices, so its shape must be recovered from record type 2
    // and not from the number of points.
    EXPECT_EQ(control->GetTargetShapeInfo(1)->shapeType, MRK_SHAPE_CIRCLE);
    EXPECT_EQ(control->GetTargetShapeInfo(2)->shapeType, MRK_SHAPE_POLYLINE);
    EXPECT_EQ(control->GetTargetShapeInfo(2)->points.size(), 2);
}

TEST_F(CanvasOnSdk, DraggingABoxThatWasNotSelectedMovesItAndTheResultFileHoldsTheNewPlace)
{
    const QString path = Picture(QStringLiteral("boxes.png"));
    auto file = Register(path, SingleFileInfo::KindPicture);
    const PropertyPage page;
    // Places both boxes in the store before opening, so the canvas loads them as existing targets
    // and nothing is selected yet.
    ASSERT_TRUE(store.SetFrameInfo(path, 0,
                                   MarquellTest::frame("0", {LabelledBox(1, page, 0.25f, 0.25f, 0.5f, 0.5f),
                                                             LabelledBox(2, page, 0.6f, 0.6f, 0.8f, 0.8f)})));
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    // In rectangle mode a drag could also start a new box. The press lands inside box 1, so the
    // drag has to move that box instead.
    ASSERT_TRUE(canvas->On_SetToolMode(MRK_SHAPE_RECT));
    const MRK_SHAPE_INFO *box = canvas->GetTargetModelControl()->GetTargetShapeInfo(1);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->selected, 0);

    // One drag from inside box 1 (160..320 x 120..240), 60 to the right and
    // 40 down.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 180));
    // Two steps from (240, 180) add up to the full (60, 40), so an offset counted twice or lost
    // between moves would show in the saved place.
    for (const QPoint to : {QPoint(270, 200), QPoint(300, 220)}) {
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &move);
    }
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 220));
    EXPECT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 2) << "the drag drew no new box";

    ASSERT_TRUE(canvas->Close());
    WriteQueuedSaves();
    ASSERT_TRUE(store.RemoveCalibInfo(path, false));
    ASSERT_TRUE(store.LoadCalibInfo(path));
    Brannock::clsFrameInfo saved;
    ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), saved));
    ASSERT_EQ(saved.mapTargets.size(), 2u);
    const std::vector<Brannock::clsVertex> &moved = saved.mapTargets.at(1).Vertex;
    const std::vector<Brannock::clsVertex> &other = saved.mapTargets.at(2).Vertex;
    ASSERT_EQ(moved.size(), 4u);
    ASSERT_EQ(other.size(), 4u);
    // 60 pixels of 640 are 0.09375, so the left edge goes from 0.25 to about 0.344. The tolerance
    // of 0.003 is just under two pixels across.
    EXPECT_NEAR(moved[0].fX, 0.25f + 60.0f / 640, 0.003f);
    EXPECT_NEAR(moved[0].fY, 0.25f + 40.0f / 480, 0.003f);
    // Vertex 2 is the corner opposite vertex 0. Checking both shows that the box moved as a whole
    // and was not resized.
    EXPECT_NEAR(moved[2].fX, 0.5f + 60.0f / 640, 0.003f);
    EXPECT_NEAR(moved[2].fY, 0.5f + 40.0f / 480, 0.003f);
    // Box 2 was not touched and must keep its place.
    EXPECT_NEAR(other[0].fX, 0.6f, 0.003f);
    EXPECT_NEAR(other[2].fY, 0.8f, 0.003f);
}

// Alt+Delete while the mouse still holds a vertex of the selected polygon:
// the canvas stops showing the vertex, and the target, the saved file and the
// target read back from it lose it too.
TEST_F(CanvasOnSdk, AVertexDeletedWhileTheMouseHoldsItIsGoneFromTheSavedFileToo)
{
    // Installed before the Alt press is sent further down.
    KeyStateTracker::Install();
    const QString path = Picture(QStringLiteral("pentagon.png"));
    auto file = Register(path, SingleFileInfo::KindPicture);
    Brannock::clsTarget pentagon;
    pentagon.TargetID = 1;
    pentagon.TargetType = 3;
    pentagon.Vertex = {{0.2f, 0.3f}, {0.4f, 0.15f}, {0.55f, 0.4f}, {0.4f, 0.65f}, {0.2f, 0.6f}};
    pentagon.PropertyPages.push_back(PropertyPage());
    ASSERT_TRUE(store.SetFrameInfo(path, 0, MarquellTest::frame("0", {pentagon})));
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    // The point is about (0.39, 0.42) in picture fractions, inside the pentagon and away from its
    // corners.
    Click(QPoint(250, 200));  // selects it
    const MRK_SHAPE_INFO *shown = canvas->GetTargetModelControl()->GetTargetShapeInfo(1);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->points.size(), 5);

    // The press holds the vertex at (0.4, 0.15) of the 640 x 480 picture.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(256, 72));
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(canvas.get(), &altDown);
    // Deletes while Alt is down and the mouse button is still pressed. With Alt, the vertex goes
    // and the target stays: five points become four and target 1 can still be found.
    EXPECT_TRUE(canvas->DeleteSelected());
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.get(), &altUp);
    // The release comes after the deletion and must not bring the held vertex back.
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, QPoint(256, 72));

    // Fetched again because the pointer taken before the edit may no longer describe the target.
    shown = canvas->GetTargetModelControl()->GetTargetShapeInfo(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->points.size(), 4);
    ASSERT_TRUE(canvas->Close());
    WriteQueuedSaves();
    ASSERT_TRUE(store.RemoveCalibInfo(path, false));
    ASSERT_TRUE(store.LoadCalibInfo(path));
    // Type 3 with four vertices, read back from the file after the store's copy was dropped.
    EXPECT_EQ(StoredTargets(path, QStringLiteral("0")).value(1), qMakePair(3, 4));
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    shown = canvas->GetTargetModelControl()->GetTargetShapeInfo(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->points.size(), 4);
}

TEST_F(CanvasOnSdk, AVideoOpensAtItsBreakFrameAndATargetDrawnThereComesBackAfterASeek)
{
    const QString path = media.path() + QStringLiteral("/clip.mp4");
    ASSERT_EQ(TestMedia::makeStandardClip(path), QString());
    auto file = Register(path, SingleFileInfo::KindVideo);
    QSignalSpy lists(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoList);
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    EXPECT_EQ(canvas->GetLoadDrawControl()->GetFrameCount(), 50);
    EXPECT_EQ(canvas->GetLoadDrawControl()->GetPictureWidth(), 640);
    // The decoded frame 0 arrives from the player's thread and is loaded here.
    TALVERO_WAIT_EQ(canvas->GetFrameText(), QStringLiteral("0"), 5000);

    ASSERT_TRUE(canvas->On_SetToolMode(MRK_SHAPE_RECT));
    Drag(QPoint(100, 100), QPoint(300, 250));
    ASSERT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 1);

    // The seek returns before the frame is shown, so the test waits for the frame text before it
    // counts targets.
    ASSERT_TRUE(canvas->SeekToFrame(10, true));
    TALVERO_WAIT_EQ(canvas->GetFrameText(), QStringLiteral("10"), 5000);
    EXPECT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 0);
    // Leaving frame 0 has already stored its rectangle, without a call to Close.
    EXPECT_EQ(StoredTargets(path, QStringLiteral("0")).value(1), qMakePair(1, 4));

    // Drops the lists sent for earlier frames, so the wait below can be met only by one sent after
    // this point.
    lists.clear();
    ASSERT_TRUE(canvas->SeekToFrame(0, true));
    // The frame text alone is not enough: the latest list must also have arrived and hold a
    // non-null pointer, since it is dereferenced next.
    TALVERO_WAIT_TRUE(canvas->GetFrameText() == QStringLiteral("0") && !lists.isEmpty()
                          && lists.last().at(0).value<TargetListInfoPtr>(),
                      5000);
    const TargetListInfoPtr list = lists.last().at(0).value<TargetListInfoPtr>();
    EXPECT_EQ(list->targets.keys(), QList<int>{1});
    EXPECT_EQ(list->frameText, QStringLiteral("0"));
    // The rectangle is drawn again from the stored record, after frame 10 had shown none.
    EXPECT_EQ(canvas->GetTargetModelControl()->GetModelCount(), 1);
}
