// The updater window: its progress texts per state, the failure page and
// its buttons, the publishing page's version-file box, the comparison page's
// checks, and dragging.
#include "CUpdateThread.h"
#include "QtWait.h"
#include "TalveroUpdate.h"
#include "TalveroUpdateForm.h"
#include "UpdaterTree.h"
#include "VelmoraUpdate.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class UpdaterWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { m_tree.start(false); }
    // A run that succeeded ends the application's loop (the restart of the
    // client); outside that loop the request stays and would end every later
    // case's modal dialog at once. The application's own loop clears it as it
    // ends.
    void TearDown() override
    {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    std::unique_ptr<TalveroUpdate> makeWindow(int mode)
    {
        std::unique_ptr<TalveroUpdate> window(new TalveroUpdate(mode));
        [&] { TALVERO_WAIT_TRUE(!window->isConnecting(), 20000); }();
        return window;
    }

    UpdaterTree m_tree;
};

struct ProgressRow
{
    int state;
    int done;
    int total;
    const char* name;
    const char* tips;
    const char* percent;
    int barMaximum;  // -1: left as it was
    int barValue;
};

TEST_F(UpdaterWindowTest, ShowsTheTextOfEachState)
{
    std::unique_ptr<TalveroUpdate> window = makeWindow(TalveroUpdate::UpdateMode);
    TalveroUpdateForm* ui = window->form();
    EXPECT_FALSE(CUpdateConfig::getInstance()->getToken().isEmpty());
    const ProgressRow rows[] = {
        {0, 0, 0, "", "链接中，请稍候...", "", 0, -1},
        {2, 3, 8, "a.dll", "下载文件：a.dll", "37%", 8, 3},
        {3, 5, 0, "b.dll", "升级中，请稍候...", "0%", -1, -1},
        {1, -1, -1, "", "检查更新中，请稍候...", "", 0, -1},
        {7, 0, 0, "", "未知进程", "", 0, -1},
        {-1, 0, 0, "", "未知进程", "", 0, -1},
    };
    for (const ProgressRow& row : rows) {
        const int maximumBefore = ui->progressBar->maximum();
        const int valueBefore = ui->progressBar->value();
        window->onUpdateProgress(static_cast<update_result>(row.state), row.done, row.total,
                                 QString::fromUtf8(row.name));
        EXPECT_EQ(QString::fromUtf8(row.tips), ui->labelTips->text()) << row.state;
        EXPECT_EQ(QString::fromUtf8(row.percent), ui->labelpercentTips->text()) << row.state;
        EXPECT_EQ(row.barMaximum < 0 ? maximumBefore : row.barMaximum, ui->progressBar->maximum()) << row.state;
        EXPECT_EQ(row.barMaximum < 0 ? valueBefore : row.barValue, ui->progressBar->value()) << row.state;
        EXPECT_EQ(0, window->currentPage());
    }
    window->onUpdateProgress(UPDATE_FAILED);
    EXPECT_EQ(QString(), ui->labelTips->text());
    EXPECT_EQ(1, window->currentPage());
    EXPECT_EQ(ui->FailPage, ui->stackedWidget->currentWidget());
    EXPECT_EQ(QStringLiteral("更新失败"), ui->lbUpdateFailed->text());
    EXPECT_EQ(QStringLiteral("重新更新"), ui->btnTry->text());
    EXPECT_EQ(QStringLiteral("官网下载"), ui->btnSkip->text());
}

TEST_F(UpdaterWindowTest, AFailedRunShowsTheFailurePageAndRetryStartsANewRun)
{
    m_tree.fake.script("/client/auto/update/version/file", FakeReply::envelope("500"), 1);
    std::unique_ptr<TalveroUpdate> window = makeWindow(TalveroUpdate::UpdateMode);
    window->platformClient()->updateThread()->setStartDelayMs(0);
    window->show();
    window->startUpdate();
    TALVERO_WAIT_EQ(window->currentPage(), 1, 20000);
    EXPECT_EQ(1, m_tree.fake.countTo("/client/auto/update/version/file"));

    // The retry runs again; with nothing newer listed the run succeeds and
    // the window restarts the client (absent here) and ends the loop.
    QTest::mouseClick(window->form()->btnTry, Qt::LeftButton);
    TALVERO_WAIT_EQ(m_tree.fake.countTo("/client/auto/update/version/file"), 2, 20000);
    TALVERO_WAIT_EQ(window->form()->labelTips->text(), QStringLiteral("更新成功"), 20000);
    EXPECT_EQ(1, m_tree.fake.countTo("/user/logOut"));
}

TEST_F(UpdaterWindowTest, TheComparisonPageAsksForEachFolderFirst)
{
    std::unique_ptr<TalveroUpdate> window = makeWindow(TalveroUpdate::CompareMode);
    EXPECT_EQ(3, window->currentPage());
    window->show();
    TalveroUpdateForm* ui = window->form();
    ui->lineEdit_2->setText(m_tree.folder.path());
    ui->lineEdit_3->setText(m_tree.folder.path() + "/out");
    QTest::mouseClick(ui->versionCompare, Qt::LeftButton);
    QMessageBox* box = window->findChild<QMessageBox*>();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(QStringLiteral("请选择旧版本路径"), box->text());
    EXPECT_TRUE(ui->OriginalVersionFilePathChoose->isEnabled());
    box->close();
}

// The box after posting a version file names the outcome in its title too,
// for a refusal as for a success.
TEST_F(UpdaterWindowTest, TheVersionFileBoxIsTitledWithTheOutcome)
{
    struct Row
    {
        const char* code;
        const char* title;
        const char* text;
        QMessageBox::Icon icon;
    };
    const Row rows[] = {
        {"500", "失败", "上传客户端版本信息失败", QMessageBox::Warning},
        {"200", "上传成功", "上传客户端版本信息成功", QMessageBox::Information},
    };
    const QString versionFile = m_tree.folder.path() + QStringLiteral("/version.json");
    UpdaterTree::write(versionFile, QByteArray("{\"ClientVersion\":\"V1.6.5\"}"));
    for (const Row& row : rows) {
        m_tree.fake.script("/client/auto/update/version/insert", FakeReply::envelope(row.code), 1);
        std::unique_ptr<TalveroUpdate> window = makeWindow(TalveroUpdate::PublishMode);
        window->show();
        QTimer pick;
        pick.setInterval(20);
        QObject::connect(&pick, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Once the dialog's name field has the focus (its window was
            // activated first) it keeps what was typed over selectFile(),
            // and an empty name is no choice: accept() then does nothing.
            if (QWidget* focused = dialog->focusWidget())
                focused->clearFocus();
            dialog->selectFile(versionFile);
            static_cast<QDialog*>(dialog)->accept();
            if (!dialog->isVisible())
                pick.stop();
        });
        pick.start();
        window->onUpLoadVersionFile();
        QMessageBox* box = nullptr;
        TALVERO_WAIT_TRUE((box = window->findChild<QMessageBox*>()) != nullptr && box->isVisible(), 20000);
        EXPECT_EQ(QString::fromUtf8(row.title), box->windowTitle()) << row.code;
        EXPECT_EQ(QString::fromUtf8(row.text), box->text()) << row.code;
        EXPECT_EQ(row.icon, box->icon()) << row.code;
        box->close();
    }
}

// Closing windows never ends the updater, so the window manager's close
// (Alt+F4) must not just hide the window: it does what the page's own close
// button does, and on the progress page, which has none, nothing.
TEST_F(UpdaterWindowTest, TheWindowManagersCloseDoesWhatThePagesCloseButtonDoes)
{
    struct Row
    {
        int mode;
        bool failRun;
        int page;
        bool closes;
    };
    const Row rows[] = {
        {TalveroUpdate::UpdateMode, false, 0, false},
        {TalveroUpdate::UpdateMode, true, 1, true},
        {TalveroUpdate::PublishMode, false, 2, true},
        {TalveroUpdate::CompareMode, false, 3, true},
    };
    for (const Row& row : rows) {
        if (row.failRun)
            m_tree.fake.script("/client/auto/update/version/file", FakeReply::envelope("500"), 1);
        std::unique_ptr<TalveroUpdate> window = makeWindow(row.mode);
        window->platformClient()->updateThread()->setStartDelayMs(0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (row.failRun) {
            window->startUpdate();
            TALVERO_WAIT_EQ(window->currentPage(), 1, 20000);
        }
        ASSERT_EQ(row.page, window->currentPage());
        const int logOuts = m_tree.fake.countTo("/user/logOut");
        ASSERT_NE(nullptr, window->windowHandle());
        window->windowHandle()->close();
        if (row.closes) {
            TALVERO_WAIT_EQ(m_tree.fake.countTo("/user/logOut"), logOuts + 1, 20000);
            TALVERO_WAIT_TRUE(!window->isVisible(), 5000);
        } else {
            QTest::qWait(200);
            EXPECT_TRUE(window->isVisible()) << "page " << row.page;
            EXPECT_EQ(logOuts, m_tree.fake.countTo("/user/logOut")) << "page " << row.page;
        }
    }
}

TEST_F(UpdaterWindowTest, OnlyTheLeftButtonDragsTheWindow)
{
    std::unique_ptr<TalveroUpdate> window = makeWindow(TalveroUpdate::UpdateMode);
    window->show();
    window->move(100, 100);
    const QPoint start = window->pos();
    QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(110, 110), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &rightPress);
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(40, 40), QPointF(140, 140), Qt::NoButton, Qt::RightButton,
                          Qt::NoModifier);
    QApplication::sendEvent(window.get(), &rightMove);
    EXPECT_EQ(start, window->pos());
    QMouseEvent leftPress(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(110, 110), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &leftPress);
    QMouseEvent leftMove(QEvent::MouseMove, QPointF(40, 30), QPointF(140, 130), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(window.get(), &leftMove);
    EXPECT_EQ(start + QPoint(30, 20), window->pos());
}

} // namespace
