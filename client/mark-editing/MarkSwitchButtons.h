#pragma once

// The previous / next picture buttons at the sides of a mark pane.

class QSize;
class QWidget;
namespace Lumafold {
class CIconPushButton;
}

// A 32 x 60 arrow button ("CatPrePicBtn" or "CatNextPicBtn") with the hover cursor.
Lumafold::CIconPushButton *createSwitchPictureButton(QWidget *parent, bool next);
// Places the two buttons at the left and right edge, centred in height.
void placeSwitchPictureButtons(QWidget *previous, QWidget *next, const QSize &area);
