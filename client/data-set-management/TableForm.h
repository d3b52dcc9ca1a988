#pragma once

#include <initializer_list>

class QFrame;
class QHBoxLayout;
class QStandardItem;
class QString;
class QStandardItemModel;
class QVBoxLayout;
class QWidget;

namespace Lumafold {
class CTableView;
}

// The form the data set area's table pages share (the data set list, the
// tag lists, the scene sets, the failed uploads): one column filling the
// page, a gap, a tool row, a 13 px gap, the table, an 18 px gap and the
// paging bar, 56 px high. The pages make their own widgets, in that order.
namespace TableForm {

// The page's column, in a grid without spacing or margins, opened with a gap
// of topGap px.
QVBoxLayout *pageColumn(QWidget *page, int topGap);

// A tool row without spacing whose first widget stands 1 px in.
QHBoxLayout *toolRow();

// Adds the tool row, the table and the paging bar to the column. gapWidth is
// the width hint of the gap above the table; framed puts the paging bar in a
// raised styled panel.
void addTableAndPaging(QVBoxLayout *column, QHBoxLayout *toolRow, QWidget *table, QFrame *paging, int gapWidth,
                       bool framed);

// How a column's width follows the table: as the header leaves it, fixed, or
// taking what the other columns leave.
enum class Sizing { Unset, Fixed, Stretch };

struct Column
{
    const char *title; // UTF-8
    int width;         // unset when negative
    Sizing sizing;
};

// A name cell drawn with the icon before it (the icon's resource path).
QStandardItem *iconNameItem(const QString &name, const char *icon);

// Puts the model into the table with these columns and draws its rows plain
// (one colour, with grid lines).
void setColumns(QStandardItemModel *model, Lumafold::CTableView *table, std::initializer_list<Column> columns);

} // namespace TableForm
