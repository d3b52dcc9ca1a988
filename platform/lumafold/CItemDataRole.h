#pragma once

// Item data roles that the Lumafold item views read from a model. Callers
// write the plain numbers into QStandardItem data, so the values are fixed.

#include <QMetaType>

namespace Lumafold {

// Unscoped, so that the enumerators convert to int for setData(value, role).
enum CItemDataRole {
    CheckDisableRole = 360,  // int 3: the user may not check the item
    StatusTextRole = 362,    // QString: text painted in the cell
    StatusColorRole = 363,   // QColor or colour name of the 362 text
    IconPlacementRole = 432, // int 2: icon after the text, else before it
    IconPixmapRole = 436,    // QPixmap: clickable icon of the cell
    IconTipRole = 466,       // QString: tool tip over the icon
    IconShownRole = 476,     // bool: an information icon (never hides one)
    MultiTextRole = 567,     // QStringList: texts painted one after another
    MultiColorRole = 568,    // list of QColor or colour names for 567
    NoTextRole = 570         // bool true: the cell paints no text
};

// Value of CheckDisableRole that refuses a user's check.
inline constexpr int kCheckDisabledValue = 3;

} // namespace Lumafold

Q_DECLARE_METATYPE(Lumafold::CItemDataRole)
