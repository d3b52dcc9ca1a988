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

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char g_hookMarker[4096];

void writeHookMarker(int signalNumber, void* user)
{
    // Async-signal-safe, as the hook runs inside the handler.
    const int fd = ::open(g_hookMarker, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    const char text[2] = {static_cast<char>('0' + signalNumber % 10), user ? 'u' : '-'};
    (void)!::write(fd, text, sizeof(text));
    ::close(fd);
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
    EXPECT_EQ(QByteArray(1, static_cast<char>('0' + signalNumber % 10)) + 'u', hook);
}

INSTANTIATE_TEST_SUITE_P(Signals, OvalindFixedReportCrash, ::testing::Values(SIGSEGV, SIGABRT));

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
