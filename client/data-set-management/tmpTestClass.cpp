/*
 * Builds a three-tab page that opens on its last tab, and fills that tab with a card sample. The
 * constructor makes the tabs first and calls initCardTab at the end, since that method lays its
 * column on m_qTab, which must exist by then.
 */
#include "tmpTestClass.h"

#include "q_tabtest_widget.h"
#include "s_testTabWidget.h"
#include "z_tabtest_widget.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

tmpTestClass::tmpTestClass(QWidget *parent)
    : QWidget(parent)
{
    resize(1034, 670);
    setWindowTitle(QStringLiteral("tmpTestClass"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_sTab = new s_testTabWidget;
    m_sTab->setObjectName(QStringLiteral("s_tab"));
    m_zTab = new z_tabtest_widget;
    m_zTab->setObjectName(QStringLiteral("z_tab"));
    m_qTab = new QWidget;
    m_qTab->setObjectName(QStringLiteral("q_tab"));
    m_tabWidget->addTab(m_sTab, tr("测试页面1"));
    m_tabWidget->addTab(m_zTab, tr("测试页面2"));
    m_tabWidget->addTab(m_qTab, tr("测试页3"));
    grid->addWidget(m_tabWidget, 0, 0);
    m_tabWidget->setCurrentIndex(2);
    initCardTab();
}

void tmpTestClass::initCardTab()
{
    if (!m_card) {
        m_card = new q_tabtest_widget(this);
        m_card->initData(3);
    }
    auto *column = new QVBoxLayout(m_qTab);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_card);
    // The stretch takes the spare height, so the card stays at the top of the tab.
    column->addStretch();
}
