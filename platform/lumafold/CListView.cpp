/*
 * Hands the parent to QListView and adds no behaviour of its own.
 */
#include "CListView.h"

namespace Lumafold {

CListView::CListView(QWidget *parent)
    : QListView(parent)
{
}

} // namespace Lumafold
