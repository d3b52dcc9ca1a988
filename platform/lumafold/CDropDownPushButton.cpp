/*
 * Hands its constructor arguments to CPushButton; no menu is created or attached here.
 */
#include "CDropDownPushButton.h"

namespace Lumafold {

CDropDownPushButton::CDropDownPushButton(QWidget *parent)
    : CPushButton(parent)
{
}

CDropDownPushButton::CDropDownPushButton(const QString &text, QWidget *parent)
    : CPushButton(text, parent)
{
}

} // namespace Lumafold
