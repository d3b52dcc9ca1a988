/*
 * A radio button that only passes its arguments on to QRadioButton and adds no behaviour of its
 * own.
 */
#include "CRadioButton.h"

namespace Lumafold {

CRadioButton::CRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

CRadioButton::CRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
}

} // namespace Lumafold
