/*
 * Cuts the text at its matches and rebuilds it from escaped pieces, the matches coloured.
 */
#include "tags/TagSearchHighlight.h"

#include <QRegExp>
#include <QString>

namespace TagSearchHighlight {

QString build(const QString &text, const QString &keyword, const QString &colour)
{
    const QString font = QStringLiteral("<font style='font-size:14px; color:%1;'>%2</font>");
    QString shown;
    if (text.isEmpty())
        return shown;
    QRegExp pattern(QStringLiteral("(%1)").arg(keyword), Qt::CaseInsensitive);
    int from = 0;
    int at = pattern.isValid() ? pattern.indexIn(text, from) : -1;
    // An empty match would not move from forward, so the loop ends there.
    while (at >= 0 && pattern.matchedLength() > 0) {
        shown += text.mid(from, at - from).toHtmlEscaped();
        // The two-argument arg() fills both places in one pass, so a "%1" in the matched text
        // stays as typed.
        shown += font.arg(colour, pattern.cap(1).toHtmlEscaped());
        from = at + pattern.matchedLength();
        at = pattern.indexIn(text, from);
    }
    shown += text.mid(from).toHtmlEscaped();
    return shown;
}

} // namespace TagSearchHighlight
