#include "hub/widgets/CParentMainWidget.h"

#include "ui_CParentMainWidget.h"

#include <QApplication>
#include <QMouseEvent>

CParentMainWidget::CParentMainWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CParentMainWidget)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(m_ui->m_closeBtn, &QPushButton::clicked, this, &CParentMainWidget::OnCloseBtnClicked);
    connect(m_ui->m_MinsizeBtn, &QPushButton::clicked, this, &CParentMainWidget::OnMinBtnClicked);
    connect(m_ui->m_FullScreenBtn, &QPushButton::clicked, this, &CParentMainWidget::OnMaxBtnClickded);
}

CParentMainWidget::~CParentMainWidget() = default;

void CParentMainWidget::OnCloseBtnClicked()
{
    close();
}

void CParentMainWidget::OnMinBtnClicked()
{
    if (!isMinimized())
        showMinimized();
}

void CParentMainWidget::OnMaxBtnClickded()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void CParentMainWidget::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() == Qt::LeftButton && !isMaximized()) {
        m_pressPos = event->pos();
        event->ignore();
    }
    m_bDragging = true;
}

void CParentMainWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!isMaximized() && (event->buttons() & Qt::LeftButton) && m_bDragging)
        move(pos() + (event->pos() - m_pressPos));
}

void CParentMainWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QApplication::restoreOverrideCursor();
    event->ignore();
    m_bDragging = false;
}
