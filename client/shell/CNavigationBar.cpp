/*
 * Builds a column of navigation entries and keeps the index of the selected one in m_currentIndex.
 * A pressed entry marks itself selected and emits selectAchor; viewBtnChanged then clears the
 * previous entry, finds the new one and emits NavgationIndexChanged. setIndexClicked goes through
 * setSelected instead, so no signal follows.
 */
#include "CNavigationBar.h"

#include "CNavigetonChildBar.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

CNavigationBar::CNavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CNavigationBar"));
    setWindowTitle(QStringLiteral("CNavigationBar"));
    resize(207, 518);
    setMaximumSize(65535, 16777215);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *margin = new QWidget(this);
    margin->setObjectName(QStringLiteral("m_Nav_Margin_Widget"));
    margin->setAttribute(Qt::WA_StyledBackground, true);
    grid->addWidget(margin, 0, 0);
    auto *column = new QVBoxLayout(margin);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *content = new QFrame(margin);
    content->setObjectName(QStringLiteral("m_Nav_ContentFrame"));
    content->setLineWidth(0);
    column->addWidget(content);
    column->addStretch(1);
    auto *entries = new QVBoxLayout(content);
    entries->setSpacing(0);
    // The left margin of 16 plus an entry's 191 makes up the bar's width of 207.
    entries->setContentsMargins(16, 16, 0, 0);
    const char *names[] = {"m_ModelMangerBtn", "m_DataSetMangerBtn", "m_TraningModelBtn", "m_CheckModelBtn",
                           "m_ExportModelBtn"};
    for (const char *name : names) {
        auto *entry = new CNavigetonChildBar(content);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setFixedSize(191, 60);
        entry->setFrameShape(QFrame::StyledPanel);
        entry->setFrameShadow(QFrame::Raised);
        entries->addWidget(entry);
        m_items.append(entry);
    }
    initItems();
}

void CNavigationBar::initItems()
{
    m_currentIndex = 0;
    m_items.first()->setFirst(true);
    m_items.last()->setLast(true);
    // Runs before the connect calls below, so the initial selection emits no
    // NavgationIndexChanged.
    m_items.first()->selectAndNotify();
    const char *titles[] = {"模型管理", "数据集管理", "训练模型", "校验模型", "发布/导出模型"};
    for (int i = 0; i < m_items.size(); ++i) {
        m_items.at(i)->setTitle(QString::fromUtf8(titles[i]));
        connect(m_items.at(i), &CNavigetonChildBar::selectAchor, this, &CNavigationBar::viewBtnChanged);
    }
}

// The reporting entry is already selected when this runs, so clearing the old one leaves the new
// one to be found by the loop. With entry 0 current and entry 2 pressed, 0 is cleared and (0, 2)
// is emitted.
void CNavigationBar::viewBtnChanged()
{
    int old = 0;
    if (m_currentIndex >= 0 && m_currentIndex < m_items.size()) {
        old = m_currentIndex;
        m_items.at(m_currentIndex)->clearSelected();
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isSelected()) {
            // Stored before the signal, so a receiver that moves the selection back clears this
            // entry and not the old one.
            m_currentIndex = i;
            emit NavgationIndexChanged(old, i);
        } else {
            m_items.at(i)->clearSelected();
        }
    }
}

void CNavigationBar::setIndexClicked(int Index)
{
    // Cleared first, so that passing the current index still ends with it selected. An index out
    // of range leaves m_currentIndex as it was.
    if (m_currentIndex >= 0 && m_currentIndex < m_items.size())
        m_items.at(m_currentIndex)->clearSelected();
    if (Index >= 0 && Index < m_items.size()) {
        m_items.at(Index)->setSelected();
        m_currentIndex = Index;
    }
}

int CNavigationBar::getIndexSelected()
{
    return m_currentIndex;
}

void CNavigationBar::setIndexSelected(int Index)
{
    setIndexClicked(Index);
}
