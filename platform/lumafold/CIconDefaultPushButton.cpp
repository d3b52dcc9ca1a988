/*
 * Offers the CPushButton constructors with and without a text and adds nothing to them.
 */
#include "CIconDefaultPushButton.h"

namespace Lumafold {

CIconDefaultPushButton::CIconDefaultPushButton(QWidget *parent)
    : CPushButton(parent)
{
}

CIconDefaultPushButton::CIconDefaultPushButton(const QString &text, QWidget *parent)
    : CPushButton(text, parent)
{
}

} // namespace Lumafold
