/*
 * Shows a frameless tip whose link button opens a web page and whose close button hides it, so the
 * same object can be shown again. The constructor loads the form and styles, then initStyle
 * dresses the buttons, creates a companion shadow and centres the widget. The mouse handlers share
 * the last cursor position and a pressed flag, which lets the user drag the tip by its surface.
 */
#include "CTerminalBindTipWidget.h"
#include "ui_CTerminalBindTipWidget.h"

#include "ShellResources.h"

#include "hub/CWebLinks.h"

#include "lumafold/CShadowWidget.h"
#include "LumafoldGlobal.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CTerminalBindTipWidget::CTerminalBindTipWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTerminalBindTipWidget)
{
    initShellResources();
    ui->setupUi(this);
    QString style;
    Lumafold::InitResource(QStringLiteral("./rcc/guiresource.rcc"), style, false);
    setStyleSheet(style);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 255));
    setPalette(palette);
    setWindowFlags(Qt::FramelessWindowHint);
    ui->OpenVTLWebBtn->setText(CWebLinks::terminalBindWebAddress());
    // Needs setupUi to have run: it styles the form's buttons and centres by the size the widget
    // has by then.
    initStyle();
    connect(ui->OpenVTLWebBtn, &QPushButton::clicked, this, &CTerminalBindTipWidget::slotOpenVtlWeb);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &CTerminalBindTipWidget::slotClose);
}

CTerminalBindTipWidget::~CTerminalBindTipWidget()
{
    // The shadow is a child of this widget's parent, so it would outlive the tip if it were not
    // deleted here.
    delete m_pShadow;
}

void CTerminalBindTipWidget::initStyle()
{
    ui->OpenVTLWebBtn->setStyleSheet(QStringLiteral(
        "font-family: \"Microsoft YaHei UI\"; font-size: 14px; line-height: 20px; text-align: left; color: #3569F4;"));
    ui->CloseBtn->setStyleSheet(QStringLiteral(
        "QPushButton:disabled{color: grey; background: transparent; border: none;}"
        "QPushButton{color: black; background-color: white; border: 1px solid #cccccc;}"
        "QPushButton:hover, QPushButton:pressed{background-color: rgb(240, 240, 240);}"));
    m_pShadow = new Lumafold::CShadowWidget(parentWidget());
    m_pShadow->setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput);
    m_pShadow->setWidget(this, 2);
    m_pShadow->setShadowMode(1);
    m_pShadow->setAutoShow(true);
    m_pShadow->hide();
    // Without a screen the position is left alone. A 480 by 400 tip in a 1920 by 1040 area goes to
    // (720, 320).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
}

void CTerminalBindTipWidget::slotOpenVtlWeb()
{
    CWebLinks::open(CWebLinks::terminalBindPage());
}

void CTerminalBindTipWidget::slotClose()
{
    hide();
}

void CTerminalBindTipWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastPos = event->globalPos();
        m_bPressed = true;
    }
    event->ignore();
}

void CTerminalBindTipWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bPressed) {
        m_curPos = event->globalPos();
        // The step is measured from the previous move, so m_lastPos must follow; a cursor going
        // from (100, 100) to (110, 105) shifts the tip by (10, 5).
        move(pos() + (m_curPos - m_lastPos));
        m_lastPos = m_curPos;
    }
    event->ignore();
}

void CTerminalBindTipWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = false;
    event->ignore();
}

void CTerminalBindTipWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(224, 224, 224), 1));
    painter.drawRect(40, 110, 400, 250);
}
