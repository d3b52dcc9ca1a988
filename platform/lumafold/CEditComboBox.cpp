/*
 * Passes the parent to CSearchComboBox and adds no behaviour.
 */
#include "CEditComboBox.h"

namespace Lumafold {

CEditComboBox::CEditComboBox(QWidget *parent)
    : CSearchComboBox(parent)
{
}

} // namespace Lumafold
