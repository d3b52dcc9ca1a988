/*
 * Hands its constructor arguments to CMenu and adds no behaviour.
 */
#include "CCheckMenu.h"

namespace Lumafold {

CCheckMenu::CCheckMenu(QWidget *parent)
    : CMenu(parent)
{
}

CCheckMenu::CCheckMenu(const QString &title, QWidget *parent)
    : CMenu(title, parent)
{
}

} // namespace Lumafold
