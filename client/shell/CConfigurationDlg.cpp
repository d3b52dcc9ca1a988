#include "CConfigurationDlg.h"

#include "hub/CDataCenter.h"

#include "CCheckBox.h"
#include "CNomalMessage.h"
#include "lumafold/CShadowWidget.h"

#include <QPushButton>

CConfigurationDlg::CConfigurationDlg(QWidget *parent)
    : Lumafold::CDialogWithBottom(parent)
{
    setObjectName(QStringLiteral("CConfigurationDlg"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    SetCloseBtnVisible(true);
    SetTitle(QString::fromUtf8("设置"));
    SetConfirmBtnVisible(true);
    SetCancelBtnVisible(true);
    SetCancelBtnText(QString::fromUtf8("取消"));
    SetConfirmBtnText(QString::fromUtf8("确认"));
    setFixedSize(480, 280);

    m_optionBox = new Lumafold::CCheckBox(this);
    m_optionBox->setObjectName(QStringLiteral("closeExitBox"));
    m_optionBox->setText(QString::fromUtf8("关闭主窗口时，退出程序"));
    m_optionBox->move(20, 50);
    // Placed by hand, outside any layout: without its own size the box
    // keeps a new widget's 100 px and cuts its text after "关闭主窗口".
    m_optionBox->ensurePolished();
    m_optionBox->adjustSize();

    m_shadow = new Lumafold::CShadowWidget(parentWidget());
    m_shadow->setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput | Qt::FramelessWindowHint);
    m_shadow->setWidget(this, 2);
    m_shadow->setShadowMode(1);
    m_shadow->setAutoShow(true);
    m_shadow->hide();

    // However the dialog ends (its buttons, the title bar's close button,
    // Escape, or a close from the window manager) the home window shows
    // again the page that was shown before it.
    connect(this, &QDialog::finished, this, &CConfigurationDlg::signalRestorePage);
    // The base dialog links its buttons to accept and reject first, so these
    // run once the dialog has ended; confirm still saves and shows its toast.
    connect(GetCancelBtn(), &QPushButton::clicked, this, &CConfigurationDlg::slotCancel);
    connect(GetConfirmBtn(), &QPushButton::clicked, this, &CConfigurationDlg::slotSave);
    if (parent) {
        connect(this, SIGNAL(signalUpdateSetting(bool)), parent, SLOT(slotUpdateSetting(bool)));
        connect(this, SIGNAL(signalRestorePage()), parent, SLOT(slotRestorePage()));
        connect(parent, SIGNAL(signalSetUI(bool)), this, SLOT(slotSetUI(bool)));
    }
    connect(GetCloseBtn(), &QPushButton::clicked, this, &CConfigurationDlg::slotCancel);
}

CConfigurationDlg::~CConfigurationDlg()
{
    delete m_optionBox;
    delete m_shadow;
}

void CConfigurationDlg::slotSave()
{
    const bool on = m_optionBox->checkState() != Qt::Unchecked;
    emit signalUpdateSetting(on);

    // The option counts as saved only when it reads back as written.
    _ClientConfigPrama_ stored;
    CDataCenter::instance()->getClientConfig(stored);
    const bool saved = stored.closeWindowsExitClient == on;
    if (!m_message)
        m_message = new Lumafold::CNomalMessage(this);
    m_message->setObjectName(QStringLiteral("settingSaveMessage"));
    m_message->setFixedSize(600, 68);
    m_message->move(mapToGlobal(QPoint(0, 0)));
    m_message->setState(saved ? 0 : 1);
    m_message->setMsgText(saved ? QString::fromUtf8("保存成功") : QString::fromUtf8("保存失败，请稍后重试"));
    m_message->show();
    close();
}

void CConfigurationDlg::slotCancel()
{
    close();  // the end of the dialog brings the page back
}

void CConfigurationDlg::slotSetUI(bool isRealClose)
{
    m_optionBox->setChecked(isRealClose);
}
