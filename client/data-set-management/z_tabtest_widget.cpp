/*
 * Places one version panel in a row without margins or spacing, so nothing but the panel takes up
 * room in the widget.
 */
#include "z_tabtest_widget.h"

#include "data-set-browsing/CDataSetVersionWidget.h"

#include <QHBoxLayout>

z_tabtest_widget::z_tabtest_widget(QWidget *parent)
    : QWidget(parent)
{
    resize(772, 518);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_panel = new CDataSetVersionWidget(this);
    m_panel->setObjectName(QStringLiteral("widget"));
    row->addWidget(m_panel);
}
