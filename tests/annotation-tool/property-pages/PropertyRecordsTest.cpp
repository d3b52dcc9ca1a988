// Reading property page files into the page map, its lookups, and the
// value drop-down list.

#include "ComboBoxEx.h"
#include "PropertyPageFixtures.h"
#include "PropertyRecords.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

namespace property_records_test {

using namespace PropertyPageFixtures;

class PropertyRecords : public ::testing::Test
{
protected:
    QString Write(const char *name, const QByteArray &content)
    {
        const QString relative = QStringLiteral("pages/") + QString::fromLatin1(name);
        m_folder.Write(relative, content);
        return m_folder.FilePath(relative);
    }

    ConfigFolder m_folder;
};

TEST_F(PropertyRecords, OnlyAFirstFormatVersionOfExactlyOnePointZeroIsRead)
{
    const QByteArray page = QByteArrayLiteral(R"(<PropertyPage Name="car" Descript="车"/>)");
    const struct
    {
        const char *name;
        QByteArray content;
        bool read;
    } cases[] = {
        {"exact", PageFile(page), true},
        {"trailing blank", "<P><FormatVersion>1.0 </FormatVersion>" + page + "</P>", false},
        {"one more zero", "<P><FormatVersion>1.00</FormatVersion>" + page + "</P>", false},
        {"none", "<P>" + page + "</P>", false},
        {"only the second", "<P><FormatVersion>2.0</FormatVersion><X><FormatVersion>1.0</FormatVersion></X>" + page + "</P>",
         false},
        {"no page", "<P><FormatVersion>1.0</FormatVersion><Page Name=\"car\"/></P>", false},
        {"malformed", "<P><FormatVersion>1.0</FormatVersion><PropertyPage Name=\"car\"></P>", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        PropertyPageMap map;
        map.insert(QStringLiteral("kept"), PropertyPageInfo());
        EXPECT_EQ(row.read, LoadPropertyPageFile(map, Write("version.xml", row.content)));
        EXPECT_EQ(row.read ? 2 : 1, map.size());
        EXPECT_TRUE(map.contains(QStringLiteral("kept")));
    }
    PropertyPageMap map;
    EXPECT_FALSE(LoadPropertyPageFile(map, m_folder.FilePath(QStringLiteral("missing.xml"))));
}

// A page file nested deeper than any page file the core writes is refused
// like a malformed one, before it is parsed: nothing is inserted and the
// pages read before stay (60,000 open levels overflowed the parser's stack,
// 10,000 closed ones took a minute to read into records).
TEST_F(PropertyRecords, PagesNestedPastTheBoundAreRefusedAndNothingIsInserted)
{
    const int bound = XmlHelper::kMaxElementDepth;
    const struct
    {
        const char *name;
        QByteArray content;
        bool read;
    } cases[] = {
        {"as the core writes it", PageFile(kCarPage), true},
        {"as deep as the bound", NestedPageFile(bound, true), true},
        {"one level deeper", NestedPageFile(bound + 1, true), false},
        {"10,000 levels", NestedPageFile(10000, true), false},
        {"30,000 levels, never closed", NestedPageFile(30000, false), false},
        {"60,000 levels, never closed", NestedPageFile(60000, false), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        PropertyPageMap map;
        map.insert(QStringLiteral("kept"), PropertyPageInfo());
        EXPECT_EQ(row.read, LoadPropertyPageFile(map, Write("nested.xml", row.content)));
        EXPECT_EQ(row.read ? 2 : 1, map.size());
        EXPECT_TRUE(map.contains(QStringLiteral("kept")));
    }
}

// A page map as text, one record a line, indented by its level, in order.
std::string recordLines(const PropertyPageMap &map)
{
    const auto line = [](int level, const XmlElementRecord &record) {
        QString text = QString(level, QLatin1Char(' ')) + record.strName + QLatin1Char('|') + record.strText;
        for (auto attribute = record.mapAttributes.constBegin(); attribute != record.mapAttributes.constEnd(); ++attribute)
            text += QLatin1Char('|') + attribute.key() + QLatin1Char('=') + attribute.value();
        return text;
    };
    QStringList lines;
    for (auto page = map.constBegin(); page != map.constEnd(); ++page) {
        lines.append(page.key() + QLatin1String(": ") + line(0, *page));
        for (const TagGroupInfo &group : page->groups) {
            lines.append(line(1, group));
            for (const TagInfo &tag : group.tags) {
                lines.append(line(2, tag));
                for (const XmlElementRecord &value : tag.values)
                    lines.append(line(3, value));
            }
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The same text read level by level with Qt's own XML reader: the page is
// the first of the shallowest "PropertyPage" elements, its groups are its
// child elements, their children the tags and theirs the values. This is how
// the files the core writes are shaped (no text below the version, no
// attribute value spanning lines); `elements` gets the file's element count.
std::string referenceLines(const QString &path, int *elements)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    const QByteArray bytes = file.readAll();
    // First pass: which start element is the page.
    int pageIndex = -1;
    int pageDepth = 0;
    *elements = 0;
    {
        QXmlStreamReader xml(bytes);
        int depth = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (xml.name() == QLatin1String("PropertyPage") && (pageIndex < 0 || depth < pageDepth)) {
                    pageIndex = *elements;
                    pageDepth = depth;
                }
                ++*elements;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (xml.hasError() || pageIndex < 0)
            return "not a page file";
    }
    QStringList lines;
    QXmlStreamReader xml(bytes);
    int index = 0;
    int level = -1; // below the page: 0 the page, 1 a group, 2 a tag, 3 a value
    QString pageKey;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (index++ == pageIndex)
                level = 0;
            else if (level >= 0)
                ++level;
            if (level < 0 || level > 3)
                continue;
            QString text = QString(level, QLatin1Char(' ')) + xml.name().toString() + QLatin1Char('|');
            QMap<QString, QString> attributes;
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                attributes.insert(attribute.name().toString(), attribute.value().toString());
            for (auto attribute = attributes.constBegin(); attribute != attributes.constEnd(); ++attribute)
                text += QLatin1Char('|') + attribute.key() + QLatin1Char('=') + attribute.value();
            if (level == 0)
                text = attributes.value(QStringLiteral("Name"), QStringLiteral("None")) + QLatin1String(": ") + text;
            lines.append(text);
        } else if (token == QXmlStreamReader::EndElement && level >= 0) {
            --level;
            if (level < 0)
                break;
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Records read: the page, its groups, their tags and the tags' values.
int recordCount(const PropertyPageMap &map)
{
    int records = 0;
    for (const PropertyPageInfo &page : map) {
        records += 1 + page.groups.size();
        for (const TagGroupInfo &group : page.groups) {
            records += group.tags.size();
            for (const TagInfo &tag : group.tags)
                records += tag.values.size();
        }
    }
    return records;
}

// The page files the tool ships and those the core writes for each kind of
// data set, and pages shaped as they are, read record for record as a plain
// reading level by level reads them.
TEST_F(PropertyRecords, ShippedAndWrittenPagesReadAsTheirLevels)
{
    QStringList paths;
    const QString source = QStringLiteral(TALVERO_SOURCE_DIR);
    for (const QString &file : QDir(source + QStringLiteral("/annotation-tool/resources/Config/ProperyConfig"))
                                   .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        paths.append(source + QStringLiteral("/annotation-tool/resources/Config/ProperyConfig/") + file);
    const QDir written(source + QStringLiteral("/tests/core/data/marquell"));
    for (const QString &kind : written.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir pages(written.filePath(kind) + QStringLiteral("/Config/ProperyConfig"));
        for (const QString &file : pages.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            paths.append(pages.filePath(file));
    }
    // The shipped OCR page and the eleven pages of the four kinds of data set.
    ASSERT_EQ(12, paths.size());

    QByteArray manyGroups;
    for (int g = 0; g < 40; ++g) {
        manyGroups += "<TagGroup Name=\"g" + QByteArray::number(g) + "\" Descript=\"组\" Subtype=\"0\">";
        for (int t = 0; t < 10; ++t) {
            manyGroups += "\n <Tag Name=\"t" + QByteArray::number(t) + "\" CtrlType=\"0\" Display=\"1\" Default=\"\">";
            for (int v = 0; v < t; ++v)
                manyGroups += "<SubTag Name=\"v" + QByteArray::number(v) + "\" Descript=\"值&amp;\" Value=\""
                              + QByteArray::number(v + 1) + "\"/><!-- a note -->";
            manyGroups += "</Tag>";
        }
        manyGroups += "</TagGroup>\r\n";
    }
    const struct
    {
        const char *name;
        QByteArray content;
    } shaped[] = {
        {"general.xml", PageFile(kGeneralPage)},
        {"frame.xml", PageFile(kFramePage)},
        {"car.xml", PageFile(kCarPage)},
        {"person.xml", PageFile(kPersonPage)},
        {"many.xml", PageFile("<PropertyPage Name=\"many\" Descript=\"多\" Display=\"1\">" + manyGroups + "</PropertyPage>")},
    };
    for (const auto &page : shaped)
        paths.append(Write(page.name, page.content));

    int records = 0;
    for (const QString &path : qAsConst(paths)) {
        SCOPED_TRACE(path.toStdString());
        PropertyPageMap map;
        ASSERT_TRUE(LoadPropertyPageFile(map, path));
        int elements = 0;
        EXPECT_EQ(referenceLines(path, &elements), recordLines(map));
        records += recordCount(map);
    }
    // The shipped and written pages, then the four fixture pages and the
    // page of 40 groups.
    EXPECT_EQ(26 + 9 + 4 + 22 + 1 + 40 * (1 + 10 + 45) + 1, records);
}

// Names that repeat down the levels do not multiply the records: each
// element below the page counts once, at its own level, so the records stay
// within the file's elements (a page nested in pages 28 deep, 12 KB, once
// gave 330,000 values and froze the tool for seconds; at 720 KB for minutes).
TEST_F(PropertyRecords, RepeatedNamesAreReadOnceAtTheirLevel)
{
    const auto nestedIn = [](const QByteArray &open, const QByteArray &close, const QByteArray &children, int depth) {
        return (open + children).repeated(depth) + close.repeated(depth);
    };
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"pages in pages, 28 deep, 100 empty children each",
         PageFile(nestedIn("<PropertyPage>", "</PropertyPage>", QByteArrayLiteral("<a/>").repeated(100), 28))},
        {"pages of the same name in pages",
         PageFile(nestedIn("<PropertyPage Name=\"p\">", "</PropertyPage>",
                           QByteArrayLiteral("<PropertyPage Name=\"p\"/>").repeated(20), 25))},
        {"groups in groups",
         PageFile("<PropertyPage Name=\"p\">"
                  + nestedIn("<TagGroup Name=\"g\">", "</TagGroup>", QByteArrayLiteral("<Tag Name=\"t\"/>").repeated(30), 29)
                  + "</PropertyPage>")},
        {"tags in tags",
         PageFile("<PropertyPage Name=\"p\"><TagGroup Name=\"g\">"
                  + nestedIn("<Tag Name=\"t\" CtrlType=\"0\">", "</Tag>", QByteArrayLiteral("<SubTag Value=\"1\"/>").repeated(30), 28)
                  + "</TagGroup></PropertyPage>")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = Write("repeated.xml", row.content);
        PropertyPageMap map;
        ASSERT_TRUE(LoadPropertyPageFile(map, path));
        int elements = 0;
        const std::string reference = referenceLines(path, &elements);
        EXPECT_LE(recordCount(map), elements);
        if (recordCount(map) <= elements) { // else the lines are too many to show
            EXPECT_EQ(reference, recordLines(map));
        }
    }
}

TEST_F(PropertyRecords, PagesAreKeyedByNameAndReadByDepth)
{
    PropertyPageMap map;
    ASSERT_TRUE(LoadPropertyPageFile(map, Write("car.xml", PageFile(kCarPage))));
    // Element names below the page do not matter, only their depth.
    ASSERT_TRUE(LoadPropertyPageFile(map, Write("noname.xml", PageFile(R"(<PropertyPage Descript="无名">
 <Group Name="n" Descript="N"><Item Name="q" Descript="问" CtrlType="0"><Choice Name="y" Value="1"/></Item></Group>
</PropertyPage>)"))));
    EXPECT_EQ((QStringList{QStringLiteral("None"), QStringLiteral("car")}), map.keys());
    const PropertyPageInfo &car = map.value(QStringLiteral("car"));
    ASSERT_EQ(1, car.groups.size());
    ASSERT_EQ(7, car.groups[0].tags.size());
    EXPECT_EQ(3, car.groups[0].tags[0].values.size());
    EXPECT_EQ(nullptr, car.groups[0].tags[0].values[0].pElement);
    EXPECT_EQ(QStringLiteral("颜色"), AttributeOf(car.groups[0].tags[0], QStringLiteral("Descript")));

    // The lookups compare the Name attribute, so the page without one is
    // found by an empty name.
    const struct
    {
        const char *page, *group, *tag;
        int ctrlType;
    } lookups[] = {
        {"car", "attr", "color", 1},  {"car", "attr", "owner", 1000}, {"car", "attr", "kind", 0},
        {"car", "attr", "nothing", -1}, {"car", "other", "color", -1}, {"Car", "attr", "color", -1},
        {"", "n", "q", 0},            {"None", "n", "q", -1},
    };
    for (const auto &row : lookups)
        EXPECT_EQ(row.ctrlType, FindCtrlType(map, QString::fromUtf8(row.page), QString::fromUtf8(row.group),
                                             QString::fromUtf8(row.tag)))
            << row.page << "/" << row.group << "/" << row.tag;
    EXPECT_EQ(-1, FindCtrlType(PropertyPageMap(), QStringLiteral("car"), QStringLiteral("attr"), QStringLiteral("color")));

    const QMap<QString, QString> descripts = GetPageDescripts(map);
    EXPECT_EQ(QStringLiteral("无名"), descripts.value(QStringLiteral("None")));
    EXPECT_EQ(QStringLiteral("车"), descripts.value(QStringLiteral("car")));
    EXPECT_FALSE(HasGeneralPage(map));

    // A later page of the same name replaces the earlier one.
    ASSERT_TRUE(LoadPropertyPageFile(map, Write("car2.xml", PageFile(R"(<PropertyPage Name="car" Descript="汽车"/>)"))));
    EXPECT_EQ(QStringLiteral("汽车"), GetPageDescripts(map).value(QStringLiteral("car")));
    EXPECT_EQ(-1, FindCtrlType(map, QStringLiteral("car"), QStringLiteral("attr"), QStringLiteral("color")));
}

TEST_F(PropertyRecords, TemplatesHoldTheDefaultValueAndDisplayFlags)
{
    PropertyPageMap map;
    Brannock::clsPropertyPage page;
    page.PropertyPageName = "untouched";
    EXPECT_FALSE(FillDefaultPropertyPage(map, QStringLiteral("car"), page));
    EXPECT_EQ("untouched", page.PropertyPageName);

    ASSERT_TRUE(LoadPropertyPageFile(map, Write("general.xml", PageFile(kGeneralPage))));
    ASSERT_TRUE(LoadPropertyPageFile(map, Write("defaults.xml", PageFile(R"(<PropertyPage Name="d" Descript="默认" Display="1">
 <TagGroup Name="g" Descript="组">
  <Tag Name="twice" Descript="两次" CtrlType="0" Default="2" Display="1">
   <SubTag Name="one" Descript="一" Value="1"/><SubTag Name="second" Descript="二" Value="2"/><SubTag Name="third" Descript="三" Value="2"/>
  </Tag>
  <Tag Name="padded" Descript="补零" CtrlType="0" Default="01"><SubTag Name="one" Value="1"/></Tag>
  <Tag Name="empty" Descript="空" CtrlType="0" Default=""><SubTag Name="has" Value="1"/><SubTag Name="none"/></Tag>
  <Tag Name="nodefault" Descript="无" CtrlType="0"><SubTag Name="one" Value="1"/></Tag>
 </TagGroup>
</PropertyPage>)"))));
    EXPECT_TRUE(FillDefaultPropertyPage(map, QStringLiteral("nobody"), page));
    EXPECT_EQ("untouched", page.PropertyPageName);

    ASSERT_TRUE(FillDefaultPropertyPage(map, QStringLiteral("d"), page));
    EXPECT_EQ("d", page.PropertyPageName);
    EXPECT_EQ("默认", page.PropertyPageDescript);
    EXPECT_EQ("1", page.IsDisplay);
    ASSERT_EQ(1u, page.TagGroups.size());
    const Brannock::clsTagGroup &group = page.TagGroups[0];
    EXPECT_EQ("0", group.TagGroupExtra); // no Subtype
    ASSERT_EQ(4u, group.Tags.size());
    const struct
    {
        const char *subTag; // the one value the tag holds, null for none
        const char *display;
    } expected[] = {{"second", "1"}, {nullptr, "0"}, {"none", "0"}, {nullptr, "0"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(group.Tags[i].TagName);
        EXPECT_EQ(expected[i].display, group.Tags[i].TagExtra);
        if (expected[i].subTag) {
            ASSERT_EQ(1u, group.Tags[i].SubTags.size());
            EXPECT_EQ(expected[i].subTag, group.Tags[i].SubTags[0].SubTagName);
        } else {
            EXPECT_TRUE(group.Tags[i].SubTags.empty());
        }
    }
    EXPECT_EQ("二", group.Tags[0].SubTags[0].SubTagDescript);
    EXPECT_EQ("2", group.Tags[0].SubTags[0].SubTagValue);

    ASSERT_TRUE(FillDefaultPropertyPage(map, QStringLiteral("General"), page));
    ASSERT_EQ(2u, page.TagGroups.size());
    EXPECT_EQ("1", page.TagGroups[1].TagGroupExtra);
    EXPECT_EQ("1", page.TagGroups[0].Tags[0].TagExtra);
    EXPECT_EQ("rain", page.TagGroups[0].Tags[0].SubTags.at(0).SubTagName);
}

TEST(ValueComboBox, SelectsAndReadsByValue)
{
    ComboBoxEx box;
    box.AddItem(QStringLiteral("五"), QVariant(5));
    box.AddItem(QStringLiteral("七"), QVariant(QStringLiteral("7")));
    box.AddItem(QStringLiteral("九"), QVariant(9));
    box.AddItem(QStringLiteral("又七"), QVariant(7));
    box.AddItem(QStringLiteral("非数"), QVariant(QStringLiteral("x")));
    box.addItem(QStringLiteral("不经 AddItem"), QVariant(11));
    const struct
    {
        int value, index;
    } byValue[] = {{7, 1}, {9, 2}, {5, 0}, {11, 0}, {0, 4}, {42, 0}};
    for (const auto &row : byValue)
        EXPECT_EQ(row.index, box.IndexOfValue(row.value)) << row.value;
    const struct
    {
        int position, value;
    } byPosition[] = {{2, 9}, {4, 0}, {5, 0}, {-1, 0}};
    for (const auto &row : byPosition)
        EXPECT_EQ(row.value, box.ValueAt(row.position)) << row.position;

    box.setCurrentIndex(2);
    QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    EXPECT_EQ(2, box.currentIndex());
}

TEST(ValueComboBox, LocalTextStopsAtAZeroCharacter)
{
    std::string out = "old";
    EXPECT_TRUE(ToLocalString(QString(), out));
    EXPECT_EQ("", out);
    EXPECT_TRUE(ToLocalString(QStringLiteral("文字内容 A"), out));
    EXPECT_EQ("文字内容 A", out);
    EXPECT_TRUE(ToLocalString(QString::fromUtf16(u"ab\0cd", 5), out));
    EXPECT_EQ("ab", out);
}

} // namespace property_records_test
