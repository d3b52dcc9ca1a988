// Values on the property panel: every change reported as one whole target,
// targets and pages shown, and the values read back.

#include "ComboBoxEx.h"
#include "PropertyPageFixtures.h"
#include "PropertyPageProbe.h"
#include "TargetPropertyPageDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace property_page_values_test {

using namespace PropertyPageFixtures;
using namespace PropertyPageProbe;

// The value is compared with the button's "name" property, so callers pass names such as "sun" or
// "c", not the stored number or the visible text. Returns null when the tag has no button group or
// no button has that name.
QAbstractButton *ValueButton(QObject *page, const char *tag, const char *value)
{
    auto *group = Control<QButtonGroup>(page, QString::fromLatin1(tag));
    if (!group)
        return nullptr;
    for (QAbstractButton *button : group->buttons()) {
        if (button->property("name").toString() == QLatin1String(value))
            return button;
    }
    return nullptr;
}

// The search starts at the box of kind buttons, so a control of the same name elsewhere on the
// panel cannot be returned.
QRadioButton *KindButton(QObject *page, const char *name)
{
    return Control<QRadioButton>(page->findChild<QGroupBox *>(QStringLiteral("pTabGroupBox")), QString::fromLatin1(name));
}

// Returns the first tag of that name on a page of that name, or null. The pointer leads into the
// given target, so the target must outlive it and its lists must not change meanwhile.
const Brannock::clsTag *FindTag(const Target &target, const char *page, const char *tag)
{
    for (const auto &p : target.PropertyPages) {
        if (p.PropertyPageName != page)
            continue;
        for (const auto &group : p.TagGroups) {
            for (const auto &t : group.Tags) {
                if (t.TagName == tag)
                    return &t;
            }
        }
    }
    return nullptr;
}

// Keeps the order of the pages, because the tests check the order as well as the names.
std::vector<std::string> PageNames(const Target &target)
{
    std::vector<std::string> names;
    for (const auto &page : target.PropertyPages)
        names.push_back(page.PropertyPageName);
    return names;
}

// Every test starts from the same state: all control kinds built, the panel on screen and the kind
// "car" chosen. Expectations about the third page of a target rest on that choice.
class PropertyPageValues : public ::testing::Test
{
protected:
    // Has to run before the first spy is made: QSignalSpy records arguments as QVariants and needs
    // their types registered. Once for the whole suite is enough.
    static void SetUpTestSuite() { RegisterPropertyPageMetaTypes(); }
    void SetUp() override
    {
        WriteAllKinds(m_folder);
        ASSERT_TRUE(m_page.Init(m_folder.AlgorithmFile(), 1));
        m_page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
        // The kind "car" is chosen, as a user would before drawing.
        QTest::mouseClick(KindButton(&m_page, "car"), Qt::LeftButton);
        ASSERT_EQ(QStringLiteral("car"), m_page.TabWidget()->currentWidget()->property("name").toString());
    }
    // Each call starts a new count at zero and destroys the earlier spy, so a pointer from a
    // previous call must not be used again.
    QSignalSpy *Spy()
    {
        // The string form of SIGNAL is matched by its text, so the argument types must be spelled
        // as in the signal's declaration.
        m_spy.reset(new QSignalSpy(&m_page, SIGNAL(Sig_UpdateTargetCalibInfo(Target, QPair<int, QPair<QString, QString>>))));
        return m_spy.get();
    }
    // QVariant::value() gives a default-constructed object when the type does not fit, so a wrong
    // argument type shows up as an empty target, not as an error.
    static Target TargetOf(const QList<QVariant> &signal) { return signal.at(0).value<Target>(); }
    static CalibChangeOrigin OriginOf(const QList<QVariant> &signal) { return signal.at(1).value<CalibChangeOrigin>(); }

    ConfigFolder m_folder;
    TargetPropertyPageDlg m_page;
    // Declared last and so destroyed first, while the panel it listens to still exists.
    std::unique_ptr<QSignalSpy> m_spy;
};

// An origin is a number with the descriptions of the group and the tag. The number is 1 for
// General, 2 for Frame and 0 for a kind's page; choosing a kind touches no tag, so both texts are
// empty.
TEST_F(PropertyPageValues, EachChangeReportsOneWholeTargetWithItsOrigin)
{
    const struct
    {
        const char *name;
        std::function<void(QObject *)> change;
        CalibChangeOrigin origin;
    } changes[] = {
        {"radio on General", [](QObject *p) { QTest::mouseClick(ValueButton(p, "weather", "sun"), Qt::LeftButton); },
         {1, {QStringLiteral("G1"), QStringLiteral("天气")}}},
        {"text edit on General",
         [](QObject *p) { Control<QTextEdit>(p, QStringLiteral("note"))->setPlainText(QStringLiteral("晚上")); },
         {1, {QStringLiteral("G2"), QStringLiteral("备注")}}},
        {"whole number on Frame",
         [](QObject *p) { QTest::keyClicks(Control<QLineEdit>(p, QStringLiteral("count")), QStringLiteral("7")); },
         {2, {QStringLiteral("F"), QStringLiteral("数量")}}},
        {"drop-down list", [](QObject *p) { Control<ComboBoxEx>(p, QStringLiteral("color"))->setCurrentIndex(2); },
         {0, {QStringLiteral("属性"), QStringLiteral("颜色")}}},
        {"check box", [](QObject *p) { QTest::mouseClick(ValueButton(p, "marks", "c"), Qt::LeftButton); },
         {0, {QStringLiteral("属性"), QStringLiteral("标记")}}},
        {"kind button", [](QObject *p) { QTest::mouseClick(KindButton(p, "person"), Qt::LeftButton); },
         {0, {QString(), QString()}}},
    };
    // The rows run on one panel and build on each other, which is why the target of the last row
    // can be checked for the changes of the earlier ones.
    for (const auto &row : changes) {
        SCOPED_TRACE(row.name);
        QSignalSpy *spy = Spy();
        row.change(&m_page);
        // Exactly one signal, even where one action changes two buttons: clicking "sun" also
        // unchecks "shower", and that must not be reported separately.
        ASSERT_EQ(1, spy->count());
        EXPECT_EQ(row.origin, OriginOf(spy->at(0)));
        const Target target = TargetOf(spy->at(0));
        // The panel supplies only the attribute pages; number and type stay 0 and no vertices are
        // filled in.
        EXPECT_EQ(0, target.TargetID);
        EXPECT_EQ(0, target.TargetType);
        EXPECT_TRUE(target.Vertex.empty());
    }
    // The kind button switched the tab and is the one checked.
    EXPECT_EQ(QStringLiteral("person"), m_page.TabWidget()->currentWidget()->property("name").toString());
    EXPECT_TRUE(KindButton(&m_page, "person")->isChecked());
    // The spy still held is the one from the "kind button" row, so this target ends with the
    // person page instead of car.
    const Target last = TargetOf(m_spy->at(0));
    EXPECT_EQ((std::vector<std::string>{"General", "Frame", "person"}), PageNames(last));
    ASSERT_NE(nullptr, FindTag(last, "General", "weather"));
    EXPECT_EQ("sun", FindTag(last, "General", "weather")->SubTags.at(0).SubTagName);
    EXPECT_EQ("1", FindTag(last, "General", "weather")->TagExtra);
    EXPECT_EQ("晚上", FindTag(last, "General", "note")->SubTags.at(0).SubTagValue);
    // The edit started with "5" and the typed "7" went behind it, giving "57".
    EXPECT_EQ("57", FindTag(last, "Frame", "count")->SubTags.at(0).SubTagValue);
    EXPECT_EQ("1", last.PropertyPages[0].TagGroups[1].TagGroupExtra);
}

TEST_F(PropertyPageValues, ValuesReadBackAsTheRecordsHoldThem)
{
    // The build left a and b checked, so this click turns a off.
    QTest::mouseClick(ValueButton(&m_page, "marks", "a"), Qt::LeftButton); // a off: b stays
    Target target;
    m_page.FillTargetPages(target);
    EXPECT_EQ((std::vector<std::string>{"General", "Frame", "car"}), PageNames(target));
    // "Nothing chosen" is stored differently by each kind of control: a drop-down list gives one
    // SubTag with the value "0", an empty line edit gives one SubTag with empty texts, and a group
    // with no checked radio gives no SubTag at all. Code that reads the first SubTag must allow
    // for the last case.
    const struct
    {
        const char *tag;
        std::vector<std::pair<std::string, std::string>> subTags; // descript, value
    } rows[] = {
        {"color", {{"蓝", "2"}}},
        {"size", {{"", "0"}}}, // nothing chosen
        {"marks", {{"截断", "1"}}},
        {"weight", {{"", ""}}},
        {"kind", {}}, // no radio checked
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const Brannock::clsTag *tag = FindTag(target, "car", row.tag);
        ASSERT_NE(nullptr, tag);
        std::vector<std::pair<std::string, std::string>> subTags;
        for (const auto &subTag : tag->SubTags)
            subTags.emplace_back(subTag.SubTagDescript, subTag.SubTagValue);
        EXPECT_EQ(row.subTags, subTags);
    }
    // For a drop-down list the SubTag carries the tag's own name, and the chosen item appears only
    // in description and value. A radio button stores its own name instead, such as "sun".
    EXPECT_EQ("color", FindTag(target, "car", "color")->SubTags[0].SubTagName);
    EXPECT_EQ("属性", target.PropertyPages[2].TagGroups[0].TagGroupDescript);
    EXPECT_EQ("2", target.PropertyPages[2].TagGroups[0].TagGroupExtra);
}

// The texts have 15, 16 and 18 digits. The wrong one stands between two right ones, so the last
// row also proves that the red border is taken away again.
TEST_F(PropertyPageValues, AnIdentityNumberOfAWrongLengthIsMarkedButStillReported)
{
    QLineEdit *owner = Control<QLineEdit>(&m_page, QStringLiteral("owner"));
    ASSERT_NE(nullptr, owner);
    const struct
    {
        const char *text;
        bool wrong;
    } rows[] = {{"110101199001011", false}, {"1101011990010112", true}, {"110101199001011234", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        QSignalSpy *spy = Spy();
        // setText() is not held back by the validator, so a number of a wrong length gets in. Each
        // text differs from the one before, so each call is a real change.
        owner->setText(QString::fromLatin1(row.text));
        ASSERT_EQ(1, spy->count());
        // The value is reported unchanged even when it is marked as wrong; the mark does not block
        // the record.
        EXPECT_EQ(row.text, FindTag(TargetOf(spy->at(0)), "car", "owner")->SubTags.at(0).SubTagValue);
        EXPECT_EQ(row.wrong ? QStringLiteral("QLineEdit{border:2px solid red}") : QString(), owner->styleSheet());
        if (row.wrong) {
            EXPECT_EQ(QStringLiteral("身份证号格式错误"), QToolTip::text());
        }
    }
}

TEST_F(PropertyPageValues, ShowingATargetReportsNothingAndMatchesByNameAndDescription)
{
    Target shown;
    // Starting from the panel's own pages makes every name and description match, so each edit
    // below changes just the one thing it is meant to test.
    m_page.FillTargetPages(shown);
    // Index 2 is the page of the chosen kind, behind General and Frame. This is a reference, so
    // the edits go straight into the shown target.
    auto &car = shown.PropertyPages[2];
    for (auto &tag : car.TagGroups[0].Tags) {
        if (tag.TagName == "color")
            tag.SubTags = {{"color", "绿", "3"}};
        if (tag.TagName == "kind")
            tag.SubTags = {{"k2", "卡车", "2"}};
        if (tag.TagName == "plate")
            tag.SubTags = {{"", "", "京A12345"}};
        if (tag.TagName == "size")
            tag.SubTags = {{"size", "?", "8"}}; // no item has 8: the first one
        if (tag.TagName == "marks")
            tag.SubTags = {{"c", "模糊", "3"}};
    }
    // A group whose description differs keeps its controls.
    shown.PropertyPages[0].TagGroups[1].TagGroupDescript = "另一个";
    // The new text would be visible in the note if the group were matched by its name alone; the
    // note is later expected to hold its initial text.
    shown.PropertyPages[0].TagGroups[1].Tags[0].SubTags = {{"", "", "改过"}};

    // Moves away from car so that showing the target has to switch the tab back. It comes before
    // the spy is made, because this click is itself reported.
    QTest::mouseClick(KindButton(&m_page, "person"), Qt::LeftButton);
    QSignalSpy *spy = Spy();
    m_page.On_UpdatePropertyUI(shown);
    // Setting values from code triggers the same Qt change signals as a user's input, so the panel
    // has to keep quiet while it fills its controls. A report here would send the target just
    // shown back as an edit.
    EXPECT_EQ(0, spy->count());
    EXPECT_EQ(QStringLiteral("car"), m_page.TabWidget()->currentWidget()->property("name").toString());
    EXPECT_TRUE(KindButton(&m_page, "car")->isChecked());
    EXPECT_EQ(2, Control<ComboBoxEx>(&m_page, QStringLiteral("color"))->currentIndex());
    EXPECT_EQ(0, Control<ComboBoxEx>(&m_page, QStringLiteral("size"))->currentIndex());
    EXPECT_EQ(QStringList{QStringLiteral("k2")}, CheckedValues(Control<QButtonGroup>(&m_page, QStringLiteral("kind"))));
    // The stored value replaces the earlier choice: a and b were checked from the build, and only
    // c remains.
    EXPECT_EQ(QStringList{QStringLiteral("c")}, CheckedValues(Control<QButtonGroup>(&m_page, QStringLiteral("marks"))));
    EXPECT_EQ(QStringLiteral("京A12345"), Control<QLineEdit>(&m_page, QStringLiteral("plate"))->text());
    EXPECT_EQ(QStringLiteral("初始"), Control<QTextEdit>(&m_page, QStringLiteral("note"))->toPlainText());

    // A stored radio value no button has leaves the group unchecked.
    shown.PropertyPages[2].TagGroups[0].Tags.back().SubTags = {{"k9", "?", "9"}};
    m_page.On_UpdatePropertyUI(shown);
    EXPECT_TRUE(CheckedValues(Control<QButtonGroup>(&m_page, QStringLiteral("kind"))).isEmpty());
    EXPECT_EQ(0, spy->count());
}

TEST_F(PropertyPageValues, MainAndFramePagesShowOnlyPagesThePanelHas)
{
    // One spy covers all three calls below, so the final zero shows that none of them is reported
    // as a change.
    QSignalSpy *spy = Spy();
    PropertyPage unknown;
    unknown.PropertyPageName = "truck";
    // A page the panel does not have is ignored, and the tab stays on car.
    m_page.On_SetMainTagPage(unknown);
    EXPECT_EQ(QStringLiteral("car"), m_page.TabWidget()->currentWidget()->property("name").toString());

    Target current;
    m_page.FillTargetPages(current);
    // A copy of the Frame page as the panel holds it, so that its names and descriptions match and
    // just the count changes from "5" to "12".
    PropertyPage frame = current.PropertyPages[1];
    frame.TagGroups[0].Tags[0].SubTags[0].SubTagValue = "12";
    m_page.On_SetFrameTagPage(frame);
    EXPECT_EQ(QStringLiteral("12"), Control<QLineEdit>(&m_page, QStringLiteral("count"))->text());

    PropertyPage person;
    // The name alone is enough to switch the kind; a page without groups leaves no values to set.
    person.PropertyPageName = "person";
    m_page.On_SetMainTagPage(person);
    EXPECT_EQ(QStringLiteral("person"), m_page.TabWidget()->currentWidget()->property("name").toString());
    EXPECT_TRUE(KindButton(&m_page, "person")->isChecked());
    EXPECT_EQ(0, spy->count());
}

// General and Frame come first whatever name is asked for, and the page of that name is added
// third. Asking for General therefore lists it at positions 0 and 2.
TEST_F(PropertyPageValues, PagesForANameListGeneralTwiceWhenAskedForIt)
{
    PropertyPageDataList pages;
    m_page.CollectPagesFor(QStringLiteral("General"), pages);
    ASSERT_EQ(3, pages.size());
    EXPECT_EQ(QStringLiteral("General"), pages[0].name);
    EXPECT_EQ(QStringLiteral("Frame"), pages[1].name);
    EXPECT_EQ(QStringLiteral("General"), pages[2].name);

    // The same list is passed again and still has three entries, not six, so the call replaces
    // what was in it.
    m_page.CollectPagesFor(QStringLiteral("person"), pages);
    ASSERT_EQ(3, pages.size());
    EXPECT_EQ(QStringLiteral("person"), pages[2].name);

    PropertyPage page;
    page.PropertyPageName = "kept";
    // Filled with three empty groups so that the clearing by the next call can be seen.
    page.TagGroups.resize(3);
    // An unknown name empties the groups but leaves the page's name alone, so the name does not
    // tell whether the page was found.
    m_page.FillCurrentPropertyPage(QStringLiteral("nothing"), page);
    EXPECT_EQ("kept", page.PropertyPageName);
    EXPECT_TRUE(page.TagGroups.empty());
    // A known name overwrites both parts: the name becomes "General" and the groups are its two,
    // G1 and G2.
    m_page.FillCurrentPropertyPage(QStringLiteral("General"), page);
    EXPECT_EQ("General", page.PropertyPageName);
    EXPECT_EQ(2u, page.TagGroups.size());
}

} // namespace property_page_values_test
