// The new-version prompt in its two forms, the hand-over to the updater
// (which ends the client only when the updater really started), the about
// box's check and the help launcher.
#include "start_fixture.h"

#include "QtWait.h"

#include "CModalTipDialog.h"
#include "CShadowWidget.h"
#include "hub/AIHelpDlg.h"
#include "shell/CHomePage.h"
#include "shell/CSingleInstance.h"
#include "shell/CUpdateVerTips.h"
#include "shell/VersionInfoPopWidget.h"
#include "eds/CEDSIntroductionDlg.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace starttest {
namespace {

ClientVerInfo versionRecord(int kind)
{
    ClientVerInfo info;
    info.version = "V1.3.0001";
    info.updateTime = "2026-12-01";
    info.updateType = kind;
    info.updateInfoList = {"修复问题", "新增<功能>"};
    return info;
}

class StartUpdate : public StartFixture
{
protected:
    // A stand-in for the updater that notes that it ran.
    void installStubUpdater(const QString &toolPath)
    {
        const QString file = path(toolPath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile script(file);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho ran > updater-ran\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        setUserValue("updateToolPath", toolPath.toStdString());
    }

    CUpdateVerTips *showPrompt(int kind)
    {
        m_startup->loginPage()->showUpdatePrompt(versionRecord(kind));
        return m_startup->loginPage()->updatePrompt();
    }
};

class StartUpdatePrompt : public StartUpdate, public ::testing::WithParamInterface<int>
{
};

TEST_P(StartUpdatePrompt, PromptShowsTheButtonsOfItsKind)
{
    // The prompt shows its forced form for kind 2 only; the login page treats
    // every kind but 1 as forced, so closing such a prompt ends the client.
    const int kind = GetParam();
    const bool forcedForm = kind == 2;
    const bool forced = kind != 1;
    startClient({QStringLiteral("1")});
    CUpdateVerTips *prompt = showPrompt(kind);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(Qt::ApplicationModal, prompt->windowModality());
    EXPECT_EQ(QStringLiteral("版本更新"), prompt->windowTitle());
    EXPECT_EQ(QSize(664, 804), prompt->size());
    EXPECT_EQ(QStringLiteral("发现新版本（V1.3.0001）"),
              prompt->findChild<QLabel *>(QStringLiteral("NewVersionLabel"))->text());
    EXPECT_EQ(QStringLiteral("更新时间：2026-12-01"), prompt->findChild<QLabel *>(QStringLiteral("UpdateTimeLabel"))->text());
    const QString notes = prompt->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("更新内容：")));
    EXPECT_TRUE(notes.contains(QStringLiteral("1.修复问题")));
    EXPECT_TRUE(notes.contains(QStringLiteral("2.新增<功能>")));
    EXPECT_EQ(QStringLiteral("下载并更新"), prompt->updateButton()->text());
    EXPECT_EQ(QStringLiteral("下次再说，暂不升级"), prompt->cancelButton()->text());
    EXPECT_EQ(!forcedForm, prompt->findChild<QWidget *>(QStringLiteral("CancelUpdateWidget"))->isVisible());
    EXPECT_EQ(forcedForm, prompt->findChild<QWidget *>(QStringLiteral("tipsWidget"))->isVisible());

    QTest::mouseClick(prompt->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(prompt->isVisible());
    // Closing a forced prompt ends the client: the login window closes.
    EXPECT_EQ(!forced, m_startup->loginPage()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartUpdatePrompt, ::testing::Values(1, 2, 3));

TEST_F(StartUpdate, PuttingOffAnOptionalUpdateReturnsToTheLoginPage)
{
    startClient({QStringLiteral("1")});
    CUpdateVerTips *prompt = showPrompt(1);
    QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(m_startup->loginPage()->isVisible());
    EXPECT_TRUE(loginChild<QPushButton>("login_qpb")->isEnabled());
}

TEST_F(StartUpdate, EmptyNotesGiveOnlyTheHeading)
{
    const QString html = CUpdateVerTips::notesHtml({});
    QTextEdit edit;
    edit.setHtml(html);
    EXPECT_EQ(QStringLiteral("更新内容："), edit.toPlainText().trimmed());
}

TEST_F(StartUpdate, UpdateStartsTheUpdaterFreesTheLockAndEndsTheClient)
{
    installStubUpdater(QStringLiteral("ClientUpdate/TalveroUpdate"));
    // A display and runtime folder of the test's own, away from any real client.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ScopedEnv display("DISPLAY", ":talvero-update-test");
    ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    CSingleInstance instance;
    ASSERT_EQ(CSingleInstance::Result::Primary, instance.acquire(200));
    startClient({QStringLiteral("1")}, &instance);
    QSignalSpy quit(m_startup.get(), &CClientStartup::quitRequested);
    CUpdateVerTips *prompt = showPrompt(2);
    QTest::mouseClick(prompt->updateButton(), Qt::LeftButton);
    ASSERT_EQ(1, quit.count());
    EXPECT_EQ(0, quit.first().first().toInt());
    EXPECT_FALSE(instance.isPrimary());
    TALVERO_WAIT_TRUE(QFileInfo::exists(path(QStringLiteral("updater-ran"))), 5000);
    EXPECT_FALSE(loginChild<Lumafold::CModalTipDialog>("updateFailureDialog"));
    // The updater's restart of the client will find the lock free.
    CSingleInstance restart;
    EXPECT_EQ(CSingleInstance::Result::Primary, restart.acquire(200));
}

TEST_F(StartUpdate, AnUpdaterThatCannotStartLeavesTheClientRunningAndSaysSo)
{
    struct Row
    {
        const char *toolPath;
        bool install;
    };
    // Missing, outside the program folder, and present but not executable.
    const Row rows[] = {{"ClientUpdate/TalveroUpdate", false},
                        {"../TalveroUpdate", false},
                        {"", false},
                        {"ClientUpdateA/TalveroUpdate", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.toolPath);
        setUserValue("updateToolPath", row.toolPath);
        if (row.install) {
            installStubUpdater(QString::fromUtf8(row.toolPath));
            QFile::setPermissions(path(QString::fromUtf8(row.toolPath)), QFile::ReadOwner | QFile::WriteOwner);
        }
        startClient({QStringLiteral("1")});
        QSignalSpy quit(m_startup.get(), &CClientStartup::quitRequested);
        CUpdateVerTips *prompt = showPrompt(1);
        QTest::mouseClick(prompt->updateButton(), Qt::LeftButton);
        EXPECT_EQ(0, quit.count());
        auto *failure = prompt->findChild<Lumafold::CModalTipDialog *>(QStringLiteral("updateFailureDialog"));
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->isVisible());
        EXPECT_EQ(QStringLiteral("升级失败"), failure->windowTitle());
        EXPECT_TRUE(m_startup->loginPage()->isVisible());
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("updater-ran"))));
        EXPECT_TRUE(m_log->contains("shell命令执行失败"));
        m_startup.reset();
    }
}

TEST_F(StartUpdate, StartUpCheckShowsTheForcedPromptForAnOldClient)
{
    // The fake lists V1.3.0001 as latest; the client says V1.0.0, not listed.
    startClient({});
    TALVERO_WAIT_TRUE(m_startup->loginPage()->updatePrompt(), 10000);
    CUpdateVerTips *prompt = m_startup->loginPage()->updatePrompt();
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(prompt->findChild<QWidget *>(QStringLiteral("tipsWidget"))->isVisible());
    EXPECT_EQ(QStringLiteral("登录"), loginChild<QPushButton>("login_qpb")->text());
    EXPECT_TRUE(loginChild<QPushButton>("login_qpb")->isEnabled());
}

TEST_F(StartUpdate, AFailedStartUpCheckLeavesOnlyALogLine)
{
    m_fake.script("/client/auto/update/version/query", FakeReply::envelope("500", "busy"), 3);
    startClient({});
    TALVERO_WAIT_TRUE(m_log->contains("获取客户端版本信息失败"), 10000);
    EXPECT_FALSE(m_startup->loginPage()->updatePrompt());
    TALVERO_WAIT_EQ(loginChild<QPushButton>("login_qpb")->text(), QStringLiteral("登录"), 5000);
}

TEST_F(StartUpdate, AboutBoxShowsTheVersionAndHandsANewerOneOn)
{
    startClient({QStringLiteral("1")});
    {
        VersionInfoPopWidget about(m_startup->homePage());
        EXPECT_EQ(QSize(640, 444), about.size());
        auto *check = about.findChild<QPushButton *>(QStringLiteral("CheckUpDateBtn"));
        EXPECT_EQ(QStringLiteral("版本 V1.0.0"), about.findChild<QLabel *>(QStringLiteral("versionLabel"))->text());
        EXPECT_EQ(QStringLiteral("检查更新"), check->text());
        QSignalSpy newer(&about, &VersionInfoPopWidget::showUpdateVerTips);
        QTest::mouseClick(check, Qt::LeftButton);
        ASSERT_EQ(1, newer.count());
        EXPECT_EQ(QDialog::Accepted, about.result());
    }
    {
        m_fake.script("/client/auto/update/version/query", FakeReply::envelope("500", "busy"), 3);
        VersionInfoPopWidget about(m_startup->homePage());
        auto *check = about.findChild<QPushButton *>(QStringLiteral("CheckUpDateBtn"));
        QSignalSpy newer(&about, &VersionInfoPopWidget::showUpdateVerTips);
        QTest::mouseClick(check, Qt::LeftButton);
        // A check that failed is told as a failure, not as an up-to-date
        // client, and the button stays for another try.
        EXPECT_EQ(QStringLiteral("检查失败，请重试"), check->text());
        EXPECT_TRUE(check->isEnabled());
        EXPECT_TRUE(m_log->contains("获取客户端版本信息失败"));
        EXPECT_EQ(0, newer.count());
        m_fake.clearScripts();
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(1, newer.count());
        EXPECT_EQ(QDialog::Accepted, about.result());
    }
}

// The client's frameless dialogs draw their own title row: the window
// manager adds no title bar of its own, after showing as before.
TEST(FramelessDialogs, KeepTheFramelessHint)
{
    clienttest::ScopedClientState state;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    VersionInfoPopWidget about(&owner);
    CEDSIntroductionDlg introduction(&owner);
    for (QDialog *dialog : {static_cast<QDialog *>(&about), static_cast<QDialog *>(&introduction)}) {
        const std::string name = dialog->metaObject()->className();
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) << name;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << name;
        ASSERT_NE(nullptr, dialog->windowHandle()) << name;
        EXPECT_TRUE(dialog->windowHandle()->flags().testFlag(Qt::FramelessWindowHint)) << name;
        dialog->hide();
    }
}

// Qt's own placement moves a dialog up and left by a window frame it guesses;
// the frameless about box has none and opens centred on its owner.
TEST(FramelessDialogs, TheAboutBoxOpensCentredOnItsOwner)
{
    clienttest::ScopedClientState state;
    // Within the test platform's 800 x 600 screen, which the box keeps to.
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(50, 40, 700, 520);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    VersionInfoPopWidget about(&owner);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(owner.geometry().center(), about.geometry().center());
}

// Without a compositing manager a translucent pixel shows black: the about
// box then draws square corners in its own colour; with one, round corners.
TEST(FramelessDialogs, TheAboutBoxDrawsNoCornerThatWouldShowBlack)
{
    clienttest::ScopedClientState state;
    struct Row {
        bool blends;
        bool cornerOpaque;
    };
    for (const Row row : {Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(row.blends);
        Lumafold::CShadowWidget::setWindowSystemBlends(row.blends);
        VersionInfoPopWidget about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        EXPECT_EQ(row.blends, about.testAttribute(Qt::WA_TranslucentBackground));
        QImage drawn(about.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        about.render(&drawn);
        EXPECT_EQ(row.cornerOpaque ? 255 : 0, qAlpha(drawn.pixel(0, 0)));
        if (row.cornerOpaque) {  // and an edge of its own, as it has no shadow
            EXPECT_EQ(QColor(0xC4, 0xC8, 0xD6), drawn.pixelColor(about.width() / 2, 0));
        }
        EXPECT_EQ(row.cornerOpaque ? 255 : 0, qAlpha(drawn.pixel(about.width() - 1, about.height() - 1)));
        EXPECT_EQ(255, qAlpha(drawn.pixel(about.width() / 2, about.height() / 2)));
    }
    // The test platform composes windows.
    Lumafold::CShadowWidget::setWindowSystemBlends(true);
}

// The about box speaks Chinese; only the product's name is in Latin letters.
TEST(FramelessDialogs, TheAboutBoxCarriesNoEnglishSentence)
{
    clienttest::ScopedClientState state;
    VersionInfoPopWidget about;
    const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        QString text = label->text();
        text.remove(QStringLiteral("Quillmoor"));
        EXPECT_FALSE(word.match(text).hasMatch()) << label->text().toStdString();
    }
}

TEST_F(StartUpdate, HelpOpensTheChapterPageOfTheTopic)
{
    ScopedUrlRecorder urls;
    startClient({QStringLiteral("1")});
    AIHelpDlg::instance()->showHelpUI(-1);
    AIHelpDlg::instance()->showHelpUI(10);
    EXPECT_TRUE(urls.urls().isEmpty());
    AIHelpDlg::instance()->showHelpUI(9);
    AIHelpDlg::instance()->showHelpUI(4);
    ASSERT_EQ(2, urls.urls().size());
    EXPECT_EQ(QUrl::fromLocalFile(QDir::currentPath() + QStringLiteral("/doc/用户手册/图像比对模型/图像比对模型.html")),
              urls.urls().at(0));
    EXPECT_TRUE(urls.urls().at(1).toLocalFile().endsWith(QStringLiteral("/doc/用户手册/常见问题/常见问题.html")));
    // Every chapter ships with the program.
    for (int topic = 0; topic < AIHelpDlg::kTopicCount; ++topic) {
        const QString page = QStringLiteral(TALVERO_BIN_DIR "/doc/用户手册/%1/%1.html").arg(AIHelpDlg::chapterName(topic));
        EXPECT_TRUE(QFileInfo::exists(page)) << page.toStdString();
    }
}

} // namespace
} // namespace starttest

namespace starttest {
namespace {

TEST_F(StartUpdate, TheLoginButtonWaitsWhileTheVersionIsChecked)
{
    m_fake.delay("/client/auto/update/version/query", 800);
    startClient({});
    auto *login = loginChild<QPushButton>("login_qpb");
    // Looked at, and clicked, while the check waits for the platform.
    QString textDuring;
    bool enabledDuring = true;
    QTimer::singleShot(300, login, [&]() {
        textDuring = login->text();
        enabledDuring = login->isEnabled();
        QTest::mouseClick(login, Qt::LeftButton);
    });
    TALVERO_WAIT_TRUE(!textDuring.isEmpty(), 10000);
    TALVERO_WAIT_EQ(login->text(), QStringLiteral("登录"), 10000);
    EXPECT_EQ(QStringLiteral("检查版本更新。。。"), textDuring);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_EQ(0, m_fake.countTo("/user/login/web/challengeCode"));
}

} // namespace
} // namespace starttest
