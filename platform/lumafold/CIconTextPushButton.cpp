/*
 * Both constructors only pass their arguments on to CPushButton; nothing else is set up.
 */
#include "CIconTextPushButton.h"

namespace Lumafold {

CIconTextPushButton::CIconTextPushButton(QWidget *parent)
    : CPushButton(parent)
{
}

CIconTextPushButton::CIconTextPushButton(const QString &text, QWidget *parent)
    : CPushButton(text, parent)
{
}

} // namespace Lumafold
