/*
 * Shows two cards side by side and turns a click on one into the signal for that way of marking,
 * followed by a request to close. The cards report clicks and hovering themselves; this panel only
 * connects, places and labels them. Each card carries an index, 1 for manual and 2 for automatic,
 * which comes back when the pointer enters it.
 */
#include "mark-editing/ChooseMarkModelWidget.h"

#include "mark-editing/MarkEditingResources.h"
#include "mark-editing/chooseMarkChildWidget.h"

#include <QStyle>

ChooseMarkModelWidget::ChooseMarkModelWidget(QWidget *parent)
    : QWidget(parent)
{
    // Runs before the cards load their pictures from resource paths further down.
    initMarkEditingResources();
    setObjectName(QStringLiteral("ChooseMarkModelWidget"));
    resize(700, 334);
    setFixedHeight(334);
    m_manual = new chooseMarkChildWidget(this);
    m_manual->setObjectName(QStringLiteral("Manualwidget"));
    // The numbers centre the pair in 700 by 334: 40 margin, 294 card, 32 gap, 294 card, 40 margin
    // across, and 26 + 282 + 26 down.
    m_manual->setGeometry(40, 26, 294, 282);
    m_auto = new chooseMarkChildWidget(this);
    m_auto->setObjectName(QStringLiteral("AutoMarkWidget"));
    m_auto->setGeometry(366, 26, 294, 282);

    // The choice is reported before the request to close.
    connect(m_manual, &chooseMarkChildWidget::SignalMouseClick, this, &ChooseMarkModelWidget::manualMark);
    connect(m_auto, &chooseMarkChildWidget::SignalMouseClick, this, &ChooseMarkModelWidget::autoMark);
    // Qt runs the connections of a signal in the order they were made, so these two must stay
    // below the choice connections.
    connect(m_manual, &chooseMarkChildWidget::SignalMouseClick, this, &ChooseMarkModelWidget::closeWidgetSignal);
    connect(m_auto, &chooseMarkChildWidget::SignalMouseClick, this, &ChooseMarkModelWidget::closeWidgetSignal);
    m_manual->setStyleSheet(QStringLiteral("QWidget#Manualwidget{background-color:#ffffff;}"));
    m_auto->setStyleSheet(QStringLiteral("QWidget#AutoMarkWidget{background-color:#ffffff;}"));
    for (chooseMarkChildWidget *card : {m_manual, m_auto}) {
        // Unpolish and polish make the style evaluate the card again with its new style sheet.
        card->style()->unpolish(card);
        card->style()->polish(card);
        connect(card, &chooseMarkChildWidget::SignalMarkChildWidgetEntered, this,
                &ChooseMarkModelWidget::slotsMarkWidgetEntered);
        connect(card, &chooseMarkChildWidget::SignalMarkChildWidgeteaved, this,
                &ChooseMarkModelWidget::slotsMarkWidgetLeaved);
    }
    m_manual->setIndex(1);
    m_manual->setTitle(QStringLiteral("手动标注"));
    m_manual->setDescribe(QStringLiteral("在标注工具中一张一张图片进行手动标注，适合适合<font style='font-size: "
                                         "14px;font-weight:bold;'>图片数量少</font>的情况"));
    m_manual->setPicture(QStringLiteral(":/picture/Resources/picture/ManualMark.png"));
    m_auto->setIndex(2);
    m_auto->setTitle(QStringLiteral("自动标注"));
    m_auto->setDescribe(QStringLiteral("使用已训练模型或已标注图片对未标注的图片进行自动标注，标注完成后在进行人工确认，"
                                       "适合<font style='font-size: 14px;font-weight:bold;'>图片数量多</font>的情况"));
    m_auto->setPicture(QStringLiteral(":/picture/Resources/picture/AutoMark.png"));
}

void ChooseMarkModelWidget::slotsMarkWidgetEntered(int Index)
{
    chooseMarkChildWidget::showHoverShadow(this, m_manual, m_auto, Index);
}

void ChooseMarkModelWidget::slotsMarkWidgetLeaved()
{
}

void ChooseMarkModelWidget::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not paint a style sheet background by itself, so it is painted
    // explicitly here.
    chooseMarkChildWidget::paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}
