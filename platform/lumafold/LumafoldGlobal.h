#pragma once

// Shared definitions of the Lumafold control library: the enumerations that
// callers pass as plain numbers, the colour words of the base style, and the
// free helper functions for resources, SVG pictures and window masks.

#include <QByteArray>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

namespace Lumafold {

// Kinds of CModalTipDialog. Question and ask share one look; the model only
// changes the picture and colours, never which buttons are visible.
enum ModalTipDialogModel {
    TipModelSuccess = 0,
    TipModelFailure = 1,
    TipModelQuestion = 2,
    TipModelAsk = 3,
    TipModelWarning = 5
};

// Default sizes of CModalTipDialog; a later setFixedSize overrides them.
enum ModalTipDialogSize {
    TipSizeSmall = 1,
    TipSizeMedium = 2
};

// States of the toast CNomalMessage and of the alert bar CPartAlertMsg.
enum MessageState {
    MessageSuccess = 0,
    MessageFailure = 1,
    MessageWarning = 2,
    MessageInformation = 3
};

// Modes of CLineEdit::setModelColor.
enum LineEditColorMode {
    LineEditErrorMode = 31,
    LineEditNormalMode = 47
};

// Sides of the buttons inside a CFancyLineEdit.
enum LineEditButtonSide {
    LeftSide = 0,
    RightSide = 1
};

// Path of the base style sheet inside guiresource.rcc.
inline constexpr const char *kBaseStyleSheetPath = ":/GuiPublic/Style/lumafold.qss";

// Registers the binary resource file (once per path) and fills styleSheet with
// the base style sheet, its colour words already turned into colours. A file
// that is missing or unreadable gives an empty style sheet and false. The flag
// is accepted for callers' sake and has no effect.
bool InitResource(const QString &rccPath, QString &styleSheet, bool flag);

// Renders an SVG picture into size x devicePixelRatio pixels and marks the
// pixmap with that ratio. A picture that cannot be read gives a null pixmap.
QPixmap GetSvgImageByDPR(const QString &svgPath, const QSize &size, qreal devicePixelRatio);
QPixmap GetSvgImageByDPR(const QByteArray &svgData, const QSize &size, qreal devicePixelRatio);

// The SVG text of svgPath with every occurrence of fromColour (any case)
// replaced by toColour; empty when the file cannot be read.
QByteArray TransSvgimgColor(const QString &svgPath, const QString &fromColour, const QString &toColour);

// Turns the library's colour words ("danger", "neutral5", ...) into colours.
// isStyleSheet false: text is one word; a known word gives its colour name,
// anything else comes back unchanged. isStyleSheet true: every known word in
// the style sheet text that stands as a whole word is replaced.
QString TransStyleSheetMark(const QString &text, bool isStyleSheet);

// Window masks: a rectangle with all corners, or only the two top corners,
// rounded by radius pixels.
QRegion RoundedRect(const QRect &rect, int radius);
QRegion RoundedTopRect(const QRect &rect, int radius);

} // namespace Lumafold
