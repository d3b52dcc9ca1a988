/*
 * Exercises the tarnet logger end to end: masking of secrets, dated files per module, order and
 * wholeness of lines from many threads, and what reaches the disk across a fork, a crash and a
 * flush inside a signal handler. Most tests point the logger at a temporary folder, log, flush so
 * that queued lines are on disk, and read the files back. Log folder, writer hold and clock belong
 * to the whole process, so the tests reset them afterwards. Lines of the form "thread T line N"
 * let a lost, doubled or swapped line be told from its numbers alone.
 */
#include "SecretMask.h"
#include "Tarnet.h"
#include "TarnetCapture.h"
#include "TarnetFlush.h"
#include "TarnetTesting.h"

#include "Ovalind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both members point at string literals, so a row can be copied into the parameter generator
// without owning anything.
struct MaskRow
{
    const char* text;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. The cast
// matters because isalnum() is undefined for negative values, and the UTF-8 rows hold such bytes
// wherever char is signed.
void PrintTo(const MaskRow& row, std::ostream* out)
{
    // Letters and digits only: the text becomes part of a test name.
    for (const char* c = row.text; *c && c - row.text < 40; ++c)
        *out << (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
}

class SecretMaskTest : public ::testing::TestWithParam<MaskRow>
{
};

TEST_P(SecretMaskTest, HidesSecretValuesOnly)
{
    // Whole texts are compared, so a row fails for masking too much just as it does for masking
    // too little.
    EXPECT_EQ(GetParam().expected, maskSecrets(GetParam().text));
}

// The rows cover query strings, plain and escaped JSON, and a key followed by a colon. Keys count
// as whole words: "sk" is masked, while task, desk, skip and tokens keep their values. A null or
// an empty value has nothing to hide and stays as it is, and so does prose that merely mentions
// token.
INSTANTIATE_TEST_SUITE_P(
    Rows, SecretMaskTest,
    ::testing::Values(
        MaskRow{"AddModelArray:accessToken=abc.def&modelName=m", "AddModelArray:accessToken=***&modelName=m"},
        MaskRow{"getTokenArray:appKey=k&appSecret=s3cr3t", "getTokenArray:appKey=k&appSecret=***"},
        MaskRow{"{\n    \"name\": \"tester\",\n    \"password\": \"1d72a1\",\n    \"type\": 6\n}",
                "{\n    \"name\": \"tester\",\n    \"password\": \"***\",\n    \"type\": 6\n}"},
        MaskRow{R"({"code":"200","data":{"authorization":"tok-1","showPrivacyAgt":false}})",
                R"({"code":"200","data":{"authorization":"***","showPrivacyAgt":false}})"},
        MaskRow{R"({"ak":"e81c","sk":"a4f1","appsecret":"x","token":"t"})",
                R"({"ak":"***","sk":"***","appsecret":"***","token":"***"})"},
        MaskRow{R"(formData={\"token\":\"abc\",\"x\":1})", R"(formData={\"token\":\"***\",\"x\":1})"},
        MaskRow{"token: abc123", "token: ***"},
        MaskRow{R"({"videoPolicy":{"host":"h","key":"0123456789abcdef"}})",
                R"({"videoPolicy":{"host":"h","key":"***"}})"},
        MaskRow{R"({"password": null, "token": ""})", R"({"password": null, "token": ""})"},
        MaskRow{"task=1&desk=2&tokens=3&skip=4", "task=1&desk=2&tokens=3&skip=4"},
        MaskRow{"token过期，重新获取token", "token过期，重新获取token"},
        MaskRow{"[CHttpClient::LoginPlateAPI line=9] 登陆成功", "[CHttpClient::LoginPlateAPI line=9] 登陆成功"}));

// The password arrives as a format argument, so masking has to work on the finished text and not
// on the format string. The capture holds the bare message, whereas the file line also carries
// level and module.
TEST(TarnetTest, WritesMaskedLinesBelowTheLogFolderAndToSinks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This subfolder does not exist yet, so the logger has to make it.
    const std::string logFolder = folder.path().toStdString() + "/log";
    tarnetSetLogFolder(logFolder);
    {
        TarnetCapture capture;
        tarnetLog(TARNET_INFO, "TalveroCore", "[%s line=%d] LoginArray:password=%s&n=%d", "X::y", 7, "hunter2", 42);
        // The captured line is looked at without a flush: a sink is expected to have it once
        // tarnetLog() returns. ASSERT stops the test before lines()[0] would read an empty list.
        ASSERT_EQ(1u, capture.lines().size());
        EXPECT_EQ("[X::y line=7] LoginArray:password=***&n=42", capture.lines()[0].text);
        EXPECT_EQ(TARNET_INFO, capture.lines()[0].level);
        EXPECT_EQ("TalveroCore", capture.lines()[0].module);
    }
    tarnetFlush();
    const QStringList files = QDir(QString::fromStdString(logFolder)).entryList(QDir::Files);
    ASSERT_EQ(1, files.size());
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("TalveroCore_"))) << files[0].toStdString();
    QFile file(QString::fromStdString(logFolder) + "/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("[INFO] [TalveroCore] [X::y line=7] LoginArray:password=***&n=42\n"));
    EXPECT_FALSE(content.contains("hunter2"));
    tarnetSetLogFolder(std::string());
}

// Eight threads with 200 lines each give 8 * 200 = 1600 lines, both in the capture and in the
// file. A line cut into by another would lose its tail of 100 x or change the count.
TEST(TarnetTest, ConcurrentLinesStayWhole)
{
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    TarnetCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value, since the loop goes on changing t while the
        // thread runs.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                tarnetLog(TARNET_ERROR, "Bench", "thread %d line %d %s", t, i, std::string(100, 'x').c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1600u, capture.lines().size());
    tarnetFlush();
    // With no file in the folder, value(0) is an empty name, the path is the folder itself, and
    // open() fails into the ASSERT below.
    QFile file(folder.path() + "/" + QDir(folder.path()).entryList(QDir::Files).value(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int lines = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        EXPECT_TRUE(line.endsWith(std::string(100, 'x').append("\n").c_str()));
        ++lines;
    }
    EXPECT_EQ(1600, lines);
    tarnetSetLogFolder(std::string());
}

// The lines of the files in `folder` whose name starts with `prefix`.
QList<QByteArray> readLines(const QString& folder, const QString& prefix)
{
    QList<QByteArray> lines;
    // Sorting by name puts one module's files in date order, as the date in the name runs from
    // year to day. The underscore that callers put in the prefix matters: "Fork_" leaves out the
    // files of "ForkChild".
    for (const QString& name : QDir(folder).entryList({prefix + QStringLiteral("*")}, QDir::Files, QDir::Name)) {
        QFile file(folder + QLatin1Char('/') + name);
        // A file that cannot be opened adds no lines, so it shows up as a wrong count in the
        // caller.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // split() leaves an empty piece after the last newline, which the check below drops.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.append(line);
    }
    return lines;
}

// Logs `count` lines "thread T line N" from each of `threads` threads at
// once, numbered from `first`.
void logFromThreads(const char* module, int threads, int count, int first = 0)
{
    std::vector<std::thread> running;
    for (int t = first; t < first + threads; ++t) {
        running.emplace_back([module, t, count] {
            for (int i = 0; i < count; ++i)
                tarnetLog(TARNET_INFO, module, "thread %d line %d", t, i);
        });
    }
    // After the joins every tarnetLog() call has returned, but the lines may still be queued; a
    // caller that reads the files has to flush first.
    for (std::thread& thread : running)
        thread.join();
}

// Every line of each thread is there once, in the order the thread logged
// them; "" when so, else what is wrong.
std::string checkThreadOrder(const QList<QByteArray>& lines, int threads, int count)
{
    // Anchored at the end only, so the time, level and module in front are passed over, while
    // anything after the line number makes the line out of form.
    static const QRegularExpression pattern(QStringLiteral("thread (\\d+) line (\\d+)$"));
    // A thread not seen before starts at 0, because operator[] creates its entry with that value.
    std::map<int, int> next;
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            return "a line out of form: " + line.toStdString();
        const int thread = match.captured(1).toInt();
        const int number = match.captured(2).toInt();
        if (number != next[thread])
            return "thread " + std::to_string(thread) + ": line " + std::to_string(number) + " where "
                   + std::to_string(next[thread]) + " was due";
        ++next[thread];
    }
    // The loop above cannot notice lines missing at a thread's end, or a thread with no lines at
    // all; the totals do.
    for (int t = 0; t < threads; ++t) {
        if (next[t] != count)
            return "thread " + std::to_string(t) + ": " + std::to_string(next[t]) + " lines of "
                   + std::to_string(count);
    }
    return std::string();
}

// Takes out the single marker line that a test logs from its main thread, because
// checkThreadOrder() expects the same number of lines from each thread.
QList<QByteArray> linesNotEndingWith(const QList<QByteArray>& lines, const char* ending)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : lines)
        if (!line.endsWith(ending))
            kept.append(line);
    return kept;
}

// Threads 0 to 7 log against a held writer and 8 to 15 against a running one, 8 * 3000 = 24000
// lines each time, 48000 together. Order is checked within a thread only; lines of different
// threads may mix.
TEST(TarnetTest, ACallReturnsWhileItsLineWaitsForTheWriterAndEachThreadKeepsItsOrder)
{
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    // A writer that does not come to the lines: were the callers waiting for
    // the disk, they would stand here for good.
    tarnetHoldWriter(true);
    logFromThreads("Order", 8, 3000);
    // All 24000 calls have returned by now, yet nothing is on disk, which shows that the lines
    // were queued and not written by their callers.
    EXPECT_TRUE(readLines(folder.path(), QStringLiteral("Order_")).isEmpty());
    tarnetHoldWriter(false);
    logFromThreads("Order", 8, 3000, 8);
    tarnetFlush();
    const QList<QByteArray> lines = readLines(folder.path(), QStringLiteral("Order_"));
    EXPECT_EQ(48000, lines.size());
    EXPECT_EQ("", checkThreadOrder(lines, 16, 3000));
    tarnetSetLogFolder(std::string());
}

// The text of line `i` of thread `t`: its length steps through sizes around
// a record's rounding, the formatting buffer, and beyond what a thread's
// memory for lines holds at once, so that lines of every size wait side by
// side.
std::string sizedLine(int t, int i)
{
    // The twelve lengths are taken in turn: i = 11 gives 70000 letters and i = 12 starts again at
    // 0, so 120 lines of a thread run through the list ten times.
    static const size_t kLengths[] = {0, 1, 15, 16, 17, 150, 1023, 1024, 1025, 5000, 9000, 70000};
    const size_t length = kLengths[size_t(i) % (sizeof(kLengths) / sizeof(kLengths[0]))];
    const std::string head = "thread " + std::to_string(t) + " line " + std::to_string(i) + " ";
    std::string text(head.size() + length, ' ');
    head.copy(&text[0], head.size());
    // Each letter follows from position, thread and line, so the reader can rebuild the text and
    // spot a shifted or foreign piece. For t = 1 and i = 2 the first letter is number 5, 'f', and
    // the next number 12, 'm'.
    for (size_t k = 0; k < length; ++k)
        text[head.size() + k] = char('a' + (k * 7 + size_t(t) * 3 + size_t(i)) % 26);
    return text;
}

// The string from sizedLine() dies as soon as the tarnetLog() call ends, while its line may wait
// much longer, so the logger must hold its own copy by then.
void logSizedLines(int first, int threads, int count)
{
    std::vector<std::thread> running;
    for (int t = first; t < first + threads; ++t) {
        running.emplace_back([t, count] {
            for (int i = 0; i < count; ++i)
                tarnetLog(TARNET_INFO, "Sized", "%s", sizedLine(t, i).c_str());
        });
    }
    for (std::thread& thread : running)
        thread.join();
}

TEST(TarnetTest, LinesOfEverySizeStayWholeWhileTheirThreadsEndAndOthersLog)
{
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    const int kThreads = 4;
    const int kCount = 120;
    // The first threads end while every line of theirs still waits; the
    // memory they leave must not serve the next threads' lines before the
    // writer has written the lines in it.
    tarnetHoldWriter(true);
    logSizedLines(0, kThreads, kCount);
    logSizedLines(kThreads, kThreads, kCount);
    tarnetHoldWriter(false);
    tarnetFlush();
    const QList<QByteArray> lines = readLines(folder.path(), QStringLiteral("Sized_"));
    // Two rounds of 4 threads with 120 lines each: 960 lines.
    ASSERT_EQ(2 * kThreads * kCount, lines.size());
    std::map<int, int> next;
    int wrong = 0;
    for (const QByteArray& line : lines) {
        // The tag "[Sized] " is 8 characters long, so the message starts at at + 8.
        const int at = line.indexOf("[Sized] ");
        int t = -1;
        int i = -1;
        if (at < 0 || std::sscanf(line.constData() + at + 8, "thread %d line %d", &t, &i) != 2 || t < 0
            || t >= 2 * kThreads) {
            ADD_FAILURE() << "a line out of form: " << line.left(80).toStdString();
            break;
        }
        EXPECT_EQ(next[t], i) << "thread " << t;
        // Set from the number found rather than counted up, so one lost line is reported once and
        // not again for each line after it.
        next[t] = i + 1;
        // Each differing line is counted, but only the first three are reported, which keeps a
        // broad failure readable.
        if (line.mid(at + 8).toStdString() != sizedLine(t, i) && ++wrong <= 3)
            ADD_FAILURE() << "thread " << t << " line " << i << " changed while it waited";
    }
    EXPECT_EQ(0, wrong);
    tarnetSetLogFolder(std::string());
}

// fork() copies only the calling thread: the child inherits the hold and the parent's queued
// lines, but no writer thread. It must get its own lines to disk and leave the inherited ones to
// the parent, or they would appear twice.
TEST(TarnetTest, AChildMadeByForkWritesItsOwnLinesWhileItsParentsWait)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer stops a child that starts a thread after a process with threads forked";
#endif
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    tarnetHoldWriter(true);
    logFromThreads("Fork", 2, 500);
    // The parent's thread is halfway through its memory for lines when it forks.
    tarnetLog(TARNET_INFO, "Fork", "thread 2 line 0");
    const pid_t child = ::fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // Dies rather than hangs should the child wait for a writer it does not have.
        ::alarm(120);
        for (int i = 0; i < 2000; ++i)
            tarnetLog(TARNET_INFO, "ForkChild", "thread 0 line %d", i);
        // The flush has to come before _exit(), which runs no destructors or exit handlers.
        // Leaving that way also keeps the child from deleting the parent's temporary folder and
        // from running the remaining tests.
        tarnetFlush();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Read while the parent's writer is still held, so the child's lines cannot have come through
    // the parent.
    EXPECT_EQ("", checkThreadOrder(readLines(folder.path(), QStringLiteral("ForkChild_")), 1, 2000));
    tarnetHoldWriter(false);
    tarnetFlush();
    const QList<QByteArray> parent = readLines(folder.path(), QStringLiteral("Fork_"));
    // 2 * 500 lines from the threads plus the one logged just before the fork.
    EXPECT_EQ(1001, parent.size());
    EXPECT_EQ("", checkThreadOrder(linesNotEndingWith(parent, "thread 2 line 0"), 2, 500));
    tarnetSetLogFolder(std::string());
}

// Takes calendar values as people write them and shifts them to what tm expects: 2024 becomes 124,
// March becomes 2. mktime() reads them as local time, and -1 lets it work out daylight saving, so
// the expected text holds in any time zone.
void fixedClock(timeval* now, int year, int month, int day, int hour, int minute, int second, int ms)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    now->tv_sec = std::mktime(&local);
    now->tv_usec = ms * 1000;
}

TEST(TarnetTest, ALineAfterMidnightStartsTheNextDaysFile)
{
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    tarnetSetClock([](timeval* now) { fixedClock(now, 2024, 2, 29, 23, 59, 59, 990); });
    tarnetLog(TARNET_INFO, "Roll", "before midnight");
    tarnetLog(TARNET_WARN, "Other", "another module the same day");
    tarnetSetClock([](timeval* now) { fixedClock(now, 2024, 3, 1, 0, 0, 0, 10); });
    tarnetLog(TARNET_ERROR, "Roll", "after midnight");
    // The writer may reach the lines only after this, so the date of a line has to be fixed when
    // it is logged, not when it is written.
    tarnetSetClock(nullptr);
    tarnetFlush();
    EXPECT_EQ(QStringList({QStringLiteral("Other_20240229.log"), QStringLiteral("Roll_20240229.log"),
                           QStringLiteral("Roll_20240301.log")}),
              QDir(folder.path()).entryList(QDir::Files, QDir::Name));
    EXPECT_EQ(QList<QByteArray>{"2024-02-29 23:59:59.990 [INFO] [Roll] before midnight"},
              readLines(folder.path(), QStringLiteral("Roll_20240229")));
    EXPECT_EQ(QList<QByteArray>{"2024-03-01 00:00:00.010 [ERROR] [Roll] after midnight"},
              readLines(folder.path(), QStringLiteral("Roll_20240301")));
    tarnetSetLogFolder(std::string());
}

// In a child process: lines queued behind a held writer, then a crash.
void logThenCrash(const std::string& folder)
{
    OvalindInit();
    OvalindSetDumpFolder((folder + "/dump").c_str());
    tarnetSetLogFolder(folder);
    // With the writer held, lines found in the file later must have been written on the way down.
    tarnetHoldWriter(true);
    logFromThreads("Crash", 4, 2000);
    tarnetLog(TARNET_ERROR, "Crash", "thread 4 line 0");
    std::raise(SIGSEGV);
}

TEST(TarnetTest, TheLinesQueuedBeforeACrashReachTheFile)
{
    // The child that crashes runs this test again from its start: it finds
    // the folder in the environment it inherits.
    const char kFolderVariable[] = "TARNET_CRASH_TEST_FOLDER";
    std::unique_ptr<QTemporaryDir> made;
    QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty()) {
        // Stays null in the child, so only the parent owns the folder and deletes it.
        made = std::make_unique<QTemporaryDir>();
        folder = made->path();
        qputenv(kFolderVariable, QFile::encodeName(folder));
    }
    // This style starts the test program anew for the child instead of only forking, so the child
    // begins without the threads left from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must really die of SIGSEGV: a crash handler that ended the process with an exit
    // code would fail here.
    EXPECT_EXIT(logThenCrash(folder.toStdString()), ::testing::KilledBySignal(SIGSEGV), "");
    // Removed so that a repeated run in this process makes a fresh folder instead of taking itself
    // for the child.
    qunsetenv(kFolderVariable);
    const QList<QByteArray> lines = readLines(folder, QStringLiteral("Crash_"));
    // 4 * 2000 lines plus the marker, which was logged after the threads were joined and so must
    // also be the last line.
    EXPECT_EQ(8001, lines.size());
    EXPECT_EQ("", checkThreadOrder(linesNotEndingWith(lines, "thread 4 line 0"), 4, 2000));
    EXPECT_TRUE(lines.value(lines.size() - 1).endsWith("thread 4 line 0"));
    // The crash report was written too.
    EXPECT_EQ(1, QDir(folder + QStringLiteral("/dump")).entryList({QStringLiteral("*.txt")}, QDir::Files).size());
}

#if !defined(__SANITIZE_THREAD__)

// The C library's condition signals are not safe in a signal handler: they
// take the condition's internal lock, so a handler that lands on a thread
// halfway through signalling the same condition waits for ever on its own
// thread. The test program stands in front of them and counts the calls made
// from the handler below (the thread sanitizer has its own in front of them:
// not in its build).
thread_local bool t_inSignalHandler = false;
// Atomic because the wrappers below run on whichever thread signals a condition. The flag above is
// per thread, so signals sent meanwhile by other threads are not counted.
std::atomic<int> g_conditionsSignalledFromHandler{0};

// RTLD_NEXT looks past this program's own definition to the next one in load order. Two threads
// that both find the cache empty look up and store the same address.
template <typename Function>
Function nextDefinition(std::atomic<Function>& cached, const char* name)
{
    Function found = cached.load();
    if (!found) {
        found = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
        cached.store(found);
    }
    return found;
}

// raise() runs the handler on the calling thread, so the flag marks exactly the calls made there
// during the flush.
void flushFromSignalHandler(int)
{
    t_inSignalHandler = true;
    tarnetFlushForCrash();
    t_inSignalHandler = false;
}

TEST(TarnetTest, ACrashFlushWakesTheWriterWithoutSignallingACondition)
{
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    tarnetHoldWriter(true);
    logFromThreads("CrashWake", 2, 500);
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = flushFromSignalHandler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, ::sigaction(SIGUSR2, &action, &previous));
    // Cleared right before the signal; raise() returns only after the handler has, so the count is
    // final when it is checked.
    g_conditionsSignalledFromHandler.store(0);
    ::raise(SIGUSR2);
    ::sigaction(SIGUSR2, &previous, nullptr);
    EXPECT_EQ(0, g_conditionsSignalledFromHandler.load());
    // The writer was woken all the same: the queued lines are in the file.
    EXPECT_EQ("", checkThreadOrder(readLines(folder.path(), QStringLiteral("CrashWake_")), 2, 500));
    // Released only after the file was checked, so the lines seen there came from the crash flush
    // despite the hold.
    tarnetHoldWriter(false);
    tarnetFlush();
    tarnetSetLogFolder(std::string());
}

#endif

TEST(TarnetTest, FunctionNamesFromPrettyFunction)
{
    // Return type, parameters and a trailing const go, while class and namespace stay. The name
    // therefore cannot be cut at the first blank or comma, as "ns::Tpl<int, char>::run" shows.
    EXPECT_EQ("CHttpClient::LoginPlateAPI",
              tarnetFunctionName("int CHttpClient::LoginPlateAPI(const _LoginParam_&, _LoginInfo_&, bool)"));
    EXPECT_EQ("CPublicData::getInstance", tarnetFunctionName("static CPublicData* CPublicData::getInstance()"));
    EXPECT_EQ("ns::Tpl<int, char>::run", tarnetFunctionName("void ns::Tpl<int, char>::run(std::map<int, int>)"));
    EXPECT_EQ("main", tarnetFunctionName("int main(int, char**)"));
    // Blanks and parentheses inside template arguments belong to the name.
    EXPECT_EQ("Box<std::function<void (int)> >::take",
              tarnetFunctionName("const char* Box<std::function<void (int)> >::take(int) const"));
}

} // namespace

#if !defined(__SANITIZE_THREAD__)

// Stands outside the unnamed namespace, where it would have internal linkage and replace nothing.
// The call is passed on in each case, so threads waiting on conditions still wake.
extern "C" int pthread_cond_signal(pthread_cond_t* condition)
{
    static std::atomic<int (*)(pthread_cond_t*)> next{nullptr};
    if (t_inSignalHandler)
        g_conditionsSignalledFromHandler.fetch_add(1);
    return nextDefinition(next, "pthread_cond_signal")(condition);
}

// Feeds the same counter as pthread_cond_signal(), so a wake-up by broadcast from the handler
// fails the test as well.
extern "C" int pthread_cond_broadcast(pthread_cond_t* condition)
{
    static std::atomic<int (*)(pthread_cond_t*)> next{nullptr};
    if (t_inSignalHandler)
        g_conditionsSignalledFromHandler.fetch_add(1);
    return nextDefinition(next, "pthread_cond_broadcast")(condition);
}

#endif
