/*
 * Builds the fixed frame around the report page: a scroll area that takes the spare height and a
 * row below it with the close button at the right. Data takes one path, since showReport hands the
 * version and the report straight to the page and keeps nothing here. The page exists once the
 * constructor has run initPage, so showReport may be called at any time after that.
 */
#include "COrliskVideoWidget.h"

#include "COrliskVideoModelWidget.h"

#include "CPushButton.h"
#include "CScrollArea.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

COrliskVideoWidget::COrliskVideoWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("COrliskVideoWidget"));
    resize(620, 802);
    setMinimumWidth(620);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(24);
    column->setContentsMargins(0, 0, 0, 24);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setMinimumSize(620, 320);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scrollArea, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 37, 0);
    bottom->addStretch(1);
    m_closeButton = new Lumafold::CPushButton(QString::fromUtf8("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("pushButton"));
    m_closeButton->setMinimumSize(96, 32);
    bottom->addWidget(m_closeButton);
    column->addLayout(bottom);
    initPage();
}

COrliskVideoWidget::~COrliskVideoWidget() = default;

void COrliskVideoWidget::initPage()
{
    setAutoFillBackground(true);
    QPalette window = palette();
    window.setColor(QPalette::Window, Qt::white);
    setPalette(window);
    // Created without a parent because setWidget makes the scroll area its owner, so there is no
    // delete for it here.
    m_page = new COrliskVideoModelWidget;
    m_scrollArea->setWidget(m_page);
    m_page->show();
    connect(m_closeButton, &QPushButton::clicked, this, &COrliskVideoWidget::SlotClickClose);
    m_closeButton->showHoverCursor(true);
}

void COrliskVideoWidget::showReport(const _ModelVerInfo_ &version, const _VideoModelEvaluateResult_ &report)
{
    m_page->showReport(version, report);
}

void COrliskVideoWidget::SlotClickClose()
{
    emit closeDialog();
}

// The window never moves itself: the events go on to its host.
void COrliskVideoWidget::mousePressEvent(QMouseEvent *event)
{
    // An ignored mouse event is offered by Qt to the parent widget, which is how the host gets to
    // see it.
    event->ignore();
}

void COrliskVideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void COrliskVideoWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}
