/*
 * Stacks three collapsible questions and keeps at most one open. An entry that opens reports its
 * index, upon which the others are closed and place() recomputes the positions; an entry closed by
 * a click leads to the layout with none open. No layout manager is involved, so a change of open
 * state must be followed by place().
 */
#include "training/CCollapseWidget.h"

#include "training/CCollapse.h"

CCollapseWidget::CCollapseWidget(QWidget *parent)
    : QWidget(parent)
{
    m_entry0 = new CCollapse(1, 100, this);
    m_entry1 = new CCollapse(1, 100, this);
    // The third answer runs to three paragraphs, hence twice the content height of the others.
    m_entry2 = new CCollapse(1, 200, this);
    if (m_entry0 && m_entry1 && m_entry2) {
        for (CCollapse *collapse : {m_entry0, m_entry1, m_entry2})
            connect(collapse, &CCollapse::signalAlreadyExpand, this, &CCollapseWidget::slotsoneWidgetExpand);
        for (CCollapse *collapse : {m_entry0, m_entry1, m_entry2})
            connect(collapse, &CCollapse::signalAlreadyCollapse, this, &CCollapseWidget::slotsoneWidgetCollapse);
        m_entry0->setIndex(0);
        m_entry1->setIndex(1);
        m_entry2->setIndex(2);
        place(-1);
    }
    if (m_entry0) {
        m_entry0->setTitle(title(0));
        m_entry0->setContent(answer(0));
        // Opening emits signalAlreadyExpand(0) at once, so the connections and indexes must be in
        // place before this.
        m_entry0->setExpand(true);
        slotsoneWidgetExpand(0);
    }
    if (m_entry1) {
        m_entry1->setTitle(title(1));
        m_entry1->setContent(answer(1));
    }
    if (m_entry2) {
        m_entry2->setTitle(title(2));
        m_entry2->setContent(answer(2));
    }
}

CCollapseWidget::~CCollapseWidget() = default;

CCollapse *CCollapseWidget::entry(int index) const
{
    switch (index) {
    case 0:
        return m_entry0;
    case 1:
        return m_entry1;
    case 2:
        return m_entry2;
    default:
        return nullptr;
    }
}

QString CCollapseWidget::title(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("1.为什么要选择应用类型？");
    case 1:
        return QStringLiteral("2.如何得知应该选择哪种应用类型？");
    case 2:
        return QStringLiteral("3.不同应用类型的模型有什么区别？");
    default:
        return QString();
    }
}

QString CCollapseWidget::answer(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("模型训练完成后，要在设备中进行使用。为了满足不同类型设备的要求，模型在训练时有差别，因此要根据设备选择应用类型。");
    case 1:
        return QStringLiteral("不同应用类型的模型适用于哪些设备，可以根据设备型号来进行判断，"
                              "具体适用的设备型号请咨询设备厂商的技术支持人员。");
    case 2:
        return QStringLiteral("（1）云服务模型主要是发布到云端供设备调用模型算法的能力，不能够直接给下发给边缘端设备使用；\n"
                              "（2）IPC模型主要是下发至边缘域前端IPC摄像机进行使用，包括R2、R6、M1三种型号，不同型号的设备使用不同类型的模型；\n"
                              "（3）NVR模型主要是下发至边缘域后端Velkor设备进行使用，目前仅包括R2型号，不同应用类型的模型不能够通用。");
    default:
        return QString();
    }
}

// Computes the geometry from the top down. With entry 0 open it is 36 + 100 = 136 high, so entry 1
// starts at 140 and entry 2 at 180; with -1 they start at 0, 40 and 80. The entries must exist, as
// they are used unchecked.
void CCollapseWidget::place(int openIndex)
{
    int y = 0;
    for (int index = 0; index < 3; ++index) {
        CCollapse *current = entry(index);
        const int height = CCollapse::kTitleHeight + (index == openIndex ? current->contentHeight() : 0);
        current->setGeometry(0, y, kEntryWidth, height);
        y += height + kEntryGap;
    }
}

void CCollapseWidget::slotsoneWidgetExpand(int Index)
{
    // Also drops the -1 of an entry whose index was not set.
    if (Index < 0 || Index > 2)
        return;
    for (int index = 0; index < 3; ++index) {
        // setExpand(false) emits no signal, so this loop does not set off slotsoneWidgetCollapse.
        if (index != Index)
            entry(index)->setExpand(false);
    }
    place(Index);
}

// The index is not needed: with at most one entry open, closing it leaves none.
void CCollapseWidget::slotsoneWidgetCollapse(int)
{
    place(-1);
}

// Entry positions do not depend on this widget's size, so a resize does not call place().
void CCollapseWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
