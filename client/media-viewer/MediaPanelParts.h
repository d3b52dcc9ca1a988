#pragma once

// Parts the picture/video display and the check-video panel share: the
// three buttons that only signal, the native video surface, the geometry of
// buttons and play bar, and the play bar's time arithmetic; and the face of
// the viewer's buttons with white pictures.

#include <QtGlobal>

class CVideoVidora;
class QFrame;
class QTime;
class QWidget;
namespace Lumafold {
class CIconPushButton;
class CPushButton;
}

namespace MediaPanelParts {

struct Buttons
{
    Lumafold::CIconPushButton *large = nullptr;
    Lumafold::CIconPushButton *previous = nullptr;
    Lumafold::CIconPushButton *next = nullptr;
};

// The large-picture, previous and next buttons, in that order of creation.
Buttons makeButtons(QWidget *parent);
void setButtonsVisible(const Buttons &buttons, bool previous, bool next, bool largePicture);
// Buttons, surface and play bar for a panel of width w and height h.
void layout(const Buttons &buttons, QFrame *surface, CVideoVidora *playControl, int w, int h);

// A button whose white picture stands on a dark surface: a faint white face
// under the pointer and while pressed, where the library's light face would
// all but hide the picture.
void setDarkSurfaceFace(Lumafold::CPushButton *button);

// The frame "m_pVideoWidget" into whose native window a player draws.
QFrame *makeVideoSurface(QWidget *parent);

// A duration in whole seconds as a time of day (hours, minutes, seconds).
QTime timeOfSeconds(qint64 seconds);
// Whole seconds of a time of day.
qint64 secondsOf(const QTime &time);
// Gives the play bar the range 00:00:00 to the duration; refused (and the
// bar unchanged) for durations under one second.
bool setDuration(CVideoVidora *playControl, qint64 durationMs);
// The play bar's current time one second later (wrapping at 24 hours).
void stepOneSecond(CVideoVidora *playControl);

} // namespace MediaPanelParts
