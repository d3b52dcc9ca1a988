/*
 * Shows a titled panel with two cards, one for rectangles and one for quadrilaterals, and keeps
 * the chosen mark type in m_markType. The constructor builds the cards and wires their signals, so
 * that a click reaches slotsChildWidgetClicked, which stores the type, moves the highlight through
 * setMarkType and emits the matching option signal. Calling setMarkType from code moves the
 * highlight without emitting either option signal. setOptionEnabled can switch both cards off and
 * on again without losing the stored type.
 */
#include "mark-editing/selectMarkTypeWidget.h"

#include "mark-editing/MarkEditingResources.h"
#include "mark-editing/chooseMarkChildWidget.h"

#include "CLabel.h"

#include <QGridLayout>
#include <QStyle>

selectMarkTypeWidget::selectMarkTypeWidget(QWidget *parent)
    : QWidget(parent)
{
    initMarkEditingResources();
    setObjectName(QStringLiteral("MarkTypePopWidget"));
    setFixedSize(700, 334);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_title = new Lumafold::CLabel(this);
    m_title->setObjectName(QStringLiteral("Titlelabel"));
    m_title->setFixedHeight(32);
    m_rectangle = new chooseMarkChildWidget(this);
    m_rectangle->setObjectName(QStringLiteral("rectangularwidget"));
    m_quadrilateral = new chooseMarkChildWidget(this);
    m_quadrilateral->setObjectName(QStringLiteral("quadrilateralWidget"));
    grid->addWidget(m_title, 0, 0, 1, 2);
    grid->addWidget(m_rectangle, 1, 0);
    grid->addWidget(m_quadrilateral, 1, 1);

    connect(m_rectangle, &chooseMarkChildWidget::SignalMouseClick, this,
            &selectMarkTypeWidget::rectangularLabelOption);
    connect(m_quadrilateral, &chooseMarkChildWidget::SignalMouseClick, this,
            &selectMarkTypeWidget::quadrilateralLabelOption);
    // These selectors match by object name, so a name set above and its selector here have to
    // change together.
    m_rectangle->setStyleSheet(QStringLiteral("QWidget#rectangularwidget{background-color:#ffffff;}"));
    m_quadrilateral->setStyleSheet(QStringLiteral("QWidget#quadrilateralWidget{background-color:#ffffff;}"));
    for (chooseMarkChildWidget *card : {m_rectangle, m_quadrilateral}) {
        // Unpolish followed by polish makes the style evaluate its rules for the card again, now
        // that its name and style sheet are set.
        card->style()->unpolish(card);
        card->style()->polish(card);
        connect(card, &chooseMarkChildWidget::SignalMarkChildWidgetEntered, this,
                &selectMarkTypeWidget::slotsMarkWidgetEntered);
        connect(card, &chooseMarkChildWidget::SignalMarkChildWidgeteaved, this,
                &selectMarkTypeWidget::slotsMarkWidgetLeaved);
    }
    for (chooseMarkChildWidget *card : {m_rectangle, m_quadrilateral})
        connect(card, &chooseMarkChildWidget::SignalMouseClick, this, &selectMarkTypeWidget::slotsChildWidgetClicked);
    // The indexes 1 and 2 are the mark type values; slotsChildWidgetClicked tests for 1 and takes
    // any other index as the quadrilateral.
    m_rectangle->setIndex(1);
    m_rectangle->setTitle(QStringLiteral("矩形标注"));
    m_rectangle->setDescribe(QStringLiteral("默认标注方式，适用于绝大多数场景<br>绘制方法简单<br>算法准确率高"));
    m_rectangle->setPicture(QStringLiteral(":/picture/Resources/picture/rectangularMark.png"));
    m_quadrilateral->setIndex(2);
    m_quadrilateral->setTitle(QStringLiteral("四边形标注"));
    m_quadrilateral->setDescribe(QStringLiteral("适用于特定场景<br>绘制形状多变<br>特定场景下算法准确率高"));
    m_quadrilateral->setPicture(QStringLiteral(":/picture/Resources/picture/quadrilateralMark.png"));
}

void selectMarkTypeWidget::setTitleText(const QString &text)
{
    m_title->setText(text);
}

// Exactly one card ends up selected: 1 selects the rectangle, and any other value, 0 included,
// selects the quadrilateral. The value itself is stored unchanged, so getMarkType returns what was
// passed in.
void selectMarkTypeWidget::setMarkType(int type)
{
    m_markType = type;
    m_rectangle->setSelected(type == 1);
    m_quadrilateral->setSelected(type != 1);
}

void selectMarkTypeWidget::setOptionEnabled(bool enabled)
{
    m_optionsEnabled = enabled;
    m_rectangle->setEnabled(enabled);
    m_quadrilateral->setEnabled(enabled);
    if (enabled) {
        // m_markType is kept while the cards are disabled, so this call brings the earlier
        // highlight back.
        setMarkType(m_markType);
    } else {
        m_rectangle->setSelected(false);
        m_quadrilateral->setSelected(false);
    }
}

void selectMarkTypeWidget::slotsMarkWidgetEntered(int Index)
{
    if (m_optionsEnabled)
        chooseMarkChildWidget::showHoverShadow(this, m_rectangle, m_quadrilateral, Index);
}

void selectMarkTypeWidget::slotsMarkWidgetLeaved()
{
}

void selectMarkTypeWidget::slotsChildWidgetClicked(int Iindex)
{
    if (Iindex == 1) {
        m_markType = 1;
        setMarkType(1);
        emit rectangularLabelOption();
    } else {
        m_markType = 2;
        setMarkType(2);
        emit quadrilateralLabelOption();
    }
}

void selectMarkTypeWidget::paintEvent(QPaintEvent *event)
{
    // A plain QWidget subclass does not draw its style-sheet background by itself, hence the
    // explicit call here.
    chooseMarkChildWidget::paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}
