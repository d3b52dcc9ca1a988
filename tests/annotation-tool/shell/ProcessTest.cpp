// The built tool as the core starts it: one instance per user, the hand-over
// of a second start, what a file argument queues, and what a crash, a
// SIGTERM and a confirmed close leave behind. Every run uses a copy of the
// program folder, its own working folder and its own lock, socket and
// shared-memory names (display, runtime and temporary folders), so nothing
// outside a temporary folder is touched and no other running tool counts.

#include "SingleInstance.h"

#include "QtWait.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace marquell_process_test {

const QString kProgramFolder = QStringLiteral(MARQUELL_PROGRAM_FOLDER);

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        // The logs, settings and backups of earlier runs stay behind.
        const QString relative = QDir(from).relativeFilePath(path);
        if (relative.startsWith(QStringLiteral("Log")) || relative.startsWith(QStringLiteral("backup"))
            || relative == QStringLiteral("Config/SettingValues.opt"))
            continue;
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// One isolated place to run the tool in.
class MarquellProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(kProgramFolder + QStringLiteral("/Marquell")).isExecutable())
            << "build the Marquell program first";
        ASSERT_TRUE(root.isValid());
        program = root.filePath(QStringLiteral("program"));
        work = root.filePath(QStringLiteral("work"));
        runtime = root.filePath(QStringLiteral("run"));
        temp = root.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(copyFolder(kProgramFolder, program));
        for (const QString &folder : {work, runtime, temp})
            ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        static std::atomic<int> counter{0};
        display = QStringLiteral(":mq%1x%2").arg(::getpid()).arg(counter++);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("MARQUELL_NO_CRASH_BOX"), QStringLiteral("1"));
        return env;
    }

    // Starts the tool (or another program of the folder) in the working folder.
    std::unique_ptr<QProcess> start(const QStringList &arguments, const QString &name = QStringLiteral("Marquell"))
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(work);
        process->setProgram(program + QLatin1Char('/') + name);
        process->setArguments(arguments);
        process->start();
        EXPECT_TRUE(process->waitForStarted(-1));
        return process;
    }

    // Everything the tool has logged so far, all levels.
    QString logText() const
    {
        QString text;
        QDirIterator it(program + QStringLiteral("/Log"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    // Waits until reached() holds or the process has ended, whichever comes
    // first, however long a loaded machine takes; a run that really hangs
    // ends at the test runner's time-out.
    static bool waitUntil(QProcess &process, const std::function<bool()> &reached)
    {
        while (!reached()) {
            if (process.state() == QProcess::NotRunning)
                return reached();
            process.waitForFinished(50);
        }
        return true;
    }

    bool waitForLog(QProcess &process, const QString &text)
    {
        return waitUntil(process, [&] { return logText().contains(text); });
    }

    // Holds this run's names while the test process uses the segment.
    struct TempDirScope
    {
        explicit TempDirScope(const QString &folder)
            : previous(qgetenv("TMPDIR"))
            , had(qEnvironmentVariableIsSet("TMPDIR"))
        {
            qputenv("TMPDIR", QFile::encodeName(folder));
        }
        ~TempDirScope()
        {
            if (had)
                qputenv("TMPDIR", previous);
            else
                qunsetenv("TMPDIR");
        }
        QByteArray previous;
        bool had;
    };

    QString picture(const QString &name)
    {
        const QString path = root.filePath(QStringLiteral("media/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(qRgb(40, 120, 200));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(-1);
        }
    }

    QTemporaryDir root;
    QString program, work, runtime, temp, display;
};

TEST_F(MarquellProcess, ASecondStartHandsItsFileOverWaitsASecondAndEndsUntilTheFirstIsKilled)
{
    auto first = start({});
    ASSERT_TRUE(waitForLog(*first, QStringLiteral("CalibrateMianWnd"))) << qPrintable(first->readAllStandardError());

    // The file argument travels in the segment while the second start waits.
    const QString handed = picture(QStringLiteral("手递.png"));
    QElapsedTimer clock;
    clock.start();
    auto second = start({handed});
    QString seen;
    {
        TempDirScope names(temp);
        // A segment read between its making and its filling is all zeros,
        // an empty text: the argument is not there yet.
        waitUntil(*second, [&] {
            seen = ReadSharedMemoryArg(QString::fromLatin1(kMarquellSharedMemoryKey));
            return !seen.isEmpty();
        });
    }
    ASSERT_TRUE(second->waitForFinished(-1));
    const qint64 took = clock.elapsed();
    const QString said = QString::fromLocal8Bit(second->readAllStandardOutput() + second->readAllStandardError());
    EXPECT_EQ(QProcess::NormalExit, second->exitStatus()) << qPrintable(said);
    EXPECT_EQ(0, second->exitCode()) << qPrintable(said);
    // It sleeps a second before it gives up; the clock started before the
    // program did.
    EXPECT_GE(took, 1000);
    EXPECT_EQ(handed, seen) << qPrintable(said);
    // It built no window: the first start's is the only one in the log.
    EXPECT_EQ(1, logText().count(QStringLiteral("CalibrateMianWnd")));
    EXPECT_EQ(QProcess::Running, first->state());

    // A killed first start leaves its lock behind; the next start runs.
    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(-1));
    auto third = start({});
    // The first start's window is already in the log: wait for the third's.
    ASSERT_TRUE(waitUntil(*third, [&] { return logText().count(QStringLiteral("CalibrateMianWnd")) == 2; }))
        << qPrintable(third->readAllStandardError());
    EXPECT_FALSE(third->waitForFinished(1500));
    EXPECT_EQ(2, logText().count(QStringLiteral("CalibrateMianWnd")));
    stop(*third);
}

TEST_F(MarquellProcess, ASecondStartThatFindsALeftOverSegmentLogsItAndStillEndsWithZero)
{
    auto first = start({});
    ASSERT_TRUE(waitForLog(*first, QStringLiteral("CalibrateMianWnd")));
    TempDirScope names(temp);
    QSharedMemory leftOver(QString::fromLatin1(kMarquellSharedMemoryKey));
    ASSERT_TRUE(leftOver.create(16));

    auto second = start({picture(QStringLiteral("late.png"))});
    ASSERT_TRUE(second->waitForFinished(-1));
    EXPECT_EQ(0, second->exitCode());
    EXPECT_TRUE(second->readAllStandardError().contains("create shared memory failed"));
    stop(*first);
}

// What an argument queues shows when SIGTERM writes every open record: a
// picture is loaded and its Result JSON written; a folder queues nothing.
TEST_F(MarquellProcess, SigtermWritesTheArgumentPicturesResultAndAFolderArgumentQueuesNothing)
{
    const QString shot = picture(QStringLiteral("road.png"));
    const QString folder = QFileInfo(shot).path();
    struct Case
    {
        QString argument;
        bool resultWritten;
    };
    for (const Case &c : {Case{folder, false}, Case{shot, true}}) {
        SCOPED_TRACE(qPrintable(c.argument));
        QDir(folder + QStringLiteral("/Result")).removeRecursively();
        QDir(program + QStringLiteral("/Log")).removeRecursively();
        auto tool = start({c.argument});
        ASSERT_TRUE(waitForLog(*tool, QStringLiteral("CalibrateMianWnd")));
        if (c.resultWritten)
            ASSERT_TRUE(waitForLog(*tool, QStringLiteral(": opened"))) << qPrintable(logText());
        else
            QTest::qWait(2000); // longer than a picture takes to open
        EXPECT_EQ(c.resultWritten, logText().contains(QStringLiteral("On_OpenFile")));
        ::kill(pid_t(tool->processId()), SIGTERM);
        ASSERT_TRUE(tool->waitForFinished(-1));
        EXPECT_EQ(QProcess::NormalExit, tool->exitStatus());
        EXPECT_EQ(1, tool->exitCode());
        EXPECT_EQ(c.resultWritten, QFileInfo::exists(folder + QStringLiteral("/Result/road.json")));
    }
}

TEST_F(MarquellProcess, ACrashLeavesTheReportInTheWorkingFolderAndThePicturesResult)
{
    const QString shot = picture(QStringLiteral("crash.png"));
    auto tool = start({shot});
    ASSERT_TRUE(waitForLog(*tool, QStringLiteral(": opened"))) << qPrintable(logText());
    ::kill(pid_t(tool->processId()), SIGSEGV);
    ASSERT_TRUE(tool->waitForFinished(-1));
    EXPECT_EQ(QProcess::CrashExit, tool->exitStatus());
    const QFileInfo report(work + QStringLiteral("/Marquell.dmp"));
    EXPECT_TRUE(report.isFile());
    EXPECT_GT(report.size(), 0);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(shot).path() + QStringLiteral("/Result/crash.json")));
}

TEST_F(MarquellProcess, AConfirmedCloseEndsWithExitCodeOne)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARQUELL_SCRIPTED_PROGRAM), program + QStringLiteral("/Marquell-scripted")));
    QFile::setPermissions(program + QStringLiteral("/Marquell-scripted"),
                          QFile::permissions(program + QStringLiteral("/Marquell")));
    auto tool = start({}, QStringLiteral("Marquell-scripted"));
    ASSERT_TRUE(tool->waitForFinished(-1)) << qPrintable(tool->readAllStandardError());
    EXPECT_EQ(QProcess::NormalExit, tool->exitStatus());
    EXPECT_EQ(1, tool->exitCode()) << qPrintable(tool->readAllStandardError());
    const QByteArray said = tool->readAllStandardOutput();
    EXPECT_TRUE(said.contains("asked: 确认退出？")) << said.constData();
    EXPECT_TRUE(said.contains("answered: 是")) << said.constData();
}

} // namespace marquell_process_test
