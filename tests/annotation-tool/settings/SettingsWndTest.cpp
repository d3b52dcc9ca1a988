// The settings dialog: options, live edits, entity rows and the hot-key tab.

#include "CHotKeyEdit.h"
#include "ConfigFolder.h"
#include "HotKeyTable.h"
#include "NextTargetIDCounter.h"
#include "PaletteWidget.h"
#include "SettingsStore.h"
#include "SettingsWnd.h"

#include "QtWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace settings_wnd_test {

class SettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadSettingValues()); }

    // Kept apart from SetUp so that a test can change the global record first and see what the
    // dialog makes of it. A failed ASSERT in here leaves this function, not the test that called
    // it.
    void Build()
    {
        m_dialog.reset(new SettingsWnd);
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    template <class T>
    T *Child(const char *name) const
    {
        T *child = m_dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, child) << name;
        return child;
    }
    void Click(const char *button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
    // The inner line edit has the same object name in each hot-key field, so the search starts
    // from the field and not from the dialog.
    QLineEdit *FieldEdit(const char *field) const
    {
        return Child<CHotKeyEdit>(field)->findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"));
    }
    // Returns a copy, so a test can look at the record while the dialog goes on changing the
    // global one.
    static clsAllSettingValues Global()
    {
        clsAllSettingValues values;
        GetAllSettingValues(&values);
        return values;
    }

    ConfigFolder m_folder;
    // Declared after m_folder and so destroyed before it: the folder outlives the dialog.
    std::unique_ptr<SettingsWnd> m_dialog;
};

TEST_F(SettingsDialog, ControlsTheToolDoesNotOfferStayHidden)
{
    Build();
    const char *hidden[] = {"m_pLabel_Skip",          "m_pHotKey_Skip",          "m_pTargetGroupBox",
                            "m_pShowPointIndexCheckBox", "pCrossModeLabel",     "m_pCrossModeComboBox",
                            "pCrossScaleNumLabel",    "m_pCrossScaleNumLineEdit", "pCrossScaleUnitLabel",
                            "m_pCrossScaleUnitLineEdit", "pMatchPointSearchLabel", "m_pMatchPointSearchLineEdit",
                            "pRotateModeLabel",       "m_pRotateComboBox",       "pSideModeLabel",
                            "m_pSideComboBox",        "pGlobalIDModeLabel",      "m_pIDModeComboBox",
                            "m_pColorGroupBox"};
    const char *shown[] = {"m_pPropertyInheritedCheckBox", "pSaveTimeLabel", "m_pSaveTimeLineEdit", "m_pBtnSave_Opt"};
    // Runs again after the dialog is shown anew, since showing could bring a control back.
    // isHidden() tells of the widget's own state, so a control that merely sits on a page not in
    // front does not pass as hidden.
    const auto check = [&] {
        for (const char *name : hidden)
            EXPECT_TRUE(Child<QWidget>(name)->isHidden()) << name;
        for (const char *name : shown)
            EXPECT_TRUE(Child<QWidget>(name)->isVisible()) << name;
    };
    EXPECT_EQ(QStringLiteral("全局设置"), m_dialog->windowTitle());
    check();
    m_dialog->ShowSettingsWnd();
    m_dialog->hide();
    m_dialog->show();
    check();
    // 33 fields: the five actions without a field have none.
    EXPECT_EQ(33, m_dialog->findChildren<CHotKeyEdit *>().size());
}

TEST_F(SettingsDialog, SaveIntervalOfZeroBecomesOneMinute)
{
    {
        LockedSettingValues settings;
        // Set before the dialog exists: the correction to 1 has to come from building it, and it
        // reaches the global record as well as the field.
        settings->stCalibOpt.SaveTime = 0;
    }
    Build();
    QLineEdit *saveTime = Child<QLineEdit>("m_pSaveTimeLineEdit");
    EXPECT_EQ(QStringLiteral("1"), saveTime->text());
    EXPECT_EQ(1, GetSaveTime());

    // Typing changes the global value at once, before "应用".
    saveTime->clear();
    // Emptying the field fills in 1 at once, with no need to leave it or press a button.
    EXPECT_EQ(QStringLiteral("1"), saveTime->text());
    saveTime->setText(QStringLiteral("25"));
    EXPECT_EQ(25, GetSaveTime());
    // This field is hidden from the user, but its edits are just as live as those of the visible
    // ones.
    Child<QLineEdit>("m_pMatchPointSearchLineEdit")->setText(QStringLiteral("60"));
    EXPECT_EQ(60, GetSearchRadius());
}

TEST_F(SettingsDialog, ManualNumberingAppliedTwiceMovesTheCounterOnce)
{
    Build();
    Child<QComboBox>("m_pIDModeComboBox")->setCurrentText(QStringLiteral("手动"));
    // Any value but 1 would do; it shows that applying really moved the counter.
    NextTargetIDCounter = 50;
    Click("m_pBtnSave_Opt");
    EXPECT_EQ(1, NextTargetIDCounter.load()); // no file open: IDs start at 1
    EXPECT_EQ(1, Global().stCalibOpt.IDMode);

    // The mode is manual already when the button is pressed again, so 77 must stay. The switch to
    // manual sets the counter, not each press; otherwise IDs already given out would come round
    // again.
    NextTargetIDCounter = 77;
    Click("m_pBtnSave_Opt");
    EXPECT_EQ(77, NextTargetIDCounter.load());

    Child<QComboBox>("m_pIDModeComboBox")->setCurrentText(QStringLiteral("自动"));
    Click("m_pBtnSave_Opt");
    EXPECT_EQ(0, Global().stCalibOpt.IDMode);
    // Going back to automatic leaves the counter alone too.
    EXPECT_EQ(77, NextTargetIDCounter.load());
}

TEST_F(SettingsDialog, ApplyKeepsTheOptionsWithoutAControl)
{
    {
        // Apart from TargetInherited, these values must pass through "应用" unchanged. They are set
        // before Build, so the dialog starts out with them.
        LockedSettingValues settings;
        clsCalibOptionValues &options = settings->stCalibOpt;
        options.FramesNumIndex = 2;
        options.ThumbnailNumIndex = 3;
        options.Transparent = 1;
        options.SaveEmptyFrame = 1;
        options.TargetInherited = 1;
        options.MapPointNum[4] = 6;
    }
    Build();
    QSignalSpy framesNum(m_dialog.get(), SIGNAL(Sig_UpdateFramesNum(int)));
    QSignalSpy used(m_dialog.get(), SIGNAL(Sig_UseSetting()));
    Child<QCheckBox>("m_pPropertyInheritedCheckBox")->setChecked(true);
    Click("m_pBtnSave_Opt");

    const clsCalibOptionValues options = Global().stCalibOpt;
    EXPECT_EQ(2, options.FramesNumIndex);
    EXPECT_EQ(3, options.ThumbnailNumIndex);
    EXPECT_EQ(1, options.Transparent);
    EXPECT_EQ(1, options.SaveEmptyFrame);
    EXPECT_EQ(6, options.MapPointNum.at(4));
    EXPECT_EQ(0, options.TargetInherited); // not offered: off
    EXPECT_EQ(1, options.PropertyInherited);
    EXPECT_EQ(10, options.SaveTime);
    EXPECT_EQ(100, options.SearchRadius);
    // The grid index was 2 when the dialog was built and is 2 now, so there is nothing to
    // announce, while Sig_UseSetting is sent regardless.
    EXPECT_EQ(0, framesNum.count());
    EXPECT_EQ(1, used.count());

    // Another part changing the grid is passed on at the next "应用".
    {
        LockedSettingValues settings;
        settings->stCalibOpt.FramesNumIndex = 3;
    }
    Click("m_pBtnSave_Opt");
    ASSERT_EQ(1, framesNum.count());
    // The signal carries the number of canvases and not the stored index: index 3 is passed on as
    // 16.
    EXPECT_EQ(16, framesNum.at(0).at(0).toInt());
}

TEST_F(SettingsDialog, EntityRowsShowTheMirrorAndApplyTheirSizes)
{
    UpdateEntityValues({{QStringLiteral("dlg-a"), QStringLiteral("甲")},
                        {QStringLiteral("dlg-b"), QStringLiteral("乙")},
                        {QStringLiteral("dlg-c"), QStringLiteral("丙")}});
    Build();
    auto *grid = Child<QGridLayout>("gridLayout_4");
    QMap<QString, QPoint> places;
    for (PaletteWidget *row : m_dialog->findChildren<PaletteWidget *>()) {
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(row), &r, &c, &rs, &cs);
        // Column goes in as x and line as y, which the index sums below rely on.
        places.insert(row->Name(), QPoint(c, r));
    }
    // Two rows per grid line, in key order; other tests may have left kinds
    // of their own in the mirror, so only the order of these three counts.
    const QPoint a = places.value(QStringLiteral("甲"), QPoint(-1, -1));
    const QPoint b = places.value(QStringLiteral("乙"), QPoint(-1, -1));
    const QPoint c = places.value(QStringLiteral("丙"), QPoint(-1, -1));
    ASSERT_NE(QPoint(-1, -1), a);
    const int indexA = a.y() * 2 + a.x();
    EXPECT_EQ(indexA + 1, b.y() * 2 + b.x());
    EXPECT_EQ(indexA + 2, c.y() * 2 + c.x());

    for (PaletteWidget *row : m_dialog->findChildren<PaletteWidget *>()) {
        if (row->Name() == QStringLiteral("乙"))
            row->SetMinSize(30, 40);
    }
    Click("m_pBtnSave_Opt");
    EXPECT_EQ(QSize(30, 40), GetEntityMinSize(QStringLiteral("dlg-b")));
    EXPECT_EQ(QSize(10, 10), GetEntityMinSize(QStringLiteral("dlg-a")));
}

TEST_F(SettingsDialog, AKeyAnotherFieldHoldsIsAConflict)
{
    Build();
    // The tooltip belongs to the whole application. One left from before could be taken for the
    // conflict notice, so the test waits until it is gone.
    QToolTip::hideText();
    TALVERO_WAIT_TRUE(QToolTip::text().isEmpty(), 3000);
    QLineEdit *copy = FieldEdit("m_pHotKey_Copy");
    QTest::keyPress(copy, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(copy, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("快捷键冲突"), QToolTip::text());
    EXPECT_EQ(QStringLiteral("Ctrl+C"), copy->text());
    // A hot key is one number, modifier plus key: 67108864 + 67 = 67108931 for Ctrl+C. The refused
    // Ctrl+S must change neither this nor the text.
    EXPECT_EQ(Qt::CTRL + Qt::Key_C, Child<CHotKeyEdit>("m_pHotKey_Copy")->HotKey());

    // A key no field holds is taken.
    QTest::keyPress(copy, Qt::Key_K, Qt::ControlModifier);
    QTest::keyRelease(copy, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("Ctrl+K"), copy->text());
}

TEST_F(SettingsDialog, ApplyStoresTheFieldsUnderTheirElements)
{
    Build();
    QSignalSpy updated(m_dialog.get(), SIGNAL(Sig_UpdateHotKey()));
    QLineEdit *save = FieldEdit("m_pHotKey_Save");
    // Backspace empties the field, and an empty field is stored as "0", not as empty text.
    QTest::keyPress(save, Qt::Key_Backspace);
    QTest::keyRelease(save, Qt::Key_Backspace);
    // This field belongs to index 23, so its key ends up in SubmitUseless, where
    // GetMatchPointHotKey reads it; the element MatchPoint keeps its "84".
    QLineEdit *matchPoint = FieldEdit("m_pHotKey_MatchPoint");
    QTest::keyPress(matchPoint, Qt::Key_F2);
    QTest::keyRelease(matchPoint, Qt::Key_F2);
    // The hot-key tab has its own button; m_pBtnSave_Opt applies the options.
    Click("m_pBtnSave");

    const clsHotKeyValues stored = Global().stHotKey;
    EXPECT_EQ(1, updated.count());
    EXPECT_EQ("0", stored.Save);
    EXPECT_EQ(std::to_string(Qt::Key_F2), stored.SubmitUseless); // index 23
    EXPECT_EQ("84", stored.MatchPoint);                          // no field: kept
    EXPECT_EQ("65", stored.Line);
    EXPECT_EQ("0", stored.Stop); // no key by default
    EXPECT_EQ(Qt::Key_F2, GetMatchPointHotKey());
}

TEST_F(SettingsDialog, ResetAndClearStoreEveryField)
{
    {
        LockedSettingValues settings;
        // 75 is Qt::Key_K, so Copy differs from its default and the reset has something to put
        // right.
        settings->stHotKey.Copy = "75";
    }
    Build();
    QSignalSpy updated(m_dialog.get(), SIGNAL(Sig_UpdateHotKey()));
    Click("m_pResetHotKey");
    clsHotKeyValues stored = Global().stHotKey;
    const clsHotKeyValues defaults;
    for (int index = 0; index < kHotKeyCount; ++index) {
        SCOPED_TRACE(index);
        const std::string &expected = index == 13 ? std::string("0") : HotKeyText(defaults, index);
        // The condition groups as (has a field and is empty) ? "0" : expected. A default without a
        // key is written back through its field as "0"; an element without a field keeps its
        // default text as it is.
        EXPECT_EQ(HotKeyActionAt(index)->fieldName && expected.empty() ? std::string("0") : expected,
                  HotKeyText(stored, index));
    }
    EXPECT_EQ(QStringLiteral("Ctrl+C"), FieldEdit("m_pHotKey_Copy")->text());

    Click("m_pClearHotKey");
    stored = Global().stHotKey;
    for (int index = 0; index < kHotKeyCount; ++index) {
        SCOPED_TRACE(index);
        // Clearing reaches the elements without a field as well, but these end up empty, while the
        // others hold the "0" of an empty field.
        EXPECT_EQ(HotKeyActionAt(index)->fieldName ? std::string("0") : std::string(), HotKeyText(stored, index));
    }
    EXPECT_EQ(QString(), FieldEdit("m_pHotKey_Copy")->text());
    // Each of the two buttons stores and announces at once, without m_pBtnSave.
    EXPECT_EQ(2, updated.count());
}

TEST_F(SettingsDialog, AStoredSpaceForPlayShowsAsG)
{
    {
        LockedSettingValues settings;
        // 32 is Qt::Key_Space. The number has to be in the record before Build, as it is replaced
        // when the dialog fills its fields.
        settings->stHotKey.PlayOrPause = "32";
    }
    Build();
    EXPECT_EQ(QStringLiteral("G"), FieldEdit("m_pHotKey_PlayOrPause")->text());
    // Two fields now show the same key: the conflict check that refuses a typed key does not keep
    // a stored one out.
    EXPECT_EQ(QStringLiteral("G"), FieldEdit("m_pHotKey_Maximization")->text());
}

} // namespace settings_wnd_test
