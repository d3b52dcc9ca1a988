/*
 * Shows a wait animation while a model export runs and turns the core's end signals into a closed
 * dialog. The constructor connects the core's finish signal to slotUpdateUI and its stopped signal
 * to slotExportStopped; m_cancelling decides which of the two may act. A finished export goes
 * through slotUpdateUI to slotFinishExport, which shows the toast and deletes the dialog later. A
 * cancelled one goes through slotCancelExport and then waits for slotExportStopped. Escape and the
 * window's close button are routed through the cancel button, so its enabled and visible state
 * governs them too.
 */
#include "CExportModelWaitDlg.h"

#include "ModelResources.h"
#include "hub/CDataCenter.h"

#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "lumafold/CShadowWidget.h"
#include "LumafoldGlobal.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QTimer>

CExportModelWaitDlg::CExportModelWaitDlg(QWidget *parent)
    : QDialog(parent)
{
    initModelResources();
    buildForm();
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_movie = new QMovie(QStringLiteral(":/picture/Resources/picture/exporting.gif"), QByteArray(), this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    // Stays hidden until slotUpdateUI swaps it for the cancel button, which has the same place.
    m_finishButton->hide();
    m_cancelButton->showHoverCursor(true);
    m_finishButton->showHoverCursor(true);
    m_animationLabel->setMovie(m_movie);
    m_movie->start();

    // The shadow belongs to the dialog's parent, not to the dialog, so the destructor has to
    // delete it.
    m_shadow = new Lumafold::CShadowWidget(parentWidget());
    m_shadow->setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput);
    m_shadow->setWidget(this, 2);
    m_shadow->setShadowMode(1);
    m_shadow->setAutoShow(true);
    m_shadow->hide();

    // Without a core no end signal is connected; slotCancelExport then closes the dialog itself.
    if (TalveroCore *core = CDataCenter::instance()->getCore()) {
        connect(core, &TalveroCore::signalDownloadModelFinish, this, &CExportModelWaitDlg::slotUpdateUI);
        connect(core, &TalveroCore::signalDownloadModelStopped, this, &CExportModelWaitDlg::slotExportStopped);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &CExportModelWaitDlg::slotCancelExport);
    connect(m_finishButton, &QPushButton::clicked, this, &CExportModelWaitDlg::slotFinishExport);
}

CExportModelWaitDlg::~CExportModelWaitDlg()
{
    delete m_shadow;
}

void CExportModelWaitDlg::buildForm()
{
    setObjectName(QStringLiteral("CExportModelWaitDlg"));
    setWindowTitle(QStringLiteral("CExportModelWaitDlg"));
    setFixedSize(513, 272);
    auto *title = new QLabel(QString::fromUtf8("正在导出"), this);
    title->setGeometry(10, 4, 61, 16);
    // The two lines split the fixed area into title, body and button row.
    for (int y : {20, 220}) {
        auto *line = new QFrame(this);
        line->setGeometry(0, y, 511, 16);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
    }
    m_animationLabel = new QLabel(this);
    m_animationLabel->setObjectName(QStringLiteral("exportingWait_qlb"));
    m_animationLabel->setGeometry(110, 40, 260, 131);
    m_infoLabel = new QLabel(QString::fromUtf8("正在导出，预计还要一会...."), this);
    m_infoLabel->setObjectName(QStringLiteral("info_qlb"));
    m_infoLabel->setGeometry(180, 190, 161, 16);
    m_cancelButton = new Lumafold::CPushButton(QString::fromUtf8("取消导出"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel_qpb"));
    m_cancelButton->setGeometry(410, 238, 75, 24);
    m_finishButton = new Lumafold::CPrimaryButton(this);
    m_finishButton->setObjectName(QStringLiteral("finish_qpb"));
    m_finishButton->setText(QString::fromUtf8("完成导出"));
    m_finishButton->setGeometry(410, 238, 75, 24);
}

void CExportModelWaitDlg::slotCancelExport()
{
    if (m_cancelling)
        return;
    TalveroCore *core = CDataCenter::instance()->getCore();
    // With no core there is no stop signal to wait for, so the dialog ends at once.
    if (!core) {
        close();
        deleteLater();
        return;
    }
    // The export stops and removes what it wrote; the dialog stays until
    // its job has ended, so no file appears after it closed.
    m_cancelling = true;
    m_cancelButton->setEnabled(false);
    m_infoLabel->setText(QString::fromUtf8("正在取消导出..."));
    // Called last: m_cancelling is already set, so a stop signal emitted during this call is
    // accepted by slotExportStopped.
    CDataCenter::instance()->CancelDownloadModel();
}

void CExportModelWaitDlg::pressCancel()
{
    // Fails once a cancel is running (button disabled) or the export has ended (button hidden), so
    // a repeated Escape does nothing.
    if (m_cancelButton->isVisibleTo(this) && m_cancelButton->isEnabled())
        m_cancelButton->click();
}

void CExportModelWaitDlg::keyPressEvent(QKeyEvent *event)
{
    // Handled before QDialog sees it, because QDialog answers Escape with reject(), which would
    // hide the dialog while the export still runs.
    if (event->matches(QKeySequence::Cancel)) {
        pressCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CExportModelWaitDlg::closeEvent(QCloseEvent *event)
{
    // The dialog's own close() is not the user's.
    if (!event->spontaneous()) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open; the cancel path closes it later.
    event->ignore();
    pressCancel();
}

void CExportModelWaitDlg::slotExportStopped()
{
    // A stop that was not asked for here leaves the dialog as it is.
    if (!m_cancelling)
        return;
    m_cancelling = false;
    m_movie->stop();
    close();
    deleteLater();
}

void CExportModelWaitDlg::slotUpdateUI(bool bRes, QString strErrorMsg)
{
    // After a cancel, a finish report is dropped: no toast appears, and slotExportStopped ends the
    // dialog.
    if (m_cancelling)
        return;
    m_cancelButton->hide();
    m_finishButton->show();
    m_result = bRes;
    m_resultText = strErrorMsg;
    m_infoLabel->setText(QString(12, QLatin1Char(' ')) + strErrorMsg + QStringLiteral("..."));
    m_movie->stop();
    // Runs slotFinishExport directly, as if the button had been pressed. The result fields must be
    // set before this, since the toast reads them.
    emit m_finishButton->clicked(false);
}

void CExportModelWaitDlg::slotFinishExport()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    close();
    if (!m_toast)
        m_toast = new Lumafold::CNomalMessage(this);
    m_toast->setFixedSize(600, 68);
    // Centred, then shifted 170 px to the right, a third of the way down. An available area of
    // 1920 x 1040 gives x = 660 + 170 = 830 and y = 972 / 3 = 324.
    m_toast->move((available.width() - 600) / 2 + 170, (available.height() - 68) / 3);
    m_toast->setState(m_result ? Lumafold::MessageSuccess : Lumafold::MessageWarning);
    m_toast->setMsgText(m_resultText);
    m_toast->show();
    // The toast is the dialog's own: the dialog goes once the toast is done.
    QTimer::singleShot(m_toast->timeOut() + 500, this, &QObject::deleteLater);
}
