/*
 * Supplies stateless helpers for assembling a video panel: creating buttons and surface, placing
 * them, and converting between seconds and times of day. The widgets made here belong to the
 * parent passed in. Helpers that take a play bar go through its own setters, so its slider follows
 * by signal.
 */
#include "media-viewer/MediaPanelParts.h"

#include "media-viewer/CVideoVidora.h"
#include "media-viewer/MediaViewerResources.h"

#include "CIconPushButton.h"

#include <QFrame>
#include <QTime>
#include <QTimeEdit>

namespace {

Lumafold::CIconPushButton *makeButton(QWidget *parent, const char *name, const char *icon, QSize iconSize)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(iconSize);
    button->showHoverCursor(true);
    return button;
}

} // namespace

namespace MediaPanelParts {

Buttons makeButtons(QWidget *parent)
{
    initMediaViewerResources();
    Buttons buttons;
    buttons.large = makeButton(parent, "CatLargePicBtn", ":/picture/Resources/picture/check_result_large_pic.svg",
                               QSize(30, 30));
    buttons.previous =
        makeButton(parent, "CatPrePicBtn", ":/picture/Resources/picture/change_pre_pic.svg", QSize(32, 60));
    buttons.next =
        makeButton(parent, "CatNextPicBtn", ":/picture/Resources/picture/change_nexy_pic.svg", QSize(32, 60));
    return buttons;
}

// The flags run previous, next, large, unlike the members of Buttons, which begin with large. All
// three pointers must be set.
void setButtonsVisible(const Buttons &buttons, bool previous, bool next, bool largePicture)
{
    buttons.previous->setVisible(previous);
    buttons.next->setVisible(next);
    buttons.large->setVisible(largePicture);
}

// For a panel of 640 by 360 the large button sits at x 602, both arrows at y 150, the next arrow
// at x 608, and the bar starts at y 312.
void layout(const Buttons &buttons, QFrame *surface, CVideoVidora *playControl, int w, int h)
{
    surface->setGeometry(0, 0, w, h);
    buttons.large->setGeometry(w - 38, 8, 30, 30);
    buttons.previous->setGeometry(0, (h - 60) / 2, 32, 60);
    buttons.next->setGeometry(w - 32, (h - 60) / 2, 32, 60);
    playControl->setGeometry(0, h - 48, w, 48);
}

void setDarkSurfaceFace(Lumafold::CPushButton *button)
{
    button->setStyleSheet(QStringLiteral("Lumafold--CPushButton:hover{background: rgba(255, 255, 255, 0.12);}"
                                         "Lumafold--CPushButton:pressed{background: rgba(255, 255, 255, 0.2);}"));
}

QFrame *makeVideoSurface(QWidget *parent)
{
    auto *surface = new QFrame(parent);
    surface->setObjectName(QStringLiteral("m_pVideoWidget"));
    surface->setStyleSheet(QStringLiteral("QWidget#m_pVideoWidget\n{\n\tbackground-color: rgba(0, 0, 0, 0);\n}"));
    return surface;
}

// 3725 seconds give 01:02:05. From 86400 on the hour reaches 24 and the QTime is invalid, which
// setTimeRange refuses.
QTime timeOfSeconds(qint64 seconds)
{
    return QTime(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                 static_cast<int>(seconds % 60));
}

qint64 secondsOf(const QTime &time)
{
    return static_cast<qint64>(time.hour()) * 3600 + time.minute() * 60 + time.second();
}

// The division drops milliseconds: 1999 gives 00:00:01, while 999 gives 00:00:00, which is not
// later than the start.
bool setDuration(CVideoVidora *playControl, qint64 durationMs)
{
    return playControl->setTimeRange(QTime(0, 0, 0), timeOfSeconds(durationMs / 1000));
}

// The field's timeChanged signal carries the step on to the slider.
void stepOneSecond(CVideoVidora *playControl)
{
    QTimeEdit *field = playControl->getStartTimeEdit();
    if (field)
        field->setTime(field->time().addSecs(1));
}

} // namespace MediaPanelParts
