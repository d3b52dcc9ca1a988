/*
 * Hosts a TypeFlowLayoutWidget in a transparent scroll area that fills the page, and connects its
 * signalChooseModelBtnClicked to the page's member of the same name, so that users of the page
 * need not reach for the inner widget.
 */
#include "CSelectedPage.h"

#include "training/TypeFlowLayoutWidget.h"

#include "CScrollArea.h"

#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>

CSelectedPage::CSelectedPage(QWidget *parent, bool cardsLater)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSelectedPage"));
    resize(1042, 395);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // The inner widget is resized with the viewport, which matters because the horizontal scroll
    // bar is switched off.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_scrollArea->viewport()->setAutoFillBackground(false);
    grid->addWidget(m_scrollArea, 0, 0);

    // Created without a parent because setWidget() below makes the scroll area its owner.
    m_TypeFlowLayoutWidget = new TypeFlowLayoutWidget(
        nullptr, cardsLater ? TypeFlowLayoutWidget::CardsLater : TypeFlowLayoutWidget::AllCards);
    m_TypeFlowLayoutWidget->setObjectName(QStringLiteral("m_TypeFlowLayoutWidget"));
    m_TypeFlowLayoutWidget->setStyleSheet(
        QStringLiteral("QWidget#m_TypeFlowLayoutWidget{background-color:transparent;}"));
    m_scrollArea->setWidget(m_TypeFlowLayoutWidget);
    connect(m_TypeFlowLayoutWidget, &TypeFlowLayoutWidget::signalChooseModelBtnClicked, this,
            &CSelectedPage::signalChooseModelBtnClicked, Qt::UniqueConnection);
}

void CSelectedPage::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not draw its style sheet background by itself; PE_Widget paints it,
    // using the state that initFrom() takes from the page.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
