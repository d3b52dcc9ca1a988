/*
 * Runs the updater's window and turns clicks and platform signals into page changes, button states
 * and message boxes. The constructor builds the form and calls initWindow, which creates the
 * platform client, shows the start page and sends the login to a background thread. A run asked
 * for during the login is remembered in m_runAfterConnect and started when the login ends.
 * Progress and results come back through queued signals, so widgets are touched in the window's
 * thread only. The program ends through restartClient or onCloseBtnClicked, which both call
 * QCoreApplication::exit.
 */
#include "TalveroUpdate.h"

#include "CShadowWidget.h"
#include "CUpdateConfig.h"
#include "CUpdateThread.h"
#include "TalveroUpdateForm.h"
#include "Tarnet.h"
#include "VelmoraUpdate.h"
#include "UpdaterLogModule.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>
#include <QtConcurrent>

TalveroUpdate::TalveroUpdate(int startMode, QWidget* parent)
    : QWidget(parent)
    , m_ui(new TalveroUpdateForm)
    , m_background(new QFutureSynchronizer<void>)
    , m_startMode(startMode)
{
    // Comes before initWindow, whose queued connections need their argument types known to Qt's
    // meta-type system.
    registerUpdateTypes();
    m_ui->setupUi(this);
    initWindow();
}

// Defined here, where the types behind the two unique_ptr members are complete. The wait comes
// before the members and the child m_platform are destroyed, as background work holds a bare
// pointer to that client.
TalveroUpdate::~TalveroUpdate()
{
    // The login or a version post may still be using the platform client.
    m_background->waitForFinished();
}

void TalveroUpdate::initWindow()
{
    setWindowIcon(QIcon(QStringLiteral(":/TalveroUpdate/resource/picture/logo.ico")));
    // Without a frame there is no title bar to drag, so the mouse handlers below move the window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing the window therefore does not end the event loop; an exit path has to call
    // QCoreApplication::exit itself.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    CShadowWidget::createShadow(this, parentWidget(), Qt::Tool | Qt::WindowTransparentForInput, 20, 24, 0, 0,
                                QColor(0, 0, 0, 16), 36, 0, 4, QColor(0, 0, 0, 16));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The area's origin is added because a screen need not start at (0, 0). On a 1920x1080
        // screen at the origin, a 400x300 window goes to (760, 390).
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    if (!m_platform) {
        // Created once and owned by the window as its child.
        m_platform = new VelmoraUpdate(this);
        // Queued, so the slots run from the window's event loop whichever thread emits.
        connect(m_platform, &VelmoraUpdate::signalUpdateProcess, this, &TalveroUpdate::onUpdateProgress,
                Qt::QueuedConnection);
        connect(m_platform, &VelmoraUpdate::signalUploadFileResult, this, &TalveroUpdate::onUploadFileResult,
                Qt::QueuedConnection);
        connect(m_platform, &VelmoraUpdate::signalCheckFileResult, this, &TalveroUpdate::onUploadVerCompareResult,
                Qt::QueuedConnection);
    }
    connect(m_ui->closeBtn, &QPushButton::clicked, this, &TalveroUpdate::onCloseBtnClicked, Qt::QueuedConnection);
    connect(m_ui->btnTry, &QPushButton::clicked, this, &TalveroUpdate::onTryBtnClicked, Qt::QueuedConnection);
    connect(m_ui->btnSkip, &QPushButton::clicked, this, &TalveroUpdate::onSekipToWebsites, Qt::QueuedConnection);
    // The clicked signal carries the button's checked state, which decides between starting and
    // stopping an upload.
    connect(m_ui->fileChoose, &QPushButton::clicked, this, &TalveroUpdate::onFileChooseToggled, Qt::QueuedConnection);
    connect(m_ui->uploadfile, &QPushButton::clicked, this, &TalveroUpdate::onUpLoadVersionFile, Qt::QueuedConnection);
    connect(m_ui->upcloseBtn, &QPushButton::clicked, this, &TalveroUpdate::onCloseUpfileProcess, Qt::QueuedConnection);
    connect(m_ui->upcloseBtn_2, &QPushButton::clicked, this, &TalveroUpdate::onCloseUpfileProcess,
            Qt::QueuedConnection);
    connect(m_ui->OriginalVersionFilePathChoose, &QPushButton::clicked, this, &TalveroUpdate::onChooseOrgVerFilePath);
    connect(m_ui->LatestVersionFilePathChoose, &QPushButton::clicked, this, &TalveroUpdate::onChooseLatestFilePath);
    connect(m_ui->ResultOutputFilePath, &QPushButton::clicked, this, &TalveroUpdate::onchooseResultOutputFilePath);
    connect(m_ui->versionCompare, &QPushButton::clicked, this, &TalveroUpdate::onVersionCompare);
    if (m_platform) {
        // The mode doubles as page index: 0 update, 2 publish, 3 compare. Page 1, the failure
        // page, is not a start mode.
        setPage(m_startMode);
        connectPlatform();
        m_ui->uploadFileProgress->hide();
    }
}

// The login and the version query wait for the platform (up to 25 sends of
// 30 s each): they run beside the window, which shows "链接中" meanwhile.
void TalveroUpdate::connectPlatform()
{
    // One login at a time. The flag is read and written in the window's thread only, so it needs
    // no lock.
    if (m_connecting || !m_platform)
        return;
    m_connecting = true;
    m_ui->fileChoose->setEnabled(false);
    m_ui->uploadfile->setEnabled(false);
    auto* watcher = new QFutureWatcher<void>(this);
    // With the window as context object the handler runs in the window's thread and may touch
    // widgets.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher]() {
        watcher->deleteLater();
        // Cleared before connected is emitted, so a slot that calls startUpdate starts its run at
        // once instead of waiting for a login that is over.
        m_connecting = false;
        m_ui->fileChoose->setEnabled(true);
        m_ui->uploadfile->setEnabled(true);
        emit connected();
        // The handler does not learn whether the login worked; a remembered run starts either way.
        if (m_runAfterConnect) {
            m_runAfterConnect = false;
            m_platform->startUpdateClient();
        }
    });
    VelmoraUpdate* platform = m_platform;
    const QFuture<void> future = QtConcurrent::run([platform]() { platform->Init(); });
    // Registered so that the destructor waits for it.
    m_background->addFuture(future);
    // Set after the connect above, so that the finished signal cannot be missed.
    watcher->setFuture(future);
}

void TalveroUpdate::setPage(int index)
{
    // Change pages through here only: closeEvent chooses its action by m_currentPage, not by
    // asking the stacked widget.
    m_ui->stackedWidget->setCurrentIndex(index);
    m_currentPage = index;
}

int TalveroUpdate::currentPage() const
{
    return m_currentPage;
}

void TalveroUpdate::startUpdate()
{
    // Builds for preparing a release only show their page.
    if (!m_platform || m_startMode != UpdateMode)
        return;
    setPage(0);
    // The finished handler in connectPlatform picks this flag up and starts the run.
    if (m_connecting)
        m_runAfterConnect = true;
    else
        m_platform->startUpdateClient();
}

// Shows one state of the run. Only downloading and installing have a measurable share; the other
// states show a busy bar and no percentage. Failure switches to page 1, and success ends in
// restartClient.
void TalveroUpdate::onUpdateProgress(update_result enState, int iFinishFileNum, int iFileSum, QString strFileName)
{
    if (enState == UPDATE_DOWNLOADING || enState == UPDATE_INSTALLING) {
        int percent = 0;
        if (iFileSum >= 1) {
            // Multiplying first keeps the integer division useful: 3 of 8 files gives 300 / 8 =
            // 37, where 3 / 8 would give 0. Without a positive file count the label shows 0% and
            // the bar stays as it was.
            percent = iFinishFileNum * 100 / iFileSum;
            m_ui->progressBar->setRange(0, iFileSum);
            m_ui->progressBar->setValue(iFinishFileNum);
        }
        m_ui->labelpercentTips->setText(QStringLiteral("%1%").arg(percent));
    } else {
        m_ui->labelpercentTips->setText(QString());
        // A range from 0 to 0 turns the bar into a busy indicator.
        m_ui->progressBar->setRange(0, 0);
        m_ui->progressBar->setValue(-1);
    }
    QString text;
    switch (static_cast<unsigned>(enState)) {
    case UPDATE_CONNECTING:
        text = QStringLiteral("链接中，请稍候...");
        break;
    case UPDATE_CHECKING:
        text = QStringLiteral("检查更新中，请稍候...");
        break;
    case UPDATE_DOWNLOADING:
        text = QStringLiteral("下载文件：%1").arg(strFileName);
        break;
    case UPDATE_INSTALLING:
        text = QStringLiteral("升级中，请稍候...");
        break;
    case UPDATE_FAILED:
        onUpdateFailed();
        break;
    case UPDATE_SUCCEEDED:
        text = QStringLiteral("更新成功");
        break;
    default:
        text = QStringLiteral("未知进程");
        break;
    }
    m_ui->labelTips->setText(text);
    // Last, because restartClient asks the program to exit.
    if (enState == UPDATE_SUCCEEDED)
        restartClient();
}

// Hands over to the client after a successful update: logs out, synchronises the log, gives the
// update thread up to 5 seconds to end, then launches the program and leaves.
void TalveroUpdate::restartClient()
{
    if (m_platform) {
        m_platform->logOutPlatform();
        m_platform->synchroLog();
        // The run has emitted its last state; let its thread end.
        m_platform->updateThread()->wait(5000);
    }
    // The client lies one level above the updater's folder: from app/updater this resolves to
    // app/TalveroCS.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../TalveroCS");
    mySystem(program, QStringLiteral("1"), 0);
    hide();
    QCoreApplication::exit(0);
}

// The parameter string goes over as one single argument, so "a b" is not split at the space. The
// program's own folder becomes its working directory.
bool TalveroUpdate::mySystem(const QString& file, const QString& parameters, int)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QProcess::startDetached(file, QStringList{parameters}, folder)) {
        TARNET_LOG(TARNET_ERROR, kModule, "shell命令执行失败");
        return false;
    }
    return true;
}

void TalveroUpdate::onCloseBtnClicked()
{
    // Must be set before close(), since closeEvent ignores a close while it is false.
    m_closing = true;
    if (m_platform)
        m_platform->logOutPlatform();
    close();
    QCoreApplication::exit(0);
}

void TalveroUpdate::onTryBtnClicked()
{
    if (!m_platform)
        return;
    // Without a token the run cannot have the list: log in again first.
    if (CUpdateConfig::getInstance()->getToken().isEmpty()) {
        // If a login is already running, connectPlatform returns at once and this flag makes that
        // login start the run.
        m_runAfterConnect = true;
        connectPlatform();
        return;
    }
    m_platform->startUpdateClient();
}

void TalveroUpdate::onSekipToWebsites()
{
    if (!m_platform)
        return;
    const QString address = m_platform->getDownloadAddr();
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::TolerantMode);
    // The address comes from the server: only web pages are opened.
    const QString scheme = url.scheme().toLower();
    // The scheme was lowered above, so "HTTPS" passes. An address without a scheme has an empty
    // one here and is refused.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        TARNET_LOG(TARNET_ERROR, kModule, "refused download address %s", address.toUtf8().constData());
        return;
    }
    QDesktopServices::openUrl(url);
}

void TalveroUpdate::onUpdateFailed()
{
    setPage(1);
}

// A checked button means a folder is to be chosen and uploaded; an unchecked one stops the upload
// and restores the caption.
void TalveroUpdate::onFileChooseToggled(bool checked)
{
    if (checked) {
        onSetUploadFileDirectory();
        return;
    }
    if (m_platform) {
        m_ui->fileChoose->setText(QStringLiteral("选择上传文件夹"));
        m_platform->stopUploadFiles();
    }
    m_ui->uploadFileProgress->hide();
}

// Returns an empty string when the dialog is cancelled, which the callers take as "change
// nothing".
QString TalveroUpdate::chooseFolder(const QString& caption)
{
    return QFileDialog::getExistingDirectory(this, caption, QStringLiteral("./"), QFileDialog::ShowDirsOnly);
}

void TalveroUpdate::onSetUploadFileDirectory()
{
    if (!m_platform)
        return;
    const QString folder = chooseFolder(QStringLiteral("上传需要更新的文件夹..."));
    if (folder.isEmpty())
        return;
    m_platform->startUploadFiles(folder);
    // No version file can be posted during a folder upload; onUploadFileResult enables the button
    // again on success.
    m_ui->uploadfile->setEnabled(false);
    m_ui->uploadFileProgress->show();
    m_ui->fileChoose->setText(QStringLiteral("停止上传"));
}

// Posts a chosen version file from a background thread and reports from the finished handler. Both
// buttons stay disabled in between, so neither a second post nor a folder upload can be started
// from them.
void TalveroUpdate::onUpLoadVersionFile()
{
    if (!m_platform)
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择版本文件"), QString(),
                                                      QStringLiteral("*.json"));
    if (file.isEmpty())
        return;
    m_ui->fileChoose->setEnabled(false);
    m_ui->uploadfile->setEnabled(false);
    m_ui->uploadFileProgress->show();
    // The post waits for the platform; the window stays responsive meanwhile.
    struct Outcome
    {
        // Failure is the default, so an outcome counts as success only once the post has said so.
        int result = UPLOAD_FAILURE;
        QString message;
    };
    // Shared by the worker and the handler, so it lives until both are done. The worker writes
    // before the future finishes and the handler reads afterwards, which makes a lock needless.
    auto outcome = std::make_shared<Outcome>();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, outcome]() {
        watcher->deleteLater();
        // The title tells the outcome, the text what the platform made of the file.
        const auto showOutcome = [this, &outcome](QMessageBox::Icon icon, const QString& title) {
            auto* box = new QMessageBox(icon, title, outcome->message, QMessageBox::Ok, this);
            box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            // Unlike exec(), open() returns at once; the box deletes itself when closed.
            box->open();
        };
        if (outcome->result == UPLOAD_FAILURE) {
            showOutcome(QMessageBox::Warning, QStringLiteral("失败"));
            m_ui->uploadFileProgress->show();
        } else if (outcome->result == UPLOAD_SUCCESS) {
            showOutcome(QMessageBox::Information, QStringLiteral("上传成功"));
            m_ui->uploadFileProgress->hide();
        }
        m_ui->fileChoose->setEnabled(true);
        // Stays disabled while the folder button is checked, which stands for a folder upload.
        m_ui->uploadfile->setEnabled(!m_ui->fileChoose->isChecked());
    });
    VelmoraUpdate* platform = m_platform;
    const QFuture<void> future = QtConcurrent::run([platform, file, outcome]() {
        outcome->result = platform->uploadClientVerInfo(file, outcome->message);
    });
    m_background->addFuture(future);
    watcher->setFuture(future);
}

// Shows a box without blocking. The text is used for a failure only; a success shows a fixed word.
void TalveroUpdate::showResultBox(upload_file_result enState, const QString& text, const QString& style)
{
    auto* box = new QMessageBox(this);
    box->setStyleSheet(style);
    if (enState == UPLOAD_FAILURE) {
        box->setIcon(QMessageBox::Warning);
        box->setText(text);
    } else if (enState == UPLOAD_SUCCESS) {
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("成功"));
    }
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TalveroUpdate::onUploadFileResult(upload_file_result enState, QString strErrorMsg)
{
    showResultBox(enState, strErrorMsg, QString());
    if (enState == UPLOAD_FAILURE) {
        m_ui->uploadFileProgress->show();
    } else if (enState == UPLOAD_SUCCESS) {
        m_ui->uploadfile->setEnabled(true);
        m_ui->uploadFileProgress->hide();
        m_ui->fileChoose->setText(QStringLiteral("选择上传文件夹"));
        // setChecked does not emit clicked, so this reset does not run onFileChooseToggled and
        // stop an upload.
        m_ui->fileChoose->setChecked(false);
    }
}

void TalveroUpdate::onUploadVerInfoResult(upload_file_result enState, QString strErrorMsg)
{
    showResultBox(enState, strErrorMsg, QStringLiteral("QLabel{font-size:16px;}"));
    if (enState == UPLOAD_FAILURE) {
        m_ui->uploadFileProgress->show();
    } else if (enState == UPLOAD_SUCCESS) {
        m_ui->fileChoose->setEnabled(true);
        m_ui->uploadFileProgress->hide();
    }
}

void TalveroUpdate::onCloseUpfileProcess()
{
    if (!m_platform)
        return;
    // Stopping comes first, since onCloseBtnClicked logs the platform client out.
    m_platform->stopUploadFiles();
    onCloseBtnClicked();
}

void TalveroUpdate::onChooseOrgVerFilePath()
{
    // A cancelled dialog leaves the path entered before; the two choosers below work the same way.
    const QString folder = chooseFolder(QStringLiteral("选择需要比对的旧版本文件夹..."));
    if (!folder.isEmpty())
        m_ui->lineEdit->setText(folder);
}

void TalveroUpdate::onChooseLatestFilePath()
{
    const QString folder = chooseFolder(QStringLiteral("选择需要比对的新版本文件夹..."));
    if (!folder.isEmpty())
        m_ui->lineEdit_2->setText(folder);
}

void TalveroUpdate::onchooseResultOutputFilePath()
{
    const QString folder = chooseFolder(QStringLiteral("选择结果导出文件夹..."));
    if (!folder.isEmpty())
        m_ui->lineEdit_3->setText(folder);
}

// Checks the three paths in order and warns about the first one that is empty, so nothing starts
// until all are filled in.
void TalveroUpdate::onVersionCompare()
{
    if (!m_platform)
        return;
    const QString oldFolder = m_ui->lineEdit->text();
    if (oldFolder.isEmpty()) {
        showWarningBox(QStringLiteral("请选择旧版本路径"));
        return;
    }
    const QString newFolder = m_ui->lineEdit_2->text();
    if (newFolder.isEmpty()) {
        showWarningBox(QStringLiteral("请选择新版本路径"));
        return;
    }
    const QString exportFolder = m_ui->lineEdit_3->text();
    if (exportFolder.isEmpty()) {
        showWarningBox(QStringLiteral("请选择版本导出路径"));
        return;
    }
    m_platform->startCompareFiles(oldFolder, newFolder, exportFolder);
    // The folder buttons stay disabled until onUploadVerCompareResult enables them, whether the
    // comparison succeeds or fails.
    m_ui->OriginalVersionFilePathChoose->setEnabled(false);
    m_ui->LatestVersionFilePathChoose->setEnabled(false);
    m_ui->ResultOutputFilePath->setEnabled(false);
}

void TalveroUpdate::onUploadVerCompareResult(upload_file_result enState, QString strErrorMsg)
{
    if (enState != UPLOAD_SUCCESS)
        showWarningBox(strErrorMsg);
    else
        showInfoBox(QStringLiteral("数据导出成功"));
    m_ui->OriginalVersionFilePathChoose->setEnabled(true);
    m_ui->LatestVersionFilePathChoose->setEnabled(true);
    m_ui->ResultOutputFilePath->setEnabled(true);
}

void TalveroUpdate::showBox(bool warning, const QString& text)
{
    auto* box = new QMessageBox(this);
    box->setStyleSheet(QStringLiteral("QLabel{font-size:16px;}"));
    box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
    box->setText(text);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TalveroUpdate::showWarningBox(const QString& text)
{
    showBox(true, text);
}

void TalveroUpdate::showInfoBox(const QString& text)
{
    showBox(false, text);
}

void TalveroUpdate::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The window position and the pointer position at the press are the fixed base for the
        // whole drag.
        m_pressed = true;
        m_windowPos = pos();
        m_pressPos = event->globalPos();
    }
}

void TalveroUpdate::mouseMoveEvent(QMouseEvent* event)
{
    // Global coordinates are needed because local ones shift with the window. A window at (100,
    // 100), pressed at (150, 120) and dragged to (170, 110), moves to (120, 90).
    if (m_pressed)
        move(m_windowPos + (event->globalPos() - m_pressPos));
    QWidget::mouseMoveEvent(event);
}

void TalveroUpdate::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void TalveroUpdate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Brings the window to the front and asks for the keyboard focus each time it is shown.
    raise();
    activateWindow();
}

void TalveroUpdate::closeEvent(QCloseEvent* event)
{
    // Reached when onCloseBtnClicked has set the flag and calls close().
    if (m_closing) {
        QWidget::closeEvent(event);
        return;
    }
    // Hidden, the window would leave the program running with nothing to
    // end it: closing windows never quits the updater.
    event->ignore();
    switch (m_currentPage) {
    case 1:
        // Queued, so the slot runs after this event has been dealt with; its own close() then
        // enters closeEvent anew with m_closing set.
        QMetaObject::invokeMethod(this, &TalveroUpdate::onCloseBtnClicked, Qt::QueuedConnection);
        break;
    case 2:
    case 3:
        // The publish and compare pages also stop a running upload before they close.
        QMetaObject::invokeMethod(this, &TalveroUpdate::onCloseUpfileProcess, Qt::QueuedConnection);
        break;
    default:
        // A run in progress cannot be stopped.
        break;
    }
}
