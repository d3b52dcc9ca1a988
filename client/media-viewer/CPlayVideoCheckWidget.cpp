/*
 * Sets up a panel filled edge to edge by a single result table with light text on a transparent
 * ground. It gives the table no model; that is left to the user of resultTable().
 */
#include "media-viewer/CPlayVideoCheckWidget.h"

#include "CTableView.h"

#include <QHBoxLayout>

CPlayVideoCheckWidget::CPlayVideoCheckWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CPlayVideoCheckWidget"));
    resize(463, 448);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_table = new Lumafold::CTableView(this);
    m_table->setObjectName(QStringLiteral("VideoPlayCheckResultView"));
    m_table->setMinimumSize(282, 448);
    m_table->showGridLine(true);
    m_table->setGridLineColor(QColor(106, 106, 106, 255));
    // Qt style sheets write the :: of a C++ namespace as two hyphens, so these selectors match
    // Lumafold::CTableView with this object name. The header rule names no object and applies to
    // the header views inside the table.
    m_table->setStyleSheet(QStringLiteral(
        "Lumafold--CTableView#VideoPlayCheckResultView\n{\nbackground-color: transparent;\ncolor: rgb(255, 255, 255);\n}\n"
        "Lumafold--CTableView#VideoPlayCheckResultView::item\n{\ncolor: rgb(255, 255, 255);}\n"
        "Lumafold--CTableView#VideoPlayCheckResultView::item:hover,\n"
        "Lumafold--CTableView#VideoPlayCheckResultView::branch:hover\n{\nbackground-color:rgb(228, 166, 0);\n"
        "color: rgb(255, 255, 255);}\nLumafold--CHeaderView\n{\nbackground-color: rgba(255, 255, 255, 0.3);\n"
        "color: white;\n}\n"));
    row->addWidget(m_table);
}
