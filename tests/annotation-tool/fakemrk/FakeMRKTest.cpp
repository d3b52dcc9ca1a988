/*
 * Drives the fake SDK from both sides, through the MRK_ functions a canvas calls and through the
 * FakeMRK test API that scripts user actions and pictures, and checks that both act on the same
 * window. The fixture gives a fresh handle with window 0 set; shapes go in through Load and are
 * read back as copies or through callbacks that append to a log passed as user value. Shape
 * callbacks run inside the call that causes them. Frame callbacks run on a thread of the fake, so
 * their log has a mutex and frames must have ended before the log goes.
 */
#include "FakeMRK.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// A handle with one drawing window on a plain widget, as the canvas sets up.
class FakeMRKTest : public ::testing::Test
{
protected:
    // Resets first, so that handles and scripted results of an earlier run cannot leak in. One
    // test also calls this by hand for each of its rounds.
    void SetUp() override
    {
        FakeMRK::reset();
        handle = MRK_Syst_CreateHandle("/tmp/", 0);
        ASSERT_NE(handle, nullptr);
        QWidget* widgets[1] = {&widget};
        // A count of 1 sets window 0 alone; the last test relies on window 1 still answering
        // MRK_ERR_ORDER.
        ASSERT_EQ(MRK_Draw_Set_Widget(handle, 1, widgets), MRK_OK);
    }
    // Runs while the widget member still exists, as the fake's window keeps a plain pointer to it.
    void TearDown() override { FakeMRK::reset(); }

    // A selectable, unselected rectangle 0.2 wide and 0.2 high, corners in order around it:
    // Rect(2, 0.5f) spans x from 0.5 to 0.7. An id of 0 means that the shape has no ID yet.
    static MRK_SHAPE_INFO Rect(int id, float x = 0.1f)
    {
        MRK_SHAPE_INFO shape;
        shape.shapeId = id;
        shape.selectable = 1;
        shape.selected = 0;
        shape.shapeType = MRK_SHAPE_RECT;
        shape.points = {{x, 0.1f}, {x + 0.2f, 0.1f}, {x + 0.2f, 0.3f}, {x, 0.3f}};
        return shape;
    }

    // The list points into the by-value parameter, which is gone after the return, so later checks
    // read the fake's own records through FakeMRK::shapes.
    MRK_ERROR Load(int frameNo, QVector<MRK_SHAPE_INFO> shapes)
    {
        QList<MRK_SHAPE_INFO*> list;
        for (MRK_SHAPE_INFO& shape : shapes)
            list.append(&shape);
        return MRK_Draw_SetFrameShapesInfo(handle, frameNo, &list, 0);
    }

    QWidget widget;
    MRK_HANDLE handle = nullptr;
};

// What the shape callback saw, one entry per notification: the frame number
// and (ID, state) of every record in order.
struct Notification
{
    unsigned long long frameNo;
    std::vector<std::pair<int, int>> records;
    // Lets EXPECT_EQ compare whole sequences, so a missing, extra or reordered notification fails
    // the test.
    bool operator==(const Notification& other) const
    {
        return frameNo == other.frameNo && records == other.records;
    }
};

// The user value is the address of the test's vector carried as an integer, so that vector must
// outlive every notification. IDs and states are copied out at once instead of keeping the record
// pointers.
void OnShapes(unsigned long long frameNo, const QList<MRK_SHAPE_INFO*>* shapes, unsigned long long user)
{
    Notification seen{frameNo, {}};
    for (const MRK_SHAPE_INFO* shape : *shapes)
        seen.records.emplace_back(shape->shapeId, shape->state);
    reinterpret_cast<std::vector<Notification>*>(user)->push_back(seen);
}

TEST_F(FakeMRKTest, ScriptedActionsNotifyWithEveryRecordAndTheTouchedState)
{
    std::vector<Notification> seen;
    ASSERT_EQ(MRK_Draw_SetNotifyShapeChangeCbFunc(handle, OnShapes, reinterpret_cast<quintptr>(&seen), 0), MRK_OK);
    ASSERT_EQ(Load(0, {Rect(3), Rect(7, 0.5f)}), MRK_OK);

    // A drawn shape without an ID gets the one after the highest loaded.
    MRK_SHAPE_INFO drawn = Rect(0, 0.6f);
    // Selected, because MRK_Draw_Delete further down is given no shape and takes the selected one.
    drawn.selected = 1;
    EXPECT_EQ(FakeMRK::userCreates(handle, drawn), 8);
    // This is a copy: moving its corner changes nothing in the window until userChanges hands it
    // back.
    MRK_SHAPE_INFO moved = FakeMRK::shapes(handle)[0];
    moved.points[0].x = 0.05f;
    EXPECT_TRUE(FakeMRK::userChanges(handle, moved, MRK_STATE_VERTEX_MOVED));
    EXPECT_TRUE(FakeMRK::userDeletes(handle, 7));
    EXPECT_FALSE(FakeMRK::userDeletes(handle, 7));

    // Three entries, because neither loading nor the second, failed deletion of 7 notifies.
    // Untouched records read 17 and the touched one has its own state: 0 for the drawn 8, 2 for
    // the moved corner of 3, 6 for 7, which is still listed in the report of its deletion.
    const std::vector<Notification> expected = {
        {0, {{3, 17}, {7, 17}, {8, 0}}},
        {0, {{3, 2}, {7, 17}, {8, 17}}},
        {0, {{3, 17}, {7, 6}, {8, 17}}},
    };
    EXPECT_EQ(seen, expected);
    const QVector<MRK_SHAPE_INFO> left = FakeMRK::shapes(handle);
    ASSERT_EQ(left.size(), 2);
    EXPECT_FLOAT_EQ(left[0].points[0].x, 0.05f);
    EXPECT_EQ(left[1].shapeId, 8);

    // Deleting the selected shape notifies its deletion, then the new
    // selection of the top selectable shape, as the engine does.
    seen.clear();
    ASSERT_EQ(MRK_Draw_Delete(handle, 0), MRK_OK);
    // Shape 8 is still in the first report with 6; the second lists only 3, with 15 for its new
    // selection.
    const std::vector<Notification> afterDelete = {{0, {{3, 17}, {8, 6}}}, {0, {{3, 15}}}};
    EXPECT_EQ(seen, afterDelete);
    EXPECT_EQ(FakeMRK::shapes(handle)[0].selected, 1);
}

TEST_F(FakeMRKTest, ActionRunsInsideTheCallAfterItWasRecorded)
{
    std::vector<Notification> seen;
    MRK_Draw_SetNotifyShapeChangeCbFunc(handle, OnShapes, reinterpret_cast<quintptr>(&seen), 0);
    std::size_t seenDuringRelease = 0;
    // The action calls back into the fake, which would lock itself out if actions ran with the
    // state's mutex held. Sampling the size in here shows that the notification comes before
    // userCreates returns, not after the release event is done.
    FakeMRK::setAction("MRK_Draw_MouseReleaseEvent", [&] {
        FakeMRK::userCreates(handle, Rect(0));
        seenDuringRelease = seen.size();
    });
    // Drops the calls made by the set-up, so that the list below holds the release alone.
    FakeMRK::clearCalls();

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 34), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    ASSERT_EQ(MRK_Draw_MouseReleaseEvent(handle, &release, 0), MRK_OK);
    EXPECT_EQ(seenDuringRelease, 1u);
    // One line only: the userCreates made by the action is not recorded as a call.
    EXPECT_EQ(FakeMRK::callLines(), QStringList{"MRK_Draw_MouseReleaseEvent 12,34 1"});

    // A failing call runs no action and changes nothing.
    FakeMRK::setResult("MRK_Draw_MouseReleaseEvent", MRK_ERR_PARAM);
    EXPECT_EQ(MRK_Draw_MouseReleaseEvent(handle, &release, 0), MRK_ERR_PARAM);
    FakeMRK::setResult("MRK_Draw_SetFrameShapesInfo", MRK_ERR_RESOURCE);
    // An empty list asks for a window without shapes, so the shape that remains proves that the
    // failed call did nothing.
    EXPECT_EQ(Load(0, {}), MRK_ERR_RESOURCE);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(FakeMRK::shapes(handle).size(), 1);
}

TEST_F(FakeMRKTest, SingleShapeChangesFollowTheEngine)
{
    struct Case
    {
        const char* name;
        int shapeId;         // the shape asked for
        int recordId;        // the ID the record carries
        int state;
        int points;          // vertices of the record (a rectangle)
        MRK_ERROR answer;
        int stateAfter;      // the record's state after the call
        QVector<int> ids;    // IDs of the window afterwards
        int pointsOf2;       // vertices shape 2 keeps (-1: gone)
    };
    // The two IDs differ only in the row where record 1 is offered as shape 2. The state after the
    // call shows what is written back into the caller's record: deleting the missing shape 5
    // returns 0, the state of a created shape, and 5 joins the window. A refused update leaves
    // shape 2 with its 4 vertices.
    const Case cases[] = {
        {"update", 2, 2, MRK_STATE_MOVED, 4, MRK_OK, 1, {1, 2}, 4},
        {"an update the engine cannot build leaves the shape", 2, 2, MRK_STATE_MOVED, 3, MRK_ERR_PARAM, 1, {1, 2}, 4},
        {"delete", 2, 2, MRK_STATE_DELETED, 4, MRK_OK, 6, {1}, -1},
        {"delete of a missing shape creates it", 5, 5, MRK_STATE_DELETED, 4, MRK_OK, 0, {1, 2, 5}, 4},
        {"create with 3 corners makes nothing", 5, 5, MRK_STATE_CREATED, 3, MRK_ERR_PARAM, 0, {1, 2}, 4},
        {"an ID taken by another shape", 2, 1, MRK_STATE_MOVED, 4, MRK_ERR_PARAM, 1, {1, 2}, 4},
        {"idle asks for nothing", 2, 2, MRK_STATE_IDLE, 4, MRK_ERR_NOT_SUPPORTED, 17, {1, 2}, 4},
        {"rotation is not taken", 2, 2, MRK_STATE_ROTATED, 4, MRK_ERR_NOT_SUPPORTED, 4, {1, 2}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading replaces the window's shapes, so a deletion or creation in one row does not
        // reach the next.
        ASSERT_EQ(Load(0, {Rect(1), Rect(2, 0.5f)}), MRK_OK);
        MRK_SHAPE_INFO record = Rect(c.recordId, 0.4f);
        // With 3 points the last corner is dropped, which makes a rectangle that cannot be built.
        record.points.resize(c.points);
        record.state = c.state;
        EXPECT_EQ(MRK_Draw_SetSingleShapeInfo(handle, 0, c.shapeId, &record, 0), c.answer);
        EXPECT_EQ(record.state, c.stateAfter);
        QVector<int> ids;
        // Stays -1 when no shape 2 is found, as the delete row expects.
        int pointsOf2 = -1;
        for (const MRK_SHAPE_INFO& shape : FakeMRK::shapes(handle)) {
            ids.append(shape.shapeId);
            if (shape.shapeId == 2)
                pointsOf2 = shape.points.size();
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(pointsOf2, c.pointsOf2);
    }
}

// What the data callback saw, written on the fake's thread.
struct FrameLog
{
    // Guards what OnFrame writes. The handle is set before the callback is registered and only
    // read afterwards, so it needs no lock.
    std::mutex mutex;
    std::vector<int> frameNos;
    std::vector<int> timeStamps;
    std::vector<int> positions;   // the player's frame during the callback
    std::vector<std::thread::id> threads;
    // Overwritten by each frame, so these values describe the last one.
    int width = 0;
    int height = 0;
    unsigned int firstPixel = 0;
    MRK_HANDLE handle = nullptr;
};

// Asks the player for its position from inside the callback, which works only because callbacks
// run with the fake's mutex released. The log is locked after that call, so the two locks are not
// held together here.
void OnFrame(const MRK_FRAME_DATA* frame, void* user)
{
    auto* log = static_cast<FrameLog*>(user);
    MRK_PLAY_POSITION position{};
    MRK_View_GetPlayPosition(log->handle, &position);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->frameNos.push_back(frame->frameNo);
    log->timeStamps.push_back(frame->timeStamp);
    log->positions.push_back(position.frameNo);
    log->threads.push_back(std::this_thread::get_id());
    log->width = frame->width;
    log->height = frame->height;
    // Reads the first four bytes as one number; four bytes of 0x80 give 0x80808080 in either byte
    // order.
    log->firstPixel = *reinterpret_cast<const unsigned int*>(frame->displayData);
}

// Frames are 40 ms apart: Frames(3, 3) gives 3, 4 and 5 at 120, 160 and 200 ms. Pixels stay empty,
// which leaves the picture to the fake's default grey.
QVector<FakeMRK::Frame> Frames(int first, int count, int width = 4, int height = 2)
{
    QVector<FakeMRK::Frame> frames;
    for (int i = 0; i < count; ++i) {
        FakeMRK::Frame frame;
        frame.frameNo = first + i;
        frame.timeStampMs = (first + i) * 40;
        frame.width = width;
        frame.height = height;
        frames.append(frame);
    }
    return frames;
}

TEST_F(FakeMRKTest, FramesArriveInOrderOnTheFakesThreadAfterThePositionMoved)
{
    FakeMRK::setMediaInfo(FakeMRK::videoInfo(4, 2, 250, 10, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC)));
    FrameLog log;
    log.handle = handle;
    ASSERT_EQ(MRK_View_SetDataCallBack(handle, 1, OnFrame, &log), MRK_OK);
    ASSERT_EQ(MRK_View_Play(handle, "/media/clip.mp4", nullptr), MRK_OK);
    // Shapes of frame 5 stay while frame 5 is shown and go with frame 6.
    ASSERT_EQ(Load(5, {Rect(1)}), MRK_OK);

    QVector<FakeMRK::Frame> frames = Frames(3, 3);
    // 32 bytes, four for each of the 4 by 2 pixels. Only frame 3 gets them.
    frames[0].pixels = QByteArray(4 * 2 * 4, char(0x11));
    FakeMRK::deliverFrames(handle, frames);
    ASSERT_TRUE(FakeMRK::waitFrames());
    EXPECT_EQ(FakeMRK::framesDelivered(), 3);
    // Frames 3 and 4 are not the loaded frame, so the shapes are gone although 5 is shown last.
    // Loading them again while 5 is shown lets them survive a second picture 5.
    EXPECT_TRUE(FakeMRK::shapes(handle).isEmpty());
    ASSERT_EQ(Load(5, {Rect(1)}), MRK_OK);
    FakeMRK::deliverFrames(handle, Frames(5, 1));
    ASSERT_TRUE(FakeMRK::waitFrames());
    EXPECT_EQ(FakeMRK::shapes(handle).size(), 1);
    FakeMRK::deliverFrames(handle, Frames(6, 1));
    ASSERT_TRUE(FakeMRK::waitFrames());
    EXPECT_TRUE(FakeMRK::shapes(handle).isEmpty());
    EXPECT_EQ(FakeMRK::shownFrame(handle), 6u);

    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.frameNos, (std::vector<int>{3, 4, 5, 5, 6}));
    // The player had already moved to each frame when its callback ran.
    EXPECT_EQ(log.positions, log.frameNos);
    EXPECT_EQ(log.timeStamps, (std::vector<int>{120, 160, 200, 200, 240}));
    for (std::thread::id id : log.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(log.width, 4);
    EXPECT_EQ(log.height, 2);
    EXPECT_EQ(log.firstPixel, 0x80808080u);   // the last frame: the default grey
    const FakeMRK::Player player = FakeMRK::player(handle);
    EXPECT_EQ(player.playedMs, 240);
    // Year down to millisecond: the media's start at 08:00:00 plus the 240 ms of frame 6.
    EXPECT_EQ(std::vector<int>(player.frameTime, player.frameTime + 7),
              (std::vector<int>{2026, 3, 1, 8, 0, 0, 240}));
}

TEST_F(FakeMRKTest, StoppingThePlayerEndsTheFramesBeforeTheCallReturns)
{
    struct Stopper
    {
        const char* name;
        std::function<void(MRK_HANDLE)> stop;
    };
    const Stopper stoppers[] = {
        {"stop", [](MRK_HANDLE h) { EXPECT_EQ(MRK_View_Stop(h), MRK_OK); }},
        {"another media", [](MRK_HANDLE h) { EXPECT_EQ(MRK_View_Play(h, "/media/other.mp4", nullptr), MRK_OK); }},
        {"destroying the handle", [](MRK_HANDLE h) { EXPECT_EQ(MRK_Syst_DestroyHandle(h), MRK_OK); }},
        {"reset", [](MRK_HANDLE) { FakeMRK::reset(); }},
    };
    for (const Stopper& stopper : stoppers) {
        SCOPED_TRACE(stopper.name);
        // The round before may have destroyed the handle or reset the fake, so each round builds
        // its own.
        SetUp();
        // Lives for one round while the callback holds its address; a frame arriving after the
        // stop would write to a dead log.
        FrameLog log;
        log.handle = handle;
        MRK_View_SetDataCallBack(handle, 1, OnFrame, &log);
        MRK_View_Play(handle, "/media/clip.mp4", nullptr);
        FakeMRK::deliverFrames(handle, Frames(0, 1000), 2);
        // Wait until frames flow, then stop in the middle of them.
        for (int i = 0; i < 5000 && FakeMRK::framesDelivered() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopper.stop(handle);
        // Taken right after the stop and compared again 20 ms later, so that a late frame shows
        // up.
        std::size_t atStop = 0;
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            atStop = log.frameNos.size();
        }
        EXPECT_TRUE(FakeMRK::waitFrames(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> lock(log.mutex);
        // At least 3 and fewer than 1000 frames prove that the stop fell in the middle of the
        // delivery. Frames that never came would fail here, since the wait above is bounded.
        EXPECT_GE(atStop, 3u);
        EXPECT_LT(atStop, 1000u);
        EXPECT_EQ(log.frameNos.size(), atStop);
    }
}

TEST_F(FakeMRKTest, SeekingMovesTheFrameAndTheTimeTogether)
{
    // 500 frames in 20 seconds make 40 ms a frame. Frame 250 is therefore 10 seconds in, and from
    // 23:59:50 that reaches midnight of the next day.
    FakeMRK::setMediaInfo(FakeMRK::videoInfo(640, 360, 500, 20, QDateTime(QDate(2026, 1, 2), QTime(23, 59, 50), Qt::UTC)));
    MRK_PLAY_POSITION seek{};
    seek.type = 2;
    seek.frameNo = 250;
    seek.window0FrameNo = -1;
    EXPECT_EQ(MRK_View_SetPlayPosition(handle, seek), MRK_ERR_ORDER);   // nothing open yet
    ASSERT_EQ(MRK_View_Play(handle, "/media/clip.mp4", nullptr), MRK_OK);
    EXPECT_TRUE(FakeMRK::player(handle).paused);
    ASSERT_EQ(MRK_View_SetPlayPosition(handle, seek), MRK_OK);

    MRK_PLAY_POSITION position{};
    ASSERT_EQ(MRK_View_GetPlayPosition(handle, &position), MRK_OK);
    EXPECT_EQ(position.frameNo, 250);
    EXPECT_EQ(position.playedTime, 10000);
    EXPECT_EQ(std::vector<int>(position.frameTime, position.frameTime + 7),
              (std::vector<int>{2026, 1, 3, 0, 0, 0, 0}));

    // Type 1 seeks by time and ignores the 250 still in frameNo: 2000 ms at 40 ms a frame is frame
    // 50.
    seek.type = 1;
    seek.playedTime = 2000;
    ASSERT_EQ(MRK_View_SetPlayPosition(handle, seek), MRK_OK);
    EXPECT_EQ(FakeMRK::player(handle).frameNo, 50);
}

TEST_F(FakeMRKTest, CallsNeedALiveHandleAndASetWindow)
{
    MRK_HANDLE bare = MRK_Syst_CreateHandle("/tmp/", 0);
    // Three refusals: a handle without windows, a window not set, and index 50, one past the last
    // of the 50 windows.
    EXPECT_EQ(MRK_Draw_Paint(bare, 0), MRK_ERR_ORDER);
    EXPECT_EQ(MRK_Draw_Paint(handle, 1), MRK_ERR_ORDER);
    EXPECT_EQ(MRK_Draw_Paint(handle, 50), MRK_ERR_PARAM);
    ASSERT_EQ(MRK_Syst_DestroyHandle(bare), MRK_OK);
    // The old value is only looked up among the live handles, so using it after the destruction
    // gives an error answer.
    EXPECT_EQ(MRK_Draw_Paint(bare, 0), MRK_ERR_HANDLE);
    EXPECT_EQ(MRK_Syst_DestroyHandle(bare), MRK_ERR_HANDLE);
    EXPECT_EQ(FakeMRK::handles(), QList<MRK_HANDLE>{handle});
    FakeMRK::setResult("MRK_Syst_CreateHandle", MRK_ERR_RESOURCE);
    // Creation returns a handle and no error code, so a scripted failure appears as null.
    EXPECT_EQ(MRK_Syst_CreateHandle("/tmp/", 0), nullptr);
}

} // namespace
