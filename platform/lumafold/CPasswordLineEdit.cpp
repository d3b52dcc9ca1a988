/*
 * A line edit whose constructor turns on password echo: the characters are masked on screen, while
 * text() still returns them as typed.
 */
#include "CPasswordLineEdit.h"

namespace Lumafold {

CPasswordLineEdit::CPasswordLineEdit(QWidget *parent)
    : CLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

} // namespace Lumafold
