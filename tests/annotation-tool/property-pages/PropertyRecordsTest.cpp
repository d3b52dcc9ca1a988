// Reading property page files into the page map, its lookups, and the
// value drop-down list.

#include "ComboBoxEx.h"
#include "PropertyPageFixtures.h"
#include "PropertyRecords.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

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
