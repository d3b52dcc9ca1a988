/*
 * Joins a tab bar, an add button and a page stack by index alone; nothing else maps tabs to pages.
 * A page enters the stack before its tab is added and leaves it before its tab goes, so the bar's
 * currentChanged, which drives the stack, meets a stack that already has its new order. The add
 * button and the close controls go through the same addTab and removeTab as callers do.
 */
#include "CFancyTabWidget.h"

#include "CFancyTabBar.h"
#include "CPushButton.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace Lumafold {

CFancyTabWidget::CFancyTabWidget(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(4);
    m_tabBar = new CFancyTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("m_pTabBar"));
    auto *addButton = new CPushButton(this);
    addButton->setObjectName(QStringLiteral("m_pAddTabBtn"));
    addButton->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_add.svg"));
    addButton->setIconSize(QSize(16, 16));
    addButton->setFixedSize(24, 24);
    addButton->setFlat(true);
    addButton->showHoverCursor(true);
    addButton->setFocusPolicy(Qt::NoFocus);
    m_addButton = addButton;
    barRow->addWidget(m_tabBar);
    barRow->addWidget(m_addButton, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the add button next to the last tab.
    barRow->addStretch(1);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("m_pStackedWidget"));
    layout->addLayout(barRow);
    layout->addWidget(m_stack, 1);

    connect(m_tabBar, &QTabBar::currentChanged, this, &CFancyTabWidget::onCurrentTabChanged);
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &CFancyTabWidget::tabBarClicked);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &CFancyTabWidget::onCloseRequested);
    connect(m_addButton, &QPushButton::clicked, this, &CFancyTabWidget::onAddClicked);
}

void CFancyTabWidget::setButtonMode(int mode)
{
    setProperty("buttonMode", mode);
}

void CFancyTabWidget::setStyleMode(int mode)
{
    setProperty("styleMode", mode);
}

void CFancyTabWidget::setTabHeight(int height)
{
    m_tabBar->setTabHeight(height);
}

void CFancyTabWidget::setTabWidth(int width)
{
    m_tabBar->setTabWidth(width);
}

int CFancyTabWidget::addTab(QWidget *page, const QString &text)
{
    // A null page gets no tab, since a tab without a page would shift the indices of all later
    // ones.
    if (!page)
        return -1;
    // The page goes in first, so that the tab bar's signal finds it.
    m_stack->addWidget(page);
    return m_tabBar->addTab(text);
}

void CFancyTabWidget::removeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    QWidget *page = m_stack->widget(index);
    // This neither frees the page nor changes its parent, so the page is deleted explicitly below.
    m_stack->removeWidget(page);
    page->hide();
    page->deleteLater();
    m_tabBar->removeTab(index);
    // The stack picks a current page of its own when one is taken out, so the tab bar's choice is
    // applied again. After the last tab the index is -1 and there is nothing to show.
    if (m_tabBar->currentIndex() >= 0)
        m_stack->setCurrentIndex(m_tabBar->currentIndex());
}

void CFancyTabWidget::setTabText(int index, const QString &text)
{
    m_tabBar->setTabText(index, text);
}

QString CFancyTabWidget::tabText(int index) const
{
    return m_tabBar->tabText(index);
}

void CFancyTabWidget::setTabsClosable(bool closable)
{
    // Also changes how CFancyTabBar treats a set tab width.
    m_tabBar->setTabsClosable(closable);
}

int CFancyTabWidget::count() const
{
    return m_tabBar->count();
}

int CFancyTabWidget::currentIndex() const
{
    return m_tabBar->currentIndex();
}

void CFancyTabWidget::setCurrentIndex(int index)
{
    m_tabBar->setCurrentIndex(index);
}

QWidget *CFancyTabWidget::widget(int index) const
{
    return m_stack->widget(index);
}

void CFancyTabWidget::onCurrentTabChanged(int index)
{
    // An index of -1 (no tabs left) leaves the stack alone but is still reported.
    if (index >= 0 && index < m_stack->count())
        m_stack->setCurrentIndex(index);
    emit currentChanged(index);
}

void CFancyTabWidget::onAddClicked()
{
    // The container has no parent until addTab puts it into the stack. In an empty widget the new
    // tab becomes current at once, so currentChanged comes before addedItem.
    auto *container = new QWidget;
    const int index = addTab(container, QString());
    emit addedItem(index, container);
}

void CFancyTabWidget::onCloseRequested(int index)
{
    const QPointer<QWidget> page = m_stack->widget(index);
    emit tabCloseRequested(index);
    // The slot may have removed the tab (or others) already.
    if (page) {
        // The index is looked up again because the slot may have moved things: if tab 2 is to
        // close and the slot removes tab 0, the page is now at 1. If the slot removed this tab
        // itself, the page may still await deletion, but indexOf gives -1.
        const int now = m_stack->indexOf(page);
        if (now >= 0)
            removeTab(now);
    }
}

} // namespace Lumafold
