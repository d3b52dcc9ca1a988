/*
 * Builds a QMenu that, from either constructor, offers itself to its parent button.
 */
#include "CMenu.h"

#include <QPushButton>

namespace Lumafold {

CMenu::CMenu(QWidget *parent)
    : QMenu(parent)
{
    attachToParentButton();
}

CMenu::CMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
    attachToParentButton();
}

void CMenu::attachToParentButton()
{
    // Null for a missing parent or one that is no push button; the menu then stays unattached.
    auto *button = qobject_cast<QPushButton *>(parentWidget());
    if (button && !button->menu())
        button->setMenu(this);
}

} // namespace Lumafold
