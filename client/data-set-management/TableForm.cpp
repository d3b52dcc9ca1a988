#include "data-set-management/TableForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace TableForm {

QVBoxLayout *pageColumn(QWidget *page, int topGap)
{
    auto *grid = new QGridLayout(page);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);
    column->addItem(new QSpacerItem(20, topGap, QSizePolicy::Minimum, QSizePolicy::Fixed));
    return column;
}

QHBoxLayout *toolRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addItem(new QSpacerItem(1, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return row;
}

void addTableAndPaging(QVBoxLayout *column, QHBoxLayout *toolRow, QWidget *table, QFrame *paging, int gapWidth,
                       bool framed)
{
    column->addLayout(toolRow);
    column->addItem(new QSpacerItem(gapWidth, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    column->addWidget(table);
    column->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Fixed));
    paging->setFixedHeight(56);
    if (framed) {
        paging->setFrameShape(QFrame::StyledPanel);
        paging->setFrameShadow(QFrame::Raised);
    }
    column->addWidget(paging);
}

} // namespace TableForm
