// The main window with its real canvas (on FakeMRK) and task list: a box the
// user drew reaches the Result JSON on every way out (SIGTERM, a crash of a
// worker thread or of the GUI thread, removing the task with "是", closing),
// a final save that fails keeps the tool open, and keys typed into the file
// chooser are text, not hot keys.
#include "CDlgShow.h"
#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "CalibrateMianWnd.h"
#include "CloseWaitDlg.h"
#include "CrashSave.h"
#include "CustomApplication.h"
#include "FakeMRK.h"
#include "FileList.h"
#include "FileListWidget.h"
#include "HotKeyDispatcher.h"
#include "MainWindowFixture.h"
#include "MarquellMain.h"
#include "ModalAnswers.h"
#include "SaveCalibInfoTaskManager.h"
#include "ScopedRunEnvironment.h"
#include "SettingsStore.h"
#include "TargetModelControl.h"

#include "CalibInfoFile.h"
#include "QtWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace save_paths_test {

// The application's key routing, for a test program without the tool's
// application object: every event reaches the filter before delivery.
class KeyRouting : public QObject
{
public:
    explicit KeyRouting(HotKeyDispatcher *hotKeys)
        : m_hotKeys(hotKeys)
    {
        qApp->installEventFilter(this);
    }
    ~KeyRouting() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        RouteToolWindowEvent(m_hotKeys, {}, receiver, event);
        return false;
    }

private:
    HotKeyDispatcher *m_hotKeys;
};

MRK_SHAPE_INFO drawnBox()
{
    MRK_SHAPE_INFO shape;
    shape.shapeType = MRK_SHAPE_RECT;
    shape.selectable = 1;
    shape.selected = 1;
    shape.points = {{0.2f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.2f, 0.6f}};
    return shape;
}

// The targets of every frame of a Result JSON, read back as the core does;
// -1 when it cannot be read.
int targetsInFile(const QString &path)
{
    Brannock::clsCalibInfo record;
    if (!QFile::exists(path) || !ReadCalibInfoFromLocal(QFile::encodeName(path).constData(), &record, 0))
        return -1;
    int targets = 0;
    for (const Brannock::clsVideoChannel &channel : record.VideoChannels) {
        for (const auto &frame : channel.VideoInfo.mapFrameInfos)
            targets += static_cast<int>(frame.second.mapTargets.size());
    }
    return targets;
}

struct SavePaths : MainWindowFixture
{
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        FakeMRK::reset();
        {
            LockedSettingValues settings;
            settings->stCalibOpt.IDMode = 0;
        }
        window = makeWindow();
    }
    void TearDown() override
    {
        TALVERO_WAIT_TRUE(SaveCalibInfoTaskManager::GetInstance()->IsAllDone(), 5000);
        window.reset();
        if (!openedMedia.isEmpty())
            CalibInfoManager::GetInstance()->RemoveCalibInfo(openedMedia, false);
        FakeMRK::reset();
        MainWindowFixture::TearDown();
    }
    CPlayWnd *canvas() const { return window->Canvas()->GetPlayWnd(0); }

    // A picture added through the task list; it opens by itself in canvas 0.
    void openThroughTaskList(const QString &relative)
    {
        openedMedia = path(relative);
        QDir().mkpath(QFileInfo(openedMedia).path());
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(qRgb(40, 90, 40));
        ASSERT_TRUE(image.save(openedMedia));
        ASSERT_TRUE(window->TaskList()->AddFile(openedMedia));
        TALVERO_WAIT_TRUE(canvas()->GetFileInfo() && canvas()->GetFileInfo()->strMediaPath == openedMedia, 10000);
    }

    // The user draws one box on canvas 0; nothing stores it yet.
    void drawBox()
    {
        MRK_HANDLE handle = nullptr;
        for (MRK_HANDLE candidate : FakeMRK::handles()) {
            if (FakeMRK::widget(candidate) == canvas())
                handle = candidate;
        }
        ASSERT_NE(nullptr, handle);
        ASSERT_GT(FakeMRK::userCreates(handle, drawnBox()), 0);
        ASSERT_EQ(1, canvas()->GetTargetModelControl()->GetModelCount());
    }

    QString resultOf(const QString &relativeMedia) const
    {
        const QFileInfo media(path(relativeMedia));
        return media.path() + QStringLiteral("/Result/") + media.completeBaseName() + QStringLiteral(".json");
    }

    QString openedMedia;
    std::unique_ptr<CalibrateMianWnd> window;
};

TEST_F(SavePaths, SigtermWritesTheBoxStillOnlyOnTheCanvas)
{
    openThroughTaskList(QStringLiteral("media/term.png"));
    drawBox();
    TerminateSaver saver;
    ASSERT_TRUE(saver.isWatching());
    ConnectLastChanceSaves(&saver, window.get());
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000 * kTalveroTimeScale);
    EXPECT_EQ(0, QCoreApplication::exec());
    ConnectLastChanceSaves(&saver, nullptr);
    EXPECT_EQ(1, targetsInFile(resultOf(QStringLiteral("media/term.png"))));
}

// A crash of a worker thread: the GUI thread is sound and stores its
// canvases before the failing thread writes the records.
TEST_F(SavePaths, AWorkerThreadsCrashWritesTheBoxStillOnlyOnTheCanvas)
{
    openThroughTaskList(QStringLiteral("media/crash.png"));
    drawBox();
    ConnectLastChanceSaves(nullptr, window.get());
    SetCrashBoxEnabled(false);
    std::atomic<bool> handled{false};
    std::thread worker([&handled] {
        OnUnhandledException(SIGSEGV, nullptr);
        handled = true;
    });
    TALVERO_WAIT_TRUE(handled.load(), 10000);
    worker.join();
    ConnectLastChanceSaves(nullptr, nullptr);
    EXPECT_EQ(1, targetsInFile(resultOf(QStringLiteral("media/crash.png"))));
}

// A fault on the GUI thread, in a child process with the tool's crash handler:
// the handler cannot ask the canvases (their thread is the one that failed)
// and writes what the store holds, which took the box as it was drawn.
TEST_F(SavePaths, ACrashOfTheGuiThreadWritesTheBoxJustDrawn)
{
    openThroughTaskList(QStringLiteral("media/gui-crash.png"));
    drawBox();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        SetCrashBoxEnabled(false);
        if (!InstallCrashHandler())
            ::_exit(4);
        ::raise(SIGSEGV);
        ::_exit(5); // not reached
    }
    // The handler never hangs: the child's end is the outcome to wait for.
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_EQ(1, targetsInFile(resultOf(QStringLiteral("media/gui-crash.png"))));
}

TEST_F(SavePaths, RemovingTheOpenTaskWithYesSavesTheBoxOnTheCanvas)
{
    openThroughTaskList(QStringLiteral("media/removed.png"));
    drawBox();
    FileListWidget *list = window->TaskList()->GetListWidget();
    list->setCurrentRow(0);
    {
        ModalAnswers yes({QStringLiteral("是")});
        QTest::mouseClick(window->TaskList()->findChild<QPushButton *>(QStringLiteral("pBtnDel")), Qt::LeftButton);
        EXPECT_EQ(QStringList{QStringLiteral("提示|是否保存标定信息？")}, yes.asked);
    }
    EXPECT_EQ(0, list->count());
    EXPECT_EQ(nullptr, canvas()->GetFileInfo());
    const QString result = resultOf(QStringLiteral("media/removed.png"));
    TALVERO_WAIT_TRUE(QFile::exists(result) && SaveCalibInfoTaskManager::GetInstance()->IsAllDone(), 5000);
    EXPECT_EQ(1, targetsInFile(result));
    openedMedia.clear(); // the removal closed the record
}

TEST_F(SavePaths, AFinalSaveThatFailsKeepsTheToolOpenUntilAnotherCloseWrites)
{
    openThroughTaskList(QStringLiteral("blocked/pic.png"));
    drawBox();
    // "Result" is a file: the folder of the annotation file cannot be made.
    const QString blocker = path(QStringLiteral("blocked/Result"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString result = resultOf(QStringLiteral("blocked/pic.png"));
    {
        ModalAnswers answers({QStringLiteral("是"), QStringLiteral("OK")});
        window->close();
        TALVERO_WAIT_EQ(answers.asked.size(), 2, 10000);
        EXPECT_EQ(QStringLiteral("提示|标定结果保存失败\n") + QDir::toNativeSeparators(result), answers.asked.value(1));
    }
    QTest::qWait(1200);
    EXPECT_EQ(0, quits) << "the annotations are only in memory";
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(nullptr, window->WaitDialog());
    EXPECT_FALSE(window->WaitDialog()->isVisible());
    EXPECT_FALSE(window->ExitPollRunning());

    // The user mends the folder; quitting asks again and writes the record.
    ASSERT_TRUE(QFile::remove(blocker));
    {
        ModalAnswers answers({QStringLiteral("是"), QStringLiteral("OK")});
        window->close();
        TALVERO_WAIT_EQ(quits, 1, 10000);
        EXPECT_EQ(QStringList{QStringLiteral("提示|确认退出？")}, answers.asked);
    }
    EXPECT_EQ(1, targetsInFile(result));
}

TEST_F(SavePaths, KeysTypedIntoTheFileChooserAreTextNotHotKeys)
{
    openThroughTaskList(QStringLiteral("media/keys.png"));
    drawBox();
    KeyRouting routing(window->HotKeys());
    QSignalSpy hotKeys(window.get(), &CalibrateMianWnd::Sig_CalibHotKey);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // On the main window, L is the lock key (twice: locked, then free again).
    QTest::keyClick(window->windowHandle(), Qt::Key_L);
    QTest::keyClick(window->windowHandle(), Qt::Key_L);
    ASSERT_EQ(2, hotKeys.count());
    EXPECT_EQ(24, hotKeys.value(0).value(0).toInt());
    hotKeys.clear();

    // A path with C (delete), L (lock) and Q (rectangle) typed into the real
    // "添加图片" chooser, then the chooser is left.
    const QString typed = QStringLiteral("/tmp/clq/cat.png");
    QString seen;
    QTimer type;
    type.setInterval(50);
    QObject::connect(&type, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle())
            return;
        type.stop();
        for (const QChar c : typed)
            QTest::keyClick(dialog->windowHandle(), c.toLatin1());
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            seen = name->text();
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    });
    type.start();
    QTest::mouseClick(window->TaskList()->findChild<QPushButton *>(QStringLiteral("pBtnAdd")), Qt::LeftButton);
    EXPECT_EQ(typed, seen) << "the keys went into the chooser";
    EXPECT_TRUE(hotKeys.isEmpty()) << hotKeys.count() << " hot keys, the first " << hotKeys.value(0).value(0).toInt();
    EXPECT_EQ(1, canvas()->GetTargetModelControl()->GetModelCount()) << "the selected box is still there";
}

} // namespace save_paths_test
