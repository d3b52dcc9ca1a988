#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

class TiXmlDocument;
class TiXmlElement;

// One element as XmlHelper hands it out. `pElement` points into the helper's
// document and is valid only until the helper loads another file or is
// destroyed; the other fields are plain values.
struct XmlElementRecord
{
    QString strName;
    QString strText; // the first child's text when that child is a text node
    QMap<QString, QString> mapAttributes;
    TiXmlElement *pElement = nullptr;
};

// Reads one of the tool's XML configuration files (UTF-8) and finds its
// elements by name, breadth first. Every operation holds the helper's lock.
class XmlHelper
{
public:
    XmlHelper();
    ~XmlHelper();
    XmlHelper(const XmlHelper &) = delete;
    XmlHelper &operator=(const XmlHelper &) = delete;

    // The deepest element nesting a file may have. The parser descends once
    // per level on the stack, and reading the records of a deep file takes
    // time that grows with the square of its depth; the files the client
    // writes nest 4 (algorithm file) and 5 (property page file) levels deep.
    static constexpr int kMaxElementDepth = 32;
    // The most attributes one element may carry. The parser checks each
    // attribute against the element's earlier ones, in time that grows with
    // the square of their number (an element of 80,000 attributes, 790 KB,
    // took 20 seconds); the files the client writes give an element at most
    // six.
    static constexpr int kMaxElementAttributes = 64;

    // Replaces the document by the file's; false when the file cannot be
    // opened or parsed, nests its elements deeper than kMaxElementDepth or
    // gives one element more attributes than kMaxElementAttributes (those
    // refusals are logged, before the file is parsed).
    bool LoadFile(QString filePath);

    // Appends every element named exactly `name` (letter case included),
    // level by level from the root element down, in document order within a
    // level.
    void FindElements(QString name, QList<XmlElementRecord> &elements);

    // Appends the child elements of the record's element, and of every
    // element below it with the same name whose attributes all appear in the
    // record with equal values.
    void GetChildElements(const XmlElementRecord &record, QList<XmlElementRecord> &elements);

    // Appends the child elements of the record's own element only, in
    // document order. A reader that lists a file level by level takes this
    // one: there each element comes out once, whereas listing the children
    // of matching descendants too hands an element out again for each
    // same-named ancestor, level after level.
    void GetOwnChildElements(const XmlElementRecord &record, QList<XmlElementRecord> &elements);

private:
    static XmlElementRecord MakeElementRecord(TiXmlElement *element);
    static void AppendChildRecords(TiXmlElement *element, QList<XmlElementRecord> &elements);
    static QList<TiXmlElement *> FindMatchingElements(const XmlElementRecord &record);

    std::mutex m_mutex;
    std::unique_ptr<TiXmlDocument> m_document;
};
