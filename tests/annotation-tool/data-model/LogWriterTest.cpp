// The tool's log files: one per message type in a folder per day below the
// program folder.

#include "LogWriter.h"

#include "ScopedRunEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder and a clock that the test moves; the log opened there,
// and the previous message handler back at the end. Each test uses a day of
// its own, so the log moves to its folder even when an earlier test of the
// same process opened it elsewhere.
class LogWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_environment = std::make_unique<ScopedRunEnvironment>(m_dir.path(), [this] { return clockNow(); });
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        m_environment.reset();
    }

    void openLogAt(const QDateTime &when)
    {
        setNow(when);
        ASSERT_TRUE(InitLog());
        m_previousHandler = qInstallMessageHandler(LogMessageHandler);
    }
    void setNow(const QDateTime &when) { m_nowMs = when.toMSecsSinceEpoch(); }
    QDateTime clockNow()
    {
        if (m_warnFromClock.exchange(false))
            qWarning("raised by the clock");
        if (m_fatalFromClock.exchange(false))
            qFatal("fatal raised by the clock");
        return QDateTime::fromMSecsSinceEpoch(m_nowMs);
    }
    QString logFile(const char *day, const char *name) const
    {
        return m_dir.path() + QStringLiteral("/Log/") + QLatin1String(day) + QLatin1Char('/') + QLatin1String(name);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ScopedRunEnvironment> m_environment;
    QtMessageHandler m_previousHandler = nullptr;
    std::atomic<qint64> m_nowMs{0};
    std::atomic<bool> m_warnFromClock{false};
    std::atomic<bool> m_fatalFromClock{false};
};

QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}


TEST_F(LogWriter, EachMessageTypeLandsInItsOwnFile)
{
    openLogAt(at(2031, 3, 5, 10, 4, 9, 7));
    qDebug("a debug line");
    qWarning("a warning with %%1 inside");
    qCritical("a critical line");
    qInfo("an info line, which has no file");

    EXPECT_EQ(QByteArray("2031-03-05 10:04:09:007 [Debug]\t- a debug line \r\n\n"), fileBytes(logFile("20310305", "info.log")));
    EXPECT_EQ(QByteArray("2031-03-05 10:04:09:007 [Warning]\t- a warning with %1 inside \r\n\n"),
              fileBytes(logFile("20310305", "warn.log")));
    EXPECT_EQ(QByteArray("2031-03-05 10:04:09:007 [Critical]\t- a critical line \r\n\n"),
              fileBytes(logFile("20310305", "critical.log")));
    EXPECT_TRUE(QFile::exists(logFile("20310305", "fatal.log")));
    EXPECT_TRUE(fileBytes(logFile("20310305", "fatal.log")).isEmpty());
}

TEST_F(LogWriter, TheFirstMessageAfterMidnightOpensANewDayFolder)
{
    openLogAt(at(2031, 4, 30, 23, 59, 59, 900));
    qWarning("late");
    EXPECT_FALSE(QDir(m_dir.path() + QStringLiteral("/Log/20310501")).exists());
    setNow(at(2031, 5, 1, 0, 0, 0, 100));
    qWarning("early");
    EXPECT_EQ(QByteArray("2031-04-30 23:59:59:900 [Warning]\t- late \r\n\n"), fileBytes(logFile("20310430", "warn.log")));
    EXPECT_EQ(QByteArray("2031-05-01 00:00:00:100 [Warning]\t- early \r\n\n"), fileBytes(logFile("20310501", "warn.log")));
}

// A message raised while the log lock is held (here by the clock, while the
// log checks the day) reaches the handler on the same thread: it is dropped
// instead of waiting forever for the lock.
TEST_F(LogWriter, AMessageRaisedWhileTheLogIsHeldIsDroppedNotDeadlocked)
{
    openLogAt(at(2031, 6, 7, 8, 0, 0, 0));
    m_warnFromClock = true;
    EXPECT_TRUE(InitLog());
    EXPECT_FALSE(m_warnFromClock);
    qDebug("after");
    EXPECT_TRUE(fileBytes(logFile("20310607", "info.log")).contains("after"));
    EXPECT_TRUE(fileBytes(logFile("20310607", "warn.log")).isEmpty());
}

TEST_F(LogWriter, AFatalMessageIsFlushedThenTheProcessAborts)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(
        {
            openLogAt(at(2031, 7, 8, 9, 0, 0, 0));
            qFatal("the end");
        },
        "");
    EXPECT_EQ(QByteArray("2031-07-08 09:00:00:000 [Fatal]\t- the end \r\n\n"), fileBytes(logFile("20310708", "fatal.log")));
}

TEST_F(LogWriter, AFatalMessageRaisedWhileTheLogIsHeldIsStillWritten)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(
        {
            openLogAt(at(2031, 8, 9, 10, 0, 0, 0));
            m_fatalFromClock = true;
            InitLog();
        },
        "");
    EXPECT_EQ(QByteArray("2031-08-09 10:00:00:000 [Fatal]\t- fatal raised by the clock \r\n\n"),
              fileBytes(logFile("20310809", "fatal.log")));
}

} // namespace
