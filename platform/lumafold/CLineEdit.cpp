/*
 * Hands the parent to CAbstractLineEdit and adds no behaviour of its own.
 */
#include "CLineEdit.h"

namespace Lumafold {

CLineEdit::CLineEdit(QWidget *parent)
    : CAbstractLineEdit(parent)
{
}

} // namespace Lumafold
