#include "VersionInfoPopWidget.h"

#include "hub/ClientConstants.h"
#include "ui_VersionInfoPopWidget.h"

#include "ShellResources.h"

#include "hub/CDataCenter.h"

#include "CBaseDialog.h"
#include "lumafold/CShadowWidget.h"
#include "Tarnet.h"

#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

namespace {
// The edge colour of the library's dialogs.
constexpr QRgb kEdgeColour = 0xFFC4C8D6;
} // namespace

VersionInfoPopWidget::VersionInfoPopWidget(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::VersionInfoPopWidget)
{
    initShellResources();
    ui->setupUi(this);
    qRegisterMetaType<ClientVerInfo>("ClientVerInfo");
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Frameless only: with the customise hint Qt puts a dialog's title bar
    // back (its context-help button asks for one) and drops the frameless hint.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Round corners need a window system that blends: without a compositing
    // manager the pixels outside them would show black.
    if (Lumafold::CShadowWidget::windowSystemBlends())
        setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(640, 444);

    m_pShadow = new Lumafold::CShadowWidget(parentWidget());
    m_pShadow->setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput);
    m_pShadow->setWidget(this, 16);
    m_pShadow->setShadowMode(1);
    m_pShadow->setAutoShow(true);
    m_pShadow->hide();

    ui->closeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    ui->closeBtn->setIconSize(QSize(24, 24));
    connect(ui->closeBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->CheckUpDateBtn, &QPushButton::clicked, this, &VersionInfoPopWidget::checkVersion);
    ui->CheckUpDateBtn->setExpand(false, 96, 192);
    ui->CheckUpDateBtn->setFixedSize(140, 48);

    std::string version;
    CDataCenter::instance()->GetCurClientVersion(version);
    ui->versionLabel->setText(QStringLiteral("版本 %1").arg(QString::fromUtf8(version.c_str())));
}

VersionInfoPopWidget::~VersionInfoPopWidget()
{
    delete m_pShadow;
}

void VersionInfoPopWidget::checkVersion()
{
    ClientVerInfo info;
    const bool found = CDataCenter::instance()->DecidePlatformVersion(info);
    if (!found) {
        // The platform did not answer: that says nothing of the version, so
        // the user is not told it is the newest, and may check again.
        TARNET_LOG(TARNET_ERROR, kModule, "获取客户端版本信息失败");
        ui->CheckUpDateBtn->setText(QStringLiteral("检查失败，请重试"));
        return;
    }
    if (info.updateType == 0) {
        ui->CheckUpDateBtn->setText(QStringLiteral("当前已为最新版本"));
        ui->CheckUpDateBtn->setEnabled(false);
        return;
    }
    emit showUpdateVerTips(info);
    accept();
}

void VersionInfoPopWidget::showEvent(QShowEvent *event)
{
    // Centred on the home window itself: Qt's own placement of a dialog
    // moves it up and left by the frame it guesses a window manager adds,
    // which this frameless box does not have.
    if (!event->spontaneous())
        Lumafold::CBaseDialog::centreOnOwnerWindow(this);
    QDialog::showEvent(event);
}

void VersionInfoPopWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // Square, and with an edge of its own: there is no shadow either.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(QColor(kEdgeColour));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 16, 16);
    painter.fillPath(path, palette().color(QPalette::Window));
}
