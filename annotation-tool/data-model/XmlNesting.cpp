#include "XmlNesting.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

// Each step below is the parser's own (TinyXML 2.6's tinyxmlparser.cpp, the
// UTF-8 reading), with the same character classes of the C library, so that
// every '<' it takes for an element start is taken here too and nothing
// else is. Where the parser gives up on the document, so does the reading
// here: what follows is never parsed.

namespace {

// Bytes of NUL after the text: the parser steps at most three bytes past a
// text's terminating NUL (the length of "]]>") before it looks at a byte
// again.
constexpr int kTrailingNuls = 8;

bool isWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

// Every byte above 126 counts as a letter, as a character of a non-Latin
// name would.
bool isNameStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 127 ? std::isalpha(byte) != 0 : true) || c == '_';
}

bool isNameChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 127 ? std::isalnum(byte) != 0 : true) || c == '_' || c == '-' || c == '.' || c == ':';
}

int lower(int c)
{
    return c < 128 ? std::tolower(c) : c;
}

bool startsWith(const char *p, const char *tag, bool ignoreCase = false)
{
    if (!p || !*p)
        return false;
    while (*p && *tag && (ignoreCase ? lower(*p) == lower(*tag) : *p == *tag)) {
        ++p;
        ++tag;
    }
    return *tag == '\0';
}

// Skips white space and the three-byte marks U+FEFF, U+FFFE and U+FFFF;
// null at the end of the text.
const char *skipWhite(const char *p)
{
    if (!p || !*p)
        return nullptr;
    while (*p) {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        if (u[0] == 0xef && ((u[1] == 0xbb && u[2] == 0xbf) || (u[1] == 0xbf && (u[2] == 0xbe || u[2] == 0xbf)))) {
            p += 3;
            continue;
        }
        if (!isWhite(*p))
            break;
        ++p;
    }
    return p;
}

const char *readName(const char *p)
{
    if (!p || !*p || !isNameStart(*p))
        return nullptr;
    while (*p && isNameChar(*p))
        ++p;
    return p;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// After a character reference or entity at '&' in a text or attribute
// value; null where the parser refuses the reference. A numeric reference
// reaches to the next ';' when the digits before that ';' go back to an 'x'
// (or '#'), whatever stands between: that span may hide markup from the
// parser.
const char *afterEntity(const char *p)
{
    if (p[1] == '#' && p[2]) {
        const bool hex = p[2] == 'x';
        if (hex && !p[3])
            return nullptr;
        const char *end = std::strchr(p + (hex ? 3 : 2), ';');
        if (!end)
            return nullptr;
        for (const char *digit = end - 1; *digit != (hex ? 'x' : '#'); --digit) {
            if (hex ? !isHexDigit(*digit) : !(*digit >= '0' && *digit <= '9'))
                return nullptr;
        }
        return end + 1;
    }
    for (const char *entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        const std::size_t length = std::strlen(entity);
        if (std::strncmp(entity, p, length) == 0)
            return p + length;
    }
    return p + 1;
}

// One character of a text: a whole UTF-8 sequence by its first byte, or a
// reference.
const char *nextChar(const char *p)
{
    const auto lead = static_cast<unsigned char>(*p);
    const int length = lead >= 0xf5 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 1;
    if (length > 1)
        return p + length;
    return *p == '&' ? afterEntity(p) : p + 1;
}

// Past `endTag` after a text; past the text's end by the tag's length when
// the tag never comes.
const char *readText(const char *p, const char *endTag)
{
    while (p && *p && !startsWith(p, endTag))
        p = nextChar(p);
    return p ? p + std::strlen(endTag) : nullptr;
}

// An attribute "name = value" of an element or of the declaration; `name`
// gets its name.
const char *readAttribute(const char *p, std::string_view *name)
{
    p = skipWhite(p);
    const char *start = p;
    p = readName(p);
    if (!p || !*p)
        return nullptr;
    if (name)
        *name = std::string_view(start, static_cast<std::size_t>(p - start));
    p = skipWhite(p);
    if (!p || *p != '=')
        return nullptr;
    p = skipWhite(p + 1);
    if (!p || !*p)
        return nullptr;
    if (*p == '\'')
        return readText(p + 1, "'");
    if (*p == '"')
        return readText(p + 1, "\"");
    while (*p && !isWhite(*p) && *p != '/' && *p != '>') {
        if (*p == '\'' || *p == '"')
            return nullptr;
        ++p;
    }
    return p;
}

enum class Markup { None, Declaration, Comment, CData, Unknown, Element };

Markup identify(const char *p)
{
    if (!p || *p != '<')
        return Markup::None;
    if (startsWith(p, "<?xml", true))
        return Markup::Declaration;
    if (startsWith(p, "<!--"))
        return Markup::Comment;
    if (startsWith(p, "<![CDATA["))
        return Markup::CData;
    if (startsWith(p, "<!"))
        return Markup::Unknown;
    return isNameStart(p[1]) ? Markup::Element : Markup::Unknown;
}

// Past markup that holds no elements.
const char *skipMarkup(Markup markup, const char *p)
{
    switch (markup) {
    case Markup::Declaration:
        p += 5;
        while (p && *p) {
            if (*p == '>')
                return p + 1;
            p = skipWhite(p);
            if (startsWith(p, "version", true) || startsWith(p, "encoding", true) || startsWith(p, "standalone", true)) {
                p = readAttribute(p, nullptr);
            } else {
                while (*p && *p != '>' && !isWhite(*p))
                    ++p;
            }
        }
        return nullptr;
    case Markup::Comment:
    case Markup::CData: {
        // Read byte by byte to their end, references left as they stand;
        // a CDATA section that never ends is stepped past the text's end.
        const char *end = markup == Markup::Comment ? "-->" : "]]>";
        p += markup == Markup::Comment ? 4 : 9;
        while (*p && !startsWith(p, end))
            ++p;
        return (*p || markup == Markup::CData) ? p + 3 : p;
    }
    default: // unknown markup
        ++p;
        while (*p && *p != '>')
            ++p;
        return *p == '>' ? p + 1 : p;
    }
}

} // namespace

QByteArray XmlParserText(QByteArray fileBytes)
{
    const int nul = fileBytes.indexOf('\0');
    if (nul >= 0)
        fileBytes.truncate(nul);
    fileBytes.replace("\r\n", "\n");
    fileBytes.replace('\r', '\n');
    fileBytes.append(kTrailingNuls, '\0');
    return fileBytes;
}

XmlElementMeasure MeasureXmlElements(const char *text, int depthAbove, int attributesAbove)
{
    struct Open
    {
        const char *name;
        std::size_t length;
    };
    std::vector<Open> open; // the elements started and not yet ended
    std::unordered_set<std::string_view> attributes; // those of the element being read
    XmlElementMeasure measure;
    const char *p = skipWhite(text);
    while (p && *p) {
        if (!open.empty() && *p != '<') {
            // Text inside an element, up to the next '<'.
            p = readText(p, "<");
            p = p ? p - 1 : nullptr;
        } else if (!open.empty() && startsWith(p, "</")) {
            // Only the end tag of the innermost element ends it: its name,
            // then '>' after white space, if any.
            const Open &element = open.back();
            if (std::strncmp(p + 2, element.name, element.length) != 0)
                break;
            p = skipWhite(p + 2 + element.length);
            if (!p || *p != '>')
                break;
            ++p;
            open.pop_back();
        } else {
            // Between elements at the top only markup is read: anything
            // else ends the document.
            const Markup markup = identify(p);
            if (markup == Markup::None)
                break;
            if (markup != Markup::Element) {
                p = skipMarkup(markup, p);
            } else {
                measure.depth = std::max(measure.depth, static_cast<int>(open.size()) + 1);
                if (measure.depth > depthAbove)
                    break;
                p = skipWhite(p + 1);
                const char *name = p;
                p = readName(p);
                if (!p || !*p)
                    break;
                const Open element{name, static_cast<std::size_t>(p - name)};
                attributes.clear();
                bool startTagRead = false;
                while (!startTagRead) {
                    p = skipWhite(p);
                    if (!p || !*p)
                        break;
                    if (*p == '/') { // an empty element: "<name/>"
                        p = p[1] == '>' ? p + 2 : nullptr;
                        startTagRead = true;
                    } else if (*p == '>') {
                        open.push_back(element);
                        ++p;
                        startTagRead = true;
                    } else {
                        std::string_view attribute;
                        p = readAttribute(p, &attribute);
                        // A repeated attribute ends the document too.
                        if (!p || !*p || !attributes.insert(attribute).second)
                            break;
                        measure.attributes = std::max(measure.attributes, static_cast<int>(attributes.size()));
                        if (measure.attributes > attributesAbove)
                            break;
                    }
                }
                if (!startTagRead)
                    break;
            }
        }
        p = skipWhite(p);
    }
    return measure;
}
