/*
 * A push button that adds no behaviour; as a class of its own, it can be selected by type in style
 * sheets.
 */
#include "CPrimaryButton.h"

namespace Lumafold {

CPrimaryButton::CPrimaryButton(QWidget *parent)
    : CPushButton(parent)
{
}

CPrimaryButton::CPrimaryButton(const QString &text, QWidget *parent)
    : CPushButton(text, parent)
{
}

} // namespace Lumafold
