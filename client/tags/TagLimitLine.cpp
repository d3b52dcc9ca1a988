/*
 * Locks or unlocks a search line by whether the limit is reached, rewriting text and placeholder
 * only when the state or the message changes, so repeated calls cost little.
 */
#include "tags/TagLimitLine.h"

#include "CSearchLine.h"

void TagLimitLine::apply(Lumafold::CSearchLine *line, bool atLimit, int limit, const QString &ownPlaceholder,
                         const QString &message)
{
    if (atLimit) {
        if (line->isEnabled() || line->placeholderText() != message.arg(limit)) {
            line->clear();
            line->setPlaceholder(message.arg(limit));
        }
        line->setEnabled(false);
    } else {
        if (!line->isEnabled())
            line->setPlaceholder(ownPlaceholder);
        line->setEnabled(true);
    }
}
