// One running copy per program: the program name keeps the client's and the
// annotation tool's locks apart, a second copy of one program hands over.
#include "SingleInstanceLock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SingleInstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

    QTemporaryDir m_runtime;
    QByteArray m_previous;
};

TEST_F(SingleInstanceLockTest, ProgramsHoldTheirOwnLocksAndASecondCopyHandsOver)
{
    EXPECT_TRUE(SingleInstanceLock::keyFor(QStringLiteral("Marquell")).startsWith(QStringLiteral("Marquell-")));
    EXPECT_NE(SingleInstanceLock::keyFor(QStringLiteral("Marquell")), SingleInstanceLock::keyFor(QStringLiteral("TalveroCS")));
    EXPECT_TRUE(SingleInstanceLock::lockFilePathFor(QStringLiteral("Marquell")).startsWith(m_runtime.path() + QLatin1Char('/')));

    SingleInstanceLock tool(QStringLiteral("Marquell"));
    ASSERT_EQ(SingleInstanceLock::Result::Primary, tool.acquire(500));
    SingleInstanceLock client(QStringLiteral("TalveroCS"));
    EXPECT_EQ(SingleInstanceLock::Result::Primary, client.acquire(500));

    QSignalSpy activations(&tool, &SingleInstanceLock::activateRequested);
    SingleInstanceLock second(QStringLiteral("Marquell"));
    EXPECT_EQ(SingleInstanceLock::Result::HandedOver, second.acquire(1000));
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(activations.wait(2000) || activations.count() == 1);
    EXPECT_EQ(1, activations.count());

    // Once the first copy lets go, the next start holds the lock.
    tool.release();
    SingleInstanceLock third(QStringLiteral("Marquell"));
    EXPECT_EQ(SingleInstanceLock::Result::Primary, third.acquire(500));
    EXPECT_TRUE(third.errorString().isEmpty());
}

} // namespace
