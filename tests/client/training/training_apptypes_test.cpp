// The application types of a model kind read from "TrainApplyTypeConfig.xml"
// and the chooser built from them: rows, tri-state groups, versions and their
// tips, and what a training collects.
#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/widgets/CCatModelDetailPopover.h"
#include "hub/CApplicationTypeModel.h"
#include "training/CApplicationTypeViewPort.h"
#include "training/CApplicationTypeWidgets.h"

#include "CCheckBox.h"
#include "CSearchComboBox.h"
#include "TarnetCapture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using clienttest::settle;
using clienttest::utf8;

// A working folder holding the test's "TrainApplyTypeConfig.xml".
class ApplyTypeFolder : public ::testing::Test
{
protected:
    // Remembers the old working directory before moving into the temporary one, because TearDown
    // has to go back there. The move is needed since write() and the reader both name the file by
    // kConfigFile alone, which resolves against the current directory of the whole process.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // Leaves the folder before m_dir is destroyed and deletes it; some platforms refuse to remove
    // a directory that is still current.
    void TearDown() override { QDir::setCurrent(m_previous); }
    // Replaces the whole file, so a test can write a good file first and a broken one over it. The
    // bytes are flushed when the local QFile closes at the end of the function, so a reader called
    // afterwards sees all of them.
    void write(const QByteArray &text)
    {
        QFile file(QString::fromLatin1(CApplicationTypeModel::kConfigFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Name and body go in unescaped: the body must be markup already, and the name must hold no
    // quote. The name's bytes have to be UTF-8, as document() declares.
    static QByteArray section(const char *name, const QByteArray &body)
    {
        return QByteArray("<Section Describe=\"") + name + "\">" + body + "</Section>";
    }
    // XML allows a single top element, so any number of sections is joined inside one Root.
    static QByteArray document(const QByteArray &sections)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>" + sections + "</Root>";
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

// One group with a target without versions and one with versions "1" and
// "2"; a comment between the two targets.
const QByteArray kApplyTypeDetectionBody =
    "<G Describe=\"NVR\" PlatformValue=\"\" VersionValue=\"\" MarkType=\"m\">"
    "<T Describe=\"NVR-W8\" PlatformValue=\"10\" VersionValue=\"\" MarkType=\"1\"/>"
    "<!-- note -->"
    "<T Describe=\"NVR-R2\" PlatformValue=\"3\" VersionValue=\"7\" MarkType=\"1\">"
    "<V Describe=\"VEXO_V1.0\" PlatformValue=\"3\" VersionValue=\"1\" MarkType=\"1\"/>"
    "<V Describe=\"VEXO_V2.0\" PlatformValue=\"3\" VersionValue=\"2\" MarkType=\"1\"/></T>"
    "<T Describe=\"half\" PlatformValue=\"4\" chlidType=\"c\"/>"
    "</G>";

TEST_F(ApplyTypeFolder, ReadsOnlyTheFirstMatchingSectionIntoThreeLevels)
{
    // Three candidates in file order: a name with a trailing blank, the exact name, and the exact
    // name again. The single row "NVR" below shows that the blank is not trimmed away and that the
    // later duplicate adds nothing.
    write(document(section("单检测 ", "<G Describe=\"trailing blank\"/>") + section("单检测", kApplyTypeDetectionBody)
                   + section("单检测", "<G Describe=\"second\"/>")));
    CApplicationTypeModel reader;
    ASSERT_TRUE(reader.ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), 1));
    QStandardItemModel *tree = reader.getModel();
    ASSERT_EQ(1, tree->rowCount());
    QStandardItem *group = tree->item(0);
    EXPECT_EQ(QStringLiteral("NVR"), group->text());
    // Checkable differs by level: groups and versions are, targets are not.
    EXPECT_TRUE(group->isCheckable());
    EXPECT_EQ(QStringLiteral("m"), group->data(CApplicationTypeModel::MarkTypeRole).toString());
    // The four are NVR-W8, the XML comment, NVR-R2 and half, in file order, so the comment shifts
    // the index of the targets after it.
    ASSERT_EQ(4, group->rowCount());  // the comment is a target without text
    EXPECT_TRUE(group->child(1)->text().isEmpty());
    EXPECT_TRUE(group->child(1)->data(CApplicationTypeModel::PlatformValueRole).toString().isEmpty());
    EXPECT_FALSE(group->child(0)->isCheckable());
    EXPECT_EQ(2, group->child(2)->rowCount());
    EXPECT_TRUE(group->child(2)->child(1)->isCheckable());
    // "chlidType" without "parType" sets neither role.
    EXPECT_FALSE(group->child(3)->data(CApplicationTypeModel::ChildTypeRole).isValid());
    EXPECT_FALSE(group->child(3)->data(CApplicationTypeModel::ParentTypeRole).isValid());
    // Reading again gives the same tree, not a doubled one.
    ASSERT_TRUE(reader.ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), 1));
    // The tree object itself is kept and refilled, so a pointer taken from getModel() stays usable
    // after another read.
    EXPECT_EQ(1, tree->rowCount());
    EXPECT_EQ(tree, reader.getModel());
}

// Three outcomes are told apart. A type without a section name fails before the tree is touched,
// so its old row stays. A file that cannot be opened or parsed also fails, but leaves the tree
// empty. A readable file with nothing for the kind succeeds with an empty tree and needs no log
// text.
TEST_F(ApplyTypeFolder, FailuresTable)
{
    struct Row
    {
        const char *what;
        QByteArray file;  // empty: no file
        int type;
        bool result;
        int rowsAfter;  // the tree held one row before
        const char *log;
    } rows[] = {
        {"type -1 has no section", document(section("单检测", kApplyTypeDetectionBody)), -1, false, 1,
         "can not find Model string type"},
        {"type 9 has no section", document(section("单检测", kApplyTypeDetectionBody)), 9, false, 1,
         "can not find Model string type"},
        {"missing file", QByteArray(), 1, false, 0, "open XML file Failed,path is TrainApplyTypeConfig.xml"},
        {"malformed file", "<Root><Section Describe=\"单检测\">", 1, false, 0, "QDomDocument setContent failed"},
        {"no section of the kind", document(section("混合", kApplyTypeDetectionBody)), 1, true, 0, nullptr},
        {"a section without entries", document(section("单检测", "")), 1, true, 0, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from a good file and a filled tree; otherwise a count of 0 afterwards
        // would not show that the old row was removed.
        write(document(section("单检测", kApplyTypeDetectionBody)));
        CApplicationTypeModel reader;
        ASSERT_TRUE(reader.ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), 1));
        // An empty array stands for "no file", so the good one written above must be deleted
        // rather than overwritten with nothing.
        if (row.file.isEmpty())
            QFile::remove(QString::fromLatin1(CApplicationTypeModel::kConfigFile));
        else
            write(row.file);
        TarnetCapture log;
        EXPECT_EQ(row.result, reader.ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), row.type));
        EXPECT_EQ(row.rowsAfter, reader.getModel()->rowCount());
        // The text is waited for, as the log line may arrive after ReadXML has returned. Rows with
        // a null text skip this check.
        if (row.log) {
            TALVERO_WAIT_TRUE(log.contains(row.log), 2000);
        }
    }
}

TEST(ApplyTypeValue, ConvertsTextsInBaseTen)
{
    struct Row
    {
        const char *platform;
        const char *version;
        // Text that is no number, and empty text, both give 0, and a leading zero is dropped: "05"
        // becomes 5.
        int wantPlatform, wantVersion;
    } rows[] = {{"1", "2", 1, 2}, {"abc", "", 0, 0}, {"05", "1", 5, 1}};
    for (const Row &row : rows) {
        const _ApplyTypeValue_ value = CApplicationTypeModel::applyTypeValue(QString::fromLatin1(row.platform),
                                                                             QString::fromLatin1(row.version));
        EXPECT_EQ(row.wantPlatform, value.platform) << row.platform;
        EXPECT_EQ(row.wantVersion, value.version) << row.version;
    }
    // A value that was never filled holds -1, which keeps it distinct from the 0 that unreadable
    // text gives.
    const _ApplyTypeValue_ fresh;
    EXPECT_EQ(-1, fresh.platform);
    EXPECT_EQ(-1, fresh.version);
}

// ---- The chooser -------------------------------------------------------------

class ApplyTypeChooser : public ApplyTypeFolder
{
protected:
    // The file must be in place before a test calls load(). A failed assertion in the base SetUp
    // would merely return from there, so the wrapper stops this one too.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ApplyTypeFolder::SetUp());
        // The cloud group's own code is 1: only targets count as the cloud.
        write(document(section("单检测",
                               "<G Describe=\"云服务\" PlatformValue=\"1\"><T Describe=\"云服务\" PlatformValue=\"1\" "
                               "VersionValue=\"1\"/></G>"
                               + kApplyTypeDetectionBody
                               + "<G Describe=\"其他\"><T Describe=\"both\" PlatformValue=\"9\" chlidType=\"c\" "
                                 "parType=\"p\"/></G>")
                       + section("图像文字识别", "<G Describe=\"IPC\"><T Describe=\"IPC-R6\" PlatformValue=\"05\">"
                                                 "<V Describe=\"V1\" VersionValue=\"1\"/></T>"
                                                 "<T Describe=\"IPC-R6b\" PlatformValue=\"5\">"
                                                 "<V Describe=\"V1\" VersionValue=\"1\"/></T></G>")));
        m_host.reset(new QWidget);
        // Set before the chooser is built; the rows' tips popovers are then expected to have this
        // host as their parent.
        m_host->setProperty(CApplicationTypeViewPort::kTipsAnchorProperty, true);
        m_host->resize(900, 600);
        // The host owns the chooser, so the plain pointer is valid until m_host is reset.
        m_chooser = new CApplicationTypeWidgets(m_host.get());
        m_host->show();
    }
    // The widgets go first, while the test's folder is still the current one.
    void TearDown() override
    {
        m_host.reset();
        ApplyTypeFolder::TearDown();
    }
    // InitOridinaryWidget only queues the rebuild, so rows() is not current until settle() has run
    // the event loop. Look rows up again after a load rather than keeping earlier pointers.
    void load(int type)
    {
        m_chooser->InitOridinaryWidget(type);
        settle();
    }
    // Returns the first row with the text, or null. "云服务" names both a group and its target, so
    // this finds the group at index 0; tests reach the target through rows().at(1).
    CApplicationTypeViewPort *row(const char *text) const
    {
        for (CApplicationTypeViewPort *row : m_chooser->rows()) {
            if (row->text() == utf8(text))
                return row;
        }
        return nullptr;
    }
    // Clicks only if the state differs from the wanted one. A partly ticked group counts as not
    // ticked: asking for true clicks it, asking for false leaves it alone. The click lands near
    // the left edge, at x = 8, since the box may be wider than its mark and text.
    void tick(CApplicationTypeViewPort *row, bool on)
    {
        ASSERT_NE(nullptr, row);
        if ((row->checkState() == Qt::Checked) != on)
            QTest::mouseClick(row->checkBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, row->checkBox()->height() / 2));
        settle();
    }
    std::vector<_ApplyTypeValue_> collect()
    {
        std::vector<_ApplyTypeValue_> values;
        m_chooser->getCheckedApplyTypes(values);
        return values;
    }

    std::unique_ptr<QWidget> m_host;
    CApplicationTypeWidgets *m_chooser = nullptr;
};

TEST_F(ApplyTypeChooser, BuildsGroupAndTargetRowsAfterTheEventLoop)
{
    m_chooser->InitOridinaryWidget(1);
    EXPECT_TRUE(m_chooser->rows().isEmpty());  // the rebuild is queued
    settle();
    QStringList texts;
    for (CApplicationTypeViewPort *row : m_chooser->rows())
        texts << row->text();
    // The comment gives a row without text; "chlidType" alone keeps its row.
    EXPECT_EQ(QStringList({utf8("云服务"), utf8("云服务"), utf8("NVR"), utf8("NVR-W8"), QStringLiteral(""),
                           utf8("NVR-R2"), QStringLiteral("half"), utf8("其他")})
                  .join(QLatin1Char('|')),
              texts.join(QLatin1Char('|')));
    // NVR-R2 is the one target here with V elements, so it alone is checked for a visible version
    // box with two entries.
    CApplicationTypeViewPort *r2 = row("NVR-R2");
    ASSERT_NE(nullptr, r2);
    EXPECT_TRUE(r2->isVersionVisible());
    EXPECT_EQ(2, r2->versionCombo()->count());
    EXPECT_EQ(QStringLiteral("VEXO_V2.0"), r2->versionCombo()->itemText(1));
    EXPECT_FALSE(row("NVR-W8")->isVersionVisible());
    EXPECT_FALSE(row("NVR")->isVersionVisible());
    ASSERT_NE(nullptr, r2->tipsPopover());
    EXPECT_EQ(m_host.get(), r2->tipsPopover()->parentWidget());
    // Loading the same kind again gives the same rows once, all unticked.
    tick(r2, true);
    load(1);
    // Eight rows: two for the cloud, five for NVR with its four targets, and the group 其他. Its
    // target "both" has "chlidType" and "parType" together and gets no row.
    EXPECT_EQ(8, m_chooser->rows().size());
    // A group whose targets all belong elsewhere shows but is not recorded.
    EXPECT_FALSE(m_chooser->records().contains(row("其他")));
    for (CApplicationTypeViewPort *row : m_chooser->rows())
        EXPECT_EQ(Qt::Unchecked, row->checkState());
}

TEST_F(ApplyTypeChooser, GroupFollowsItsTargetsAndAClickTicksThemAll)
{
    load(1);
    CApplicationTypeViewPort *group = row("NVR");
    tick(row("NVR-W8"), true);
    EXPECT_EQ(Qt::PartiallyChecked, group->checkState());
    tick(row("NVR-R2"), true);
    // Index 4 follows from the order: cloud group, cloud target, NVR, NVR-W8, then the comment. It
    // has to be ticked as well, because the group counts it among its four targets.
    tick(m_chooser->rows().at(4), true);  // the comment's row
    EXPECT_EQ(Qt::PartiallyChecked, group->checkState());
    tick(row("half"), true);
    EXPECT_EQ(Qt::Checked, group->checkState());
    tick(row("NVR-W8"), false);
    EXPECT_EQ(Qt::PartiallyChecked, group->checkState());
    tick(row("NVR-R2"), false);
    tick(m_chooser->rows().at(4), false);
    tick(row("half"), false);
    EXPECT_EQ(Qt::Unchecked, group->checkState());

    // A click on the unticked group ticks its targets; a second clears them.
    tick(group, true);
    EXPECT_EQ(Qt::Checked, row("NVR-W8")->checkState());
    EXPECT_EQ(Qt::Checked, row("NVR-R2")->checkState());
    // The group is fully ticked by now, so the helper really clicks; on a partly ticked group it
    // would do nothing.
    tick(group, false);
    EXPECT_EQ(Qt::Unchecked, row("NVR-W8")->checkState());
    EXPECT_EQ(Qt::Unchecked, row("NVR-R2")->checkState());
}

TEST_F(ApplyTypeChooser, CollectsTheChosenVersionAndRefusesAClearedOne)
{
    load(1);
    EXPECT_FALSE(m_chooser->IsLocalApplyChecked());
    CApplicationTypeViewPort *r2 = row("NVR-R2");
    tick(r2, true);
    std::vector<_ApplyTypeValue_> values = collect();
    // One ticked target gives one value, even though it has two versions.
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(3, values[0].platform);
    EXPECT_EQ(1, values[0].version);  // the first version, not the target's own "7"

    r2->versionCombo()->setCurrentIndex(1);
    settle();
    values = collect();
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ(2, values[0].version);
    EXPECT_TRUE(m_chooser->IsLocalApplyChecked());

    // A typed text that is no version changes nothing.
    r2->versionCombo()->setEditText(QStringLiteral("VEXO"));
    settle();
    // The second entry stays chosen, so its value 2 is still collected. Only an emptied box, as
    // below, drops the version to 0 and makes the local check fail.
    EXPECT_EQ(2, collect()[0].version);

    r2->versionCombo()->setEditText(QString());
    settle();
    EXPECT_FALSE(m_chooser->IsLocalApplyChecked());
    EXPECT_EQ(0, collect()[0].version);

    // Another ticked target does not hide the missing version.
    tick(row("NVR-W8"), true);
    // Ticking the cloud group ticks its target too, so three targets are now on and one of them,
    // NVR-R2, lacks a version.
    tick(m_chooser->rows().at(0), true);
    EXPECT_FALSE(m_chooser->IsLocalApplyChecked());
    tick(r2, false);
    EXPECT_TRUE(m_chooser->IsLocalApplyChecked());
    // A target without versions whose own version is empty goes out with 0.
    values = collect();
    // The two left are NVR-W8 with platform 10 and the cloud target with platform 1.
    ASSERT_EQ(2u, values.size());
    for (const _ApplyTypeValue_ &value : values) {
        if (value.platform == 10) {
            EXPECT_EQ(0, value.version);
        }
    }
}

TEST_F(ApplyTypeChooser, OnlyACloudTargetCountsAsTheCloud)
{
    load(1);
    QSignalSpy changes(m_chooser, &CApplicationTypeWidgets::checkStateChanged);
    tick(row("NVR-W8"), true);
    EXPECT_FALSE(m_chooser->IsCloudApplyChecked());
    // A lower bound, because one click may report more than one change.
    EXPECT_GE(changes.count(), 1);
    tick(m_chooser->rows().at(1), true);  // the target 云服务
    EXPECT_TRUE(m_chooser->IsCloudApplyChecked());
    tick(m_chooser->rows().at(1), false);
    // The group's own code is 1, but a ticked group is no target.
    m_chooser->rows().at(0)->setCheckState(Qt::Checked);
    settle();
    EXPECT_FALSE(m_chooser->IsCloudApplyChecked());
}

TEST_F(ApplyTypeChooser, TipsShowForSeriesFiveButNotForZeroFive)
{
    load(5);
    CApplicationTypeViewPort *leadingZero = row("IPC-R6");
    CApplicationTypeViewPort *five = row("IPC-R6b");
    ASSERT_NE(nullptr, leadingZero);
    ASSERT_NE(nullptr, five);
    // Both platform texts convert to the number 5, so the choice must depend on the text itself:
    // "05" gets no popover, "5" does.
    EXPECT_EQ(nullptr, leadingZero->tipsPopover());
    ASSERT_NE(nullptr, five->tipsPopover());
    const QList<QLabel *> labels = five->tipsPopover()->findChildren<QLabel *>(QStringLiteral("label_2"));
    ASSERT_EQ(1, labels.size());
    EXPECT_TRUE(labels.first()->text().contains(QStringLiteral("V5.5.90")));
    // Resting on the info icon opens the tips beside it; leaving closes them.
    QEvent enter(QEvent::Enter);
    // The event is delivered directly and handled before sendEvent returns, so the result depends
    // neither on the real mouse position nor on a settle().
    QCoreApplication::sendEvent(five->infoIcon(), &enter);
    EXPECT_TRUE(five->tipsPopover()->isVisible());
    const QPoint icon = five->infoIcon()->mapTo(m_host.get(), QPoint(0, 0));
    // Both positions are in the host's coordinates, which is why the icon is mapped to m_host
    // first. The popover starts 9 pixels right of the icon's left edge.
    EXPECT_EQ(icon.x() + 9, five->tipsPopover()->x());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(five->infoIcon(), &leave);
    EXPECT_FALSE(five->tipsPopover()->isVisible());
}

}  // namespace
