/*
 * Lays a version history out as one horizontal row inside a scroll area. setInheritPath rebuilds
 * the row through clearNodes: it adds a node and an arrow for each path version, then the child
 * box. Nodes and arrows are deleted and made anew each time, while the single child box lives as
 * long as the widget and is just taken out, hidden and put back.
 */
#include "DataSetInheritWidget.h"

#include "InheritChildSetInfo.h"
#include "InheritSetInfo.h"
#include "InheritSetLine.h"

#include "CScrollArea.h"

#include <QHBoxLayout>

DataSetInheritWidget::DataSetInheritWidget(QWidget *parent)
    : QFrame(parent)
{
    resize(477, 132);
    setStyleSheet(QStringLiteral("background-color: #f3f5fc;"));
    setWindowTitle(QStringLiteral("DataSetInheritWidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(24, 0, 23, 0);
    auto *scrollArea = new Lumafold::CScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scrollArea);
    m_rowWidget = new QWidget;
    m_rowWidget->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contents = new QHBoxLayout(m_rowWidget);
    contents->setObjectName(QStringLiteral("horizontalLayout_2"));
    contents->setSpacing(0);
    contents->setContentsMargins(0, 0, 0, 0);
    m_row = new QHBoxLayout;
    m_row->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_row->setSpacing(0);
    m_row->setContentsMargins(0, 0, 0, 0);
    contents->addLayout(m_row);
    // Takes up the spare width beside m_row, so a short path stays at the left.
    contents->addItem(new QSpacerItem(444, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    scrollArea->setWidget(m_rowWidget);
    m_childBox = new InheritChildSetInfo(this);
    m_childBox->hide();
}

void DataSetInheritWidget::clearNodes()
{
    for (QList<QWidget *> *list : {&m_nodes, &m_lines}) {
        while (!list->isEmpty()) {
            QWidget *widget = list->takeFirst();
            m_row->removeWidget(widget);
            delete widget;
        }
    }
    // The box is kept, not deleted: childBox() hands out this pointer and the next path uses it
    // again.
    m_row->removeWidget(m_childBox);
    m_childBox->hide();
}

void DataSetInheritWidget::setInheritPath(std::vector<InheritVerInfo> path, std::vector<InheritVerInfo> children)
{
    clearNodes();
    // Without a path the row stays empty and the box hidden, even if children were given.
    if (path.empty())
        return;
    for (const InheritVerInfo &info : path) {
        auto *node = new InheritSetInfo(m_rowWidget);
        node->setVersionInfo(info);
        m_row->addWidget(node);
        m_nodes.append(node);
        auto *line = new InheritSetLine;
        m_row->addWidget(line);
        m_lines.append(line);
    }
    m_childBox->setVisible(!children.empty());
    m_childBox->setChildVersions(children);
    // Added last to follow the final arrow: two path versions give node, arrow, node, arrow, box,
    // five widgets in rowWidgets().
    m_row->addWidget(m_childBox);
}

QList<QWidget *> DataSetInheritWidget::rowWidgets() const
{
    QList<QWidget *> widgets;
    for (int i = 0; i < m_row->count(); ++i) {
        if (QWidget *widget = m_row->itemAt(i)->widget())
            widgets << widget;
    }
    return widgets;
}
