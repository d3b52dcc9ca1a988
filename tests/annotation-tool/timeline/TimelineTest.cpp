// The time line as the play windows drive it: loading a file, the frame
// flags from the store and from the windows, selection with the live
// modifiers, deletion, seeks from the ruler and zooming with Ctrl+wheel.
#include "CalibInfoManager.h"
#include "CalibTestRecords.h"
#include "EditTimePos.h"
#include "EditWndContainer.h"
#include "FrameFlag.h"
#include "KeyModifiers.h"
#include "SliceView.h"
#include "TimeRulerItem.h"
#include "VideoSliceItem.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace MarquellTest;

// Stands in for the play windows. It logs each seek and moves its current frame along, so the
// follow timer reads back the frame that was last sought.
class FakePlayHost : public TimelinePlayHost
{
public:
    int GetCurPlayFrame() override { return current; }
    void SeekSelectedWnd(int frame) override
    {
        seeks.append(frame);
        current = frame;
    }
    int current = 0;
    QList<int> seeks;
};

// Gives each test a shown container wired to its own store and fake player. Modifier keys come
// from a field instead of the keyboard, so a test presses Ctrl or Shift by assigning to it.
class Timeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTimelineModifierSource([this] { return modifiers; });
        container = std::make_unique<EditWndContainer>();
        container->SetCalibStore(&store);
        container->SetPlayHost(&host);
        // The scene is 42 pixels narrower than the container when fitted, so this width gives 1000
        // pixels.
        container->resize(1042, 65);
        container->show();
        // The tests map points and send mouse events, which needs a window that is really laid out
        // on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    }
    void TearDown() override
    {
        // The container goes first, while the store and host it points to still exist. The
        // modifier source is then cleared because its lambda captures this fixture.
        container.reset();
        SetTimelineModifierSource(nullptr);
    }

    // A video of `seconds` at 25 frames per second, annotated on `frames`
    // (frame number, target count).
    TimelineFile addVideo(int seconds, std::initializer_list<std::pair<int, int>> frames = {})
    {
        TimelineFile file;
        file.entryPath = QStringLiteral("/media/cam.mp4");
        file.mediaPath = file.entryPath;
        // Kind 2 is a video here; the picture sequence test uses 3.
        file.mediaKind = 2;
        auto record = std::make_shared<Brannock::clsCalibInfo>();
        Brannock::clsVideoChannel video = channel(-1, Brannock::kMediaVideo, file.mediaPath);
        video.MediaInfo.FileTime = seconds;
        // 25 frames per second, which the time line turns into an interval of 40 ms: 60 seconds
        // give 1500 frames.
        video.MediaInfo.FrameNum = seconds * 25;
        for (const auto &entry : frames) {
            // A video frame is stored under its number as text, and its targets get the IDs 1 up
            // to the requested count.
            Brannock::clsFrameInfo one = frame(std::to_string(entry.first));
            for (int id = 1; id <= entry.second; ++id)
                one.mapTargets[id] = target(id);
            addFrame(video, one);
        }
        record->VideoChannels.push_back(video);
        store.AddCalibInfo(file.entryPath, record);
        return file;
    }

    SliceScene *scene() const { return container->Scene(); }
    // Hidden flags are held back for reuse and still appear in FrameFlags, so tests filter them
    // out here.
    QList<FrameFlag *> visibleFlags() const
    {
        QList<FrameFlag *> shown;
        for (FrameFlag *flag : scene()->FrameFlags()) {
            if (flag->isVisible())
                shown.append(flag);
        }
        return shown;
    }
    // Counts the flags in the scene itself rather than in the scene's own list, so a flag that was
    // created but not listed would also be noticed.
    int flagItemsInScene() const
    {
        int count = 0;
        for (QGraphicsItem *item : scene()->items())
            count += dynamic_cast<FrameFlag *>(item) ? 1 : 0;
        return count;
    }
    // Frames come in flag order, not in the order they were clicked.
    QList<int> selectedFrames() const
    {
        QList<int> frames;
        for (FrameFlag *flag : scene()->FrameFlags()) {
            if (flag->m_selected)
                frames.append(flag->m_frame);
        }
        return frames;
    }
    // Paints the ruler, which places its end marker.
    void paint() { container->View()->viewport()->grab(); }
    QPoint viewPointOfScene(double x, double y) const
    {
        return container->View()->mapFromScene(QPointF(x, y));
    }

    CalibInfoManager store;
    FakePlayHost host;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::unique_ptr<EditWndContainer> container;
};

TEST_F(Timeline, AVideoLoadsItsSliceAndItsAnnotatedFramesFromTheStore)
{
    const TimelineFile file = addVideo(60, {{12, 3}, {100, 1}, {40, 2}});
    container->UpdateFile(&file);
    EXPECT_EQ(QStringLiteral("视频"), container->TrackTitle());
    EXPECT_TRUE(container->IsFollowing());
    const SliceInfo &info = scene()->m_sliceInfo;
    EXPECT_EQ(60000, info.duration);
    EXPECT_EQ(1500u, info.frameCount);
    EXPECT_EQ(40u, info.frameInterval);
    EXPECT_TRUE(scene()->Cursor()->isVisible());

    container->On_UpdateCalibInfoList(file.entryPath, file.mediaPath);
    // The frames went in as 12, 100, 40, and as text "100" would sort before "12". The list must
    // be in numeric order.
    const SliceScene::FrameList expected = {{12, 3}, {40, 2}, {100, 1}};
    EXPECT_EQ(expected, container->FrameList());
    ASSERT_EQ(3, visibleFlags().size());
    const double ppf = scene()->Ruler()->PixelsPerFrame();
    // Flags sit 5 pixels left of the ruler position of their frame, since the ruler starts at 7
    // and the flags at 2.
    EXPECT_DOUBLE_EQ(12 * ppf + 2, visibleFlags().at(0)->x());
    EXPECT_EQ(QStringLiteral("帧号:12,目标数:3"), visibleFlags().at(0)->ToolTipText());

    // Loading files one after another runs one follow timer.
    container->UpdateFile(&file);
    EXPECT_TRUE(container->IsFollowing());
    // Stopping ends the timer and also clears the view: the track and all flags are hidden.
    container->StopFollowPlayer();
    EXPECT_FALSE(container->IsFollowing());
    EXPECT_FALSE(scene()->TrackItem()->isVisible());
    EXPECT_TRUE(visibleFlags().isEmpty());
}

TEST_F(Timeline, StoreTextsSplitAtTheLastUnderscore)
{
    // A picture sequence: names are looked up in the picture list.
    TimelineFile file;
    file.entryPath = QStringLiteral("/pics/set");
    file.mediaPath = file.entryPath;
    file.mediaKind = 3;
    file.pictures = QStringList{QStringLiteral("/pics/set/a.jpg"), QStringLiteral("/pics/set/a_b_7.jpg"), QStringLiteral("/pics/set/c.jpg")};
    auto record = std::make_shared<Brannock::clsCalibInfo>();
    Brannock::clsVideoChannel pictures = channel(-1, Brannock::kMediaPictureFolder, file.mediaPath);
    // The store's text for this frame ends in an underscore and the target count. The name has
    // underscores of its own, so only a split at the last one gives "a_b_7.jpg" and 2.
    Brannock::clsFrameInfo annotated = frame("a_b_7.jpg", {target(1), target(2)});
    addFrame(pictures, annotated);
    // This name is not in the picture list, so the frame must be dropped instead of landing on
    // some other picture.
    addFrame(pictures, frame("missing.jpg", {target(1)}));
    record->VideoChannels.push_back(pictures);
    ASSERT_TRUE(store.AddCalibInfo(file.entryPath, record));

    container->UpdateFile(&file);
    EXPECT_EQ(QStringLiteral("序列"), container->TrackTitle());
    EXPECT_EQ(75, scene()->m_sliceInfo.duration); // 25 ms a picture
    EXPECT_EQ(3u, scene()->m_sliceInfo.frameCount);
    container->On_UpdateCalibInfoList(file.entryPath, file.mediaPath);
    // a_b_7.jpg is the second picture, hence frame index 1.
    const SliceScene::FrameList expected = {{1, 2}};
    EXPECT_EQ(expected, container->FrameList());
    ASSERT_EQ(1, visibleFlags().size());
    EXPECT_EQ(QStringLiteral("a_b_7.jpg,目标数:2"), visibleFlags().first()->ToolTipText());
    EXPECT_EQ(QStringLiteral("/pics/set/c.jpg"), container->GetPicturePath(2));
    // Index 3 is one past the three pictures and gives an empty path.
    EXPECT_EQ(QString(), container->GetPicturePath(3));

    // A video: "12_3" is frame 12 with 3 targets.
    const TimelineFile video = addVideo(10, {{12, 3}});
    container->UpdateFile(&video);
    container->On_UpdateCalibInfoList(video.entryPath, video.mediaPath);
    const SliceScene::FrameList videoFrames = {{12, 3}};
    EXPECT_EQ(videoFrames, container->FrameList());
    // The time line kept its own copy of the picture list, and dropped it.
    EXPECT_EQ(QString(), container->GetPicturePath(0));
}

TEST_F(Timeline, FrameFlagsAreReusedNotCreated)
{
    const TimelineFile file = addVideo(60);
    container->UpdateFile(&file);
    SliceScene::FrameList eight;
    for (int i = 0; i < 8; ++i)
        eight.append({i * 10, 1});
    scene()->UpdateFrameFlags(eight);
    EXPECT_EQ(8, visibleFlags().size());
    EXPECT_EQ(8, flagItemsInScene());
    QList<FrameFlag *> before = scene()->FrameFlags();

    scene()->UpdateFrameFlags(eight.mid(0, 5));
    EXPECT_EQ(5, visibleFlags().size());
    EXPECT_EQ(8, flagItemsInScene());
    // Flags that are not needed are hidden and lose their frame number, so a search by frame
    // cannot find them.
    EXPECT_EQ(-1, scene()->FrameFlags().at(5)->m_frame);
    EXPECT_EQ(-1, scene()->FrameFlags().at(7)->m_frame);

    scene()->UpdateFrameFlags(eight);
    EXPECT_EQ(8, visibleFlags().size());
    EXPECT_EQ(8, flagItemsInScene());
    // The same pointers in the same order: the three spare flags were taken back into use.
    EXPECT_EQ(before, scene()->FrameFlags());

    // The windows report their frames: the ninth is appended at the end
    // and gets the one new flag.
    for (const auto &entry : eight)
        container->On_UpdateCalibInfoItem(ulong(entry.first), entry.second);
    // The scene was filled directly above, so these reports are the first that reach the
    // container's own list. They name frames which already have flags, so the number of items
    // stays at eight.
    EXPECT_EQ(8, flagItemsInScene());
    container->On_UpdateCalibInfoItem(500, 2);
    EXPECT_EQ(9, flagItemsInScene());
    EXPECT_EQ(500, scene()->FrameFlags().last()->m_frame);
    // A known frame has its count updated in place, without a second entry.
    container->On_UpdateCalibInfoItem(500, 4);
    EXPECT_EQ(4, container->FrameList().last().second);
    // The third argument removes the frame from the list.
    container->On_UpdateCalibInfoItem(500, 0, true);
    EXPECT_EQ(9, scene()->FrameFlags().size()); // the flag stays for reuse
    EXPECT_EQ(8, visibleFlags().size());
}

TEST_F(Timeline, SelectionFollowsTheLiveShiftAndCtrlState)
{
    const TimelineFile file = addVideo(60);
    container->UpdateFile(&file);
    scene()->UpdateFrameFlags({{10, 1}, {20, 1}, {30, 1}, {40, 1}, {50, 1}});
    // Flags kept for reuse are never selected.
    scene()->UpdateFrameFlags({{10, 1}, {20, 1}, {30, 1}, {40, 1}});

    // The steps build on one another: each starts from the selection the previous one left, so
    // their order is part of the test.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        int frame;
        QList<int> selected;
    } steps[] = {
        {Qt::ShiftModifier, 30, {10, 20, 30}},       // before any plain click: from frame 0
        {Qt::NoModifier, 20, {}},                     // a plain click on a selected flag deselects it, and the others
        {Qt::NoModifier, 20, {20}},                   // ... and selects only that flag when it was not
        {Qt::NoModifier, 10, {10}},
        {Qt::ControlModifier, 40, {10, 40}},          // Ctrl toggles one, keeps the others
        {Qt::ControlModifier, 10, {40}},
        {Qt::ShiftModifier, 30, {10, 20, 30}},        // range from the last plain click (10)
        {Qt::ShiftModifier | Qt::ControlModifier, 40, {10, 20, 30, 40}}, // Ctrl keeps the outside ones
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.frame);
        // The modifiers are looked up at the moment of the press, so setting the field just before
        // is enough.
        modifiers = step.modifiers;
        scene()->On_FramePressed(ulong(step.frame));
        EXPECT_EQ(step.selected, selectedFrames());
    }
}

TEST_F(Timeline, DeletionReachesThePlayWindowsBeforeTheFrameLeavesTheList)
{
    const TimelineFile file = addVideo(60, {{10, 1}, {20, 2}, {30, 3}});
    container->UpdateFile(&file);
    container->On_UpdateCalibInfoList(file.entryPath, file.mediaPath);
    // The listener asks the container for its list while the signal is being handled; true means
    // that the frame had not been removed yet at that point.
    QList<QPair<ulong, bool>> deletions; // frame, still listed when the play windows heard of it
    QObject::connect(container.get(), &EditWndContainer::Sig_DeleteFrameInfo, [&](ulong frame) {
        bool listed = false;
        for (const auto &entry : container->FrameList())
            listed = listed || entry.first == int(frame);
        deletions.append({frame, listed});
    });
    scene()->On_FramePressed(10);
    modifiers = Qt::ControlModifier;
    scene()->On_FramePressed(30);
    // The menu entry of any flag deletes every selected frame.
    scene()->FrameFlags().at(1)->slotRemoveItem();
    const QList<QPair<ulong, bool>> expected = {{10ul, true}, {30ul, true}};
    EXPECT_EQ(expected, deletions);
    const SliceScene::FrameList left = {{20, 2}};
    EXPECT_EQ(left, container->FrameList());
    EXPECT_TRUE(selectedFrames().isEmpty());
    EXPECT_EQ(1, visibleFlags().size());
}

TEST_F(Timeline, RulerClicksSeekAndClampToTheEnds)
{
    const TimelineFile file = addVideo(60);
    container->UpdateFile(&file);
    // The end marker has no position before the first paint, and the clicks below are measured
    // from it.
    paint();
    TimeRulerItem *ruler = scene()->Ruler();
    ASSERT_GT(ruler->m_endMarkerX, 7);
    const int endFrame = scene()->m_sliceInfo.endFrame;
    QWidget *viewport = container->View()->viewport();

    const QPoint inside = viewPointOfScene(ruler->XOfFrame(300) + 0.5, 12);
    // Mapping to the view rounds to whole pixels, and a pixel covers about 1.6 frames at this
    // scale. The expected frame is therefore computed from the rounded point, and 300 need only be
    // met within 2.
    const int frameThere = ruler->FrameAtX(container->View()->mapToScene(inside).x());
    EXPECT_NEAR(300, frameThere, 2);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_FALSE(host.seeks.isEmpty());
    EXPECT_EQ(frameThere, host.seeks.last());
    EXPECT_EQ(frameThere, scene()->Cursor()->m_frame);

    // x 3 lies left of the ruler's start at 7 and is clamped to frame 0.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, viewPointOfScene(3, 12));
    EXPECT_EQ(0, host.seeks.last());
    EXPECT_DOUBLE_EQ(0, scene()->Cursor()->x());

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, viewPointOfScene(ruler->m_endMarkerX + 5, 12));
    // Frames count from 0, so the last one that can be shown is one below endFrame.
    EXPECT_EQ(endFrame - 1, host.seeks.last());

    // A seek to the frame already shown is not sent.
    const int sent = host.seeks.size();
    container->SetCurFrameByMousePress(host.current);
    EXPECT_EQ(sent, host.seeks.size());

    // The follow timer moves the cursor with the player.
    host.current = 777;
    EXPECT_TRUE(QTest::qWaitFor([this] { return scene()->Cursor()->m_frame == 777; }, 2000));
}

TEST_F(Timeline, DraggingTheCursorSeeksInStepsAndStopsAtTheEndMarker)
{
    const TimelineFile file = addVideo(60);
    container->UpdateFile(&file);
    paint();
    TimeRulerItem *ruler = scene()->Ruler();
    QWidget *viewport = container->View()->viewport();
    // Sends the events to the viewport directly so that a move can carry the held button. A move
    // reports no button of its own; the held one is in the buttons state.
    auto send = [&](QEvent::Type type, double sceneX, Qt::MouseButtons buttons) {
        const QPoint at = viewPointOfScene(sceneX, 12);
        QMouseEvent event(type, at, viewport->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // The cursor stands on frame 0: its band on the ruler starts the drag.
    send(QEvent::MouseButtonPress, 8, Qt::LeftButton);
    ASSERT_TRUE(scene()->m_dragging);
    // A press on the cursor only starts the drag; seeking waits for movement.
    EXPECT_TRUE(host.seeks.isEmpty());
    send(QEvent::MouseMove, 9, Qt::LeftButton); // under 3 pixels: nothing
    EXPECT_TRUE(host.seeks.isEmpty());
    send(QEvent::MouseMove, 200, Qt::LeftButton);
    ASSERT_EQ(1, host.seeks.size());
    // Computed from the same rounded view point that the event carried, so the comparison can be
    // exact.
    EXPECT_EQ(ruler->FrameAtX(container->View()->mapToScene(viewPointOfScene(200, 12)).x()), host.seeks.last());
    send(QEvent::MouseMove, ruler->m_endMarkerX + 40, Qt::LeftButton);
    // A drag past the end marker is held at the marker's own x, and the frame there is what gets
    // sought.
    EXPECT_EQ(ruler->FrameAtX(ruler->m_endMarkerX), host.seeks.last());
    // The cursor's x starts at 0 for frame 0 while the ruler starts at 7, so the two differ by
    // that offset.
    EXPECT_NEAR(ruler->XOfFrame(host.seeks.last()), scene()->Cursor()->x() + 7, 1.0);
    send(QEvent::MouseButtonRelease, ruler->m_endMarkerX + 40, Qt::NoButton);
    EXPECT_FALSE(scene()->m_dragging);
}

TEST_F(Timeline, CtrlWheelZoomsAroundTheFrameUnderTheMouse)
{
    const TimelineFile file = addVideo(600);
    container->UpdateFile(&file);
    paint();
    SliceView *view = container->View();
    const double widthBefore = scene()->sceneRect().width();
    const QPoint mouse(view->width() / 3, 40);
    const int frameBefore = scene()->Ruler()->FrameAtX(view->mapToScene(mouse).x());

    // One wheel notch is a delta of 120. The event goes to the container, so the mouse position is
    // mapped from the view into the container's coordinates.
    auto wheel = [&](int delta) {
        const QPoint global = view->mapToGlobal(mouse);
        QWheelEvent event(view->mapTo(container.get(), mouse), global, QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(container.get(), &event);
    };
    wheel(120); // without Ctrl: nothing
    EXPECT_DOUBLE_EQ(widthBefore, scene()->sceneRect().width());

    modifiers = Qt::ControlModifier;
    wheel(120);
    // One notch doubles the width of the scene.
    EXPECT_DOUBLE_EQ(2 * widthBefore, scene()->sceneRect().width());
    const int frameAfter = scene()->Ruler()->FrameAtX(view->mapToScene(mouse).x());
    const double ppf = scene()->Ruler()->PixelsPerFrame();
    // After zooming the same screen point may be off by rounding: two pixels' worth of frames,
    // plus one for the cut to a whole frame.
    EXPECT_NEAR(frameBefore, frameAfter, 2.0 / ppf + 1) << "ppf " << ppf;
    const double trackWidth = scene()->TrackItem()->Width();

    // Down again with the container wider than half the scene: back to fit.
    wheel(-120);
    // Halving would give the fitted width again, which the container exceeds, so the scene goes
    // back to the container's width less 42 and the zoom factor to 1.
    EXPECT_DOUBLE_EQ(container->width() - 42, scene()->sceneRect().width());
    EXPECT_FLOAT_EQ(1.0f, scene()->m_zoomFactor);
    EXPECT_GE(scene()->TrackItem()->Width(), trackWidth); // the track never narrows
}

TEST_F(Timeline, DenseFlagsShowOnePerPixelYetAllStaySelectable)
{
    const TimelineFile file = addVideo(3600); // 90,000 frames in about 1,000 pixels
    container->UpdateFile(&file);
    SliceScene::FrameList frames;
    // At roughly 0.01 pixels per frame, 400 neighbouring frames cover only about 4 pixels, so
    // nearly all of their flags must stay hidden.
    for (int f = 0; f < 400; ++f)
        frames.append({f, 1});
    scene()->UpdateFrameFlags(frames);
    ASSERT_LT(scene()->Ruler()->PixelsPerFrame(), 0.2);
    const int shown = visibleFlags().size();
    EXPECT_GE(shown, 2);
    EXPECT_LT(shown, 40);
    for (int i = 1; i < visibleFlags().size(); ++i)
        EXPECT_NE(int(visibleFlags().at(i - 1)->x()), int(visibleFlags().at(i)->x()));

    scene()->On_FramePressed(3);
    // The frames run from 0 without gaps, so a flag's index equals its frame number.
    FrameFlag *third = scene()->FrameFlags().at(3);
    EXPECT_TRUE(third->m_selected);
    EXPECT_TRUE(third->isVisible()); // a selected flag always shows
    modifiers = Qt::ShiftModifier;
    scene()->On_FramePressed(250);
    // Frames 3 to 250 inclusive are 248, and most of them have hidden flags. Selection and
    // deletion must therefore go by frame and not by visibility.
    EXPECT_EQ(248, selectedFrames().size());
    QSignalSpy deleted(scene(), &SliceScene::Sig_DeleteFrameInfo);
    scene()->On_DeleteFrameInfo();
    EXPECT_EQ(248, deleted.count());
}

TEST_F(Timeline, ThirtyHourSliceGivesAnEmptyTimeLine)
{
    const TimelineFile file = addVideo(30 * 3600, {{10, 1}});
    container->UpdateFile(&file);
    container->On_UpdateCalibInfoList(file.entryPath, file.mediaPath);
    // No ruler step is large enough for 30 hours, so there is no scale to place anything by. The
    // cursor, track and stored frame 10 all stay hidden instead of being laid out with a scale of
    // zero.
    EXPECT_FALSE(scene()->Ruler()->HasScale());
    EXPECT_FALSE(scene()->Cursor()->isVisible());
    EXPECT_FALSE(scene()->TrackItem()->isVisible());
    EXPECT_TRUE(visibleFlags().isEmpty());
    paint(); // paints without dividing by the missing scale
    EXPECT_EQ(0, scene()->GetFirstVisibleFrame());
}

TEST_F(Timeline, BeforeAnyFileNothingIsLaidOut)
{
    // Without a slice there is nothing to lay out. Flags handed over now are not even created, as
    // the empty list below shows.
    EXPECT_FALSE(scene()->LayoutItems());
    scene()->UpdateFrameFlags({{1, 1}});
    EXPECT_TRUE(scene()->FrameFlags().isEmpty());
    EXPECT_FALSE(scene()->Cursor()->isVisible());
    // A null file is accepted and starts no follow timer.
    container->UpdateFile(nullptr);
    TimelineFile unknown;
    // The store has no record for this path, so the length of the video is unknown and following
    // must not start.
    unknown.entryPath = unknown.mediaPath = QStringLiteral("/nowhere.mp4");
    unknown.mediaKind = 2;
    container->UpdateFile(&unknown);
    EXPECT_FALSE(container->IsFollowing());
}

} // namespace
