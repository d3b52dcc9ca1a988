// Holds the nesting measure of the tool's XML reader to the parser it
// guards: on any text, the level it reports must be the deepest element
// level of the document the parser builds from that text (which keeps every
// element it started, also when it gives up), and the attributes it reports
// the most that one element of that document holds. A lower number would
// let a file through that takes the parser deeper, or longer, than the
// reader allows.

#include "XmlNesting.h"

#include <QString>

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

XmlElementMeasure measureDocument(const TiXmlNode *document)
{
    XmlElementMeasure measure;
    std::vector<std::pair<const TiXmlNode *, int>> pending{{document, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        for (const TiXmlNode *child = node->FirstChild(); child; child = child->NextSibling()) {
            const TiXmlElement *element = child->ToElement();
            if (!element)
                continue;
            measure.depth = std::max(measure.depth, level + 1);
            int attributes = 0;
            for (const TiXmlAttribute *attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
                ++attributes;
            measure.attributes = std::max(measure.attributes, attributes);
            pending.emplace_back(child, level + 1);
        }
    }
    return measure;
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
    const XmlElementMeasure measured = MeasureXmlElements(text.constData(), INT_MAX, INT_MAX);
    TiXmlDocument document;
    document.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    const XmlElementMeasure parsed = measureDocument(&document);
    if (measured.depth != parsed.depth || measured.attributes != parsed.attributes)
        std::abort();
    // A bound stops the measure as soon as the level, or an element's
    // attributes, pass it.
    if (MeasureXmlElements(text.constData(), 2, INT_MAX).depth != std::min(measured.depth, 3))
        std::abort();
    if (MeasureXmlElements(text.constData(), INT_MAX, 1).attributes != std::min(measured.attributes, 2))
        std::abort();
    return 0;
}
