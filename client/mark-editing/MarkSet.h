#pragma once

#include "PictureDefine.h"

#include <functional>
#include <string>
#include <vector>

// The marks of one picture as an overlay edits them, the part both overlays
// share (the marking page's CActiveLearnMarkOverly and the auto-mark
// confirmation's MainMarkWidget): the rectangles and the quadrilaterals (one
// shape is edited at a time; any shape but the rectangle edits the
// quadrilaterals), the current mark, and its edited copy. The current mark
// stays in its list flagged current while the edited copy is drawn and saved
// in its place; putting it back ends that. The overlays keep the mouse, the
// drawing and where the marks come from.
class MarkSet
{
public:
    int shape = MARKTYPE_RECT;  // or MARKTYPE_QUAD
    std::vector<_MarkRect_> rects;
    std::vector<_MarkQuad_> quads;
    int curIndex = -1;
    _MarkRect_ editRect;
    _MarkQuad_ editQuad;
    // The id of the data set's "无目标" tag, empty when it has none.
    std::string noTargetId;

    bool isRect() const { return shape == MARKTYPE_RECT; }
    // The marks of the edited shape.
    int size() const;
    bool has(int index) const { return index >= 0 && index < size(); }
    bool exists(int index) const;
    bool isCurrent(int index) const;

    const _MarkLabel_ &editedTag() const;
    _MarkLabel_ &editedTag();
    bool editedExists() const;
    void setEditedExists(bool exists);

    // The current mark, if any, is no longer flagged current; the index stays.
    void lowerCurrent();
    // The mark at index becomes the current one and is copied for editing.
    void lift(int index);
    // The edited copy goes back into the current mark's place, which is no
    // longer flagged current.
    void putBack();
    // The current mark and its edited copy take the tag; false when there is
    // no current mark.
    bool assignTag(const _MarkLabel_ &tag);
    // Takes out the marks of the edited shape whose tag `gone` names (the
    // current mark judged by its edited copy); the current mark keeps its
    // place among those left, or there is none when it went. True when one
    // went.
    bool dropWhere(const std::function<bool(const _MarkLabel_ &)> &gone);
    // The edited copy covers the whole picture with the tag (no-target).
    void coverPicture(const _MarkLabel_ &tag);
    _MarkLabel_ noTargetTag() const;

    // The saved form of a mark: the rectangle's corners ordered top left to
    // bottom right, the tag also where the core takes it from.
    static _PicMark_ savedForm(const _MarkRect_ &rect);
    static _PicMark_ savedForm(const _MarkQuad_ &quad);
    // Whether every saved mark's tag passes.
    static bool allTagged(const std::vector<_PicMark_> &marks, const std::function<bool(const _MarkLabel_ &)> &complete);
};
