#include "LogWriter.h"

#include "CommonHelper.h"
#include "RunEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

enum LogLevel { kDebugLevel, kWarningLevel, kCriticalLevel, kFatalLevel, kLevelCount };

struct LevelFormat
{
    const char *fileName;
    const char *lineFormat;
};

constexpr LevelFormat kLevelFormats[kLevelCount] = {
    {"info.log", " [Debug]\t- %1 \r\n"},
    {"warn.log", " [Warning]\t- %1 \r\n"},
    {"critical.log", " [Critical]\t- %1 \r\n"},
    {"fatal.log", " [Fatal]\t- %1 \r\n"},
};

struct LogState
{
    QFile files[kLevelCount];
    QTextStream streams[kLevelCount];
    std::mutex mutex; // the log lock, a leaf
    std::atomic<std::thread::id> owner{};
    QDateTime openDay;
    bool opened = false;
};

LogState &logState()
{
    // Lives to the very end: messages may arrive while statics are destroyed.
    static LogState *state = new LogState;
    return *state;
}

// Set while this thread runs inside the log code, so that a message raised
// there (by the clock, the file system or Qt itself) does not wait for the
// log lock that this same thread holds.
thread_local bool t_insideLog = false;

class InsideLog
{
public:
    InsideLog() { t_insideLog = true; }
    ~InsideLog() { t_insideLog = false; }
    InsideLog(const InsideLog &) = delete;
    InsideLog &operator=(const InsideLog &) = delete;
};

class LogLock
{
public:
    explicit LogLock(LogState &state) : m_state(state)
    {
        m_state.mutex.lock();
        m_state.owner.store(std::this_thread::get_id());
    }
    ~LogLock()
    {
        m_state.owner.store(std::thread::id());
        m_state.mutex.unlock();
    }
    LogLock(const LogLock &) = delete;
    LogLock &operator=(const LogLock &) = delete;

private:
    LogState &m_state;
};

int levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return kDebugLevel;
    case QtWarningMsg:
        return kWarningLevel;
    case QtCriticalMsg:
        return kCriticalLevel;
    case QtFatalMsg:
        return kFatalLevel;
    default:
        return -1;
    }
}

QString composeLine(int level, const QString &message)
{
    return RunEnvironment::Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"))
           + QString::fromLatin1(kLevelFormats[level].lineFormat).arg(message, 0, QLatin1Char(' '));
}

void writeLine(LogState &state, int level, const QString &line)
{
    QTextStream &stream = state.streams[level];
    stream << line << '\n';
    stream.flush();
}

// Steps of InitLog with the log lock held.
bool openLogLocked(LogState &state)
{
    const QDateTime now = RunEnvironment::Now();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    if (state.opened && state.openDay.toString(QStringLiteral("yyyyMMdd")) == today)
        return true;

    const QString dayFolder = CommonHelper::JoinPath(RunEnvironment::ProgramFolder(),
                                                     QDir::toNativeSeparators(QStringLiteral("Log/")) + today);
    if (!QDir(dayFolder).exists() && !QDir().mkpath(dayFolder))
        return false;
    if (!QDir(dayFolder).exists())
        return false;

    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    for (int level = 0; level < kLevelCount; ++level) {
        QFile &file = state.files[level];
        state.streams[level].setDevice(nullptr);
        if (file.isOpen())
            file.close();
        file.setFileName(CommonHelper::JoinPath(dayFolder, QString::fromLatin1(kLevelFormats[level].fileName)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        state.streams[level].setDevice(&file);
        // The local code page, which is UTF-8 here whatever the locale says.
        state.streams[level].setCodec(utf8);
    }
    if (!state.opened)
        qInstallMessageHandler(LogMessageHandler);
    state.openDay = now;
    state.opened = true;
    return true;
}

// A fatal message raised inside the log code: write it without waiting for
// the lock when this thread holds it, then end the process.
[[noreturn]] void writeNestedFatal(LogState &state, const QString &message)
{
    const QString line = composeLine(kFatalLevel, message);
    const bool ownLock = state.owner.load() == std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(state.mutex, std::defer_lock);
    if (!ownLock)
        lock.lock();
    QFile &file = state.files[kFatalLevel];
    if (file.isOpen()) {
        file.write((line + QLatin1Char('\n')).toUtf8());
        file.flush();
    } else {
        std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
    std::abort();
}

} // namespace

bool InitLog()
{
    if (t_insideLog)
        return false; // the caller is the log code itself, which holds the lock
    InsideLog inside;
    LogState &state = logState();
    LogLock lock(state);
    return openLogLocked(state);
}

void LogMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(context);
    LogState &state = logState();
    const int level = levelOf(type);
    if (t_insideLog) {
        if (level == kFatalLevel)
            writeNestedFatal(state, message);
        return;
    }
    {
        InsideLog inside;
        {
            LogLock lock(state);
            openLogLocked(state);
        }
        if (level < 0)
            return;
        const QString line = composeLine(level, message);
        LogLock lock(state);
        writeLine(state, level, line);
    }
    if (level == kFatalLevel)
        std::abort();
}
