// Holds the nesting measure of the tool's XML reader to the parser it
// guards: on any text, the level it reports must be the deepest element
// level of the document the parser builds from that text (which keeps every
// element it started, also when it gives up). A lower level would let a
// file through that takes the parser deeper than the reader allows.

#include "XmlNesting.h"

#include <QString>

#include <tinyxml.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

int deepestElement(const TiXmlNode *document)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode *, int>> pending{{document, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        for (const TiXmlNode *child = node->FirstChild(); child; child = child->NextSibling()) {
            if (!child->ToElement())
                continue;
            deepest = level + 1 > deepest ? level + 1 : deepest;
            pending.emplace_back(child, level + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The parser recurses once per level: a few kilobytes keep it well
    // inside the stack.
    if (size > 8192)
        return 0;
    static const bool whiteSpaceKept = (TiXmlBase::SetCondenseWhiteSpace(false), true);
    static_cast<void>(whiteSpaceKept);
    // The reader hands the parser UTF-8 only; the bytes turned into UTF-8
    // keep whatever markup they hold.
    const QByteArray utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size)).toUtf8();
    const QByteArray text = XmlParserText(utf8);
    const int measured = XmlElementDepth(text.constData(), INT_MAX);
    TiXmlDocument document;
    document.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    if (measured != deepestElement(&document))
        std::abort();
    // A bound stops the measure as soon as the level passes it.
    if (XmlElementDepth(text.constData(), 2) != (measured > 2 ? 3 : measured))
        std::abort();
    return 0;
}
