#pragma once

#include <QString>

namespace Lumafold {
class CSearchLine;
}

// A tag column's search line at its column's tag limit: disabled, its text
// cleared and the limit message shown as placeholder, so the message is never
// searched for and nothing more can be added. Below the limit the line's own
// placeholder comes back.
class TagLimitLine
{
public:
    static void apply(Lumafold::CSearchLine *line, bool atLimit, int limit, const QString &ownPlaceholder,
                      const QString &message);
};
