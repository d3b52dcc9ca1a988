/*
 * Holds the corner radius at 0 or more and repaints after setting it.
 */
#include "CIPLineEdit.h"

namespace Lumafold {

CIPLineEdit::CIPLineEdit(QWidget *parent)
    : CLineEdit(parent)
{
}

void CIPLineEdit::setBorderRadius(int radius)
{
    m_borderRadius = qMax(0, radius);
    update();
}

} // namespace Lumafold
