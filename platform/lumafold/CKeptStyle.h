#pragma once

#include <QProxyStyle>

namespace Lumafold {

// The application's style with the button panels and combo box frames it
// draws kept between paints.
//
// Qt's Fusion style renders a push button's bevel and a combo box's frame
// into a picture and keeps that picture in the shared pixmap cache; the
// client holds that cache at 1 KB (the thumbnails ask for it), so every
// such panel is rendered anew at each paint. This style keeps those same
// pictures in a cache of its own, keyed by everything of the option that
// Fusion's picture depends on (state, direction, size, palette colours, the
// button's features, the combo's parts), and draws the kept picture where
// Fusion would draw its own: the pixels are Fusion's. Any other base style,
// and any panel Fusion does not draw through a picture, passes through.
//
// It also draws the text of the items it draws (a label's, a button's, a
// combo box's, a header's title) from layouts kept between paints
// (drawKeptText): Qt's painter shapes and lays out a text anew at every
// paint, about half of drawing it.
class CKeptStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Wraps the platform's default style.
    CKeptStyle();
    // Wraps `base` and owns it.
    explicit CKeptStyle(QStyle *base);
    ~CKeptStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

    // How many panels were rendered by the base style since the start
    // (tests: a kept panel is not rendered again).
    int renderCount() const;

private:
    struct Kept;
    Kept *const m_kept;
};

} // namespace Lumafold
