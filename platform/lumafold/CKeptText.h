#pragma once

class QPainter;
class QRectF;
class QString;

namespace Lumafold {

// Draws `text` as `painter->drawText(rect, flags, text)` does (a whole
// rectangle is drawn in as its QRectF).
//
// Qt's painter shapes and lays out a text anew at every call, about half
// of what drawing it costs. Where the painter would lay the text out
// without formats of its own (no mnemonic marks or tabs it expands, not
// justified, left to right, a font without lines drawn through or under
// it, at most a thousand characters) on the GUI thread, its lines are laid
// out once, kept (a few thousand texts at most) and drawn where and as the
// painter draws its own; any other text goes to the painter.
void drawKeptText(QPainter *painter, const QRectF &rect, int flags, const QString &text);

// How many texts were laid out to be kept since the start (tests: a kept
// text is not laid out again).
int keptTextLayoutCount();

} // namespace Lumafold
