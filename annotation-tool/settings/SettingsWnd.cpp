/*
 * Fills the settings dialog from its own copy of the settings and from the entity mirror, and
 * writes the controls back by separate routes. The annotation options and entity rows reach the
 * global record when their save button is clicked, while the search radius and save interval reach
 * it on every change of their text. Hot keys are texts in the records and integer key codes in the
 * fields; reset and clear refill the fields and then run the ordinary hot-key save. Sig_UseSetting
 * and Sig_UpdateHotKey follow the writing, so that listeners find the new values, and no signal is
 * emitted while the settings lock is held.
 */
#include "SettingsWnd.h"

#include "ui_SettingsWnd.h"

#include "CHotKeyEdit.h"
#include "CalibInfoManager.h"
#include "HotKeyTable.h"
#include "NextTargetIDCounter.h"
#include "PaletteWidget.h"
#include "SettingsStore.h"

#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>

#include <algorithm>

namespace {

const int kSpaceKey = Qt::Key_Space;
// Zero-based place of play and pause in the hot-key order. SetHotKeysToUI finds the action by this
// number alone, so it must move whenever the order of the table changes.
const int kPlayOrPauseIndex = 12;

// The visible combo box texts serve as values: SetCalibOptToUI selects by them and
// On_OptSaveBtnClicked compares with them, so both must use the same literals. The bytes are read
// as UTF-8.
QString optionText(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

SettingsWnd::SettingsWnd(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::SettingsWnd)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    GetAllSettingValues(&m_stSettingValues);
    BuildEntityRows();
    m_ui->tabWidget->setCurrentIndex(0);

    for (int index = 0; index < kHotKeyCount; ++index) {
        const char *fieldName = HotKeyActionAt(index)->fieldName;
        // One entry is appended for each action even without a field, so that the position in the
        // list stays equal to the hot-key index.
        m_lstHotKeyEdits.append(fieldName ? findChild<CHotKeyEdit *>(QString::fromLatin1(fieldName)) : nullptr);
    }
    // The hint must exist before the fields are connected and filled, because
    // On_SaveTimeTextChanged uses it without a null check.
    m_pSaveTimeHint = new QLabel(m_ui->m_pUIGroupBox);
    m_pSaveTimeHint->setObjectName(QStringLiteral("m_pSaveTimeHintLabel"));
    m_pSaveTimeHint->hide();
    m_ui->gridLayout_7->addWidget(m_pSaveTimeHint, 0, 5);
    // Connecting comes before filling, so the live fields already report while ShowSettingsWnd
    // sets them. A stored save interval of 0 is thereby raised to 1 in the global record as soon
    // as its text arrives in the field.
    m_bConnected = MakeConnections();

    ShowSettingsWnd();
    // A validator restrains typing only: setText passes it by, and an empty field remains possible
    // while editing. The text handlers therefore still have to cope with both.
    for (QLineEdit *edit : {m_ui->m_pMatchPointSearchLineEdit, m_ui->m_pCrossScaleNumLineEdit,
                            m_ui->m_pCrossScaleUnitLineEdit, m_ui->m_pSaveTimeLineEdit})
        edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive), edit));
    HideUnofferedControls();
}

// Defined here, where Ui::SettingsWnd is a complete type, which QScopedPointer needs in order to
// delete it.
SettingsWnd::~SettingsWnd() = default;

// Returns true only if every link succeeded. The string form of connect is checked at run time, so
// a renamed signal or slot shows up here as false and makes RefillHotKeys refuse.
bool SettingsWnd::MakeConnections()
{
    bool connected = true;
    const auto link = [&connected](QObject *sender, const char *signal, QObject *receiver, const char *slot) {
        // The old result stands last in the expression, so that one failed link does not keep the
        // later ones from being tried.
        connected = sender && static_cast<bool>(QObject::connect(sender, signal, receiver, slot)) && connected;
    };
    link(m_ui->m_pBtnSave_Opt, SIGNAL(clicked()), this, SLOT(On_OptSaveBtnClicked()));
    link(m_ui->m_pResetHotKey, SIGNAL(clicked()), this, SLOT(On_ResetHotKey()));
    link(m_ui->m_pClearHotKey, SIGNAL(clicked()), this, SLOT(On_ClearHotKey()));
    link(m_ui->m_pBtnSave, SIGNAL(clicked()), this, SLOT(On_HotKeySaveBtnClicked()));
    link(m_ui->m_pMatchPointSearchLineEdit, SIGNAL(textChanged(QString)), this, SLOT(On_SearchEditTextChanged(QString)));
    link(m_ui->m_pSaveTimeLineEdit, SIGNAL(textChanged(QString)), this, SLOT(On_SaveTimeTextChanged(QString)));
    for (int index = 0; index < kHotKeyCount; ++index) {
        if (!HotKeyActionAt(index)->fieldName)
            continue;
        link(m_lstHotKeyEdits[index], SIGNAL(Sig_NewHotKey(CHotKeyEdit *, int, int)), this,
             SLOT(On_NewHotKey(CHotKeyEdit *, int, int)));
    }
    return connected;
}

void SettingsWnd::HideUnofferedControls()
{
    // Hidden widgets stay alive and keep their contents. The hidden combo boxes and line edits are
    // still filled by SetCalibOptToUI and read back on saving, which carries their stored values
    // through.
    const QList<QWidget *> hidden = {
        m_ui->m_pLabel_Skip, m_ui->m_pHotKey_Skip,
        m_ui->m_pTargetGroupBox, m_ui->m_pShowPointIndexCheckBox,
        m_ui->pCrossModeLabel, m_ui->m_pCrossModeComboBox,
        m_ui->pCrossScaleNumLabel, m_ui->m_pCrossScaleNumLineEdit,
        m_ui->pCrossScaleUnitLabel, m_ui->m_pCrossScaleUnitLineEdit,
        m_ui->pMatchPointSearchLabel, m_ui->m_pMatchPointSearchLineEdit,
        m_ui->pRotateModeLabel, m_ui->m_pRotateComboBox,
        m_ui->pSideModeLabel, m_ui->m_pSideComboBox,
        m_ui->pGlobalIDModeLabel, m_ui->m_pIDModeComboBox,
        m_ui->m_pColorGroupBox,
    };
    for (QWidget *widget : hidden)
        widget->hide();
    // With the left columns of the interface options gone, the save interval
    // stands at the left and the spare width goes behind it.
    m_ui->horizontalSpacer_UI->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_ui->gridLayout_7->setColumnStretch(5, 1);
    // A spacer changed after it was added to a layout takes effect only once the layout is
    // invalidated.
    m_ui->gridLayout_7->invalidate();
}

void SettingsWnd::BuildEntityRows()
{
    const QMap<QString, clsEntityValues> mirror = GetEntityValuesMirror();
    int row = 0;
    for (auto entry = mirror.constBegin(); entry != mirror.constEnd(); ++entry, ++row) {
        auto *palette = new PaletteWidget(nullptr, QString::fromStdString(entry->Name), entry->Color);
        palette->SetMinSize(entry->MinWidth, entry->MinHeight);
        m_ui->gridLayout_4->addWidget(palette, row / 2, row % 2);
        m_mapPaletteWidgets.insert(entry.key(), palette);
    }
}

void SettingsWnd::ShowSettingsWnd()
{
    SetCalibOptToUI(m_stSettingValues.stCalibOpt);
    SetHotKeysToUI(m_stSettingValues.stHotKey);
}

// Takes the options by value because it alters them before they become the dialog's own copy. A
// CrossMode or IDMode outside the known values leaves its combo box as it was.
void SettingsWnd::SetCalibOptToUI(clsCalibOptionValues values)
{
    // Inheriting targets from frame to frame is not offered: it is off
    // whenever the dialog is refreshed.
    values.TargetInherited = 0;
    m_ui->m_pInheritedCheckBox->setChecked(false);
    static const char *const crossModes[] = {"正常显示", "全程显示", "全程隐藏"};
    if (values.CrossMode >= 0 && values.CrossMode <= 2)
        m_ui->m_pCrossModeComboBox->setCurrentText(optionText(crossModes[values.CrossMode]));
    m_ui->m_pPropertyInheritedCheckBox->setChecked(values.PropertyInherited != 0);
    m_ui->m_pRotateComboBox->setCurrentText(optionText(values.RotateMode != 0 ? "开启" : "关闭"));
    m_ui->m_pSideComboBox->setCurrentText(optionText(values.SideMode != 0 ? "开启" : "关闭"));
    if (values.IDMode == 0 || values.IDMode == 1)
        m_ui->m_pIDModeComboBox->setCurrentText(optionText(values.IDMode == 0 ? "自动" : "手动"));
    m_ui->m_pCrossScaleNumLineEdit->setText(QString::number(values.CrossScaleNum));
    m_ui->m_pCrossScaleUnitLineEdit->setText(QString::number(values.CrossScaleUnit));
    m_stSettingValues.stCalibOpt = values;
    // These two are live: a change reaches the global record at once.
    m_ui->m_pMatchPointSearchLineEdit->setText(QString::number(values.SearchRadius));
    m_ui->m_pSaveTimeLineEdit->setText(QString::number(values.SaveTime));
}

// Builds a fresh option set from the controls, completes it from the global record, and then
// replaces the stored set as a whole. An option that is neither read from a control nor copied
// from the record would fall back to its initial value here.
void SettingsWnd::On_OptSaveBtnClicked()
{
    clsCalibOptionValues options;
    options.TargetInherited = m_ui->m_pInheritedCheckBox->isChecked() ? 1 : 0;
    options.PropertyInherited = m_ui->m_pPropertyInheritedCheckBox->isChecked() ? 1 : 0;
    options.ShowPointIndex = m_ui->m_pShowPointIndexCheckBox->isChecked() ? 1 : 0;
    const QString crossMode = m_ui->m_pCrossModeComboBox->currentText();
    if (crossMode == optionText("正常显示"))
        options.CrossMode = 0;
    else if (crossMode == optionText("全程显示"))
        options.CrossMode = 1;
    else if (crossMode == optionText("全程隐藏"))
        options.CrossMode = 2;
    options.RotateMode = m_ui->m_pRotateComboBox->currentText() == optionText("开启") ? 1 : 0;
    options.SideMode = m_ui->m_pSideComboBox->currentText() == optionText("开启") ? 1 : 0;

    const QString idMode = m_ui->m_pIDModeComboBox->currentText();
    if (idMode == optionText("手动")) {
        bool wasManual = false;
        {
            LockedSettingValues settings;
            wasManual = settings->stCalibOpt.IDMode == 1;
        }
        // Switching to manual numbering continues after the largest ID of
        // the open files (asked without the settings lock held).
        if (!wasManual)
            NextTargetIDCounter.exchange(CalibInfoManager::GetInstance()->GetNextTargetID());
        options.IDMode = 1;
    }

    // The options without a control keep their values (the play-window grid
    // among them), and so does the vertex count per canvas.
    {
        LockedSettingValues settings;
        const clsCalibOptionValues &stored = settings->stCalibOpt;
        options.FramesNumIndex = stored.FramesNumIndex;
        options.ThumbnailNumIndex = stored.ThumbnailNumIndex;
        options.Transparent = stored.Transparent;
        options.SaveEmptyFrame = stored.SaveEmptyFrame;
        options.MapPointNum = stored.MapPointNum;
    }
    // The comparison is with the dialog's own copy, so the signal goes out when the grid was
    // changed elsewhere since that copy was taken. It carries a window count, not the index: index
    // 2 gives 3 x 3 = 9.
    if (options.FramesNumIndex != m_stSettingValues.stCalibOpt.FramesNumIndex)
        emit Sig_UpdateFramesNum((options.FramesNumIndex + 1) * (options.FramesNumIndex + 1));

    options.SearchRadius = m_ui->m_pMatchPointSearchLineEdit->text().toInt();
    options.SaveTime = m_ui->m_pSaveTimeLineEdit->text().toInt();
    options.CrossScaleNum = m_ui->m_pCrossScaleNumLineEdit->text().toInt();
    options.CrossScaleUnit = m_ui->m_pCrossScaleUnitLineEdit->text().toInt();

    m_stSettingValues.stCalibOpt = options;
    {
        LockedSettingValues settings;
        settings->stCalibOpt = options;
    }

    QMap<QString, clsEntityValues> table;
    for (auto row = m_mapPaletteWidgets.constBegin(); row != m_mapPaletteWidgets.constEnd(); ++row) {
        clsEntityValues values;
        values.Name = row.value()->Name().toStdString();
        values.Color = row.value()->ApplyPendingColor();
        values.MinWidth = row.value()->MinWidth();
        values.MinHeight = row.value()->MinHeight();
        table.insert(row.key(), values);
    }
    // Without rows there is nothing to hand over, and the store's mirror and table stay untouched.
    if (!table.isEmpty())
        SetEntityValuesTable(table);
    emit Sig_UseSetting();
}

// An empty text converts to 0, which is stored as it is; this field has no lower limit.
void SettingsWnd::On_SearchEditTextChanged(QString strText)
{
    LockedSettingValues settings;
    settings->stCalibOpt.SearchRadius = strText.toInt();
}

// Keeps the stored interval between 1 and kMaxSaveTimeMinutes, 2147483647 / 60000 = 35791. Typing
// 40000 puts 35791 into the field, and the nested call caused by setText stores it. An emptied
// field converts to 0 and becomes 1.
void SettingsWnd::On_SaveTimeTextChanged(QString strText)
{
    bool isNumber = false;
    const qlonglong typed = strText.toLongLong(&isNumber);
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Tells a number too long for 64 bits from a text that is no number: both fail to convert, but
    // only the first consists of digits and counts as too large.
    const bool allDigits = !strText.isEmpty() && std::all_of(strText.cbegin(), strText.cend(), isDigit);
    if (allDigits && (!isNumber || typed > kMaxSaveTimeMinutes)) {
        // A longer interval overflows the save timer and would turn
        // auto-save off: the field takes the longest and says so. Setting
        // the text comes back here with it.
        m_ui->m_pSaveTimeLineEdit->setText(QString::number(kMaxSaveTimeMinutes));
        // The hint is shown after setText, since the nested call hides it on its way.
        m_pSaveTimeHint->setText(QStringLiteral("自动保存间隔最长%1分钟").arg(kMaxSaveTimeMinutes));
        m_pSaveTimeHint->show();
        return;
    }
    m_pSaveTimeHint->hide();
    int minutes = strText.toInt();
    if (minutes <= 0) {
        // An interval of 0 would save without pause.
        m_ui->m_pSaveTimeLineEdit->setText(QStringLiteral("1"));
        minutes = 1;
    }
    // The lock is taken only after the last setText. The nested call takes the same lock, which is
    // not recursive, and would otherwise block for good.
    LockedSettingValues settings;
    settings->stCalibOpt.SaveTime = minutes;
}

// Only the fields receive the replacement for Space; the dialog's own copy keeps its text until
// On_HotKeySaveBtnClicked reads the fields back.
void SettingsWnd::SetHotKeysToUI(const clsHotKeyValues &hotKeys)
{
    int codes[kHotKeyCount];
    for (int index = 0; index < kHotKeyCount; ++index)
        codes[index] = HotKeyCodeOf(HotKeyText(hotKeys, index));
    // Space drags the picture; play and pause falls back to G.
    if (codes[kPlayOrPauseIndex] == kSpaceKey)
        codes[kPlayOrPauseIndex] = Qt::Key_G;
    ApplyHotKeyCodes(codes);
}

// The array must hold kHotKeyCount codes, in hot-key order.
void SettingsWnd::ApplyHotKeyCodes(const int codes[])
{
    for (int index = 0; index < kHotKeyCount; ++index) {
        if (m_lstHotKeyEdits[index])
            m_lstHotKeyEdits[index]->SetHotKey(codes[index]);
    }
}

// Warns the field just changed, not the one that already had the key, and leaves both keys in
// place. The result is true even on a conflict; false means only that no field was given.
bool SettingsWnd::On_NewHotKey(CHotKeyEdit *pThis, int nNewKey, int /*nOldKey*/)
{
    if (!pThis)
        return false;
    for (CHotKeyEdit *edit : qAsConst(m_lstHotKeyEdits)) {
        if (edit && edit != pThis && edit->HotKey() == nNewKey)
            pThis->OnKeyConflict();
    }
    return true;
}

// Keys are stored as decimal text, so Qt::Key_G (0x47) becomes "71". Actions without a field keep
// the text they have in the dialog's own copy.
void SettingsWnd::On_HotKeySaveBtnClicked()
{
    for (int index = 0; index < kHotKeyCount; ++index) {
        if (m_lstHotKeyEdits[index])
            HotKeyText(m_stSettingValues.stHotKey, index) = std::to_string(m_lstHotKeyEdits[index]->HotKey());
    }
    SetHotKeyValues(&m_stSettingValues.stHotKey);
    emit Sig_UpdateHotKey();
}

bool SettingsWnd::On_ResetHotKey()
{
    return RefillHotKeys(&ResetHotKeyValues);
}

bool SettingsWnd::On_ClearHotKey()
{
    return RefillHotKeys(&ClearHotKeyValues);
}

bool SettingsWnd::RefillHotKeys(bool (*fill)(clsHotKeyValues *))
{
    // A dialog whose fields are not all connected would store keys it
    // cannot check.
    if (!m_bConnected)
        return false;
    // The fill function changes the global record at once, but the save below overwrites it with
    // what the fields show. The fallback from Space to G is thus stored too, and after a clear the
    // actions with a field hold a number rather than an empty text.
    fill(&m_stSettingValues.stHotKey);
    SetHotKeysToUI(m_stSettingValues.stHotKey);
    On_HotKeySaveBtnClicked();
    return true;
}
