#pragma once

#include <QMetaType>

// How the video marking page asks for a box's tag: for a newly drawn box, or
// to change the tag of an existing box (its current tag is preselected).
enum SelectTagType
{
    SELECT_TAG_NEW_BOX = 1,
    SELECT_TAG_CHANGE_BOX = 2
};

Q_DECLARE_METATYPE(SelectTagType)
