#pragma once

#include <QString>
#include <Qt>

// What the tag choosers share with their chips: the colour that marks the
// part of a tag name matching the search, and the kind of connection from a
// chip's signals to its chooser (queued, made once).
inline const QString kHighlightColour = QStringLiteral("#3569F4");
inline constexpr Qt::ConnectionType kChipConnection =
    static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
