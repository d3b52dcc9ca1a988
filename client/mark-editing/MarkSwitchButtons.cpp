/*
 * Makes the two arrow buttons of a mark pane, told apart by object name and icon, and sets them at
 * its edges.
 */
#include "mark-editing/MarkSwitchButtons.h"

#include "CIconPushButton.h"

#include <QIcon>
#include <QSize>

Lumafold::CIconPushButton *createSwitchPictureButton(QWidget *parent, bool next)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(next ? QStringLiteral("CatNextPicBtn") : QStringLiteral("CatPrePicBtn"));
    button->setIcon(QIcon(next ? QStringLiteral(":/picture/Resources/picture/change_nexy_pic.svg")
                               : QStringLiteral(":/picture/Resources/picture/change_pre_pic.svg")));
    button->setIconSize(QSize(32, 60));
    button->showHoverCursor(true);
    return button;
}

void placeSwitchPictureButtons(QWidget *previous, QWidget *next, const QSize &area)
{
    // In an area of 707 x 398 both buttons start at y = 169 and the next button at x = 675.
    const int y = (area.height() - 60) / 2;
    previous->setGeometry(0, y, 32, 60);
    next->setGeometry(area.width() - 32, y, 32, 60);
}
