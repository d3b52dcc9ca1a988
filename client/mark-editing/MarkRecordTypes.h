#pragma once

// The mark records as the mark editors hand them through queued signals.

#include "PictureDefine.h"

#include <QMetaType>

// A mouse position over the simple mark editor, divided by the editor's size;
// (-1, -1) says the mouse has left it.
struct MARK_POINT
{
    float x = 0.0f;
    float y = 0.0f;
};

Q_DECLARE_METATYPE(_MarkRect_)
Q_DECLARE_METATYPE(MARK_POINT)
