// Building the property panel's controls from page descriptions.

#include "ComboBoxEx.h"
#include "PropertyPageFixtures.h"
#include "PropertyPageProbe.h"
#include "TargetPropertyPageDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace property_page_build_test {

using namespace PropertyPageFixtures;
using namespace PropertyPageProbe;

// Collects warnings while alive.
class WarningLog
{
public:
    // Qt takes a plain function pointer as its handler, so the lines sit in a static list that
    // outlives each log. Clearing it here starts a new log empty. Two logs alive at once would
    // share the list, and the handler returned by the install is kept so the destructor can put it
    // back.
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::Handle)) { s_lines.clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static QStringList Lines() { return s_lines; }

private:
    // Messages are not passed on to the previous handler, so debug, info and critical output is
    // dropped while a log is alive.
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_lines.append(message);
    }
    QtMessageHandler m_previous;
    static QStringList s_lines;
};
QStringList WarningLog::s_lines;

// The fixture does not build the panel in SetUp, because each test first writes its own
// configuration files into the folder and only then calls Init().
class PropertyPageBuild : public ::testing::Test
{
protected:
    bool Init() { return m_page.Init(m_folder.AlgorithmFile(), 1); }
    // Gives three distinct answers: "<no edit>" when the control is missing, an empty string when
    // the edit has no regular-expression validator, and otherwise the pattern. An expected empty
    // string therefore also proves that the edit exists.
    QString Pattern(const char *name)
    {
        auto *edit = Control<QLineEdit>(&m_page, QString::fromLatin1(name));
        if (!edit)
            return QStringLiteral("<no edit>");
        // qobject_cast gives null both for a missing validator and for one of another class, so
        // the two cases end in the same empty string.
        const auto *validator = qobject_cast<const QRegExpValidator *>(edit->validator());
        return validator ? validator->regExp().pattern() : QString();
    }

    // Declared before the panel so that it is destroyed after it; the files stay in place for the
    // panel's whole life.
    ConfigFolder m_folder;
    TargetPropertyPageDlg m_page;
};

TEST_F(PropertyPageBuild, EveryControlKindWithItsInitialValue)
{
    WriteAllKinds(m_folder);
    ASSERT_TRUE(Init());
    EXPECT_EQ(QStringLiteral("属性配置"), m_page.windowTitle());

    // Exclusive choice: every button of the Default's value is checked in
    // turn, so the last one stays.
    auto *weather = Control<QButtonGroup>(&m_page, QStringLiteral("weather"));
    // Stops the test here when the group is missing, since the following lines dereference it.
    ASSERT_NE(nullptr, weather);
    EXPECT_TRUE(weather->exclusive());
    EXPECT_EQ(QStringList{QStringLiteral("shower")}, CheckedValues(weather));
    EXPECT_EQ(3, weather->buttons().size());
    // The last of the three buttons has id 3, not 2, so ids do not equal list positions.
    EXPECT_EQ(3, weather->id(weather->buttons().last()));

    // Drop-down lists: the item of the Default's value, none without a match.
    auto *color = Control<ComboBoxEx>(&m_page, QStringLiteral("color"));
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(1, color->currentIndex());
    EXPECT_EQ(QStringLiteral("蓝"), color->currentText());
    EXPECT_TRUE(color->isEditable());
    EXPECT_EQ(30, color->maxVisibleItems());
    // -1 is Qt's index for no current item. It holds only for the initial build: showing a stored
    // target whose value matches no item selects index 0 instead.
    EXPECT_EQ(-1, Control<ComboBoxEx>(&m_page, QStringLiteral("size"))->currentIndex());

    // Multiple choice: every box of the Default's value.
    auto *marks = Control<QButtonGroup>(&m_page, QStringLiteral("marks"));
    ASSERT_NE(nullptr, marks);
    EXPECT_FALSE(marks->exclusive());
    EXPECT_EQ((QStringList{QStringLiteral("a"), QStringLiteral("b")}), CheckedValues(marks));
    EXPECT_NE(nullptr, qobject_cast<QCheckBox *>(marks->buttons().first()));

    // Line edits with their validators, the text edit 64 pixels high.
    EXPECT_EQ(QStringLiteral("[0-9]+$"), Pattern("count"));
    // The pattern takes 10000 or a number with a decimal point: "12.5" and ".125" match, while
    // "12" alone is just an unfinished input. Only the pattern text is compared here, nothing is
    // typed.
    EXPECT_EQ(QStringLiteral("10000|([0-9]{0,4}[.][0-9]{1,3})"), Pattern("weight"));
    EXPECT_EQ(QString(), Pattern("plate"));
    // Accepts 15 digits, 18 digits, or 17 digits followed by a capital X; a small x does not
    // match.
    EXPECT_EQ(QStringLiteral("[0-9]{15}|[0-9]{18}|[0-9]{17}[X]"), Pattern("owner"));
    EXPECT_EQ(QStringLiteral("5"), Control<QLineEdit>(&m_page, QStringLiteral("count"))->text());
    auto *note = Control<QTextEdit>(&m_page, QStringLiteral("note"));
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(64, note->height());
    EXPECT_EQ(QStringLiteral("初始"), note->toPlainText());

    // A CtrlType that is not a number is an exclusive choice; its Default
    // matches nothing, so nothing is checked.
    auto *kind = Control<QButtonGroup>(&m_page, QStringLiteral("kind"));
    ASSERT_NE(nullptr, kind);
    EXPECT_TRUE(kind->exclusive());
    EXPECT_NE(nullptr, qobject_cast<QRadioButton *>(kind->buttons().first()));
    EXPECT_TRUE(CheckedValues(kind).isEmpty());
    // The original text of CtrlType is kept on the group even though it was built as the fallback
    // kind.
    EXPECT_EQ(QStringLiteral("x"), kind->property("ctrl_type").toString());
}

TEST_F(PropertyPageBuild, GeneralAndFrameGroupsStandAboveTheKindTabs)
{
    WriteAllKinds(m_folder);
    ASSERT_TRUE(Init());
    auto *general = m_page.findChild<QVBoxLayout *>(QStringLiteral("GeneralTagLayout"));
    ASSERT_NE(nullptr, general);
    QStringList titles;
    // Walks the layout from top to bottom, because the order on screen is what matters;
    // findChildren would give the order of the object tree. Items without a group box are skipped.
    // The expected order fits each General box being inserted at the top: F, then G1 and F, then
    // G2, G1 and F.
    for (int i = 0; i < general->count(); ++i) {
        if (auto *box = qobject_cast<QGroupBox *>(general->itemAt(i)->widget()))
            titles.append(box->title());
    }
    // "Frame" is built first (key order); General's boxes go in front.
    EXPECT_EQ((QStringList{QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("F")}), titles);

    QTabWidget *tabs = m_page.TabWidget();
    ASSERT_EQ(2, tabs->count());
    EXPECT_EQ(QStringLiteral("车"), tabs->tabText(0));
    // A tab shows the page's description as its text and keeps the page's name in the "name"
    // property, which is what identifies a kind. General and Frame get no tab, so car is at index
    // 0 and person at 1.
    EXPECT_EQ(QStringLiteral("car"), tabs->widget(0)->property("name").toString());
    EXPECT_EQ(QStringLiteral("person"), tabs->widget(1)->property("name").toString());
    // Tab mode: kinds are chosen by their buttons, the tab bar is hidden.
    EXPECT_TRUE(tabs->findChild<QTabBar *>()->isHidden());
    auto *typeBox = m_page.findChild<QGroupBox *>(QStringLiteral("pTabGroupBox"));
    ASSERT_NE(nullptr, typeBox);
    const QList<QRadioButton *> kinds = typeBox->findChildren<QRadioButton *>();
    ASSERT_EQ(2, kinds.size());
    EXPECT_EQ(QStringLiteral("3"), kinds[0]->property("value").toString());

    // A label is at least 80 pixels wide at most.
    for (QLabel *label : m_page.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("天气")) {
            EXPECT_EQ(80, label->maximumWidth());
        }
    }
}

// None of the three pages has a TagGroup, so there are no controls to show and the whole tab
// widget is hidden, not just its tab bar.
TEST_F(PropertyPageBuild, WithoutGroupsTheKindButtonsStandInAColumn)
{
    m_folder.Write(QStringLiteral("Config/ProperyConfig/g.xml"),
                   PageFile(R"(<PropertyPage Name="General" Descript="通用"/>)"));
    m_folder.Write(QStringLiteral("Config/ProperyConfig/a.xml"), PageFile(R"(<PropertyPage Name="a" Descript="甲"/>)"));
    m_folder.Write(QStringLiteral("Config/ProperyConfig/b.xml"), PageFile(R"(<PropertyPage Name="b" Descript="乙"/>)"));
    m_folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"), AlgorithmFile(Entry("g.xml") + Entry("a.xml") + Entry("b.xml")));
    ASSERT_TRUE(Init());
    m_page.show();
    // The click below is aimed at a point inside the button, so the layout must have given it its
    // real size first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    EXPECT_TRUE(m_page.TabWidget()->isHidden());
    const QList<QRadioButton *> kinds = m_page.findChild<QGroupBox *>(QStringLiteral("pTabGroupBox"))->findChildren<QRadioButton *>();
    ASSERT_EQ(2, kinds.size());
    EXPECT_EQ(15, kinds[1]->font().pointSize());
    EXPECT_EQ(QStringLiteral("宋体"), kinds[1]->font().family());
    // Choosing a kind still makes its (hidden) tab current.
    // The column makes the buttons wide; a click lands on the indicator.
    QTest::mouseClick(kinds[1], Qt::LeftButton, Qt::NoModifier, QPoint(8, kinds[1]->height() / 2));
    EXPECT_TRUE(kinds[1]->isChecked());
    EXPECT_EQ(1, m_page.TabWidget()->currentIndex());
}

// The two rows fail for different reasons: CtrlType 7 is no known kind, and CtrlType 5 is known
// but has no SubTag to supply its value.
TEST_F(PropertyPageBuild, ABadTagFailsTheBuildOnceWithAWarning)
{
    const struct
    {
        const char *name;
        const char *tag;
        const char *warning;
    } cases[] = {
        {"unknown kind", R"(<Tag Name="bad" Descript="坏" CtrlType="7"/>)", "unknown CtrlType"},
        {"text without value", R"(<Tag Name="bad" Descript="坏" CtrlType="5"/>)", "needs a value"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row needs its own folder and panel, since a panel that has failed once keeps that
        // result; the fixture's members would carry the first row into the second.
        ConfigFolder folder;
        folder.Write(QStringLiteral("Config/ProperyConfig/General_Tag.xml"), PageFile(kGeneralPage));
        folder.Write(QStringLiteral("Config/ProperyConfig/bad.xml"),
                     PageFile(QByteArrayLiteral(R"(<PropertyPage Name="bad" Descript="坏"><TagGroup Name="g" Descript="组">)")
                              + row.tag + "</TagGroup></PropertyPage>"));
        folder.Write(QStringLiteral("Config/ProperyConfig/car.xml"), PageFile(kCarPage));
        folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"),
                     AlgorithmFile(Entry("General_Tag.xml") + Entry("bad.xml") + Entry("car.xml")));
        TargetPropertyPageDlg page;
        // Installed after the panel is constructed, so that only warnings from Init() are counted.
        // Being declared last, it also gives the old handler back before the panel is destroyed.
        WarningLog warnings;
        EXPECT_FALSE(page.Init(folder.AlgorithmFile(), 1));
        // Any further Qt warning during the build would break this count too. The assertion also
        // guards the index 0 used next.
        ASSERT_EQ(1, warnings.Lines().size());
        EXPECT_TRUE(warnings.Lines()[0].contains(QStringLiteral("\"bad\""))) << warnings.Lines()[0].toStdString();
        EXPECT_TRUE(warnings.Lines()[0].contains(QString::fromLatin1(row.warning)));
        // "bad" sorts before "car": no kind tab was made, and the unplaced
        // kind buttons are gone.
        EXPECT_EQ(0, page.TabWidget()->count());
        EXPECT_EQ(nullptr, page.findChild<QGroupBox *>(QStringLiteral("pTabGroupBox")));
        // The bad tag's group box is removed as well, so a failed build leaves no half-filled
        // group behind.
        EXPECT_EQ(nullptr, Control<QGroupBox>(&page, QStringLiteral("g")));
        // Not built a second time.
        EXPECT_FALSE(page.Init(folder.AlgorithmFile(), 1));
        EXPECT_EQ(1, warnings.Lines().size());
        // Capitals sort before small letters, so "General" was built before "bad" failed and its
        // controls remain. A count of 1 shows that the second Init() added no copy and that the
        // button group of the kinds is gone.
        EXPECT_EQ(1, page.findChildren<QButtonGroup *>().size()); // General's weather
    }
}

TEST_F(PropertyPageBuild, APageWithoutNameIsKeyedNone)
{
    m_folder.Write(QStringLiteral("Config/ProperyConfig/g.xml"), PageFile(R"(<PropertyPage Name="General" Descript="通用"/>)"));
    m_folder.Write(QStringLiteral("Config/ProperyConfig/n.xml"), PageFile(R"(<PropertyPage Descript="无名">
 <TagGroup Name="n" Descript="N"><Tag Name="q" Descript="问" CtrlType="0"><SubTag Name="y" Descript="是" Value="1"/></Tag></TagGroup>
</PropertyPage>)"));
    m_folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"), AlgorithmFile(Entry("g.xml") + Entry("n.xml")));
    ASSERT_TRUE(Init());
    // The map key and the visible name differ: the page is stored under "None", while its tab's
    // "name" property stays empty.
    ASSERT_TRUE(m_page.PageMap().contains(QStringLiteral("None")));
    ASSERT_EQ(1, m_page.TabWidget()->count());
    EXPECT_EQ(QString(), m_page.TabWidget()->widget(0)->property("name").toString());
    EXPECT_EQ(QStringLiteral("无名"), m_page.TabWidget()->tabText(0));
    // Its button carries an empty name too, so its values are never read
    // back under its key.
    PropertyPageDataList pages;
    // Two pages were built but one comes back, as the nameless kind is looked up by its button's
    // empty name.
    m_page.CollectPages(pages);
    ASSERT_EQ(1, pages.size());
    EXPECT_EQ(QStringLiteral("General"), pages[0].name);
}

TEST_F(PropertyPageBuild, FontButtonsStepBetweenTenAndTwenty)
{
    WriteAllKinds(m_folder);
    ASSERT_TRUE(Init());
    auto *add = m_page.findChild<QPushButton *>(QStringLiteral("pBtnAddFontSize"));
    auto *sub = m_page.findChild<QPushButton *>(QStringLiteral("pBtnSubFontSize"));
    // Taken before any click, to show later that the font buttons keep their own size while the
    // panel's font changes.
    const int buttonSize = add->font().pointSize();
    // Thirty clicks are more than the ten steps between the limits, so the size must stop at 20.
    // The second loop crosses the full range down to 10 in the same way.
    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(20, m_page.font().pointSize());
    // Checked on a control as well, because the new size has to reach the edits and not just the
    // panel itself.
    EXPECT_EQ(20, Control<QLineEdit>(&m_page, QStringLiteral("plate"))->font().pointSize());
    EXPECT_EQ(buttonSize, add->font().pointSize());
    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(sub, Qt::LeftButton);
    EXPECT_EQ(10, m_page.font().pointSize());
}

// A plain QDialog hides itself on Escape, so the panel has to keep that key from having its usual
// effect.
TEST_F(PropertyPageBuild, EscapeDoesNotCloseThePanel)
{
    WriteAllKinds(m_folder);
    ASSERT_TRUE(Init());
    m_page.show();
    // The panel must really be on screen first; otherwise the final visibility check could not
    // tell a closed panel from one never shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    QTest::keyClick(&m_page, Qt::Key_Escape);
    EXPECT_TRUE(m_page.isVisible());
}

} // namespace property_page_build_test
