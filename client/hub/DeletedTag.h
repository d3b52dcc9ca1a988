#pragma once

#include "PictureDefine.h"

#include <QMetaType>

#include <string>
#include <vector>

// A tag the user deleted from a data set, named by its place among the set's
// tags. The platform deletes every mark under it with it, those of the tags
// below it included; the screens that hold marks of the set drop the same
// marks at once, so that what they show, and save later, is what the
// platform now holds plus the user's own unsaved changes.
//
// The place: a one-level tag (detection, mixed detection, video behaviour)
// or the first level of a three-level tree is `tagId` alone. A tag below
// carries its parents down to it: a second-level tag is `setId` under
// `tagId` (a multi-label set's tags have no first level: `setId` alone),
// and a third-level tag is `itemId` under those.
//
// CDataCenter announces, through AISignalStation::tagDeleted, each deletion
// of a label, tag or item that the platform accepted (DeleteCheckLabel,
// DeleteBlendTag, DeleteBlendItem); a single-label class or a comparison
// scene set (DeleteClassifyTag) names no mark that a marking page holds.
struct DeletedTag
{
    int dataSetId = -1;
    std::string tagId;
    std::string setId;
    std::string itemId;

    // A mark is under the tag when it carries the first-level id (when the
    // place has one) and, for a lower place, one of its classes lies there.
    bool covers(const _MarkLabel_ &label) const;
    // One class of a mark (second and third level).
    bool coversItem(const _MarkLabelItem_ &item) const;
    // Drops what lies under the tag: a box (a mark with a first-level tag)
    // goes whole; a mark of classes alone (multi-label) loses the classes
    // under the tag, and goes when none is left. True when anything went.
    bool dropFrom(std::vector<_PicMark_> &marks) const;
};

Q_DECLARE_METATYPE(DeletedTag)
