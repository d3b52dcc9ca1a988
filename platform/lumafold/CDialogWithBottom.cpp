/*
 * Passes the parent to CBaseDialogWithBottom and adds nothing else.
 */
#include "CDialogWithBottom.h"

namespace Lumafold {

CDialogWithBottom::CDialogWithBottom(QWidget *parent)
    : CBaseDialogWithBottom(parent)
{
}

} // namespace Lumafold
