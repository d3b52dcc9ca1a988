// The property panel's description files, the process-wide page registry,
// and the configurations the client's core writes.

#include "PropertyPageFixtures.h"
#include "PropertyPageProbe.h"
#include "SettingsStore.h"
#include "TargetPropertyPageDlg.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace target_property_page_test {

// A macro, not a constant, because it is joined to neighbouring string literals at compile time,
// inside QStringLiteral too. The same relative path names the page below the program folder and
// its place in the test's folder.
#define OCR_PAGE "Config/ProperyConfig/OCR_mark_config.xml"

using namespace PropertyPageFixtures;
using namespace PropertyPageProbe;

// Registers a panel for the life of the object.
class Registered
{
public:
    // The registry gets a plain pointer. Declare this object after the panel, so that it is
    // destroyed first and the registry is emptied while the panel still exists.
    explicit Registered(TargetPropertyPageDlg *page) { TargetPropertyPageDlg::SetPropertyPageInstance(page); }
    // Registers nothing rather than the panel that was there before, so two of these must not
    // overlap: the end of the inner one would also withdraw the outer one's panel.
    ~Registered() { TargetPropertyPageDlg::SetPropertyPageInstance(nullptr); }
};

TEST(PropertyPageRegistry, AnswersItsDefaultsWhileNoPanelIsRegistered)
{
    // The registry outlives a single test, so it is emptied here instead of relying on what ran
    // before.
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
    PropertyPage page;
    // A marker: the two refused page lookups below must leave the caller's page as it was.
    page.PropertyPageName = "kept";
    EXPECT_EQ(-1, TargetPropertyPageDlg::GetCtrlType(QStringLiteral("car"), QStringLiteral("attr"), QStringLiteral("color")));
    EXPECT_EQ(QString(), TargetPropertyPageDlg::GetCurrentPageName());
    EXPECT_TRUE(TargetPropertyPageDlg::GetPropertyPageNames().isEmpty());
    EXPECT_FALSE(TargetPropertyPageDlg::HasPropertyPage(QStringLiteral("car")));
    EXPECT_FALSE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("car"), page));
    EXPECT_FALSE(TargetPropertyPageDlg::GetPropertyPage(QStringLiteral("car"), page));
    EXPECT_EQ("kept", page.PropertyPageName);

    // A registered panel that goes away is withdrawn.
    {
        // Registered is not used here, since its destructor would empty the registry itself and
        // hide whether the panel's own destruction does so.
        TargetPropertyPageDlg gone;
        TargetPropertyPageDlg::SetPropertyPageInstance(&gone);
    }
    EXPECT_TRUE(TargetPropertyPageDlg::GetPropertyPageNames().isEmpty());
}

TEST(PropertyPageRegistry, AnswersFromTheRegisteredPanel)
{
    ConfigFolder folder;
    WriteAllKinds(folder);
    TargetPropertyPageDlg panel;
    // The 1 is matched against the Value attribute of the Algorithm elements; that element's tag
    // entries name the page files to read.
    ASSERT_TRUE(panel.Init(folder.AlgorithmFile(), 1));
    Registered registered(&panel);

    // Only pages with a tab are listed. "General" and "Frame" are described too but count as
    // absent here and in HasPropertyPage.
    EXPECT_EQ((QStringList{QStringLiteral("car"), QStringLiteral("person")}), TargetPropertyPageDlg::GetPropertyPageNames());
    EXPECT_EQ(QStringLiteral("car"), TargetPropertyPageDlg::GetCurrentPageName());
    EXPECT_TRUE(TargetPropertyPageDlg::HasPropertyPage(QStringLiteral("person")));
    EXPECT_FALSE(TargetPropertyPageDlg::HasPropertyPage(QStringLiteral("General")));
    EXPECT_FALSE(TargetPropertyPageDlg::HasPropertyPage(QStringLiteral("Frame")));
    EXPECT_EQ(1000, TargetPropertyPageDlg::GetCtrlType(QStringLiteral("car"), QStringLiteral("attr"), QStringLiteral("owner")));
    // Control types are looked up in the page map, not among the tabs, so "General" is answered
    // although HasPropertyPage has just denied it.
    EXPECT_EQ(6, TargetPropertyPageDlg::GetCtrlType(QStringLiteral("General"), QStringLiteral("g2"), QStringLiteral("note")));

    // Templates carry the display flags and the default values.
    PropertyPage page;
    ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("car"), page));
    EXPECT_EQ("car", page.PropertyPageName);
    EXPECT_EQ("1", page.IsDisplay);
    ASSERT_EQ(1u, page.TagGroups.size());
    // TagGroupExtra carries the group's Subtype attribute, which becomes "0" when the attribute is
    // absent.
    EXPECT_EQ("2", page.TagGroups[0].TagGroupExtra);
    EXPECT_EQ("1", page.TagGroups[0].Tags[0].TagExtra);  // color
    EXPECT_EQ("0", page.TagGroups[0].Tags[1].TagExtra);  // size: no Display
    // A template's tag holds just the value that its Default selects, not the whole choice list.
    // at(0) throws if there is none, so a lost default fails the test instead of reading past the
    // end.
    EXPECT_EQ("blue", page.TagGroups[0].Tags[0].SubTags.at(0).SubTagName);

    // "General" comes from the page map; names without a tab, "Frame"
    // among them, stand for the current tab's page.
    ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("General"), page));
    EXPECT_EQ("General", page.PropertyPageName);
    // "truck" is described nowhere, yet it gets a template as well: success here does not prove
    // that the name exists. The filled page's own name tells which one was used, "car" being the
    // current tab.
    for (const char *other : {"Frame", "truck"}) {
        ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QString::fromLatin1(other), page));
        EXPECT_EQ("car", page.PropertyPageName) << other;
    }

    // The current values of a page.
    Control<QLineEdit>(&panel, QStringLiteral("plate"))->setText(QStringLiteral("沪B1"));
    ASSERT_TRUE(TargetPropertyPageDlg::GetPropertyPage(QStringLiteral("car"), page));
    EXPECT_EQ("沪B1", page.TagGroups[0].Tags[4].SubTags.at(0).SubTagValue);

    // The kinds of target reached the settings' entity table.
    EXPECT_EQ(QColor(Qt::lightGray).rgb(), GetEntityColor("car"));
    EXPECT_EQ(0x0A1EDEu, GetEntityColor("General"));
}

TEST(PropertyPageRegistry, WithoutTabsOnlyGeneralHasATemplate)
{
    ConfigFolder folder;
    // A General page without any groups is enough for Init to succeed. It gets no tab, so an
    // unknown name has no current page to fall back on.
    folder.Write(QStringLiteral("Config/ProperyConfig/g.xml"), PageFile(R"(<PropertyPage Name="General" Descript="通用"/>)"));
    folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"), AlgorithmFile(Entry("g.xml")));
    TargetPropertyPageDlg panel;
    ASSERT_TRUE(panel.Init(folder.AlgorithmFile(), 1));
    Registered registered(&panel);
    PropertyPage page;
    EXPECT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("General"), page));
    EXPECT_FALSE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("car"), page));
}

TEST(PropertyPageDescription, BadAlgorithmFilesAndEntriesAreRefused)
{
    const QByteArray general = Entry("General_Tag.xml");
    const QByteArray car = Entry("car.xml");
    const struct
    {
        const char *name;
        QByteArray algorithmFile;
        // What Init returns. It can be false while carRead is true: a bad entry fails the load
        // after earlier pages were already read.
        bool loaded;
        bool carRead; // the page listed before the failing entry
    } cases[] = {
        {"as the core writes it", AlgorithmFile(general + car), true, true},
        {"malformed", "<AlgorithmEvent><FormatVersion>1.0</FormatVersion><Algorithm Name=\"a\" Value=\"1\"><Tags>", false, false},
        {"no format version", "<A><Algorithm Name=\"a\" Value=\"1\"><Tags>" + general + "</Tags></Algorithm></A>", false, false},
        {"version only second",
         "<A><FormatVersion>2</FormatVersion><B><FormatVersion>1.0</FormatVersion></B><Algorithm Name=\"a\" Value=\"1\"><Tags>" + general + "</Tags></Algorithm></A>",
         false, false},
        {"first of two with value 1 counts",
         "<A><FormatVersion>1.0</FormatVersion><Algorithm Name=\"a\" Value=\"1\"><Tags>" + car + general
             + "</Tags></Algorithm><Algorithm Name=\"b\" Value=\"1\"><Tags>" + general + "</Tags></Algorithm></A>",
         true, true},
        {"no value counts as 0",
         "<A><FormatVersion>1.0</FormatVersion><Algorithm Name=\"a\"><Tags>" + general + "</Tags></Algorithm></A>", false, false},
        {"empty name", "<A><FormatVersion>1.0</FormatVersion><Algorithm Value=\"1\"><Tags>" + general + "</Tags></Algorithm></A>",
         false, false},
        {"tags in lower case", "<A><FormatVersion>1.0</FormatVersion><Algorithm Name=\"a\" Value=\"1\"><tags>" + general + "</tags></Algorithm></A>",
         false, false},
        {"tags without entries", AlgorithmFile(QByteArray()), false, false},
        {"entry climbing out", AlgorithmFile(car + "<TagFilePath>../x.xml</TagFilePath>" + general), false, true},
        {"entry climbing out inside", AlgorithmFile(car + "<TagFilePath>ProperyConfig/../../Config/ProperyConfig/General_Tag.xml</TagFilePath>"), false, true},
        {"absolute entry", AlgorithmFile(car + "<TagFilePath>/etc/x.xml</TagFilePath>" + general), false, true},
        {"missing page file", AlgorithmFile(car + Entry("missing.xml") + general), false, true},
        {"no General page", AlgorithmFile(car), false, true},
        // Nested far deeper than any file the core writes: refused before
        // the parser descends (60,000 open levels overflowed its stack).
        {"algorithm file 60,000 levels deep", AlgorithmFile(general + car + QByteArray("<a>").repeated(60000)), false, false},
        {"page file 10,000 levels deep", AlgorithmFile(car + Entry("deep.xml") + general), false, true},
    };
    // Built once outside the loop, as it is large and the same for each row.
    const QByteArray deepPage = NestedPageFile(10000, true);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ConfigFolder folder;
        // Comes before the row's own files, because it writes a valid AlgorithmEvent.xml that the
        // row's version must replace.
        WriteAllKinds(folder);
        // A file below the folder that the refused entries would reach.
        folder.Write(QStringLiteral("x.xml"), PageFile(kGeneralPage));
        // Present in each row, but read only where the algorithm file lists it.
        folder.Write(QStringLiteral("Config/ProperyConfig/deep.xml"), deepPage);
        folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"), row.algorithmFile);
        TargetPropertyPageDlg panel;
        EXPECT_EQ(row.loaded, panel.Init(folder.AlgorithmFile(), 1));
        // Failures in the algorithm file itself leave the map without "car"; failures at a later
        // entry keep it, since Init does not roll back the pages it has read.
        EXPECT_EQ(row.carRead, panel.PageMap().contains(QStringLiteral("car")));
        if (!row.loaded) {
            EXPECT_EQ(0, panel.TabWidget()->count());
            // What was read is still asked.
            Registered registered(&panel);
            // 1 is the control type of "color" in the car page, and -1 means not found. A panel
            // whose Init failed thus still answers from its partly filled map.
            EXPECT_EQ(row.carRead ? 1 : -1,
                      TargetPropertyPageDlg::GetCtrlType(QStringLiteral("car"), QStringLiteral("attr"), QStringLiteral("color")));
        }
    }
    EXPECT_TRUE(TargetPropertyPageDlg::IsSafePageEntry(QStringLiteral("ProperyConfig/Tag_1.xml")));
    // Two dots that merely begin a file name are accepted; it is ".." as a whole path step that is
    // refused.
    EXPECT_TRUE(TargetPropertyPageDlg::IsSafePageEntry(QStringLiteral("ProperyConfig/..Tag.xml")));
    // Backslashes do not hide the climb, even on platforms where they are not path separators.
    EXPECT_FALSE(TargetPropertyPageDlg::IsSafePageEntry(QStringLiteral("ProperyConfig\\..\\x.xml")));
}

TEST(PropertyPageDescription, EveryConfigurationTheCoreWritesBuilds)
{
    const struct
    {
        const char *folder;
        // Names expected in tab order. The first one holds markup characters, quotes and "/../": a
        // page name is plain text, and the path rule for entries does not apply to it.
        QStringList tabs;
    } golden[] = {
        {"detection", {QStringLiteral("a<b & \"c\" 'd'/../x"), QStringLiteral("car"), QStringLiteral("无目标")}},
        {"mixed-two-levels", {QStringLiteral("品牌"), QStringLiteral("颜色")}},
        {"mixed-three-levels", {QStringLiteral("人"), QStringLiteral("车")}},
        {"ocr", {QStringLiteral("OCR")}},
    };
    for (const auto &row : golden) {
        SCOPED_TRACE(row.folder);
        ConfigFolder folder;
        folder.CopyFrom(QStringLiteral(TALVERO_SOURCE_DIR "/tests/core/data/marquell/") + QString::fromLatin1(row.folder));
        // The tool's own page, beside those the core wrote.
        folder.CopyFile(QStringLiteral(MARQUELL_PROGRAM_FOLDER "/" OCR_PAGE), QStringLiteral(OCR_PAGE));
        TargetPropertyPageDlg panel;
        ASSERT_TRUE(panel.Init(folder.AlgorithmFile(), 1));
        QStringList tabs;
        // Reads the "name" property of each tab's widget, not the caption, and keeps the order, so
        // swapped tabs fail as well as missing ones.
        for (int i = 0; i < panel.TabWidget()->count(); ++i)
            tabs.append(panel.TabWidget()->widget(i)->property("name").toString());
        EXPECT_EQ(row.tabs, tabs);
    }
}

TEST(PropertyPageDescription, ALineTypedOnTheOcrPageIsTheTextTheCoreUploads)
{
    ConfigFolder folder;
    folder.CopyFrom(QStringLiteral(TALVERO_SOURCE_DIR "/tests/core/data/marquell/ocr"));
    folder.CopyFile(QStringLiteral(MARQUELL_PROGRAM_FOLDER "/" OCR_PAGE), QStringLiteral(OCR_PAGE));
    TargetPropertyPageDlg panel;
    ASSERT_TRUE(panel.Init(folder.AlgorithmFile(), 1));
    panel.show();
    // show() only asks for the window; waiting until it is exposed keeps the typing from racing
    // with its appearance.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QList<QLineEdit *> edits = panel.findChildren<QLineEdit *>();
    // Exactly one line edit makes edits[0] unambiguous; the search covers all nested children of
    // the panel.
    ASSERT_EQ(1, edits.size());
    // Sends key events instead of calling setText, so the text takes the path of a user's typing,
    // including the edit's own input handling.
    QTest::keyClicks(edits[0], QStringLiteral("ABC 123"));

    Target target;
    panel.FillTargetPages(target);
    // Counted because the checks inside the loops would pass unnoticed if no tag matched. The
    // final comparison demands exactly one, so a duplicate fails too.
    int found = 0;
    for (const auto &page : target.PropertyPages) {
        for (const auto &group : page.TagGroups) {
            for (const auto &tag : group.Tags) {
                if (tag.TagDescript != "文字内容")
                    continue;
                ++found;
                // Must stop the test on a wrong count, because the next line indexes the first
                // value.
                ASSERT_EQ(1u, tag.SubTags.size());
                EXPECT_EQ("ABC 123", tag.SubTags[0].SubTagValue);
            }
        }
    }
    EXPECT_EQ(1, found);
}

} // namespace target_property_page_test
