/*
 * Hands the parent to CTableView and changes nothing else.
 */
#include "CFreezeParentTableView.h"

namespace Lumafold {

CFreezeParentTableView::CFreezeParentTableView(QWidget *parent)
    : CTableView(parent)
{
}

} // namespace Lumafold
