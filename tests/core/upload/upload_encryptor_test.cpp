// The outside programs of the upload threads: how they are started and
// waited for, and the stored form the picture encryptor writes.
#include "common/CBackgroundPriority.h"
#include "common/CCryptoText.h"
#include "COutsideProgram.h"
#include "upload/UploadPicThread.h"
#include "ReadFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <thread>

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void writeAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

QString script(const QTemporaryDir& folder, const char* body)
{
    const QString path = folder.filePath(QStringLiteral("program.sh"));
    writeAll(path, std::string("#!/bin/sh\n") + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool endsLine(const std::string& text)
{
    return !text.empty() && text.back() == '\n';
}

} // namespace

// Arguments arrive one by one as given, blanks, quotes and Chinese included;
// descriptors this process holds open do not reach the child; a missing
// program and one that outlives its wait are told apart, and the wait ends
// on time.
TEST(OutsideProgram, RunsWithItsArgumentsAloneAndBoundsTheWait)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString listing = folder.filePath(QStringLiteral("args.txt"));
    const int held = ::open("/dev/null", O_RDONLY);  // no close-on-exec
    ASSERT_GE(held, 0);
    const QString echo = script(folder, "out=\"$1\"; fd=\"$2\"; shift 2\n"
                                        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out\"\n"
                                        "if [ -e /proc/$$/fd/$fd ]; then echo leaked >> \"$out\"; fi\n");
    struct Row
    {
        const char* name;
        QString program;
        QStringList arguments;
        int timeoutMs;
        COutsideProgram::Outcome outcome;
    };
    const Row rows[] = {
        {"arguments", echo,
         {listing, QString::number(held), QStringLiteral("a b"), QStringLiteral("\"q\" 'r'"), QString(),
          QStringLiteral("图片 $HOME;*")},
         20000, COutsideProgram::Ended},
        {"missing", folder.filePath(QStringLiteral("absent")), {}, 20000, COutsideProgram::NotStarted},
        {"stuck", QStringLiteral("sleep"), {QStringLiteral("30")}, 300, COutsideProgram::TimedOut},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString reason;
        EXPECT_EQ(COutsideProgram::run(row.program, row.arguments, row.timeoutMs, &reason), row.outcome);
        // A program that cannot start is named, with the system's reason.
        if (row.outcome == COutsideProgram::NotStarted)
            EXPECT_TRUE(reason.startsWith(row.program + QStringLiteral(": ")) && reason.size() > row.program.size() + 2)
                << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty());
    }
    ::close(held);
    EXPECT_EQ(readFileBytes(listing), "[a b]\n[\"q\" 'r']\n[]\n[图片 $HOME;*]\n");
}

// A set stop flag ends the wait long before the time-out and kills the
// program, so an owner that is going away is not held by it.
TEST(OutsideProgram, AStopFlagEndsTheWaitAndKillsTheProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    const QString sleeper = script(folder, "echo $$ > \"$1\"\nexec sleep 30\n");
    std::atomic<bool> stop{false};
    // Stops the wait once the program runs (or after a while, to fail).
    std::thread stopper([&stop, &pidFile] {
        for (int i = 0; i < 4000 && !endsLine(readFileBytes(pidFile)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop.store(true);
    });
    // A program that ended its sleep would count as ended, not timed out.
    EXPECT_EQ(COutsideProgram::run(sleeper, {pidFile}, 60000, nullptr, &stop), COutsideProgram::TimedOut);
    stopper.join();
    const pid_t pid = std::atoi(readFileBytes(pidFile).c_str());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "the program still runs";
}

// A stop asked before the call starts nothing, whichever way the program is
// run: not a program that would answer at once (its answer must not count
// for a job that is being stopped), not even a missing one, which is never
// looked for.
TEST(OutsideProgram, AStopAskedBeforeTheStartStartsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString trace = folder.filePath(QStringLiteral("ran"));
    const QString quick = script(folder, "echo ran > \"$1\"; echo listed\n");
    const std::atomic<bool> stop{true};
    for (const QString& program : {quick, folder.filePath(QStringLiteral("absent"))}) {
        SCOPED_TRACE(program.toStdString());
        QString reason;
        EXPECT_EQ(COutsideProgram::run(program, {trace}, 20000, &reason, &stop), COutsideProgram::TimedOut);
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        QByteArray output("left from before");
        int exitCode = 7;
        EXPECT_EQ(COutsideProgram::runForOutput(program, {trace}, 20000, &output, &exitCode, &reason, &stop),
                  COutsideProgram::TimedOut);
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        EXPECT_TRUE(output.isEmpty());
        EXPECT_EQ(exitCode, -1);
        EXPECT_FALSE(QFile::exists(trace)) << "the program ran";
    }
}

// A program whose output is read (the archive tool): all it writes arrives,
// more than a pipe holds included (an unread pipe would stop it for good);
// its exit code is told, -1 for one a signal ended; a missing program and
// one still writing after its wait are told apart.
TEST(OutsideProgram, GivesTheWholeOutputAndTheExitCodeOfAProgramItReads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Row
    {
        const char* name;
        const char* body;  // of the script run; none runs a missing program
        int timeoutMs;
        COutsideProgram::Outcome outcome;
        int exitCode;
        int outputBytes;
    };
    const Row rows[] = {
        {"large output", "head -c 300000 /dev/zero | tr '\\0' x\n", 20000, COutsideProgram::Ended, 0, 300000},
        {"exit code", "printf abc; exit 3\n", 20000, COutsideProgram::Ended, 3, 3},
        {"signal", "printf ab; kill -9 $$\n", 20000, COutsideProgram::Ended, -1, 2},
        {"missing", nullptr, 20000, COutsideProgram::NotStarted, -1, 0},
        {"stuck", "printf ab; exec sleep 30\n", 300, COutsideProgram::TimedOut, -1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString program = row.body ? script(folder, row.body) : folder.filePath(QStringLiteral("absent"));
        QByteArray output("left from before");
        int exitCode = 7;
        QString reason;
        EXPECT_EQ(COutsideProgram::runForOutput(program, {}, row.timeoutMs, &output, &exitCode, &reason), row.outcome);
        EXPECT_EQ(exitCode, row.exitCode);
        EXPECT_EQ(output.size(), row.outputBytes);
        EXPECT_EQ(reason.isEmpty(), row.outcome != COutsideProgram::NotStarted);
    }
}

// The encryptor's file is the picture's data URL enciphered under the key,
// in Base64 lines of 72 characters, for every size: empty, within one
// block, a plain text of whole blocks (a whole block of padding follows),
// and across the program's read buffer.
TEST(PictureEncryptor, WritesTheDataUrlEncipheredInLinesOf72)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string key = "0123456789abcdef";
    struct Row
    {
        const char* name;
        int size;
        const char* type;
    };
    const Row rows[] = {
        {"empty.png", 0, "png"},     {"one.JPG", 1, "jpeg"},         {"no-extension", 53, "jpeg"},
        {"block.bmp", 54, "bmp"},    {"whole.x", 9, "x"},  // "data:image/x;base64," + 12 = 32 bytes
        {"large.jpeg", 200003, "jpeg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes(std::size_t(row.size), '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + i / 7) & 255);
        const QString source = folder.filePath(QString::fromUtf8(row.name));
        writeAll(source, bytes);
        const QString destination = folder.filePath(QStringLiteral("out.enc"));
        QFile::remove(destination);
        ASSERT_TRUE(UploadPicThread::encryptFile(source, destination, key));

        const std::string text = readFileBytes(destination);
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(text.back(), '\n');
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const bool last = end + 1 == text.size();
            EXPECT_TRUE(last ? end - start <= 72 : end - start == 72) << "line at " << start;
            start = end + 1;
        }
        std::string plain;
        std::string error;
        ASSERT_TRUE(CCryptoText::aesEcbDecrypt(key, CCryptoText::base64Decode(text), plain, error)) << error;
        EXPECT_EQ(plain, std::string("data:image/") + row.type + ";base64," + CCryptoText::base64Encode(bytes, false));
        EXPECT_FALSE(QFile::exists(destination + QStringLiteral(".part")));
    }
}

// An upload thread runs below the caller's priority, lowered once however
// often it asks, and the encryptor it starts inherits that priority; the
// thread that started it keeps its own.
TEST(OutsideProgram, ABackgroundThreadAndItsProgramRunBelowTheCaller)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString niceFile = folder.filePath(QStringLiteral("nice.txt"));
    // Field 19 of the stat line is the process's nice value.
    const QString report = script(folder, "cut -d' ' -f19 /proc/$$/stat > \"$1\"\n");
    const int callerNice = ::getpriority(PRIO_PROCESS, 0);
    COutsideProgram::Outcome outcome = COutsideProgram::NotStarted;
    std::thread worker([&] {
        CBackgroundPriority::lowerCurrentThread();
        CBackgroundPriority::lowerCurrentThread();
        outcome = COutsideProgram::run(report, {niceFile}, 10000, nullptr);
    });
    worker.join();
    ASSERT_EQ(outcome, COutsideProgram::Ended);
    const int expected = std::min(callerNice + CBackgroundPriority::kNiceSteps, 19);
    EXPECT_EQ(QString::fromStdString(readFileBytes(niceFile)).trimmed().toInt(), expected);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), callerNice);
}
