// The play and annotation window on the recording SDK stand-in: the grid of
// canvases, selection and dragging, the hot keys, searches, the play bar's
// labels and the closing and settings operations the main window calls.

#include "CDlgShow.h"

#include "CPlayWnd.h"
#include "CalibTestRecords.h"
#include "CanvasTestHost.h"
#include "EditWndContainer.h"
#include "FakeMRK.h"
#include "NextTargetIDCounter.h"
#include "NonModalMessageBox.h"
#include "PlayConDlg.h"
#include "QtWait.h"
#include "SettingsStore.h"
#include "SettingsWnd.h"
#include "StatisticsDlg.h"
#include "StatisticsItem.h"
#include "TargetModelControl.h"
#include "TargetTestSupport.h"
#include "ToolDlg.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// The corners are fractions of the picture, clockwise from the top left at 0.1 to 0.3. An empty
// value leaves the target's property unset, which the closing test relies on.
Brannock::clsTarget storedBox(int id, const std::string &value = "1")
{
    Brannock::clsTarget target;
    target.TargetID = id;
    target.TargetType = 1;
    target.Vertex = {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.3f}, {0.1f, 0.3f}};
    target.PropertyPages.push_back(TargetTest::page("car", "car text", value));
    return target;
}

// Answers every question box that opens while action runs and returns the
// texts asked, "title|text" each.
QStringList answerQuestions(bool yes, const std::function<void()> &action)
{
    // The question box runs its own event loop inside action, so nothing after the call could
    // answer it. A timer keeps firing in that nested loop and finds the box from there.
    QStringList asked;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null as long as no box is open; the next tick, 10 ms later, looks again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked.append(box->windowTitle() + QLatin1Char('|') + box->text());
        for (QAbstractButton *button : box->buttons()) {
            // Buttons are matched by their Chinese captions, so the helper depends on the texts
            // the program gives them.
            if (button->text() == (yes ? QStringLiteral("是") : QStringLiteral("否")))
                button->click();
        }
    });
    poll.start();
    action();
    return asked;
}

} // namespace

// Holds one real play window on top of the fake SDK. Tests open files through the helpers, act on
// the window, the bars or a canvas, and then read what reached the SDK handle, the store, the save
// queue or the labels.
class PlayWindow : public CanvasTestBase
{
protected:
    // The shape file and the settings must be in place before the window is made. The inner block
    // lets go of the settings before the window's constructor runs.
    void SetUp() override
    {
        FakeMRK::reset();
        CanvasTestBase::SetUp();
        program.Write(QStringLiteral("shape_type.txt"), shapeType);
        {
            LockedSettingValues settings;
            settings->stCalibOpt.IDMode = 0;
        }
        window = std::make_unique<CDlgShow>(nullptr, &store);
        window->resize(1200, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        bar = window->GetPlayConDlg();
        tools = window->GetToolDlg();
    }

    // Frames stop first, so that none reaches a canvas being destroyed. The window goes before the
    // fake SDK is reset, because its canvases still use their handles until then.
    void TearDown() override
    {
        FakeMRK::stopFrames();
        window.reset();
        FakeMRK::reset();
        CanvasTestBase::TearDown();
    }

    CPlayWnd *Canvas(int index) const { return window->GetPlayWnd(index); }

    // The fake SDK knows the widget each handle draws on, which ties a canvas number to its
    // handle. The result is null when no handle draws on that canvas.
    MRK_HANDLE HandleOf(int index) const
    {
        for (MRK_HANDLE handle : FakeMRK::handles()) {
            if (FakeMRK::widget(handle) == Canvas(index))
                return handle;
        }
        return nullptr;
    }

    // The calls made on the SDK handle of one canvas.
    QStringList CallsOf(int index, const QStringList &functions = {}) const
    {
        QStringList lines;
        for (const FakeMRK::Call &call : FakeMRK::calls()) {
            if (call.handle == HandleOf(index) && (functions.isEmpty() || functions.contains(call.function)))
                lines.append(call.line());
        }
        return lines;
    }

    QStringList SeeksOf(int index) const { return CallsOf(index, {QStringLiteral("MRK_View_SetPlayPosition")}); }
    // "MRK_View_SetPlayPosition type time frame window0Frame"
    static int FrameOfSeek(const QString &line) { return line.split(QLatin1Char(' ')).value(3).toInt(); }

    // Lists the media paths in the order they were added to the save queue, repeats included.
    QStringList SavedPaths() const
    {
        QStringList paths;
        for (const RecordingSaveQueue::Task &task : queue.added())
            paths.append(task.mediaPath);
        return paths;
    }

    QString Label(const char *name) const { return bar->findChild<QLabel *>(QLatin1String(name))->text(); }
    QString SearchInfo() const { return Label("m_pSearchInfoLabel"); }

    // Types into the bar and presses its real button, so the whole way from the bar's signal to
    // the window and its canvases is covered.
    void SearchTarget(const QString &text)
    {
        bar->findChild<QLineEdit *>(QStringLiteral("m_plineEditTargetID"))->setText(text);
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("m_pSearchObjBtn")), Qt::LeftButton);
    }

    void SearchFrame(const QString &text)
    {
        bar->findChild<QLineEdit *>(QStringLiteral("m_plineEditFrameNum"))->setText(text);
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("m_pSearchFrameBtn")), Qt::LeftButton);
    }

    // A picture of canvas index, its frame "0" holding the targets.
    SingleFileInfo *OpenPicture(int index, std::initializer_list<Brannock::clsTarget> targets = {})
    {
        const QString path = Picture(QStringLiteral("p%1.png").arg(index));
        files.push_back(Register(path, SingleFileInfo::KindPicture, index));
        if (targets.size() > 0) {
            EXPECT_TRUE(store.SetFrameInfo(path, index, MarquellTest::frame("0", targets)));
        }
        EXPECT_TRUE(window->OpenFileInWnd(index, files.back().get()));
        return files.back().get();
    }

    // A video of 500 frames over 20 s in canvas index with the frames
    // stored, shown at the last stored frame (or 0).
    SingleFileInfo *OpenVideo(int index, const QList<Brannock::clsFrameInfo> &frames = {})
    {
        FakeMRK::setMediaInfo(FakeMRK::videoInfo(640, 480, 500, 20));
        const QString path = media.path() + QStringLiteral("/v%1.mp4").arg(index);
        // The fake player needs no content, but the file has to exist on disk.
        MarquellTest::touch(path);
        files.push_back(Register(path, SingleFileInfo::KindVideo, index));
        for (const Brannock::clsFrameInfo &frame : frames) {
            EXPECT_TRUE(store.SetFrameInfo(path, index, frame));
        }
        EXPECT_TRUE(window->OpenFileInWnd(index, files.back().get()));
        // Last means last in the list handed in, not the highest number.
        ShowFrame(index, frames.isEmpty() ? 0 : QString::fromStdString(frames.last().FrameNum).toInt());
        return files.back().get();
    }

    // A folder of three pictures in canvas index, its first picture shown.
    SingleFileInfo *OpenSequence(int index)
    {
        const QString folder = media.path() + QStringLiteral("/seq%1").arg(index);
        QDir().mkpath(folder);
        files.push_back(Register(folder, SingleFileInfo::KindSequence, index));
        SingleFileInfo *file = files.back().get();
        for (const char *name : {"a_001.png", "a_002.png", "b_003.png"})
            file->lstPicturePaths.append(Picture(QStringLiteral("seq%1/").arg(index) + QLatin1String(name)));
        EXPECT_TRUE(window->OpenFileInWnd(index, file));
        return file;
    }

    // Waits twice: first until the fake SDK has delivered the frame, then until the canvas shows
    // its number, which can happen later in the event loop. A failed ASSERT here leaves this
    // helper, not the test that called it.
    void ShowFrame(int index, int frameNo)
    {
        FakeMRK::Frame frame;
        frame.frameNo = frameNo;
        frame.width = 640;
        frame.height = 480;
        FakeMRK::deliverFrames(HandleOf(index), {frame});
        ASSERT_TRUE(FakeMRK::waitFrames());
        TALVERO_WAIT_TRUE(Canvas(index)->GetFrameText() == QString::number(frameNo), 2000);
    }

    // Releases the button of a drag that began on canvas `from` at the
    // middle of canvas `over` (or at a point of the window).
    bool Drop(int from, QPoint global)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, Canvas(from)->mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        return emit Canvas(from)->Sig_MouseReleaseEvent(&release, from);
    }

    QPoint MiddleOf(int index) const { return Canvas(index)->mapToGlobal(Canvas(index)->rect().center()); }

    // The shape tool the installation offers: "0" rectangle, "1" quadrilateral.
    QByteArray shapeType = "0";
    std::unique_ptr<CDlgShow> window;
    PlayConDlg *bar = nullptr;
    ToolDlg *tools = nullptr;
    // Owns the files whose raw pointers the canvases hold. TearDown destroys the window before the
    // fixture's members go, so no canvas outlives its file.
    std::vector<std::unique_ptr<SingleFileInfo>> files;
};

// The accepted counts run up and down, so that each change has to show or hide canvases. A single
// canvas gets no margin, a grid gets 2 pixels.
TEST_F(PlayWindow, ShowsOnlyTheCountsOfASquareGridAndKeepsTheFirstEntriesOfTheOrder)
{
    // Reads the real visibility of the canvases, apart from the count the window reports.
    auto shown = [&] {
        std::set<int> visible;
        for (int i = 0; i < CDlgShow::kPlayWndNum; ++i) {
            if (Canvas(i)->isVisible())
                visible.insert(i);
        }
        return visible;
    };
    auto *grid = window->findChild<QGridLayout *>();
    ASSERT_NE(grid, nullptr);

    const struct
    {
        int count;
        int margin;
    } accepted[] = {{1, 0}, {4, 2}, {16, 2}, {9, 2}};
    for (const auto &c : accepted) {
        ASSERT_TRUE(window->SetPlayWndCount(c.count)) << c.count;
        EXPECT_EQ(window->GetPlayWndCount(), c.count);
        EXPECT_EQ(window->GetDisplayOrder().size(), c.count);
        EXPECT_EQ(int(shown().size()), c.count);
        EXPECT_EQ(grid->contentsMargins().left(), c.margin) << c.count;
    }
    // Lets the layout place the nine canvases, since the drop is aimed at their positions on
    // screen.
    QApplication::processEvents();

    // Canvases 0 and 5 change places; 4 after 9 keeps the order's first four
    // entries, so canvas 5 stays in the top left cell.
    ASSERT_TRUE(Drop(0, MiddleOf(5)));
    const QList<int> swapped = {5, 1, 2, 3, 4, 0, 6, 7, 8};
    ASSERT_EQ(window->GetDisplayOrder(), swapped);

    // Neither 2, 3 and 5, which are no squares, nor values outside 1 to 16 may change the count or
    // the swapped order.
    for (int refused : {2, 0, -1, 3, 5, 17}) {
        EXPECT_FALSE(window->SetPlayWndCount(refused)) << refused;
        EXPECT_EQ(window->GetPlayWndCount(), 9);
        EXPECT_EQ(window->GetDisplayOrder(), swapped);
    }

    // The first four entries of {5, 1, 2, 3, 4, 0, ...} stay, so canvas 0 is hidden although its
    // number is the lowest.
    ASSERT_TRUE(window->SetPlayWndCount(4));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({5, 1, 2, 3}));
    EXPECT_EQ(shown(), std::set<int>({1, 2, 3, 5}));
    // Rows are compared with each other and not with a fixed number: canvas 3, the fourth entry,
    // must stand one row below canvas 5 and in the second column.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(Canvas(5)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(column, 0);
    int row3 = -1, column3 = -1;
    grid->getItemPosition(grid->indexOf(Canvas(3)), &row3, &column3, &rowSpan, &columnSpan);
    EXPECT_EQ(row3, row + 1);
    EXPECT_EQ(column3, 1);
    EXPECT_EQ(window->GetCurWndIndex(), 5) << "the hidden canvas 0 hands the selection to the first shown";

    // The hidden canvas 0 cannot be selected again, a shown one can.
    EXPECT_FALSE(window->On_ChangeSelWnd(0));
    EXPECT_TRUE(window->On_ChangeSelWnd(1));
    EXPECT_EQ(window->GetCurWndIndex(), 1);
}

TEST_F(PlayWindow, DraggingACanvasOntoAnotherSwapsThemAndElsewhereChangesNothing)
{
    ASSERT_TRUE(window->SetPlayWndCount(4));
    QApplication::processEvents();
    // Keeps the places of the two corner canvases, to see below that the widgets really moved and
    // not just the order list.
    const QRect first = Canvas(0)->geometry();
    const QRect last = Canvas(3)->geometry();

    ASSERT_TRUE(Drop(3, MiddleOf(0)));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({3, 1, 2, 0}));
    QApplication::processEvents();
    EXPECT_EQ(Canvas(3)->geometry(), first);
    EXPECT_EQ(Canvas(0)->geometry(), last);

    // On itself, outside every canvas, or from no canvas at all.
    EXPECT_TRUE(Drop(3, MiddleOf(3)));
    // The bottom right pixel of the window lies on no canvas. Such a drop is still handled and
    // returns true; it just swaps nothing.
    EXPECT_TRUE(Drop(1, window->mapToGlobal(QPoint(window->width() - 1, window->height() - 1))));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({3, 1, 2, 0}));
    // Canvas numbers end at 15, so 16 is refused with false even though the pointer is over a
    // canvas.
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(), MiddleOf(1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    EXPECT_FALSE(window->On_MouseReleaseEvent(&release, 16));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({3, 1, 2, 0}));

    // Shrinking keeps the swapped canvas; growing again brings back the
    // hidden ones, each once, lowest first.
    ASSERT_TRUE(window->SetPlayWndCount(1));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({3}));
    ASSERT_TRUE(window->SetPlayWndCount(4));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({3, 0, 1, 2}));
    ASSERT_TRUE(window->SetPlayWndCount(9));
    EXPECT_EQ(window->GetDisplayOrder(), QList<int>({3, 0, 1, 2, 4, 5, 6, 7, 8}));
}

TEST_F(PlayWindow, SelectsAnotherShownCanvasOnlyAndShowsItsFile)
{
    ASSERT_TRUE(window->SetPlayWndCount(4));
    OpenVideo(1);
    OpenPicture(2);
    QApplication::processEvents();

    // 0 is already selected, -1 is no canvas, and 4 and 15 are hidden in a grid of four.
    for (int refused : {0, -1, 4, 15}) {
        EXPECT_FALSE(window->On_ChangeSelWnd(refused)) << refused;
        EXPECT_EQ(window->GetCurWndIndex(), 0);
    }

    // A click selects; the time stamp of the canvas watched before is kept.
    bar->SetFollowTime(true);
    QTest::mouseClick(Canvas(1), Qt::LeftButton, Qt::NoModifier, Canvas(1)->rect().center());
    EXPECT_EQ(window->GetCurWndIndex(), 1);
    EXPECT_FALSE(bar->IsFollowingTime());
    EXPECT_TRUE(window->GetEditWnd()->isVisible()) << "a video shows the time line";
    EXPECT_EQ(window->GetEditWnd()->MediaType(), 2);
    EXPECT_TRUE(bar->isVisible());

    QTest::mouseClick(Canvas(2), Qt::LeftButton, Qt::NoModifier, Canvas(2)->rect().center());
    EXPECT_EQ(window->GetCurWndIndex(), 2);
    EXPECT_FALSE(window->GetEditWnd()->isVisible()) << "a picture hides the time line";
    EXPECT_FALSE(bar->isVisible()) << "a picture has nothing to play";
    // The picture was opened last, so it is the last entry in files.
    EXPECT_EQ(window->GetCurFilePath(), files.back()->strMediaPath);

    EXPECT_FALSE(window->On_ChangeSelWnd(2)) << "already selected";
}

// Keys, the bars and the target list follow the selected canvas: a grid that
// hides it must not leave them on a canvas the user cannot see.
TEST_F(PlayWindow, AGridThatHidesTheSelectedCanvasSelectsTheFirstShownForKeysAndBars)
{
    ASSERT_TRUE(window->SetPlayWndCount(4));
    OpenVideo(0, {MarquellTest::frame("20", {storedBox(3)})});
    SingleFileInfo *shownVideo = OpenVideo(1, {MarquellTest::frame("40", {storedBox(4)})});
    QApplication::processEvents();
    // Puts canvas 1 in the first cell while the selection stays on 0, so that the single-cell grid
    // below hides the selected canvas.
    ASSERT_TRUE(Drop(1, MiddleOf(0)));
    ASSERT_EQ(window->GetCurWndIndex(), 0);

    ASSERT_TRUE(window->SetPlayWndCount(1));
    ASSERT_EQ(window->GetDisplayOrder(), QList<int>({1}));
    EXPECT_FALSE(Canvas(0)->isVisible());
    EXPECT_EQ(window->GetCurWndIndex(), 1);
    EXPECT_EQ(window->GetCurFilePath(), shownVideo->strMediaPath);

    // Ctrl+2 steps the canvas on screen, not the hidden one.
    FakeMRK::clearCalls();
    window->On_CalibHotKey(14);
    QApplication::processEvents();
    // Canvas 1 shows frame 40, so one step forward seeks 41. A step on the hidden canvas would
    // have gone to 21.
    EXPECT_EQ(SeeksOf(1), QStringList({QStringLiteral("MRK_View_SetPlayPosition 2 0 41 -1")}));
    EXPECT_TRUE(SeeksOf(0).isEmpty());
}

// A shape ID maps a canvas's shape to its target: a file opened in another
// canvas must not hand out again an ID a canvas still shows, or an edit of
// one box lands on another target in the store.
TEST_F(PlayWindow, AFileOpenedInAnotherCanvasHandsOutNoShapeIDAShownCanvasHolds)
{
    ASSERT_TRUE(window->SetPlayWndCount(4));
    const QString path = OpenPicture(0, {storedBox(3), storedBox(7)})->strMediaPath;
    TargetModelControl *control = Canvas(0)->GetTargetModelControl();
    QList<MRK_SHAPE_INFO *> &shapes = control->GetShapeInfoList();
    // Marks target 7 as selected and the others as not, the way a user's selection would arrive;
    // the copy then takes the selected target.
    for (MRK_SHAPE_INFO *shape : shapes)
        shape->selected = control->GetTargetIDByShapeID(shape->shapeId) == 7 ? 1 : 0;
    ASSERT_TRUE(control->UpdateSelection(shapes));
    Canvas(0)->On_CopyTargetModel();
    Canvas(0)->On_DeleteTarget(7);

    OpenPicture(1);
    Canvas(0)->On_PasteTargetModel();
    ASSERT_NE(control->GetTargetShapeInfo(3), nullptr);
    ASSERT_NE(control->GetTargetShapeInfo(7), nullptr);
    EXPECT_NE(control->GetTargetShapeInfo(3)->shapeId, control->GetTargetShapeInfo(7)->shapeId);

    // The user moves box 3: the store has it moved, and 7 where it was.
    MRK_SHAPE_INFO moved = *control->GetTargetShapeInfo(3);
    for (auto &point : moved.points)
        point.x += 0.5f;
    ASSERT_TRUE(FakeMRK::userChanges(HandleOf(0), moved, 3));
    Brannock::clsFrameInfo stored;
    ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), stored));
    // Whole percents hide the rounding of the float corners. Box 3 moves from 0.1 by 0.5 to 60,
    // box 7 stays at 10, and -1 would show a target without corners.
    std::map<int, long> leftPercent;
    for (const auto &entry : stored.mapTargets) {
        const auto &vertices = entry.second.Vertex;
        leftPercent[entry.first] = vertices.empty() ? -1 : std::lround(vertices.front().fX * 100);
    }
    EXPECT_EQ(leftPercent, (std::map<int, long>{{3, 60}, {7, 10}}));
}

// The cases run in order on one video, and each starts from the state the one before left. The
// same key 12 first plays and then pauses, and the steps go 20, 30, 20, 21, 20.
TEST_F(PlayWindow, HotKeysActOnTheSelectedCanvasAndTheBars)
{
    OpenVideo(0, {MarquellTest::frame("20", {storedBox(3)})});
    ASSERT_TRUE(tools->isEnabled());
    ASSERT_TRUE(bar->isEnabled());

    QSignalSpy deletes(tools, &ToolDlg::Sig_DeleteCurShape);
    QSignalSpy saves(tools, &ToolDlg::Sig_SaveCurCaliFrameInfo);
    QSignalSpy backPlay(bar, &PlayConDlg::Sig_BackPlay);
    QSignalSpy slow(bar, &PlayConDlg::Sig_Slow);
    QSignalSpy fast(bar, &PlayConDlg::Sig_Fast);
    QSignalSpy back(bar, &PlayConDlg::Sig_FrameBackward);
    QSignalSpy ahead(bar, &PlayConDlg::Sig_FrameForward);
    QSignalSpy stepBack(bar, &PlayConDlg::Sig_FrameStepBackward);
    QSignalSpy stepAhead(bar, &PlayConDlg::Sig_FrameStepForward);
    QSignalSpy stops(bar, &PlayConDlg::Sig_Stop);

    // Limits the comparison to calls a key is meant to cause, so that other SDK calls the canvas
    // makes do not count.
    const QStringList watched = {"MRK_Draw_Set_ShapeType", "MRK_Draw_Set_MagnifySelectShape", "MRK_View_Pause",
                                 "MRK_View_Stop", "MRK_View_SetPlayPosition", "MRK_View_Play"};
    struct Case
    {
        int position;
        QStringList sdkCalls;
        QSignalSpy *signal;
    };
    const Case cases[] = {
        {3, {}, nullptr},                        // not a canvas key
        {1, {"MRK_Draw_Set_ShapeType 2"}, nullptr}, // rectangle
        {5, {"MRK_Draw_Set_ShapeType 0"}, nullptr}, // pointer
        {2, {}, nullptr},                        // quadrilateral: not offered by shape_type.txt
        {0, {}, &deletes},
        {8, {}, &saves},
        {9, {}, &backPlay},
        {10, {}, &slow},
        {15, {}, &fast},
        {25, {"MRK_Draw_Set_MagnifySelectShape 0"}, nullptr},
        {27, {"MRK_Draw_Set_MagnifySelectShape 1"}, nullptr},
        {12, {"MRK_View_Pause 0"}, nullptr},     // paused: play
        // Playing: pause, and the canvas seeks the frame the player stopped on.
        {12, {"MRK_View_Pause 1", "MRK_View_SetPlayPosition 2 0 20 -1"}, nullptr},
        // Paused at frame 20, a step of 10 frames, then a single frame.
        {19, {"MRK_View_SetPlayPosition 2 0 30 -1"}, &stepAhead},
        {18, {"MRK_View_SetPlayPosition 2 0 20 -1"}, &stepBack},
        {14, {"MRK_View_SetPlayPosition 2 0 21 -1"}, &ahead},
        {11, {"MRK_View_SetPlayPosition 2 0 20 -1"}, &back},
        {13, {"MRK_View_Stop"}, &stops},
    };
    for (const Case &c : cases) {
        FakeMRK::clearCalls();
        // The spies live through the whole loop, so a case checks that its signal came once more
        // than before.
        const int before = c.signal ? c.signal->count() : 0;
        // Turned off before each key, so that the ten-frame steps at positions 18 and 19 can be
        // seen turning it on again.
        bar->SetFollowTime(false);
        window->On_CalibHotKey(c.position);
        QApplication::processEvents();
        // An empty list is compared as well, so a key that must not reach the player fails here if
        // it does.
        EXPECT_EQ(CallsOf(0, watched).join(QLatin1Char('|')).toStdString(), c.sdkCalls.join(QLatin1Char('|')).toStdString())
            << "position " << c.position;
        if (c.signal) {
            EXPECT_EQ(c.signal->count(), before + 1) << "position " << c.position;
        }
        if (c.position == 18 || c.position == 19) {
            EXPECT_TRUE(bar->IsFollowingTime()) << "position " << c.position;
        }
    }
    // Reverse play and speed changes are not offered: nothing reached the
    // player for them (checked above), and the selection holds.
    EXPECT_EQ(window->GetCurWndIndex(), 0);
}

TEST_F(PlayWindow, TheAddIDKeyAsksOnlyInManualNumbering)
{
    // The counter is shared by the whole program, so the test gives it a known start.
    NextTargetIDCounter.store(7);
    const struct
    {
        int idMode;
        bool yes;
        QStringList asked;
        int counter;
    } cases[] = {
        {0, true, {}, 7},
        {1, false, {"提示|是否增加ID？"}, 7},
        {1, true, {"提示|是否增加ID？"}, 8},
    };
    for (const auto &c : cases) {
        {
            LockedSettingValues settings;
            settings->stCalibOpt.IDMode = c.idMode;
        }
        // Mode 0 asks nothing and keeps 7. In mode 1 a "no" keeps 7 and a "yes" raises it to 8;
        // the cases build on each other through the counter.
        EXPECT_EQ(answerQuestions(c.yes, [&] { window->On_CalibHotKey(35); }), c.asked) << c.idMode << c.yes;
        EXPECT_EQ(NextTargetIDCounter.load(), c.counter) << c.idMode << c.yes;
    }
}

TEST_F(PlayWindow, TheClearKeyAsksBeforeTheCanvasDropsItsFile)
{
    OpenPicture(0);
    // The answer is "no", so the question must come before anything is dropped: the canvas still
    // has its file afterwards.
    const QStringList asked = answerQuestions(false, [&] { window->On_CalibHotKey(37); });
    EXPECT_EQ(asked, QStringList({"提示|该通道已存在视频，删除将清空原视频标定数据，是否删除？"}));
    EXPECT_NE(Canvas(0)->GetFileInfo(), nullptr) << "answered no";
}

TEST_F(PlayWindow, SearchesByFrameOrPictureNameReportInTheSearchLabel)
{
    OpenVideo(0);
    struct Case
    {
        QString text;
        QString label;
        int seekFrame; // -1: no seek
    };
    const Case video[] = {
        {"", "搜索条件不能为空!", -1},
        {"-5", "搜索条件错误!", -1},
        {"120", "", 120},
    };
    for (const Case &c : video) {
        // The marker text shows that a successful search empties the label and does not merely
        // leave it empty.
        bar->SetSearchInfo(QStringLiteral("before"));
        FakeMRK::clearCalls();
        SearchFrame(c.text);
        EXPECT_EQ(SearchInfo(), c.label) << c.text.toStdString();
        const QStringList seeks = SeeksOf(0);
        if (c.seekFrame < 0) {
            EXPECT_TRUE(seeks.isEmpty()) << c.text.toStdString();
        } else {
            ASSERT_EQ(seeks.size(), 1) << c.text.toStdString();
            EXPECT_EQ(FrameOfSeek(seeks.first()), c.seekFrame);
        }
    }
    // Makes each seek fail until the result is set back to 0, as a player would that cannot reach
    // the frame.
    FakeMRK::setResult(QStringLiteral("MRK_View_SetPlayPosition"), MRK_ERROR(0x80000004));
    SearchFrame(QStringLiteral("130"));
    EXPECT_EQ(SearchInfo(), QStringLiteral("定位失败!"));
    FakeMRK::setResult(QStringLiteral("MRK_View_SetPlayPosition"), 0);

    // A picture sequence searches the picture paths.
    ASSERT_TRUE(window->SetPlayWndCount(4));
    OpenSequence(1);
    ASSERT_TRUE(window->On_ChangeSelWnd(1));
    // "zz_" is in no picture path, while part of a name is enough for a match: "b_0" finds
    // b_003.png at index 2.
    SearchFrame(QStringLiteral("zz_"));
    EXPECT_EQ(SearchInfo(), QStringLiteral("搜索条件错误!"));
    SearchFrame(QStringLiteral("b_0"));
    EXPECT_EQ(SearchInfo(), QString());
    EXPECT_EQ(Canvas(1)->GetSeqIndex(), 2);

    // A single picture has no frames: the label stays as it was.
    OpenPicture(2);
    ASSERT_TRUE(window->On_ChangeSelWnd(2));
    bar->SetSearchInfo(QStringLiteral("before"));
    SearchFrame(QStringLiteral("3"));
    EXPECT_EQ(SearchInfo(), QStringLiteral("before"));
}

// The search asks the canvases in turn. An empty canvas 0 must not end it, a miss in one canvas
// must not be reported when a later one finds the target, and a hit must keep the others from
// seeking.
TEST_F(PlayWindow, ASearchByTargetIDStopsAtTheFirstCanvasThatLocatesIt)
{
    ASSERT_TRUE(window->SetPlayWndCount(4));
    // Canvas 0 holds no file; canvases 2 and 3 both hold target 7.
    OpenVideo(2, {MarquellTest::frame("40", {storedBox(7)}), MarquellTest::frame("60", {storedBox(9)})});
    OpenVideo(3, {MarquellTest::frame("80", {storedBox(7)})});
    // Opening and showing the videos may have caused seeks of its own, which would spoil the
    // counts below.
    FakeMRK::clearCalls();

    SearchTarget(QStringLiteral("5"));
    EXPECT_EQ(SearchInfo(), QStringLiteral("ID:5 不存在!"));

    SearchTarget(QStringLiteral("7"));
    EXPECT_EQ(SearchInfo(), QString()) << "found: no canvas reports it missing afterwards";
    const QStringList seeks2 = SeeksOf(2);
    ASSERT_EQ(seeks2.size(), 1);
    EXPECT_EQ(FrameOfSeek(seeks2.first()), 40);
    EXPECT_TRUE(SeeksOf(3).isEmpty()) << "the search ended at canvas 2";

    // A stored frame the player cannot reach.
    FakeMRK::setResult(QStringLiteral("MRK_View_SetPlayPosition"), MRK_ERROR(0x80000004));
    // Target 9 is stored at frame 60, so it is found but cannot be shown. That gives the failure
    // text, not the one for a missing ID.
    SearchTarget(QStringLiteral("9"));
    EXPECT_EQ(SearchInfo(), QStringLiteral("定位失败!"));
    FakeMRK::setResult(QStringLiteral("MRK_View_SetPlayPosition"), 0);

    // The next target of the selected canvas's file.
    ASSERT_TRUE(window->On_ChangeSelWnd(2));
    FakeMRK::clearCalls();
    // Starting from 7 the canvas goes to frame 60, the stored frame that holds target 9.
    bar->findChild<QLineEdit *>(QStringLiteral("m_plineEditTargetID"))->setText(QStringLiteral("7"));
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("m_pNextValidBtn")), Qt::LeftButton);
    const QStringList next = SeeksOf(2);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(FrameOfSeek(next.first()), 60);
}

TEST_F(PlayWindow, ThePlayBarShowsTheSelectedVideosFrameAndTime)
{
    OpenVideo(0, {MarquellTest::frame("40", {storedBox(3)})});
    bar->UpdatePlayInfo();
    EXPECT_EQ(Label("m_pFrameLabel"), QStringLiteral("40/500"));
    // Frame 40 lies at 40 * 20 / 500 = 1.6 s, which shows as 2: the second is not cut off.
    EXPECT_EQ(Label("m_pCurTimeLabel"), QStringLiteral("00:00:02/00:00:20"));

    // Stopping clears the frame label, sets the time to zero, offers playing again and ends the
    // time line's following.
    window->On_CalibHotKey(13); // stop
    EXPECT_EQ(Label("m_pFrameLabel"), QString());
    EXPECT_EQ(Label("m_pCurTimeLabel"), QStringLiteral("00:00:00"));
    EXPECT_EQ(bar->findChild<QPushButton *>(QStringLiteral("m_pPlayBtn"))->text(), QStringLiteral("播放"));
    EXPECT_FALSE(window->GetEditWnd()->IsFollowing());
}

TEST_F(PlayWindow, ClosingAllFilesFailsWhileACanvasHasIncompleteProperties)
{
    {
        // With this setting on, a target whose properties are incomplete keeps its file from
        // closing.
        LockedSettingValues settings;
        settings->stAllGlbConfig.stOtherConfig.bAllTargetConfirm = true;
    }
    ASSERT_TRUE(window->SetPlayWndCount(4));
    OpenPicture(1);
    OpenPicture(2, {storedBox(4, "")});
    bool closed = true;
    // Canvas 1 closes and canvas 2 does not, so one refusal makes the result false without undoing
    // what did close.
    const QString notice = noticesOf([&] { closed = window->CloseAllFiles(); });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(notice.contains(QStringLiteral("4的属性没有设置完全！"))) << notice.toStdString();
    EXPECT_EQ(Canvas(1)->GetFileInfo(), nullptr) << "the complete file closed";
    EXPECT_NE(Canvas(2)->GetFileInfo(), nullptr) << "the incomplete file stays open";
    // files.at(0) is the picture in canvas 1 and files.at(1) the one in canvas 2. The file that
    // closed was queued for saving, the refused one was not.
    EXPECT_TRUE(SavedPaths().contains(files.at(0)->strMediaPath));
    EXPECT_FALSE(SavedPaths().contains(files.at(1)->strMediaPath));

    {
        // Nothing about the target changes; with the setting off the same incomplete file closes.
        LockedSettingValues settings;
        settings->stAllGlbConfig.stOtherConfig.bAllTargetConfirm = false;
    }
    EXPECT_TRUE(window->SaveAndCloseAll());
    EXPECT_EQ(Canvas(2)->GetFileInfo(), nullptr);
}

TEST_F(PlayWindow, ApplyingSettingsStopsAtTheFirstCanvasWithoutAFile)
{
    OpenPicture(0);
    FakeMRK::clearCalls();
    {
        LockedSettingValues settings;
        settings->stCalibOpt.ShowPointIndex = 1;
    }
    // Canvas 0 has taken the new setting by the time canvas 1 ends the loop, so false here does
    // not mean that nothing was applied.
    EXPECT_FALSE(window->ApplySettings());
    EXPECT_EQ(CallsOf(0, {"MRK_Draw_Set_EnableVertexID"}), QStringList({"MRK_Draw_Set_EnableVertexID 1"}));
    EXPECT_TRUE(CallsOf(1).isEmpty());
}

TEST_F(PlayWindow, OpeningAndDroppingFilesDriveTheBarsAndTheTimeLine)
{
    // Both calls must be refused before a canvas takes a file: index 16 is past the last canvas,
    // and the second call has no file. The bars stay disabled.
    SingleFileInfo stray;
    EXPECT_FALSE(window->OpenFileInWnd(16, &stray));
    EXPECT_FALSE(window->OpenFileInWnd(0, nullptr));
    EXPECT_FALSE(tools->isEnabled());
    EXPECT_FALSE(bar->isEnabled());

    OpenVideo(0);
    EXPECT_TRUE(tools->isEnabled());
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(window->GetEditWnd()->isVisible());

    // Made after the video opened, so it records just the lists sent while the files are dropped.
    QSignalSpy lists(window.get(), &CDlgShow::Sig_UpdateTargetInfoList);
    EXPECT_TRUE(window->ClearAll());
    EXPECT_EQ(Canvas(0)->GetFileInfo(), nullptr);
    ASSERT_FALSE(lists.isEmpty());
    // A null list is the sign on which the target table clears its rows and labels.
    EXPECT_TRUE(lists.last().at(0).value<TargetListInfoPtr>().isNull()) << "the target list empties";
    EXPECT_FALSE(tools->isEnabled());
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->IsRefreshing());
    EXPECT_FALSE(window->GetEditWnd()->isVisible());
    EXPECT_TRUE(SavedPaths().isEmpty()) << "nothing saved";
}

TEST_F(PlayWindow, TheStatisticsButtonCountsTheSelectedCanvasesFileInTheCanvasesOwnDialog)
{
    EXPECT_FALSE(window->On_StatisticsCaliFrameInfo()) << "no file";
    // Two targets of one class, so the total of 2 counts boxes and not classes.
    OpenPicture(0, {MarquellTest::target(1, "car"), MarquellTest::target(2, "car")});
    EXPECT_TRUE(window->On_StatisticsCaliFrameInfo());
    // The dialog is looked up below the canvas, which has to be its parent; the window's other
    // canvases would keep their own.
    StatisticsDlg *dialog = Canvas(0)->findChild<StatisticsDlg *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Counted from the store that holds the canvas's file.
    QStringList rows;
    for (StatisticsItem *item : dialog->findChildren<StatisticsItem *>()) {
        // Hidden items are left out, so the check covers what the user can read.
        if (!item->isHidden())
            rows.append(item->m_pClassLabel->text() + QLatin1Char('|') + item->m_pValueLabel1->text());
    }
    EXPECT_TRUE(rows.contains(QStringLiteral("标定总目标框数:|2"))) << rows.join(QLatin1Char(',')).toStdString();
    // A second press must use the same dialog again, which the count of one confirms.
    EXPECT_TRUE(window->On_StatisticsCaliFrameInfo());
    EXPECT_EQ(Canvas(0)->findChildren<StatisticsDlg *>().size(), 1) << "the dialog is made once and kept";
    dialog->close();
}

// A Qt timer holds its interval as an int of milliseconds, 35,791 minutes at
// most. A longer auto-save interval typed in the settings dialog is held to
// that, and the dialog says so beside the field; one read from a damaged
// settings file gives the default. Either way the canvas goes on saving.
TEST_F(PlayWindow, AnAutoSaveIntervalTooLongForATimerNeverTurnsAutoSaveOff)
{
    enum From
    {
        kTyped,
        kSettingsFile
    };
    const struct
    {
        const char *what;
        From from;
        const char *value;
        int minutes;
        bool said;
    } cases[] = {
        {"typed, the longest a timer holds", kTyped, "35791", 35791, false},
        {"typed, a minute longer", kTyped, "35792", 35791, true},
        {"typed, past any int", kTyped, "99999999999", 35791, true},
        {"in the settings file, the longest a timer holds", kSettingsFile, "35791", 35791, false},
        {"in the settings file, a minute longer", kSettingsFile, "35792", 10, false},
    };
    // Asks Qt for the timers really running on the canvas. The shortest auto-save interval is a
    // minute, so the lower bound keeps other, faster timers out of the list.
    const auto autoSaveIntervals = [this] {
        QList<int> intervals;
        for (const QAbstractEventDispatcher::TimerInfo &timer :
             QAbstractEventDispatcher::instance()->registeredTimers(Canvas(0))) {
            if (timer.interval >= 60000)
                intervals.append(timer.interval);
        }
        return intervals;
    };
    SingleFileInfo *picture = OpenPicture(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the file from the canvas, so that each case starts without the one before.
        ASSERT_TRUE(window->ClearAll());
        if (c.from == kTyped) {
            // The file is open before the interval changes, so this branch shows that a running
            // canvas takes the new value.
            ASSERT_TRUE(window->OpenFileInWnd(0, picture));
            SettingsWnd dialog;
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("m_pSaveTimeLineEdit"));
            ASSERT_NE(edit, nullptr);
            // Selects the old number, so that the typed digits replace it and are not added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.value));
            // The field itself corrects the text: 35792 and 99999999999, which fits no int, both
            // turn into 35791.
            EXPECT_EQ(edit->text(), QString::number(c.minutes));
            auto *hint = dialog.findChild<QLabel *>(QStringLiteral("m_pSaveTimeHintLabel"));
            ASSERT_NE(hint, nullptr);
            EXPECT_EQ(hint->isVisible() ? hint->text() : QString(),
                      c.said ? QStringLiteral("自动保存间隔最长35791分钟") : QString());
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("m_pBtnSave_Opt")), Qt::LeftButton);
            // What the main window does on the dialog's "applied".
            window->ApplySettings();
        } else {
            {
                // Goes round the dialog and its limit; saving and loading then sends the value
                // through the file, where the loading code has to deal with it.
                LockedSettingValues settings;
                settings->stCalibOpt.SaveTime = QByteArray(c.value).toInt();
            }
            ASSERT_TRUE(SaveSettingValues());
            ASSERT_TRUE(LoadSettingValues());
            // Here the file opens after loading, so the canvas starts its timer from the loaded
            // value.
            ASSERT_TRUE(window->OpenFileInWnd(0, picture));
        }
        EXPECT_EQ(GetSaveTime(), c.minutes);
        // Exactly one such timer may run. An empty list would mean that auto-save is off, two that
        // an old timer was left behind.
        EXPECT_EQ(autoSaveIntervals(), QList<int>{c.minutes * 60000});
    }
}

namespace {

// One arrangement of the grid: which canvas is selected and which ones have a file. The last
// member must not be empty, since the test reads its first and last entry.
struct QuadrilateralCase
{
    const char *what;
    int selected;
    std::vector<int> withFiles;
};

// GoogleTest finds this by its name and parameter type and prints the description when a case
// fails, in place of the raw bytes.
void PrintTo(const QuadrilateralCase &c, std::ostream *out)
{
    *out << c.what;
}

} // namespace

class QuadrilateralTool : public PlayWindow, public ::testing::WithParamInterface<QuadrilateralCase>
{
protected:
    // Runs before SetUp, which writes the value to shape_type.txt and then makes the window, so
    // the tool bar offers the quadrilateral.
    QuadrilateralTool() { shapeType = "1"; }
};

// The quadrilateral tool reaches every canvas of the grid that shows a file;
// each must then close a shape at its fourth corner, not only the selected
// one, and keep doing so when the user moves on to another canvas.
TEST_P(QuadrilateralTool, LimitsEveryCanvasThatShowsAFileToFourCorners)
{
    const QuadrilateralCase &c = GetParam();
    ASSERT_TRUE(window->SetPlayWndCount(4));
    for (int index : c.withFiles)
        OpenPicture(index);
    // Selecting the canvas that is already selected returns false, so the call is made just when
    // the selection has to change.
    if (c.selected != window->GetCurWndIndex()) {
        ASSERT_TRUE(window->On_ChangeSelWnd(c.selected));
    }
    QApplication::processEvents();
    FakeMRK::clearCalls();

    auto *quadrilateral = tools->findChild<QPushButton *>(QStringLiteral("m_pPolygonBtn"));
    // Fails at once if the tool bar does not offer the quadrilateral, before a click on a hidden
    // button could mislead.
    ASSERT_TRUE(quadrilateral->isVisibleTo(tools));
    QTest::mouseClick(quadrilateral, Qt::LeftButton);
    QApplication::processEvents();

    const QStringList drawing = {"MRK_Draw_Set_ShapeType", "MRK_Draw_SetShapeVertexNum"};
    const auto drawingCallsOf = [&](int index) { return CallsOf(index, drawing).join(QLatin1Char('|')).toStdString(); };
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        const bool withFile = std::find(c.withFiles.begin(), c.withFiles.end(), index) != c.withFiles.end();
        // The shape type must come before its corner count, because the joined text compares the
        // order too. A canvas without a file gets neither call.
        EXPECT_EQ(drawingCallsOf(index), withFile ? "MRK_Draw_Set_ShapeType 3|MRK_Draw_SetShapeVertexNum 3 4" : "");
        // The selected canvas keeps its count even without a file.
        EXPECT_EQ(GetShapePointNum(index), withFile || index == c.selected ? 4 : -1);
    }

    // Moving to another canvas with a file keeps every count.
    const int other = c.withFiles.back() == c.selected ? c.withFiles.front() : c.withFiles.back();
    FakeMRK::clearCalls();
    QTest::mouseClick(Canvas(other), Qt::LeftButton, Qt::NoModifier, Canvas(other)->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(window->GetCurWndIndex(), other);
    for (int index : c.withFiles) {
        EXPECT_EQ(GetShapePointNum(index), 4) << index;
        // A call with -1 in place of 4 would take the limit back from a canvas when the selection
        // moves.
        EXPECT_EQ(drawingCallsOf(index).find("MRK_Draw_SetShapeVertexNum 3 -1"), std::string::npos) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grid, QuadrilateralTool,
    ::testing::Values(QuadrilateralCase{"the first of two files selected", 0, {0, 1}},
                      QuadrilateralCase{"the second of two files selected", 1, {0, 1}},
                      QuadrilateralCase{"an empty canvas selected", 0, {1, 3}}),
    [](const ::testing::TestParamInfo<QuadrilateralCase> &info) {
        // Test names may not contain spaces, so they become underscores; the descriptions have to
        // differ, because the names must be unique.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });
