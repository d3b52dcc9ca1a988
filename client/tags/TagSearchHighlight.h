#pragma once

class QString;

namespace TagSearchHighlight {

// The rich text that shows text with every case-insensitive match of keyword
// wrapped in a font tag of colour. The pieces are escaped, so a name written
// like markup shows as typed; only the font tags are markup. A keyword that
// matches empty text highlights nothing.
QString build(const QString &text, const QString &keyword, const QString &colour);

} // namespace TagSearchHighlight
