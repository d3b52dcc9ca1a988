/*
 * Checks the annotation tool's dialogs and its size table against small configuration files
 * written for each test. ConfigFolder supplies the files and has to be filled before a dialog is
 * built, since the dialogs take their settings on construction. The tool bar tests answer its
 * signals with lambdas that stand in for the main window, while the dialog tests find child
 * widgets by object name and compare what they show with what goes in and out through a config
 * struct.
 */
#include "CalibConfigDlg.h"
#include "ConfigFolder.h"
#include "MessageLog.h"
#include "PlayWindowAccess.h"
#include "SettingsStore.h"
#include "SizeRectify.h"
#include "ToolDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A play window as the tool bar sees it: canvas 2 is current.
class FakePlayWindow : public QWidget, public PlayWindowAccess
{
public:
    int GetCurWndIndex() const override { return m_index; }
    QString GetCurFilePath() const override { return QString(); }
    QList<int> GetToolWndIndexes() const override { return {}; }
    // Reports that there is no play state and leaves the output argument untouched.
    bool GetCurPlayState(PlayState &) const override { return false; }
    int m_index = 2;
};

// isVisibleTo asks whether the child would show if its owner were shown, so the dialogs can be
// tested without opening a window. A name that isn't found gives false as well.
bool ShownIn(const QWidget *owner, const char *name)
{
    const QWidget *child = owner->findChild<QWidget *>(QLatin1String(name));
    return child && child->isVisibleTo(owner);
}

} // namespace

TEST(ToolDlg, TheShapeTypeFileChoosesTheShapeButton)
{
    struct Case
    {
        const char *content; // null: no file
        bool rectangle;
        bool quadrilateral;
    };
    // Line ends after the digit don't matter. Text that is no number acts like 0 and shows the
    // rectangle, whereas an empty or absent file shows neither shape, just as the value 2 does.
    const Case cases[] = {
        {"0", true, false},  {"0\n", true, false}, {"0\r\n", true, false}, {"1", false, true},
        {"2", false, false}, {"", false, false},   {nullptr, false, false}, {"abc", true, false},
    };
    for (const Case &c : cases) {
        // A new folder for each case keeps the file of one case from being read in the next, which
        // matters most for the case without a file.
        ConfigFolder folder;
        if (c.content)
            folder.Write(QStringLiteral("shape_type.txt"), QByteArray(c.content));
        FakePlayWindow window;
        ToolDlg tools(&window);
        const char *shown = c.content ? c.content : "(none)";
        EXPECT_EQ(ShownIn(&tools, "m_pRectangleBtn"), c.rectangle) << shown;
        EXPECT_EQ(ShownIn(&tools, "m_pPolygonBtn"), c.quadrilateral) << shown;
        EXPECT_FALSE(ShownIn(&tools, "m_pSetupBtn"));
        EXPECT_FALSE(ShownIn(&tools, "m_pNewTemplateBtn"));
        EXPECT_TRUE(ShownIn(&tools, "m_pSaveBtn"));
    }
    // Without a play window the bar stays as its form made it.
    QWidget other;
    ToolDlg alone(&other);
    EXPECT_TRUE(ShownIn(&alone, "m_pSetupBtn"));
    EXPECT_EQ(alone.ConfigDialog(), nullptr);
}

TEST(ToolDlg, ToolButtonsAndTheirHotKeys)
{
    ConfigFolder folder;
    folder.Write(QStringLiteral("shape_type.txt"), QByteArrayLiteral("1"));
    FakePlayWindow window;
    ToolDlg tools(&window);
    QList<int> modes;
    bool allow = true;
    QObject::connect(&tools, &ToolDlg::Sig_SetToolMode, [&](int mode) {
        modes << mode;
        return true;
    });
    // What the lambda returns comes back to the tool bar as the result of its emit, so setting
    // allow to false refuses the change of tool. The index is -1 on each of these requests.
    QObject::connect(&tools, &ToolDlg::Sig_SetTemplateIndex, [&](int index) {
        EXPECT_EQ(index, -1);
        return allow;
    });
    QSignalSpy pointNum(&tools, &ToolDlg::Sig_SetShapePointNum);
    auto *quadrilateral = tools.findChild<QPushButton *>(QStringLiteral("m_pPolygonBtn"));

    // The hidden rectangle's hot key does nothing.
    SetShapePointNum(7, 2);
    tools.On_RectBtnClicked();
    EXPECT_TRUE(modes.isEmpty());

    // Quadrilaterals: mode 3 and four vertices for the current canvas.
    tools.On_PolyonBtnClicked();
    EXPECT_EQ(modes, QList<int>{3});
    // Choosing the tool overwrote the 7 points stored for canvas 2 above. The index comes from the
    // fake window, which reports 2 as current.
    EXPECT_EQ(GetShapePointNum(2), 4);
    EXPECT_EQ(pointNum.size(), 1);
    EXPECT_TRUE(quadrilateral->isChecked());

    // A veto unchecks the button and sends no mode.
    allow = false;
    quadrilateral->click();
    EXPECT_FALSE(quadrilateral->isChecked());
    EXPECT_EQ(modes, QList<int>{3});

    // The pointer leaves the quadrilateral.
    allow = true;
    // setChecked emits no clicked signal, so the button goes down without sending another mode 3,
    // which would show up in the list below.
    quadrilateral->setChecked(true);
    tools.On_NoToolBtnClicked();
    EXPECT_EQ(modes, (QList<int>{3, 0}));
    EXPECT_FALSE(quadrilateral->isChecked());

    // A disabled bar takes no hot key.
    tools.setEnabled(false);
    QSignalSpy saved(&tools, &ToolDlg::Sig_SaveCurCaliFrameInfo);
    // The slots are called directly, as a hot key would do. Qt's own blocking of input to disabled
    // widgets doesn't apply to such a call, so the slots have to check the enabled state
    // themselves.
    tools.On_SaveBtnClicked();
    tools.On_PolyonBtnClicked();
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(modes.size(), 2);
    tools.setEnabled(true);
    tools.On_SaveBtnClicked();
    EXPECT_EQ(saved.size(), 1);

    QStringList captions;
    // The signal passes its list by reference, and the lambda copies it out for the check. Both
    // shapes are named, although the file lets just the quadrilateral button show.
    QObject::connect(&tools, &ToolDlg::Sig_LstShapeText, [&](QStringList &texts) { captions = texts; });
    tools.SendShapeTextList();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("矩形"), QStringLiteral("四边形")}));
}

namespace {

// Each entry covers one reading rule. The first algorithm spreads its events over two Events
// blocks, which are joined into one list. The second repeats Value 3 and is left out together with
// its event 99. The last has no events at all. One event caption occurs under both Value 3 and
// Value 1, with the event values 33 and 11.
const char kAlgorithms[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AlgorithmEvent><FormatVersion>1.0</FormatVersion>
 <Algorithm Name="越线" Descript="a" Value="3">
  <Events><E Descript="进入" Value="31"/></Events>
  <Events><E Descript="离开" Value="32"/><E Descript="共有" Value="33"/></Events>
 </Algorithm>
 <Algorithm Name="重复" Descript="b" Value="3"><Events><E Descript="不列出" Value="99"/></Events></Algorithm>
 <Algorithm Name="标注" Descript="c" Value="1"><Events><E Descript="共有" Value="11"/></Events></Algorithm>
 <Algorithm Name="空" Descript="d" Value="5"/>
</AlgorithmEvent>)";

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TEST(CalibConfigDlg, ReadsAlgorithmsAndEventsAndGivesTheLastMatch)
{
    ConfigFolder folder;
    folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"), QByteArray(kAlgorithms));
    CalibConfigDlg dialog;
    auto *algorithms = dialog.findChild<QComboBox *>(QStringLiteral("pComBoxAlgType"));
    auto *events = dialog.findChild<QComboBox *>(QStringLiteral("pComBoxEventType"));
    // The order is that of the file and not of the Values, which run 3, 1, 5.
    EXPECT_EQ(Items(algorithms), (QStringList{"越线", "标注", "空"}));
    // The first algorithm's events arrive once the event loop runs.
    EXPECT_EQ(events->count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Items(events), (QStringList{"进入", "离开", "共有"}));

    // "共有" belongs to algorithms 1 and 3: the higher Value's event wins.
    ::clsBasicConfig config;
    // A value that no algorithm has, so the check below proves that GetConfig wrote the field.
    config.AlgorithmValue = 77;
    events->setCurrentText(QStringLiteral("共有"));
    ASSERT_TRUE(dialog.GetConfig(config));
    EXPECT_EQ(config.AlgorithmValue, 3);
    EXPECT_EQ(config.EventValue, 33);

    config = ::clsBasicConfig();
    config.AlgorithmValue = 1;
    config.EventValue = 11;
    config.FrameStepLength = 25;
    // The algorithm is found by its Value, and its events are in the list as soon as the call
    // returns, unlike after construction, where the event loop has to run first.
    ASSERT_TRUE(dialog.SetConfig(config));
    EXPECT_EQ(algorithms->currentText(), QStringLiteral("标注"));
    EXPECT_EQ(Items(events), QStringList{"共有"});
    ::clsBasicConfig read;
    dialog.GetConfig(read);
    EXPECT_EQ(read.AlgorithmValue, 1);
    EXPECT_EQ(read.FrameStepLength, 25);

    // An algorithm without events empties the list when it is chosen.
    algorithms->setCurrentText(QStringLiteral("空"));
    QCoreApplication::processEvents();
    EXPECT_EQ(events->count(), 0);
}

TEST(CalibConfigDlg, AWrongFormatVersionLeavesTheListsEmpty)
{
    ConfigFolder folder;
    QByteArray wrong(kAlgorithms);
    // The tag is part of the search text, so the version in the XML declaration, also 1.0, stays
    // as it is and the document remains well-formed.
    wrong.replace("<FormatVersion>1.0", "<FormatVersion>2.0");
    folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"), wrong);
    CalibConfigDlg dialog;
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("pComBoxAlgType"))->count(), 0);
    ::clsBasicConfig config;
    // With empty lists there is nothing to match, so GetConfig has to leave the caller's 8 alone.
    config.AlgorithmValue = 8;
    dialog.GetConfig(config);
    EXPECT_EQ(config.AlgorithmValue, 8);
}

TEST(CalibConfigDlg, TheMediaKindChoosesTheRowsShown)
{
    struct Case
    {
        int kind;
        bool videoRows;
        bool sizeRows;
        bool options;
        bool buttons;
    };
    // Kind 2 shows all the rows checked here. Kind 3 loses the video rows, kind 1 the options too,
    // and kind 0 has nothing left, not even the buttons.
    const Case cases[] = {{2, true, true, true, true},
                          {3, false, true, true, true},
                          {1, false, true, false, true},
                          {0, false, false, false, false}};
    for (const Case &c : cases) {
        ConfigFolder folder;
        CalibConfigDlg dialog;
        dialog.SetMediaType(c.kind);
        EXPECT_EQ(ShownIn(&dialog, "pComBoxAlgType"), c.videoRows) << c.kind;
        EXPECT_EQ(ShownIn(&dialog, "pComBoxEventType"), c.videoRows) << c.kind;
        EXPECT_EQ(ShownIn(&dialog, "m_pStepModifyBtn"), c.videoRows) << c.kind;
        EXPECT_EQ(ShownIn(&dialog, "lineEditMinObjWidth"), c.sizeRows) << c.kind;
        EXPECT_EQ(ShownIn(&dialog, "m_pCailAttrCheckBox"), c.options) << c.kind;
        EXPECT_EQ(ShownIn(&dialog, "buttonBox"), c.buttons) << c.kind;
    }
    ConfigFolder folder;
    CalibConfigDlg dialog;
    dialog.EnableVideoConfig(false);
    auto *step = dialog.findChild<QWidget *>(QStringLiteral("lineEditFrameStep"));
    EXPECT_FALSE(step->isEnabled());
    // The modify button unlocks the step field alone; the algorithm box stays disabled.
    dialog.findChild<QPushButton *>(QStringLiteral("m_pStepModifyBtn"))->click();
    EXPECT_TRUE(step->isEnabled());
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("pComBoxAlgType"))->isEnabled());
}

TEST(SizeRectify, TableLinesAndTheSizeToStraightenTo)
{
    ConfigFolder folder;
    // The last two fields of a line are width and height, and the words before them form the name,
    // with runs of blanks reduced to one space. "only 5" has no numeric width and "zero 0 10" a
    // width of zero, so both drop out. In "10 20" the 10 serves as name and width at once. The
    // second line for a name replaces the first, giving 400 by 120.
    folder.Write(QStringLiteral("Config/SizeRectify.txt"),
                 QByteArrayLiteral("车牌 440 140\n  big   truck\t 300  90 \nonly 5\nzero 0 10\n10 20\n车牌 400 120\n"));
    const SizeRectify::SizeTable table = SizeRectify::ReadSizeRectifyTable();
    const SizeRectify::SizeTable expected{{QStringLiteral("车牌"), {400, 120}},
                                          {QStringLiteral("big truck"), {300, 90}},
                                          {QStringLiteral("10"), {10, 20}}};
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(SizeRectify::ReadSizeRectifyTable(folder.FilePath("missing.txt")).isEmpty());

    QSize size;
    EXPECT_TRUE(SizeRectify::RectifySize(table, 1, 4, QStringLiteral("车牌"), QSize(800, 600), &size));
    EXPECT_EQ(size, QSize(400, 120));
    // A name that isn't in the table still succeeds and gives back the size passed in, here 800 by
    // 600.
    EXPECT_TRUE(SizeRectify::RectifySize(table, 1, 4, QStringLiteral("car"), QSize(800, 600), &size));
    EXPECT_EQ(size, QSize(800, 600));
    EXPECT_FALSE(SizeRectify::RectifySize(table, 2, 4, QStringLiteral("car"), QSize(800, 600), &size));
    // Started just before the call with three points, so the log holds the message of that call
    // and none from the calls above.
    MessageLog log;
    EXPECT_FALSE(SizeRectify::RectifySize(table, 1, 3, QStringLiteral("车牌"), QSize(800, 600), &size));
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Rectify: PointNum is not correct!")});
}
