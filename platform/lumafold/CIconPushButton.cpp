/*
 * Forwards both forms of construction to CPushButton, which does the rest.
 */
#include "CIconPushButton.h"

namespace Lumafold {

CIconPushButton::CIconPushButton(QWidget *parent)
    : CPushButton(parent)
{
}

CIconPushButton::CIconPushButton(const QString &text, QWidget *parent)
    : CPushButton(text, parent)
{
}

} // namespace Lumafold
