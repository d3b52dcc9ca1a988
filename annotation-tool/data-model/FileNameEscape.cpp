/*
 * Escapes text for use as a single file name, character by character.
 */
#include "FileNameEscape.h"

namespace {

void appendPercentEscaped(QString &out, QChar c)
{
    // Only ASCII characters are escaped, so one byte per character suffices.
    out += QLatin1Char('%');
    // Padding keeps two digits: a tab becomes "%09".
    out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString EscapeFileNamePart(const QString &text)
{
    if (text == QLatin1String(".") || text == QLatin1String("..")) {
        QString out;
        for (QChar c : text)
            appendPercentEscaped(out, c);
        return out;
    }
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Escaping '%' keeps names distinct: "a/b" gives "a%2Fb", a typed "a%2Fb" gives "a%252Fb".
        if (u == '/' || u == '\\' || u == '%' || u < 0x20 || u == 0x7f)
            appendPercentEscaped(out, c);
        else
            out += c;
    }
    return out;
}
