#pragma once

// Where the captions (tag text blocks) of the marks on a picture go, so that
// none covers another caption or another mark: marks on neighbouring text
// lines or in a row of boxes otherwise stack their captions over each other
// and over the marked text.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace markcaptions {

struct Caption
{
    QRect mark;    // the mark's bounds on the overlay, in pixels
    QPoint anchor; // where its caption hangs from: the mark's top left corner
    QSize size;    // the caption's size; empty for a mark that shows none
};

// The top left corner of each caption, in the order given (captions of
// empty size get the anchor). A caption goes above its mark, else below it,
// to its right, to its left, else inside its top edge: the first of these
// that stays on the overlay and covers neither another mark nor a caption
// placed before it (nor one of the `taken` rectangles). When every place
// covers something, the first that covers no caption is taken, and failing
// that above the mark, or inside it when above leaves the overlay.
std::vector<QPoint> place(const std::vector<Caption> &captions, const QSize &overlay,
                          const std::vector<QRect> &taken = {});

}  // namespace markcaptions
