// The tool's main window offscreen: title, docks, gauges and disk warning,
// the play-window count from the settings, the close flow with its wait
// for the save queue, and the keys that reach the task list and the time
// line.
#include "CDlgShow.h"
#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "CalibrateMianWnd.h"
#include "CloseWaitDlg.h"
#include "DockWndEx.h"
#include "FileList.h"
#include "HeldWriter.h"
#include "HotKeyDispatcher.h"
#include "KeyModifiers.h"
#include "KeyStateTracker.h"
#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "MarquellVersion.h"
#include "NoticeProbe.h"
#include "RecordingSaveQueue.h"
#include "SaveCalibInfoTaskManager.h"
#include "ScopedRunEnvironment.h"
#include "SettingsStore.h"
#include "SingleFileInfo.h"
#include "StatusGauges.h"
#include "TargetInfoList.h"
#include "TargetPropertyPageDlg.h"

#include "QtWait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace main_window_test {

// Checks the main window that the shared fixture builds: its title, docks and gauges, the number
// of play windows, the key paths and, above all, how closing proceeds. The close tests follow one
// pattern: the exit question is answered from inside its modal loop, a held writer or a refusing
// queue fixes the state of the save, and then the wait dialog, the exit poll and the quits counter
// show what the window did. The save queue, the store, the settings and the key tracker are shared
// by the whole process, so a test that changes them affects what runs after it.
struct MainWindow : MainWindowFixture
{
};

TEST_F(MainWindow, TitleDocksGaugesAndDiskWarning)
{
    auto window = makeWindow();
    EXPECT_EQ(QStringLiteral("Marquell V"), window->windowTitle()) << "no program file: no version";
    // The file stays empty; its presence alone is enough for the version text to appear in the
    // title of a window built after it.
    QFile program(path(QStringLiteral("program/Marquell")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    window = makeWindow();
    EXPECT_EQ(QStringLiteral("Marquell V") + QStringLiteral(MARQUELL_VERSION_TEXT), window->windowTitle());

    EXPECT_EQ(window->Canvas(), window->centralWidget());
    struct DockCase
    {
        QString title;
        Qt::DockWidgetArea area;
        QWidget *content;
    };
    const QList<DockCase> docks = {
        {QStringLiteral("任务列表"), Qt::LeftDockWidgetArea, window->TaskList()},
        {QStringLiteral("标定信息列表"), Qt::LeftDockWidgetArea, window->TargetList()},
        {QStringLiteral("标定框属性"), Qt::RightDockWidgetArea, window->PropertyPanel()},
    };
    const QList<DockWndEx *> found = window->findChildren<DockWndEx *>();
    ASSERT_EQ(3, found.size());
    // Keyed by title because the order in which findChildren returns the docks is not part of what
    // is checked. A missing title yields a null pointer, which the assertion in the loop catches.
    QMap<QString, DockWndEx *> byTitle;
    for (DockWndEx *dock : found)
        byTitle.insert(dock->windowTitle(), dock);
    for (const DockCase &c : docks) {
        SCOPED_TRACE(qPrintable(c.title));
        DockWndEx *dock = byTitle.value(c.title);
        ASSERT_NE(nullptr, dock);
        EXPECT_EQ(c.area, window->dockWidgetArea(dock));
        EXPECT_EQ(c.content, dock->widget());
        // Without the closable flag the user has no button to close a dock and lose its panel.
        EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
    }
    // The target table stands below the task list.
    EXPECT_LT(byTitle.value(QStringLiteral("任务列表"))->geometry().top(),
              byTitle.value(QStringLiteral("标定信息列表"))->geometry().top());

    QStringList labels;
    for (QLabel *label : window->statusBar()->findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("CPU占用率")));
    EXPECT_TRUE(labels.contains(QStringLiteral("内存占用率")));
    StatusGauges *gauges = window->Gauges();
    for (QProgressBar *gauge : {gauges->cpuGauge(), gauges->memoryGauge()}) {
        ASSERT_NE(nullptr, gauge);
        EXPECT_EQ(window->statusBar(), gauge->parentWidget());
        EXPECT_EQ(0, gauge->minimum());
        EXPECT_EQ(100, gauge->maximum());
    }
    EXPECT_TRUE(gauges->gaugeTimerRunning());
    // The colour changes between 89 and 90: 89 is still green and 90 is already red, for both
    // gauges.
    gauges->SetGaugeValues(89, 89);
    EXPECT_EQ(QString::fromLatin1(kGaugeGreenStyle), gauges->cpuGauge()->styleSheet());
    EXPECT_EQ(QString::fromLatin1(kGaugeGreenStyle), gauges->memoryGauge()->styleSheet());
    gauges->SetGaugeValues(90, 90);
    EXPECT_EQ(QString::fromLatin1(kGaugeRedStyle), gauges->cpuGauge()->styleSheet());
    EXPECT_EQ(QString::fromLatin1(kGaugeRedStyle), gauges->memoryGauge()->styleSheet());

    // The disk of the program folder, counted in whole GiB.
    const quint64 tenGiB = 10737418240ull;
    // 10737418240 is 10 * 1024 * 1024 * 1024. Exactly that much gives no warning; one byte less
    // counts as 9 whole GiB and gives it.
    for (const quint64 freeBytes : {tenGiB, tenGiB - 1}) {
        SCOPED_TRACE(freeBytes);
        // Removes any earlier message, since the first pass expects an empty status bar.
        window->statusBar()->clearMessage();
        QString askedFolder;
        // Stands in for the real disk query, so the result does not depend on the machine, and
        // notes which folder was asked about.
        gauges->setFreeSpaceReader([&](const QString &folder, quint64 *bytes) {
            askedFolder = folder;
            *bytes = freeBytes;
            return true;
        });
        gauges->CheckDiskSpace();
        EXPECT_EQ(freeBytes < tenGiB ? QStringLiteral("磁盘空间不足10G，请清理空间！") : QString(),
                  window->statusBar()->currentMessage());
        EXPECT_FALSE(askedFolder.isEmpty());
    }
}

TEST_F(MainWindow, FramesNumIndexGivesASquareOfPlayWindows)
{
    // Index n stands for n + 1 windows per side, so index 2 gives 3 * 3 = 9.
    for (const auto &c : {std::make_pair(0, 1), std::make_pair(1, 4), std::make_pair(2, 9), std::make_pair(3, 16)}) {
        SCOPED_TRACE(c.first);
        {
            LockedSettingValues settings;
            // Has to be set before the window is built, because the count is checked straight
            // after construction.
            settings->stCalibOpt.FramesNumIndex = c.first;
        }
        auto window = makeWindow();
        EXPECT_EQ(c.second, window->Canvas()->GetPlayWndCount());
        int shown = 0;
        // Goes through all kPlayWndNum windows, since the canvas keeps the unused ones too.
        // isVisibleTo asks whether a window would show along with the canvas, so the canvas itself
        // need not be on screen.
        for (int i = 0; i < CDlgShow::kPlayWndNum; ++i)
            shown += window->Canvas()->GetPlayWnd(i)->isVisibleTo(window->Canvas()) ? 1 : 0;
        EXPECT_EQ(c.second, shown);
    }
}

TEST_F(MainWindow, CloseAsksWaitsBehindTheNoticeForTheQueuedSaveThenEnds)
{
    auto window = makeWindow();
    {
        ModalAnswers no(QStringLiteral("否"));
        EXPECT_FALSE(window->close());
        EXPECT_EQ(QStringList{QStringLiteral("提示|确认退出？")}, no.asked);
    }
    // The wait dialog is made only after a yes, so a refused exit leaves neither a dialog nor a
    // running poll.
    EXPECT_EQ(nullptr, window->WaitDialog());
    EXPECT_FALSE(window->ExitPollRunning());
    EXPECT_TRUE(window->isVisible());

    HeldWriter writer;
    ASSERT_TRUE(SaveCalibInfoTaskManager::GetInstance()->AddTask(path(QStringLiteral("a.mp4")),
                                                                  path(QStringLiteral("Result/a.json"))));
    // Waits until the writer has really started on the task; otherwise the close below could come
    // before there is a write in progress.
    TALVERO_WAIT_TRUE(writer.isWriting(), 5000);
    {
        ModalAnswers yes(QStringLiteral("是"));
        // Even after a yes, close() returns false: the window stays while the save runs, and the
        // end comes later through the quits counter.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(1, yes.asked.size());
    }
    ASSERT_NE(nullptr, window->WaitDialog());
    EXPECT_TRUE(window->WaitDialog()->isVisible());
    EXPECT_EQ(QStringLiteral("正在保存结果，请勿强行关闭 "), window->WaitDialog()->noticeText());
    EXPECT_EQ(window->frameGeometry().size(), window->WaitDialog()->size());
    EXPECT_TRUE(window->ExitPollRunning());
    // Gives the exit poll time to run while the writer is held. If it overlooked the task being
    // written, quits would already be 1.
    QTest::qWait(1200);
    EXPECT_EQ(0, quits) << "the save is still being written";
    EXPECT_TRUE(window->WaitDialog()->isVisible());

    // A second close while waiting asks again and keeps the one dialog.
    CloseWaitDlg *dialog = window->WaitDialog();
    {
        ModalAnswers no(QStringLiteral("否"));
        window->close();
        EXPECT_EQ(1, no.asked.size());
    }
    EXPECT_EQ(dialog, window->WaitDialog());

    writer.release();
    TALVERO_WAIT_EQ(quits, 1, 5000);
    // The notice still covers the window after the quit request, and the poll has stopped, so the
    // request is not repeated.
    EXPECT_TRUE(window->WaitDialog()->isVisible());
    EXPECT_FALSE(window->ExitPollRunning());
}

// Escape and the window manager's close of "确认退出？" answer 否: the tool
// runs on as before, without the saving notice.
TEST_F(MainWindow, EscapeOrClosingTheExitQuestionLeavesTheToolAsItWas)
{
    auto window = makeWindow();
    // The first way sends Escape to the widget that has the focus in the box, the second closes
    // the native window, as a window manager would.
    const std::function<void(QMessageBox *)> ways[] = {
        [](QMessageBox *box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape); },
        [](QMessageBox *box) {
            if (box->windowHandle())
                box->windowHandle()->close();
        },
    };
    for (const auto &way : ways) {
        QString asked;
        bool stayed = false;
        // close() blocks in the message box's own event loop, so the answer has to come from a
        // timer that was started beforehand and fires inside that loop.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // An empty text marks the first tick that finds the box, and this is when the way
            // under test is tried. A later tick that still finds a box means the try did not
            // dismiss it.
            if (asked.isEmpty()) {
                asked = box->text();
                way(box);
                return;
            }
            // Still asking: answer 否 so that the case ends.
            stayed = true;
            box->button(QMessageBox::No)->click();
        });
        answer.start();
        EXPECT_FALSE(window->close());
        EXPECT_EQ(QStringLiteral("确认退出？"), asked);
        EXPECT_FALSE(stayed);
        EXPECT_EQ(nullptr, window->WaitDialog());
        EXPECT_FALSE(window->ExitPollRunning());
        EXPECT_TRUE(window->isVisible());
    }
    // An exit poll started by mistake would get time here to end the program before quits is
    // checked.
    QTest::qWait(600);
    EXPECT_EQ(0, quits);
}

// The saving notice has no answer: neither Escape, nor the window manager's
// close, nor a reject uncovers the window while the last save is written.
TEST_F(MainWindow, TheSavingNoticeStaysOnEscapeAndOnTheWindowManagersClose)
{
    auto window = makeWindow();
    HeldWriter writer;
    ASSERT_TRUE(SaveCalibInfoTaskManager::GetInstance()->AddTask(path(QStringLiteral("a.mp4")),
                                                                  path(QStringLiteral("Result/a.json"))));
    TALVERO_WAIT_TRUE(writer.isWriting(), 5000);
    {
        ModalAnswers yes(QStringLiteral("是"));
        EXPECT_FALSE(window->close());
    }
    CloseWaitDlg *dialog = window->WaitDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    // QDialog turns Escape into reject(), and its close handling calls reject() as well. The three
    // steps therefore try both user routes and then the call they share.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "Escape";
    ASSERT_NE(nullptr, dialog->windowHandle());
    EXPECT_FALSE(dialog->windowHandle()->close());
    EXPECT_TRUE(dialog->isVisible()) << "the window manager's close";
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible()) << "reject";
    // The refused attempts must not disturb the wait either: the animation and the exit poll both
    // go on.
    EXPECT_TRUE(dialog->isAnimating());
    EXPECT_TRUE(window->ExitPollRunning());

    writer.release();
    TALVERO_WAIT_EQ(quits, 1, 5000);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MainWindow, ASaveTheQueueRefusesHidesTheNoticeAndTheWindowStays)
{
    auto window = makeWindow();
    CalibInfoManager *store = CalibInfoManager::GetInstance();
    const QString picture = path(QStringLiteral("media/p.png"));
    QDir().mkpath(QFileInfo(picture).path());
    // A real picture is written to disk because the window is going to open it.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 40));
    ASSERT_TRUE(image.save(picture));
    SingleFileInfo file;
    file.strMediaPath = file.strPlayPath = picture;
    file.strDir = QFileInfo(picture).path();
    file.nMediaType = SingleFileInfo::KindPicture;
    Brannock::clsMediaInfo info;
    info.MediaType = SingleFileInfo::KindPicture;
    // The store gets the media info and channel 0 before the window opens the file, so the later
    // close has a result to save.
    ASSERT_TRUE(store->SetMediaInfo(picture, info));
    info.FilePath = picture.toLocal8Bit().toStdString();
    ASSERT_TRUE(store->AddVideoChannel(picture, 0, info));
    QSignalSpy opened(window.get(), &CalibrateMianWnd::Sig_SetFileOpenStatus);
    window->On_OpenFile(&file, -1);
    // value(0) gives an empty list if the signal never came, so the comparison fails cleanly
    // instead of reading past the end.
    ASSERT_EQ(QList<QVariant>{true}, opened.value(0));

    RecordingSaveQueue refusing;
    refusing.setRefuse(true);
    // The queue is a local object, so the store must be pointed back at the shared queue before
    // this test ends.
    store->SetSaveTaskQueue(&refusing);
    {
        ModalAnswers yes(QStringLiteral("是"));
        EXPECT_FALSE(window->close());
        EXPECT_EQ(1, yes.asked.size());
    }
    // The dialog was created but is hidden again: with the task refused there is nothing to wait
    // for, and the window stays so that the work is not lost.
    ASSERT_NE(nullptr, window->WaitDialog());
    EXPECT_FALSE(window->WaitDialog()->isVisible());
    EXPECT_FALSE(window->ExitPollRunning());
    EXPECT_TRUE(window->isVisible());
    QTest::qWait(600);
    EXPECT_EQ(0, quits);

    // Once the save is taken, the same close ends the program.
    store->SetSaveTaskQueue(SaveCalibInfoTaskManager::GetInstance());
    {
        ModalAnswers yes(QStringLiteral("是"));
        window->close();
    }
    TALVERO_WAIT_EQ(quits, 1, 5000);
    // The result goes to a Result folder beside the picture, under its base name: media/p.png
    // gives media/Result/p.json.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("media/Result/p.json"))));
    // The window goes first, so it no longer has the picture open when the store drops the entry.
    window.reset();
    store->RemoveCalibInfo(picture, false);
}

TEST_F(MainWindow, FileStepKeysReachTheTaskListAndHeldKeysTheTimeLine)
{
    auto window = makeWindow();
    NoticeProbe notices;
    QSignalSpy calib(window.get(), &CalibrateMianWnd::Sig_CalibHotKey);
    // No files were added to the task list, so a step in either direction meets an end at once;
    // the notice proves that the key got there.
    window->HotKeys()->DispatchHotKey(Qt::ControlModifier, Qt::Key_Down);
    EXPECT_TRUE(notices.Take().contains(QStringLiteral("已到最后一个文件")));
    window->HotKeys()->DispatchHotKey(Qt::ControlModifier, Qt::Key_Up);
    EXPECT_TRUE(notices.Take().contains(QStringLiteral("已到第一个文件")));
    window->HotKeys()->DispatchHotKey(Qt::NoModifier, Qt::Key_C);
    EXPECT_EQ(QList<QVariant>{0}, calib.value(0)) << "the file steps emit nothing for the canvas";
    EXPECT_EQ(1, calib.size());

    struct HeldCase
    {
        int key;
        Qt::KeyboardModifiers expected;
    };
    for (const HeldCase &c : {HeldCase{Qt::Key_Shift, Qt::ShiftModifier}, HeldCase{Qt::Key_Control, Qt::ControlModifier}}) {
        // Feeds the tracker directly, without a key event, so the modifier seen by the time line
        // can only come from the tracker.
        KeyStateTracker::Instance()->KeyPressed(c.key);
        EXPECT_TRUE(TimelineKeyboardModifiers() & c.expected);
        KeyStateTracker::Instance()->KeyReleased(c.key);
        EXPECT_FALSE(TimelineKeyboardModifiers() & c.expected);
    }
    window.reset();
    KeyStateTracker::Instance()->KeyPressed(Qt::Key_Shift);
    EXPECT_FALSE(TimelineKeyboardModifiers() & Qt::ShiftModifier) << "the window's source goes with it";
    // The tracker outlives the window, so Shift is released again to keep it from counting as held
    // in later tests.
    KeyStateTracker::Instance()->KeyReleased(Qt::Key_Shift);
}

} // namespace main_window_test
