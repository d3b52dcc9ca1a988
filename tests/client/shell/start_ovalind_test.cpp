// Crash reports: a fatal signal leaves one report with a backtrace in the
// dump folder, and the process still ends by that signal.
#include "Ovalind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class OvalindCrash : public ::testing::TestWithParam<int>
{
};

TEST_P(OvalindCrash, FatalSignalWritesOneReportAndStillEndsTheProcess)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dump = dir.filePath(QStringLiteral("dump"));
    const int signalNumber = GetParam();

    // Installed here, before fork, so that the child only has to crash.
    ASSERT_TRUE(OvalindInit());
    ASSERT_TRUE(OvalindSetDumpFolder(dump.toLocal8Bit().constData()));
    OvalindSetOption(0x9B67);
    const pid_t child = ::fork();
    if (child == 0) {
        // No core file from this crash on purpose.
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::raise(signalNumber);
        ::_exit(99);  // not reached: the signal ends the child
    }
    OvalindShutdown();
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(signalNumber, WTERMSIG(status));

    EXPECT_EQ(dump.toStdString(), OvalindDumpFolder());
    const QStringList reports = QDir(dump).entryList(QDir::Files);
    ASSERT_EQ(1, reports.size());
    EXPECT_TRUE(reports.first().endsWith(QStringLiteral("_%1.txt").arg(child))) << reports.first().toStdString();
    QFile report(QDir(dump).filePath(reports.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("signal: ")) << text.constData();
    EXPECT_TRUE(text.contains("option: 39783")) << text.constData();
    const int backtraceAt = text.indexOf("backtrace:\n");
    ASSERT_GE(backtraceAt, 0);
    // At least the handler's frame and the raising frame.
    EXPECT_GE(text.mid(backtraceAt).count('\n'), 3) << text.constData();
}

INSTANTIATE_TEST_SUITE_P(Signals, OvalindCrash, ::testing::Values(SIGSEGV, SIGABRT, SIGFPE));

TEST(Ovalind, DumpFolderIsCreatedRelativeToTheWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool made = OvalindSetDumpFolder("./dump");
    QDir::setCurrent(previous);
    EXPECT_TRUE(made);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("dump"))).exists());
    EXPECT_EQ(QDir(dir.path()).canonicalPath().toStdString() + "/dump", OvalindDumpFolder());
    EXPECT_FALSE(OvalindSetDumpFolder(""));
}

} // namespace
