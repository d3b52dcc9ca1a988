// The SDK wrapper on FakeMRK: the calls a Play makes, the press gate, the
// compound operations chosen by held keys, error texts and the frame of a
// time.

#include "CanvasOnFake.h"

#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Qt takes a plain function as its message handler, so the collected text has to live outside
// LogCatcher. Messages may be logged from more than one thread, hence the lock around each use of
// the list.
QStringList g_messages;
std::mutex g_messagesMutex;

void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    std::lock_guard<std::mutex> lock(g_messagesMutex);
    g_messages.append(text);
}

// Collects the log lines written while alive.
class LogCatcher
{
public:
    // Empties the list before installing the handler, so a scope sees only lines logged since it
    // began. The handler found here is kept and put back by the destructor.
    LogCatcher()
    {
        std::lock_guard<std::mutex> lock(g_messagesMutex);
        g_messages.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    ~LogCatcher() { qInstallMessageHandler(m_previous); }
    QStringList lines() const
    {
        std::lock_guard<std::mutex> lock(g_messagesMutex);
        return g_messages;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

// Callbacks that do nothing: the wrapper gets a full set of function pointers at Initialize, while
// these tests look only at the calls going the other way, from the wrapper to the engine.
void noData(const MRK_FRAME_DATA *, void *) {}
void noEnd(void *) {}
void noRunTime(MRK_RUNTIME_INFO *, void *) {}
void noShapes(unsigned long long, const QList<MRK_SHAPE_INFO *> *, unsigned long long) {}
void noLayers(int, int, int, int, unsigned long long) {}

class WrapperOnFake : public CanvasTestBase
{
protected:
    // FakeMRK is reset before the base set-up and before Initialize, so the wrapper starts on a
    // fake without leftovers. The widget has its size before the wrapper receives it, and its
    // address is also the last entry of the callback set. A fatal failure here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        FakeMRK::reset();
        CanvasTestBase::SetUp();
        callbacks = {&noData, &noEnd, &noRunTime, &noShapes, &noLayers, &widget};
        widget.resize(640, 480);
        ASSERT_TRUE(control.Initialize(&widget, &callbacks));
        picture = Picture(QStringLiteral("w.png"));
    }
    // The wrapper shuts down while the fake and the widget still exist. The reset afterwards
    // matters because tests leave forced results behind, such as the failing MRK_View_Play.
    void TearDown() override
    {
        control.Uninitialize();
        FakeMRK::reset();
        CanvasTestBase::TearDown();
    }

    // Function names in the order they were called, repeats included, so that a test can compare a
    // whole sequence.
    QStringList names() const
    {
        QStringList result;
        for (const FakeMRK::Call &call : FakeMRK::calls())
            result.append(call.function);
        return result;
    }

    // The widget and the callback set are declared before the wrapper, which gets their addresses.
    // Members are destroyed in reverse order, so both outlive it.
    QWidget widget;
    CallBackInfo callbacks;
    LoadDrawControl control;
    QString picture;
};

} // namespace

TEST_F(WrapperOnFake, PlayOpensThenSetsUpTheEngineInOrder)
{
    // Drops the calls recorded by Initialize, leaving just those that Play makes.
    FakeMRK::clearCalls();
    ASSERT_TRUE(control.Play(picture));
    EXPECT_EQ(control.GetPlayState(), LoadDrawControl::StatePaused);
    const QStringList calls = names();
    const QStringList expected = {QStringLiteral("MRK_View_Play"), QStringLiteral("MRK_Edit_GetSourceMediaInfor"),
                                  QStringLiteral("MRK_Draw_Set_Opacity"), QStringLiteral("MRK_Draw_Set_EnableCross"),
                                  QStringLiteral("MRK_Draw_Set_EnableShapeOP"), QStringLiteral("MRK_Draw_Set_EnableShapeOP"),
                                  QStringLiteral("MRK_Draw_Set_RenderHint")};
    // Without this check a missing MRK_View_Play would give index -1, and the comparison below
    // would no longer start at the opening.
    ASSERT_GE(calls.indexOf(QStringLiteral("MRK_View_Play")), 0);
    // Compares everything from the opening to the end, so an extra engine call after it fails the
    // test as well. Calls made before the opening are left out here and counted separately below.
    EXPECT_EQ(calls.mid(calls.indexOf(QStringLiteral("MRK_View_Play"))), expected);
    // The callbacks are registered once, before the first opening.
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_View_SetDataCallBack")), 1);
    for (const FakeMRK::Call &call : FakeMRK::calls()) {
        if (call.function == QLatin1String("MRK_Draw_Set_Opacity")) {
            EXPECT_EQ(call.args.value(0).toDouble(), 0.0);
        }
    }
    // Two calls share this name, so the sequence above can't tell them apart. Their first argument
    // does: 4 has to be sent before 3. Later arguments are left open by startsWith.
    const QStringList shapeOps = FakeMRK::callLines({QStringLiteral("MRK_Draw_Set_EnableShapeOP")});
    ASSERT_EQ(shapeOps.size(), 2);
    EXPECT_TRUE(shapeOps.at(0).startsWith(QStringLiteral("MRK_Draw_Set_EnableShapeOP 4"))) << shapeOps.at(0).toStdString();
    EXPECT_TRUE(shapeOps.at(1).startsWith(QStringLiteral("MRK_Draw_Set_EnableShapeOP 3"))) << shapeOps.at(1).toStdString();
    EXPECT_EQ(control.GetPictureWidth(), 640);

    // A second Play without a Stop in between must not register the callbacks again; the first
    // registration lasts across openings.
    FakeMRK::clearCalls();
    ASSERT_TRUE(control.Play(picture));
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_View_SetDataCallBack")), 0);
}

// Play leaves the wrapper paused, so Pause(0) is needed to get it playing, and Pause(1) pauses it
// again. The same press event is sent in both states, which leaves the state as the only
// difference.
TEST_F(WrapperOnFake, APressWhilePlayingIsSwallowed)
{
    ASSERT_TRUE(control.Play(picture));
    ASSERT_TRUE(control.Pause(0));
    ASSERT_EQ(control.GetPlayState(), LoadDrawControl::StatePlaying);
    FakeMRK::clearCalls();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The return value is true whether the press is swallowed or passed on, so only the call
    // counts show whether the engine received it. A null event is the one that gives false.
    EXPECT_TRUE(control.mousePressEvent(&press));
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_Draw_MousePressEvent")), 0);
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_Draw_SetShapeComplexOp")), 0);

    ASSERT_TRUE(control.Pause(1));
    EXPECT_TRUE(control.mousePressEvent(&press));
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_Draw_MousePressEvent")), 1);
    EXPECT_FALSE(control.mousePressEvent(nullptr));
}

// A press sends one even code chosen by the held keys: 0 for Shift, 2 for Alt, 4 for Ctrl, 6 for
// both Ctrl and Shift. A release sends all the odd codes 1, 3, 5 and 7, whichever keys were held.
TEST_F(WrapperOnFake, KeysHeldAtAPressChooseTheCompoundOperationAndTheReleaseUndoesThem)
{
    struct Case
    {
        const char *keys;
        QList<int> held;
        QString pressOp;
    };
    const Case cases[] = {
        {"Shift", {Qt::Key_Shift}, QStringLiteral("MRK_Draw_SetShapeComplexOp 0")},
        {"Alt", {Qt::Key_Alt}, QStringLiteral("MRK_Draw_SetShapeComplexOp 2")},
        {"Ctrl", {Qt::Key_Control}, QStringLiteral("MRK_Draw_SetShapeComplexOp 4")},
        {"Ctrl+Shift", {Qt::Key_Control, Qt::Key_Shift}, QStringLiteral("MRK_Draw_SetShapeComplexOp 6")},
    };
    ASSERT_TRUE(control.Play(picture));
    const QStringList release = {QStringLiteral("MRK_Draw_SetShapeComplexOp 1"), QStringLiteral("MRK_Draw_SetShapeComplexOp 3"),
                                 QStringLiteral("MRK_Draw_SetShapeComplexOp 5"), QStringLiteral("MRK_Draw_SetShapeComplexOp 7")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // The tracker is a singleton and no key release is reported here, so without clearing it
        // Shift from the first row would still be held in the Alt row.
        KeyStateTracker::Instance()->Clear();
        for (int key : c.held)
            KeyStateTracker::Instance()->KeyPressed(key);
        FakeMRK::clearCalls();
        // The event itself says NoModifier, so the operation can come only from the tracker.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(control.mousePressEvent(&press));
        // The list must hold exactly one call. Ctrl+Shift is an operation of its own, 6, and not 0
        // and 4 sent one after the other.
        EXPECT_EQ(FakeMRK::callLines({QStringLiteral("MRK_Draw_SetShapeComplexOp")}), QStringList{c.pressOp});
        FakeMRK::clearCalls();
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        ASSERT_TRUE(control.mouseReleaseEvent(&up));
        EXPECT_EQ(FakeMRK::callLines({QStringLiteral("MRK_Draw_SetShapeComplexOp")}), release);
    }
    // Leaves no held key to tests that run later in the same process.
    KeyStateTracker::Instance()->Clear();
}

// Each block has its own LogCatcher, so a line logged in one block can't satisfy the check of
// another.
TEST_F(WrapperOnFake, AFailingCallIsLoggedWithItsSignedCodeAndChangesNothing)
{
    ASSERT_TRUE(control.Play(picture));
    {
        LogCatcher log;
        // The code is logged as a signed 32-bit number: -2147483644 has the same bits as
        // 0x80000004.
        FakeMRK::setResult(QStringLiteral("MRK_Draw_Set_Opacity"), MRK_ERR_PARAM);
        EXPECT_FALSE(control.SetOpacity(0.5));
        EXPECT_TRUE(log.lines().contains(QStringLiteral("MRK_Draw_Set_Opacity failed: -2147483644")))
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    {
        LogCatcher log;
        FakeMRK::setResult(QStringLiteral("MRK_Draw_Set_EnableCross"), MRK_ERR_PARAM);
        EXPECT_FALSE(control.SetEnableCross(MRK_CROSS_INFO{1, 5, 5}, true));
        // Lets the call succeed again. The setting sent next equals the refused one, so one more
        // engine call proves that only accepted settings are remembered.
        FakeMRK::setResult(QStringLiteral("MRK_Draw_Set_EnableCross"), 0);
        FakeMRK::clearCalls();
        // The refused setting was not remembered: it is sent again.
        EXPECT_TRUE(control.SetEnableCross(MRK_CROSS_INFO{1, 5, 5}, true));
        EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_Draw_Set_EnableCross")), 1);
        // Skipping an unchanged setting still returns true, and the count stays at 1.
        EXPECT_TRUE(control.SetEnableCross(MRK_CROSS_INFO{1, 5, 5}, true));
        EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_Draw_Set_EnableCross")), 1) << "the same setting is skipped";
    }
    {
        LogCatcher log;
        // Stops first, so that the state before the failing Play is known: had Play changed it, it
        // would no longer be StateStopped.
        ASSERT_TRUE(control.Stop());
        FakeMRK::setResult(QStringLiteral("MRK_View_Play"), MRK_ERR_OPEN);
        EXPECT_FALSE(control.Play(picture));
        EXPECT_EQ(control.GetPlayState(), LoadDrawControl::StateStopped) << "a failing Play keeps the state";
        EXPECT_TRUE(log.lines().contains(QStringLiteral("MRK_View_Play Play failed.")));
    }
}

TEST_F(WrapperOnFake, ReplayAndTheShapeFrameMap)
{
    EXPECT_FALSE(control.Replay()) << "nothing was opened";
    ASSERT_TRUE(control.Play(picture));
    // Stop keeps the opened picture, so Replay can open it again. ShowBlack below forgets it: the
    // state becomes StateNone and Replay fails as it did at the start.
    ASSERT_TRUE(control.Stop());
    FakeMRK::clearCalls();
    EXPECT_TRUE(control.Replay());
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_View_Play")), 1);
    ASSERT_TRUE(control.ShowBlack());
    EXPECT_EQ(control.GetPlayState(), LoadDrawControl::StateNone);
    EXPECT_FALSE(control.Replay());

    ASSERT_TRUE(control.Play(picture));
    // Both boxes carry ID 5, so one call already offers the same ID twice.
    MRK_SHAPE_INFO a = CanvasFake::box(0.1f, 0.1f, 0.2f, 0.2f, 5);
    MRK_SHAPE_INFO b = CanvasFake::box(0.3f, 0.3f, 0.4f, 0.4f, 5);
    QList<MRK_SHAPE_INFO *> twice = {&a, &b};
    // The map goes from shape ID to frame. Frame 7 is entered for ID 5 first, so the later
    // RememberShape with frame 9 changes nothing.
    ASSERT_TRUE(control.SetFrameShapesInfo(7, &twice));
    control.RememberShape(9, 5);
    EXPECT_EQ(control.RememberedShapes(), (QMap<int, int>{{5, 7}})) << "the first frame of an ID stays";
    // Moving the play position empties the map. Deleting the remembered shapes then succeeds
    // without a single engine call.
    ASSERT_TRUE(control.SetPlayPosition(3));
    EXPECT_TRUE(control.RememberedShapes().isEmpty());
    FakeMRK::clearCalls();
    EXPECT_TRUE(control.DeleteRememberedShapes());
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_Draw_Delete_SingleShape")), 0);
}

// The frame is the elapsed seconds times frames over duration: 5 s of 250 frames in 10 s gives 5 *
// 250 / 10 = 125. Both ends belong to the file, so 10 s gives 250, while a second outside either
// end gives -1. A zero duration or frame count gives -1 too.
TEST_F(WrapperOnFake, FrameOfTimeCountsWholeSecondsOfTheFile)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0, 0));
    struct Case
    {
        const char *what;
        int frames;
        int seconds;
        QDateTime at;
        int frame;
    };
    const Case cases[] = {
        {"the start", 250, 10, start, 0},
        {"halfway", 250, 10, start.addSecs(5), 125},
        {"the end", 250, 10, start.addSecs(10), 250},
        {"a second after the end", 250, 10, start.addSecs(11), -1},
        {"before the start", 250, 10, start.addSecs(-1), -1},
        {"no duration", 250, 0, start, -1},
        {"no frames", 0, 10, start, -1},
    };
    EXPECT_EQ(control.FrameOfTime(start), -1) << "no media information yet";
    for (const Case &c : cases) {
        // The media information has to be set before Play, which reads it while opening. Each row
        // plays again to replace the values of the row before.
        FakeMRK::setMediaInfo(FakeMRK::videoInfo(640, 480, c.frames, c.seconds, start));
        ASSERT_TRUE(control.Play(picture)) << c.what;
        EXPECT_EQ(control.FrameOfTime(c.at), c.frame) << c.what;
    }
}
