/*
 * Lays out a table page and fills its table's header. A page calls pageColumn first, fills the row
 * from toolRow with its own widgets, and passes both to addTableAndPaging, which appends from top
 * to bottom. setColumns is independent of the layout and needs only the model and the table.
 */
#include "data-set-management/TableForm.h"

#include "CItemDataRole.h"
#include "CTableView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace TableForm {

QVBoxLayout *pageColumn(QWidget *page, int topGap)
{
    // Built on the page, the grid becomes the page's layout, so the page must not have one yet.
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

QStandardItem *iconNameItem(const QString &name, const char *icon)
{
    auto *item = new QStandardItem;
    // Name and icon are kept under Lumafold's roles, so code that reads the name back has to ask
    // for StatusTextRole.
    item->setData(name, Lumafold::StatusTextRole);
    item->setData(QPixmap(QLatin1String(icon)), Lumafold::IconPixmapRole);
    item->setData(false, Lumafold::IconShownRole);
    return item;
}

void setColumns(QStandardItemModel *model, Lumafold::CTableView *table, std::initializer_list<Column> columns)
{
    // The model is attached before its columns exist, and the columns are inserted before the
    // loop: widths and resize modes apply to header sections, which must be there by then.
    // Inserting at 0 pushes columns the model already has to the right, so c counts the new ones.
    table->setModel(model);
    model->insertColumns(0, static_cast<int>(columns.size()));
    int c = 0;
    for (const Column &column : columns) {
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(column.title), Qt::EditRole);
        // A column of width -1 with Sizing::Stretch skips this call and gets only its resize mode;
        // width 0 still counts as set.
        if (column.width >= 0)
            table->setColumnWidth(c, column.width);
        if (column.sizing != Sizing::Unset)
            table->header()->setSectionResizeMode(
                c, column.sizing == Sizing::Fixed ? QHeaderView::Fixed : QHeaderView::Stretch);
        ++c;
    }
    table->setAlternatingRowColors(false);
    table->showGridLine(true);
}

} // namespace TableForm
