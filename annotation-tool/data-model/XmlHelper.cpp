/*
 * Loads an XML file into a TinyXML document and copies elements out as records. LoadFile checks
 * the encoding, then the nesting and attribute counts, and parses last, so the parser meets just
 * bytes that passed. The find and child methods lock the mutex, walk the tree and build records
 * through the private helpers. A record's element pointer leads back into the current document, so
 * records have to be dropped before the next load.
 */
#include "XmlHelper.h"

#include "XmlNesting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <tinyxml.h>

#include <deque>

namespace {

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Element names compare as the Latin-1 bytes of the wanted name.
bool hasName(const TiXmlElement *element, const QByteArray &name)
{
    const char *value = element->Value();
    return value && name == value;
}

// Visits `first` and every element below it breadth first: each level in
// document order before the next.
template <class Visit>
void walkBreadthFirst(TiXmlElement *first, Visit visit)
{
    std::deque<TiXmlElement *> queue;
    if (first)
        queue.push_back(first);
    while (!queue.empty()) {
        TiXmlElement *element = queue.front();
        queue.pop_front();
        visit(element);
        for (TiXmlElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            queue.push_back(child);
    }
}

// Invalid sequences count in invalidChars; a sequence cut off by the end of the file, such as two
// bytes of a three-byte character, shows up in remainingChars.
bool isUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

// Constructor and destructor are defined here because the header merely forward-declares
// TiXmlDocument, and the unique_ptr needs the complete type to delete it.
XmlHelper::XmlHelper() = default;

XmlHelper::~XmlHelper()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_document.reset();
}

bool XmlHelper::LoadFile(QString filePath)
{
    // Texts stay as written: readers compare them exactly ("1.0 " is not a
    // format version "1.0"). TinyXML keeps this switch process-wide; it is
    // set once, before the first parse.
    static const bool whiteSpaceKept = (TiXmlBase::SetCondenseWhiteSpace(false), true);
    static_cast<void>(whiteSpaceKept);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaced before the file is opened, so a file that cannot be read or is refused leaves an
    // empty document rather than the previous one. Pointers in earlier records are invalid from
    // here on.
    m_document = std::make_unique<TiXmlDocument>();
    // TinyXML steps a whole UTF-8 sequence at a time, past the end of its
    // buffer when a file ends inside one: only well-formed UTF-8 reaches it.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    if (!isUtf8(bytes))
        return false;
    // The parser reads the very bytes checked here, not the file again.
    const QByteArray text = XmlParserText(bytes);
    // Measuring stops once a limit is passed: 32 nested levels are accepted, and a deeper file
    // reports 33.
    const XmlElementMeasure measure = MeasureXmlElements(text.constData(), kMaxElementDepth, kMaxElementAttributes);
    if (measure.depth > kMaxElementDepth) {
        qWarning().noquote() << QStringLiteral("XML file refused: its elements nest deeper than %1 levels: %2")
                                    .arg(kMaxElementDepth)
                                    .arg(QDir::toNativeSeparators(filePath));
        return false;
    }
    if (measure.attributes > kMaxElementAttributes) {
        qWarning().noquote() << QStringLiteral("XML file refused: an element carries more than %1 attributes: %2")
                                    .arg(kMaxElementAttributes)
                                    .arg(QDir::toNativeSeparators(filePath));
        return false;
    }
    m_document->Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    // An empty file fails as well, since TinyXML reports an empty document as an error.
    return !m_document->Error();
}

void XmlHelper::FindElements(QString name, QList<XmlElementRecord> &elements)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_document)
        return;
    const QByteArray wanted = name.toLatin1();
    walkBreadthFirst(m_document->FirstChildElement(), [&](TiXmlElement *element) {
        if (hasName(element, wanted))
            elements.append(MakeElementRecord(element));
    });
}

// The record's own element takes part in the match, so its children come first, followed by those
// of matching elements further down.
void XmlHelper::GetChildElements(const XmlElementRecord &record, QList<XmlElementRecord> &elements)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_document)
        return;
    for (TiXmlElement *match : FindMatchingElements(record))
        AppendChildRecords(match, elements);
}

void XmlHelper::GetOwnChildElements(const XmlElementRecord &record, QList<XmlElementRecord> &elements)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_document && record.pElement)
        AppendChildRecords(record.pElement, elements);
}

// Takes no lock, like the other private helpers: the public callers already hold the mutex, which
// is not recursive.
void XmlHelper::AppendChildRecords(TiXmlElement *element, QList<XmlElementRecord> &elements)
{
    for (TiXmlElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        elements.append(MakeElementRecord(child));
}

XmlElementRecord XmlHelper::MakeElementRecord(TiXmlElement *element)
{
    XmlElementRecord record;
    record.pElement = element;
    record.strName = fromUtf8(element->Value());
    const TiXmlNode *first = element->FirstChild();
    // An element that starts with a child element or a comment gets an empty text, even if text
    // follows later.
    if (first && first->ToText())
        record.strText = fromUtf8(first->Value());
    // The map sorts by attribute name, so document order is not kept.
    for (const TiXmlAttribute *attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        record.mapAttributes.insert(fromUtf8(attribute->Name()), fromUtf8(attribute->Value()));
    return record;
}

QList<TiXmlElement *> XmlHelper::FindMatchingElements(const XmlElementRecord &record)
{
    QList<TiXmlElement *> matches;
    if (!record.pElement)
        return matches;
    const QByteArray wanted = record.strName.toLatin1();
    walkBreadthFirst(record.pElement, [&](TiXmlElement *element) {
        if (!hasName(element, wanted))
            return;
        // The element's attributes have to be a subset of the record's. For a record with id=1 and
        // type=a, an element with just id=1 or with no attributes matches; one with id=2 or an
        // extra attribute does not.
        for (const TiXmlAttribute *attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
            const auto found = record.mapAttributes.constFind(fromUtf8(attribute->Name()));
            if (found == record.mapAttributes.constEnd() || *found != fromUtf8(attribute->Value()))
                return;
        }
        matches.append(element);
    });
    return matches;
}
