// Reading the tool's XML configuration files.

#include "MessageLog.h"
#include "XmlHelper.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class XmlHelperFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString write(const char *name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static QStringList namesAndTexts(const QList<XmlElementRecord> &records)
    {
        QStringList out;
        for (const XmlElementRecord &record : records)
            out.append(record.strName + QLatin1Char(':') + record.strText);
        return out;
    }

    QTemporaryDir m_dir;
};

const QByteArray kAlgorithmEvent = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- the tool's algorithms -->
<AlgorithmEvent>
 <FormatVersion>1.0</FormatVersion>
 <Events>first</Events>
 <Algorithm Name="标定" Descript="d" Value="1">
  <Tags><TagFilePath>ProperyConfig/General_Tag.xml</TagFilePath><TagFilePath>ProperyConfig/car.xml</TagFilePath></Tags>
  <Events><!-- none yet -->after a comment<E Descript="越线" Value="3"/></Events>
 </Algorithm>
 <Events><Inner>child first</Inner>tail</Events>
 <events>lower case</events>
</AlgorithmEvent>
<Second><Events>never seen</Events></Second>
)";


TEST_F(XmlHelperFiles, ElementsComeLevelByLevelInDocumentOrder)
{
    XmlHelper helper;
    ASSERT_TRUE(helper.LoadFile(write("AlgorithmEvent.xml", kAlgorithmEvent)));
    QList<XmlElementRecord> events;
    helper.FindElements(QStringLiteral("Events"), events);
    // Depth 1 first (two of them, in order), then depth 2; never the lower
    // case one nor one outside the root element. The text is only that of a
    // first child that is text.
    EXPECT_EQ((QStringList{QStringLiteral("Events:first"), QStringLiteral("Events:"), QStringLiteral("Events:")}),
              namesAndTexts(events));
    QList<XmlElementRecord> roots;
    helper.FindElements(QStringLiteral("AlgorithmEvent"), roots);
    ASSERT_EQ(1, roots.size());
    helper.FindElements(QStringLiteral("algorithmevent"), roots);
    EXPECT_EQ(1, roots.size());
    QList<XmlElementRecord> algorithms;
    helper.FindElements(QStringLiteral("Algorithm"), algorithms);
    ASSERT_EQ(1, algorithms.size());
    EXPECT_EQ(QStringLiteral("标定"), algorithms[0].mapAttributes.value(QStringLiteral("Name")));
    EXPECT_EQ(3, algorithms[0].mapAttributes.size());
}

TEST_F(XmlHelperFiles, ChildrenOfTheRecordAndOfMatchingDescendants)
{
    XmlHelper helper;
    ASSERT_TRUE(helper.LoadFile(write("pages.xml", R"(<Root>
 <Page Name="car" Kind="a"><Tag>1</Tag>
  <Page Name="car" Kind="a"><Tag>2</Tag></Page>
  <Page Name="car" Kind="b"><Tag>x</Tag></Page>
  <Page Name="car"><Tag>3</Tag></Page>
 </Page>
</Root>)")));
    QList<XmlElementRecord> pages;
    helper.FindElements(QStringLiteral("Page"), pages);
    ASSERT_EQ(4, pages.size());
    QList<XmlElementRecord> children;
    helper.GetChildElements(pages[0], children);
    EXPECT_EQ((QStringList{QStringLiteral("Tag:1"), QStringLiteral("Page:"), QStringLiteral("Page:"), QStringLiteral("Page:"),
                           QStringLiteral("Tag:2"), QStringLiteral("Tag:3")}),
              namesAndTexts(children));
    // A reading level by level takes the record's own children only.
    QList<XmlElementRecord> own;
    helper.GetOwnChildElements(pages[0], own);
    EXPECT_EQ((QStringList{QStringLiteral("Tag:1"), QStringLiteral("Page:"), QStringLiteral("Page:"), QStringLiteral("Page:")}),
              namesAndTexts(own));
    own.clear();
    helper.GetOwnChildElements(pages[1], own);
    EXPECT_EQ(QStringList{QStringLiteral("Tag:2")}, namesAndTexts(own));
}

TEST_F(XmlHelperFiles, BadFilesGiveFalseAndQueriesFindNothingWithoutADocument)
{
    XmlHelper helper;
    QList<XmlElementRecord> found;
    helper.FindElements(QStringLiteral("Events"), found);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_FALSE(helper.LoadFile(write("broken.xml", "<Root><Open></Root>")));
    EXPECT_FALSE(helper.LoadFile(write("truncated.xml", kAlgorithmEvent.left(kAlgorithmEvent.size() / 2))));
    EXPECT_FALSE(helper.LoadFile(m_dir.filePath(QStringLiteral("missing.xml"))));
    // Not UTF-8: bytes that begin no character, and a file that ends inside
    // a character (the parser once read past its buffer on that one).
    EXPECT_FALSE(helper.LoadFile(write("not-utf8.xml", "<Root>\xff\xfe</Root>")));
    EXPECT_FALSE(helper.LoadFile(write("ends-in-character.xml", "<Root><Page Name=\"\xe8\n")));
}

TEST_F(XmlHelperFiles, ALaterLoadReplacesTheDocumentAndRecordsKeepTheirValues)
{
    XmlHelper helper;
    ASSERT_TRUE(helper.LoadFile(write("one.xml", "<A><B x=\"1\">one</B></A>")));
    QList<XmlElementRecord> first;
    helper.FindElements(QStringLiteral("B"), first);
    ASSERT_TRUE(helper.LoadFile(write("two.xml", "<A><C>two</C></A>")));
    QList<XmlElementRecord> second;
    helper.FindElements(QStringLiteral("B"), second);
    EXPECT_TRUE(second.isEmpty());
    ASSERT_EQ(1, first.size());
    EXPECT_EQ(QStringLiteral("one"), first[0].strText);
    EXPECT_EQ(QStringLiteral("1"), first[0].mapAttributes.value(QStringLiteral("x")));
}


// Elements "<a>" nested `depth` levels deep, closed or cut off after the
// last start tag.
QByteArray nested(int depth, bool closed)
{
    return QByteArrayLiteral("<a>").repeated(depth) + (closed ? QByteArrayLiteral("</a>").repeated(depth) : QByteArray());
}

int depthRefusals(const QStringList &lines)
{
    return lines.filter(QStringLiteral("nest deeper than")).size();
}

// The parser descends once per level on the stack: a file nested deeper
// than any configuration file is refused before it is parsed (60,000 open
// levels overflowed the stack, 10,000 closed ones took a minute to read),
// and the refusal is logged; a refused file leaves no document behind.
TEST_F(XmlHelperFiles, FilesNestedDeeperThanTheBoundAreRefusedBeforeParsing)
{
    const int bound = XmlHelper::kMaxElementDepth;
    const struct
    {
        const char *name;
        QByteArray content;
        bool read;
    } cases[] = {
        {"an algorithm file", kAlgorithmEvent, true},
        {"as deep as the bound", nested(bound, true), true},
        {"one level deeper", nested(bound + 1, true), false},
        {"one level deeper, never closed", nested(bound + 1, false), false},
        {"10,000 levels", nested(10000, true), false},
        {"30,000 levels, never closed", nested(30000, false), false},
        {"60,000 levels, never closed", nested(60000, false), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MessageLog log;
        XmlHelper helper;
        EXPECT_EQ(row.read, helper.LoadFile(write("nested.xml", row.content)));
        EXPECT_EQ(row.read ? 0 : 1, depthRefusals(log.Lines()));
        QList<XmlElementRecord> found;
        helper.FindElements(QStringLiteral("a"), found);
        helper.FindElements(QStringLiteral("Algorithm"), found);
        EXPECT_EQ(row.read, !found.isEmpty());
    }
}

// An element carrying `count` attributes "a0" ... .
QByteArray withAttributes(int count, const char *end = "/>")
{
    QByteArray element = QByteArrayLiteral("<a");
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return element + end;
}

// The parser checks each attribute of an element against the element's
// earlier ones one by one: an element of more attributes than the bound is
// refused before the file is parsed (80,000 of them, 790 KB, took 20
// seconds), and the refusal is logged. Many elements at the bound are read.
TEST_F(XmlHelperFiles, ElementsWithMoreAttributesThanTheBoundAreRefusedBeforeParsing)
{
    const int bound = XmlHelper::kMaxElementAttributes;
    const struct
    {
        const char *name;
        QByteArray content;
        bool read;
    } cases[] = {
        {"as many as the bound", "<r>" + withAttributes(bound) + "</r>", true},
        {"as many as the bound on 1,000 elements", "<r>" + withAttributes(bound).repeated(1000) + "</r>", true},
        {"as many as the bound on the root", withAttributes(bound, "></a>"), true},
        {"one more than the bound", "<r>" + withAttributes(bound + 1) + "</r>", false},
        {"one more than the bound, never closed", "<r>" + withAttributes(bound + 1, ">"), false},
        {"20,000", "<r>" + withAttributes(20000) + "</r>", false},
        {"one more than the bound in a comment", "<r><!-- " + withAttributes(bound + 1) + " --></r>", true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MessageLog log;
        XmlHelper helper;
        EXPECT_EQ(row.read, helper.LoadFile(write("attributes.xml", row.content)));
        EXPECT_EQ(row.read ? 0 : 1, log.Lines().filter(QStringLiteral("attributes")).size());
        QList<XmlElementRecord> found;
        helper.FindElements(QStringLiteral("a"), found);
        helper.FindElements(QStringLiteral("r"), found);
        EXPECT_EQ(row.read, !found.isEmpty());
    }
}

// A level is what the parser takes for one: markup it reads past hides the
// elements in it, markup it ends early (an unknown "<?...>" or "<!...>"
// ends at its first '>') shows them.
TEST_F(XmlHelperFiles, NestingCountsAsTheParserReadsTheMarkup)
{
    // One level more than the bound.
    const QByteArray deep = QByteArrayLiteral("<a>").repeated(XmlHelper::kMaxElementDepth + 1);
    const QByteArray deepEnd = QByteArrayLiteral("</a>").repeated(XmlHelper::kMaxElementDepth + 1);
    const struct
    {
        const char *name;
        QByteArray content;
        bool read;
    } cases[] = {
        {"in a comment", "<r><!-- " + deep + " --></r>", true},
        {"in a CDATA section", "<r><![CDATA[" + deep + "]]></r>", true},
        {"in attribute values", "<r k=\"" + deep + "\" v='>" + deep + "'/>", true},
        {"empty elements side by side", "<r>" + QByteArrayLiteral("<a/>").repeated(1000) + "</r>", true},
        {"in a reference the parser reads as one character", "<r>&#x" + deep + "x41;</r>", true},
        {"after a processing instruction's first '>'", "<r><?p > " + deep + deepEnd + " ?></r>", false},
        {"after a document type's first '>'", "<!DOCTYPE r [ <!ENTITY e '<x>" + deep + deepEnd + "'> ]>", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MessageLog log;
        XmlHelper helper;
        EXPECT_EQ(row.read, helper.LoadFile(write("markup.xml", row.content)));
        EXPECT_EQ(row.read ? 0 : 1, depthRefusals(log.Lines()));
    }
}

} // namespace
