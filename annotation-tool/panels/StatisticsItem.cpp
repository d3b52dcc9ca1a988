/*
 * Builds one result row in code, without a form: a horizontal layout holds the class text, a
 * stretching gap and two right-aligned value labels, all reachable through the header's public
 * pointers.
 */
#include "StatisticsItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

StatisticsItem::StatisticsItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsItem"));
    setWindowTitle(QStringLiteral("StatisticsItem"));
    resize(332, 42);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_pClassLabel = new QLabel(this);
    m_pClassLabel->setObjectName(QStringLiteral("m_pClassLabel"));
    m_pClassLabel->setMinimumWidth(50);
    layout->addWidget(m_pClassLabel);
    // The expanding spacer takes all spare width, which keeps the two counts at the right edge
    // when the row grows.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pValueLabel1 = new QLabel(this);
    m_pValueLabel1->setObjectName(QStringLiteral("m_pValueLabel1"));
    m_pValueLabel2 = new QLabel(this);
    m_pValueLabel2->setObjectName(QStringLiteral("m_pValueLabel2"));
    // Both value labels share one minimum width, so short counts still line up in columns from row
    // to row.
    for (QLabel *label : {m_pValueLabel1, m_pValueLabel2}) {
        label->setMinimumWidth(70);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label);
    }
}
