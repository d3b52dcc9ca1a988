/*
 * Places captions greedily in a single pass over the input. Each caption gets five candidate
 * rectangles, which are tested against the overlay, the other marks and the rectangles already
 * occupied. The chosen one joins the occupied list, so later captions avoid it, while earlier ones
 * are never moved; input order therefore decides who gets the better place.
 */
#include "mark-editing/MarkCaptionPlacement.h"

namespace markcaptions {

namespace {

constexpr int kGap = 2;

// The places to try, in order of preference.
std::vector<QRect> candidates(const Caption &caption, const QSize &overlay)
{
    const int w = caption.size.width();
    const int h = caption.size.height();
    // Above, below and inside keep to the anchor's column unless the caption
    // would pass the right edge; then it ends at the anchor.
    const int x = caption.anchor.x() + w < overlay.width() ? caption.anchor.x() : caption.anchor.x() - w;
    const int middle = caption.mark.center().y() - h / 2;
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: a mark with top 10
    // and height 20 has bottom() 29, so the caption below starts at 32. The order matters to
    // place(), which relies on the first entry being above and the last inside.
    return {QRect(x, caption.anchor.y() - h - kGap, w, h), QRect(x, caption.mark.bottom() + 1 + kGap, w, h),
            QRect(caption.mark.right() + 1 + kGap, middle, w, h), QRect(caption.mark.left() - w - kGap, middle, w, h),
            QRect(x, caption.anchor.y() + kGap, w, h)};
}

bool coversAny(const QRect &place, const std::vector<QRect> &others)
{
    for (const QRect &other : others) {
        if (place.intersects(other))
            return true;
    }
    return false;
}

bool coversOtherMark(const QRect &place, const std::vector<Caption> &captions, size_t self)
{
    for (size_t j = 0; j < captions.size(); ++j) {
        if (j != self && place.intersects(captions[j].mark))
            return true;
    }
    return false;
}

}  // namespace

std::vector<QPoint> place(const std::vector<Caption> &captions, const QSize &overlay, const std::vector<QRect> &taken)
{
    const QRect area(QPoint(0, 0), overlay);
    std::vector<QRect> placed = taken;
    std::vector<QPoint> result;
    result.reserve(captions.size());
    for (size_t i = 0; i < captions.size(); ++i) {
        const Caption &caption = captions[i];
        // An empty caption occupies nothing, yet its mark still counts as an obstacle for the
        // others.
        if (caption.size.isEmpty()) {
            result.push_back(caption.anchor);
            continue;
        }
        const std::vector<QRect> places = candidates(caption, overlay);
        const QRect *chosen = nullptr;
        for (const QRect &candidate : places) {
            if (area.contains(candidate) && !coversOtherMark(candidate, captions, i) && !coversAny(candidate, placed)) {
                chosen = &candidate;
                break;
            }
        }
        // The second pass drops only the test against other marks; the overlay and occupied
        // rectangles still bind.
        for (size_t k = 0; !chosen && k < places.size(); ++k) {
            if (area.contains(places[k]) && !coversAny(places[k], placed))
                chosen = &places[k];
        }
        // This last resort is not tested for overlaps, and only its top edge is checked against
        // the overlay.
        const QRect fallback = places.front().top() >= 0 ? places.front() : places.back();
        const QRect where = chosen ? *chosen : fallback;
        placed.push_back(where);
        result.push_back(where.topLeft());
    }
    return result;
}

}  // namespace markcaptions
