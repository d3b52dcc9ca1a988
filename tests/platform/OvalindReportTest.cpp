// The fixed crash report with its memory map, the crash hook and SIGTERM as
// an event: what the annotation tool builds its crash save and its orderly
// stop on.
#include "Ovalind.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char g_hookMarker[4096];

void writeHookMarker(const OvalindCrash& crash, void* user)
{
    // Async-signal-safe: in a forked child the hook runs inside the handler.
    const int fd = ::open(g_hookMarker, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    const char text[3] = {static_cast<char>('0' + crash.signalNumber % 10), user ? 'u' : '-',
                          crash.fromOutside ? 'o' : 'i'};
    (void)!::write(fd, text, sizeof(text));
    ::close(fd);
}

// What a crash save needs and the program's threads hold now and then: a
// lock (the store's, the log's, the allocator's).
std::mutex g_sharedLock;

void lockingHook(const OvalindCrash& crash, void* user)
{
    std::lock_guard<std::mutex> hold(g_sharedLock);
    writeHookMarker(crash, user);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class OvalindFixedReportCrash : public ::testing::TestWithParam<int>
{
};

TEST_P(OvalindFixedReportCrash, CrashReplacesTheReportAndRunsTheHookBeforeTheProcessEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("Marquell.dmp"));
    {
        // A report of an earlier crash is replaced, not appended to.
        QFile old(report);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD REPORT OLD REPORT OLD REPORT\n");
    }
    const QByteArray marker = QDir(dir.path()).filePath(QStringLiteral("hook")).toLocal8Bit();
    ASSERT_LT(marker.size(), static_cast<int>(sizeof(g_hookMarker)));
    qstrcpy(g_hookMarker, marker.constData());

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(OvalindInit());
    const bool set = OvalindSetFixedReport("Marquell.dmp");
    QDir::setCurrent(previous);
    ASSERT_TRUE(set);
    EXPECT_EQ(QDir(dir.path()).canonicalPath().toStdString() + "/Marquell.dmp", OvalindFixedReport());
    static int user = 0;
    OvalindSetCrashHook(writeHookMarker, &user);

    const int signalNumber = GetParam();
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::raise(signalNumber);
        ::_exit(99);
    }
    OvalindSetCrashHook(nullptr, nullptr);
    OvalindSetFixedReport("");
    OvalindShutdown();
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(signalNumber, WTERMSIG(status));

    const QByteArray text = readAll(report);
    EXPECT_FALSE(text.contains("OLD REPORT"));
    EXPECT_TRUE(text.startsWith("crash report\nsignal: ")) << text.left(200).constData();
    EXPECT_TRUE(text.contains("backtrace:\n"));
    const int mapAt = text.indexOf("memory map:\n");
    ASSERT_GE(mapAt, 0);
    // The map names at least the C library the process runs on.
    EXPECT_TRUE(text.mid(mapAt).contains("libc")) << text.mid(mapAt, 300).constData();

    const QByteArray hook = readAll(QString::fromLocal8Bit(marker));
    EXPECT_EQ(QByteArray(1, static_cast<char>('0' + signalNumber % 10)) + "ui", hook);
}

INSTANTIATE_TEST_SUITE_P(Signals, OvalindFixedReportCrash, ::testing::Values(SIGSEGV, SIGABRT));

// kill -SEGV from another process lands on whatever thread runs, maybe one
// that holds a lock the hook needs: the hook waits for it, runs, and the
// process ends with the signal. The test waits for the child's end alone.
TEST(OvalindCrashHook, ASignalFromAnotherProcessRunsTheHookOnceTheThreadItLandedOnLetsGoOfTheLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray marker = QDir(dir.path()).filePath(QStringLiteral("hook")).toLocal8Bit();
    ASSERT_LT(marker.size(), static_cast<int>(sizeof(g_hookMarker)));
    qstrcpy(g_hookMarker, marker.constData());
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::close(ready[0]);
        if (!OvalindInit())
            ::_exit(4);
        static int user = 0;
        OvalindSetCrashHook(lockingHook, &user);
        // The main thread, which a process-directed signal reaches first,
        // holds the lock nearly all the time.
        for (bool told = false;;) {
            {
                std::lock_guard<std::mutex> hold(g_sharedLock);
                if (!told)
                    told = ::write(ready[1], "r", 1) == 1;
                for (volatile long spin = 0; spin < 20000000; spin = spin + 1) {
                }
            }
            ::usleep(1000);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    ::close(ready[0]);
    ASSERT_EQ(0, ::kill(child, SIGSEGV));
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_EQ(QByteArray(1, static_cast<char>('0' + SIGSEGV % 10)) + "uo", readAll(QString::fromLocal8Bit(marker)));
}

TEST(OvalindTerminate, SigtermBecomesReadableInsteadOfEndingTheProcess)
{
    const int fd = OvalindWatchTerminate();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fd, OvalindWatchTerminate());
    ASSERT_EQ(0, ::raise(SIGTERM));
    pollfd watch = {fd, POLLIN, 0};
    ASSERT_EQ(1, ::poll(&watch, 1, 2000));
    char byte = 0;
    EXPECT_EQ(1, ::read(fd, &byte, 1));
    // Nothing more until the next signal.
    EXPECT_EQ(-1, ::read(fd, &byte, 1));
    OvalindUnwatchTerminate();
}

} // namespace
