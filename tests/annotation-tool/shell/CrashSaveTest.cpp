// A crash of the tool leaves "Marquell.dmp" in its working folder and every
// open record written; SIGTERM writes them on the GUI thread and ends the
// event loop.
#include "CrashSave.h"

#include "CalibInfoManager.h"
#include "CalibTestRecords.h"
#include "Ovalind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace MarquellTest;

// One open record of the process-wide store for a media file in a
// temporary folder; closed again at the end.
struct OpenRecord
{
    // The result goes into the member added because a constructor cannot hold a fatal gtest check;
    // each test asserts it before going on.
    OpenRecord()
    {
        media = dir.filePath(QStringLiteral("cam.mp4"));
        touch(media);
        result = dir.filePath(QStringLiteral("Result/cam.json"));
        auto record = std::make_shared<Brannock::clsCalibInfo>(videoRecord(media));
        added = CalibInfoManager::GetInstance()->AddCalibInfo(media, record);
    }
    ~OpenRecord() { CalibInfoManager::GetInstance()->RemoveCalibInfo(media, false); }

    // First member, so the folder is there before the paths are made from it. The destructor body
    // closes the record before the folder is deleted.
    QTemporaryDir dir;
    QString media;
    QString result;
    bool added = false;
};

TEST(ShellCrashSave, ACrashWritesTheDumpInTheWorkingFolderAndTheOpenRecords)
{
    OpenRecord open;
    ASSERT_TRUE(open.added);
    QTemporaryDir workDir;
    ASSERT_TRUE(workDir.isValid());

    // The crash ends its process, so it happens in a child. The record was opened before the fork,
    // so the child's copy of the store holds it too.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The exit codes 3, 4 and 5 tell a failed preparation from a crash. _exit skips the exit
        // handlers and static destructors inherited from the test process.
        if (!QDir::setCurrent(workDir.path()))
            ::_exit(3);
        SetCrashBoxEnabled(false);
        if (!InstallCrashHandler())
            ::_exit(4);
        // volatile keeps the compiler from dropping the write through the null pointer.
        volatile int *nowhere = nullptr;
        *nowhere = 1;
        ::_exit(5); // not reached
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // The handler must let the signal end the process after its work; a handler that called exit
    // would fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    QFile dump(QDir(workDir.path()).filePath(QStringLiteral("Marquell.dmp")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    EXPECT_TRUE(text.contains("signal: SIGSEGV"));
    EXPECT_TRUE(text.contains("memory map:\n"));
    EXPECT_TRUE(QFileInfo::exists(open.result));
}

TEST(ShellCrashSave, CrashBoxCanBeSwitchedOff)
{
    SetCrashBoxEnabled(true);
    const QByteArray previous = qgetenv("MARQUELL_NO_CRASH_BOX");
    qunsetenv("MARQUELL_NO_CRASH_BOX");
    EXPECT_TRUE(IsCrashBoxEnabled());
    qputenv("MARQUELL_NO_CRASH_BOX", "1");
    EXPECT_FALSE(IsCrashBoxEnabled());
    qunsetenv("MARQUELL_NO_CRASH_BOX");
    SetCrashBoxEnabled(false);
    EXPECT_FALSE(IsCrashBoxEnabled());
    // A null value means the variable was not set; one set to empty text is not null and is put
    // back.
    if (!previous.isNull())
        qputenv("MARQUELL_NO_CRASH_BOX", previous);
}

TEST(TerminateSaver, SigtermWritesTheOpenRecordsOnTheGuiThreadAndEndsTheLoop)
{
    OpenRecord open;
    ASSERT_TRUE(open.added);
    // Must exist before the signal is raised, since SIGTERM by default ends the whole test
    // process.
    TerminateSaver saver;
    ASSERT_TRUE(saver.isWatching());
    QSignalSpy saved(&saver, &TerminateSaver::saved);
    // A zero timer fires once exec() runs, so there is a loop for the saver to end.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // The saver ends this loop as it ends the tool's.
    QTimer guard;
    guard.setSingleShot(true);
    // 7 marks a timeout, apart from the saver's 0.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    const int code = QCoreApplication::exec();
    EXPECT_EQ(0, code);
    EXPECT_EQ(1, saved.count());
    EXPECT_TRUE(QFileInfo::exists(open.result));
}

} // namespace
