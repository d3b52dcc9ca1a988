#pragma once

// The mark records as the mark editors hand them through queued signals.
// A quadrilateral's `reserved` number holds the check result while it is
// drawn: 0 fine, 1 three corners collinear, 2 not convex.

#include "PictureDefine.h"

#include <QMetaType>

Q_DECLARE_METATYPE(_MarkRect_)
