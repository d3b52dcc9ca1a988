// One client per user and display, checked with real processes: a second
// start hands over and ends at once, and a killed client leaves no lock
// behind. The tests run under a display name of their own and a temporary
// runtime folder, so a client running on the machine is never touched.
#include "start_fixture.h"

#include "QtWait.h"

#include "shell/CHomePage.h"
#include "shell/CSingleInstance.h"

#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

namespace starttest {
namespace {

class StartInstance : public StartFixture
{
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        const QByteArray display = ":talvero-test-" + QByteArray::number(::getpid());
        m_display.reset(new ScopedEnv("DISPLAY", display));
        m_wayland.reset(new ScopedEnv("WAYLAND_DISPLAY", QByteArray()));
        m_runtimeEnv.reset(new ScopedEnv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit()));
        // A copy of the program in a folder of its own: the program makes its
        // folder the working folder, and a run must write only below the test's.
        ASSERT_TRUE(QDir().mkpath(m_runtime.filePath(QStringLiteral("app"))));
        m_program = m_runtime.filePath(QStringLiteral("app/TalveroCS"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_BIN_DIR "/TalveroCS"), m_program));
    }

    void TearDown() override
    {
        for (QProcess *process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        qDeleteAll(m_processes);
        m_processes.clear();
        m_runtimeEnv.reset();
        m_wayland.reset();
        m_display.reset();
        StartFixture::TearDown();
    }

    QProcess *launch(const QStringList &arguments)
    {
        auto *process = new QProcess;
        m_processes.append(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(TALVERO_BIN_DIR));
        env.insert(QStringLiteral("TALVERO_LOG_DIR"), m_runtime.filePath(QStringLiteral("app/log")));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(m_program, arguments);
        return process;
    }

    // True once a client listens on the key of this test's display.
    static bool clientListens()
    {
        QLocalSocket socket;
        socket.connectToServer(CSingleInstance::key());
        const bool connected = socket.waitForConnected(200);
        socket.abort();
        return connected;
    }

    QTemporaryDir m_runtime;
    QString m_program;
    QList<QProcess *> m_processes;
    std::unique_ptr<ScopedEnv> m_display;
    std::unique_ptr<ScopedEnv> m_wayland;
    std::unique_ptr<ScopedEnv> m_runtimeEnv;
};

TEST_F(StartInstance, KeyFollowsUserAndDisplay)
{
    const QString key = CSingleInstance::key();
    EXPECT_TRUE(key.startsWith(QStringLiteral("TalveroCS-%1-").arg(::getuid()))) << key.toStdString();
    EXPECT_FALSE(key.contains(QLatin1Char(':')));
    EXPECT_TRUE(CSingleInstance::lockFilePath().startsWith(m_runtime.path() + QLatin1Char('/')));
    ScopedEnv other("DISPLAY", ":other");
    EXPECT_NE(key, CSingleInstance::key());
}

TEST_F(StartInstance, SecondStartHandsOverPromptlyAndTheLoginPageComesBack)
{
    CSingleInstance instance;
    ASSERT_EQ(CSingleInstance::Result::Primary, instance.acquire());
    startClient({QStringLiteral("1")}, &instance);
    QObject::connect(&instance, &CSingleInstance::activateRequested, m_startup.get(), &CClientStartup::activate);
    CLoginPage *page = m_startup->loginPage();
    page->showMinimized();
    ASSERT_TRUE(page->windowState() & Qt::WindowMinimized);

    QSignalSpy activations(&instance, &CSingleInstance::activateRequested);
    QProcess *second = launch({});
    ASSERT_TRUE(second->waitForStarted(5000));
    TALVERO_WAIT_TRUE(second->state() == QProcess::NotRunning, 5000);
    // The exit code and the untouched folder below tell a hand-over from a
    // second start that starts a client of its own.
    EXPECT_EQ(QProcess::NormalExit, second->exitStatus());
    EXPECT_EQ(0, second->exitCode());
    TALVERO_WAIT_EQ(activations.count(), 1, 2000);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->windowState() & Qt::WindowMinimized);
    // The second start left nothing in its folder: it never took it as its own.
    EXPECT_FALSE(QFileInfo::exists(m_runtime.filePath(QStringLiteral("app/local"))));
    EXPECT_FALSE(QFileInfo::exists(m_runtime.filePath(QStringLiteral("app/dump"))));
}

TEST_F(StartInstance, AfterTheLoginTheHomeWindowComesBack)
{
    CSingleInstance instance;
    ASSERT_EQ(CSingleInstance::Result::Primary, instance.acquire());
    startClient({QStringLiteral("1")}, &instance);
    QObject::connect(&instance, &CSingleInstance::activateRequested, m_startup.get(), &CClientStartup::activate);
    // Before the first login the hidden home window is never shown.
    m_startup->loginPage()->hide();
    m_startup->activate();
    EXPECT_FALSE(m_startup->homePage()->isVisible());

    m_startup->loginPage()->show();
    loginChild<QLineEdit>("user_qle")->setText(QStringLiteral("tester"));
    loginChild<QLineEdit>("psw_qle")->setText(QStringLiteral("Passw0rd"));
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    CHomePage *home = m_startup->homePage();
    TALVERO_WAIT_TRUE(home->isVisible(), 10000);
    home->hide();  // as the tray would keep it

    QProcess *second = launch({});
    TALVERO_WAIT_TRUE(second->state() == QProcess::NotRunning, 5000);
    EXPECT_EQ(0, second->exitCode());
    TALVERO_WAIT_TRUE(home->isVisible(), 2000);
    EXPECT_FALSE(m_startup->loginPage()->isVisible());
}

TEST_F(StartInstance, KilledClientLeavesNoLockBehind)
{
    QProcess *first = launch({QStringLiteral("1")});
    ASSERT_TRUE(first->waitForStarted(5000));
    TALVERO_WAIT_TRUE(clientListens(), 10000);

    // While it runs, a start here hands over to it.
    CSingleInstance probe;
    EXPECT_EQ(CSingleInstance::Result::HandedOver, probe.acquire(1000));
    EXPECT_FALSE(probe.isPrimary());

    first->kill();  // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(first->waitForFinished(5000));

    // A new start of the program takes over: it keeps running and listens.
    QProcess *next = launch({QStringLiteral("1")});
    ASSERT_TRUE(next->waitForStarted(5000));
    TALVERO_WAIT_TRUE(clientListens(), 10000);
    EXPECT_EQ(QProcess::Running, next->state());
    next->kill();
    ASSERT_TRUE(next->waitForFinished(10000));

    // And so does a guard in this process once that client has ended.
    CSingleInstance guard;
    EXPECT_EQ(CSingleInstance::Result::Primary, guard.acquire(1000));
    EXPECT_TRUE(clientListens());
    guard.release();
    EXPECT_FALSE(clientListens());
}

} // namespace
} // namespace starttest
