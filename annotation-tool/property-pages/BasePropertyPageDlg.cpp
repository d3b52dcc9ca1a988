/*
 * Builds a docked panel of input controls from page descriptions and reads what the user entered
 * back into a table. Init loads the descriptions into m_pageMap, then BuildPages works down
 * through BuildPage and BuildTagRow, which make the widgets and file them in m_pageTable. Controls
 * carry their own description as dynamic properties, written while building; RefreshPageValues
 * later uses them to find the page entries and to tell what kind of control it is reading. Edits
 * and tab changes end in On_UpdateTargetInfo, which can already run during the build.
 */
#include "BasePropertyPageDlg.h"

#include "ui_PropertyPage.h"

#include "ComboBoxEx.h"
#include "FlowLayout.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCompleter>
#include <QDebug>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTabBar>
#include <QTextEdit>

#include <memory>

namespace {

// Names of the dynamic properties, shared by the building code, which writes them, and by
// RefreshPageValues and ReadPageValues, which read them back. A name changed on one side alone
// makes property() return an empty value without an error.
const char kName[] = "name";
const char kDesc[] = "desc";
const char kValue[] = "value";
const char kCtrlType[] = "ctrl_type";
const char kDisplayCtrl[] = "display_ctrl";
const char kSubtype[] = "subtype";

const int kMinFontPointSize = 10;
const int kMaxFontPointSize = 20;
const int kMinLabelWidth = 80;
const int kTextEditHeight = 64;
const int kMinComboContents = 8;
// 18 characters and room for the frame and cursor.
const int kIdentityNumberShownChars = 21;

// The numbers are the ones the CtrlType attribute holds in the page descriptions, so they cannot
// be renumbered freely. A new kind needs a case in BuildTagRow, which makes the control, and one
// in ReadPageValues, which reads it.
enum CtrlKind {
    kExclusiveChoice = 0,
    kDropDown = 1,
    kMultipleChoice = 2,
    kWholeNumber = 3,
    kDecimalNumber = 4,
    kOneLineText = 5,
    kMultiLineText = 6,
    kIdentityNumber = 1000,
};

QString attr(const XmlElementRecord &element, const char *name, const QString &fallback = QString())
{
    return AttributeOf(element, QString::fromLatin1(name), fallback);
}

// Takes the key in the page map, while BuildPage places a page by its Name attribute. The number
// becomes the first part of the origin kept for a control: 1 for General, 2 for Frame, 0 for the
// pages of the kinds.
int pageKindOf(const QString &key)
{
    if (key == QLatin1String("General"))
        return 1;
    if (key == QLatin1String("Frame"))
        return 2;
    return 0;
}

// Returns nullptr for a kind that takes free text. QRegExpValidator matches the whole text: for a
// decimal number "12.5" and ".5" match, and 10000 is the one match without a point. An identity
// number has 15 or 18 digits, or 17 digits and a capital X. The parent owns the validator.
QRegExpValidator *validatorFor(int kind, QObject *parent)
{
    QString pattern;
    if (kind == kWholeNumber)
        pattern = QStringLiteral("[0-9]+$");
    else if (kind == kDecimalNumber)
        pattern = QStringLiteral("10000|([0-9]{0,4}[.][0-9]{1,3})");
    else if (kind == kIdentityNumber)
        pattern = QStringLiteral("[0-9]{15}|[0-9]{18}|[0-9]{17}[X]");
    else
        return nullptr;
    return new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), parent);
}

} // namespace

BasePropertyPageDlg::BasePropertyPageDlg()
    : QDialog(nullptr)
    , m_ui(new Ui::PropertyPage)
    , m_baseFont(QApplication::font())
{
    // The form's widgets do not exist before this call, so nothing may touch m_ui's members
    // earlier. The point size read next is where the two font buttons start counting.
    m_ui->setupUi(this);
    m_fontPointSize = m_baseFont.pointSize();
}

BasePropertyPageDlg::~BasePropertyPageDlg() = default;

QTabWidget *BasePropertyPageDlg::TabWidget() const
{
    return m_ui->tabWidget;
}

// After a build has been tried, further calls return its result and ignore their arguments. A
// description that cannot be loaded leaves m_initialised false, so a later call may try again with
// another path.
bool BasePropertyPageDlg::Init(QString path, int algorithm)
{
    if (m_initialised)
        return m_built;
    if (!LoadDescription(path, algorithm))
        return false;
    // Connected before the pages exist: adding the first tab emits currentChanged, so
    // On_UpdateTargetInfo runs in the middle of BuildPages, before that page has its entry in
    // m_pageTable.
    if (!connect(m_ui->tabWidget, SIGNAL(currentChanged(int)), this, SLOT(On_UpdateTargetInfo()))
        || !connect(m_ui->pBtnAddFontSize, SIGNAL(clicked()), this, SLOT(On_AddFontSize()))
        || !connect(m_ui->pBtnSubFontSize, SIGNAL(clicked()), this, SLOT(On_SubFontSize())))
        return false;
    // A build that stops half way is not tried again: its widgets stay.
    m_initialised = true;
    m_built = BuildPages();
    return m_built;
}

// General and Frame are taken out because they hold tags but stand for no kind; what is left goes
// to UpdateEntityValues.
void BasePropertyPageDlg::SyncEntityKinds()
{
    QMap<QString, QString> kinds = GetPageDescripts(m_pageMap);
    kinds.remove(QStringLiteral("General"));
    kinds.remove(QStringLiteral("Frame"));
    UpdateEntityValues(kinds);
}

// Uses the string form of connect so that signals with different arguments, such as
// stateChanged(int) and textChanged(QString), can share one slot without arguments. A misspelt
// signal compiles and shows up as false here, which BuildTagRow turns into a failed build.
bool BasePropertyPageDlg::Link(QObject *sender, const char *signal)
{
    return static_cast<bool>(connect(sender, signal, this, SLOT(On_UpdateTargetInfo())));
}

// Makes the box of kind buttons, lets BuildPage fill it page by page, then puts it into the form.
// The three layouts stay in unique_ptrs until something takes them over, so an early return frees
// them, and the one the chosen mode does not use is freed at the end.
bool BasePropertyPageDlg::BuildPages()
{
    if (m_pageMap.isEmpty()) {
        qWarning() << "Property pages not built: no page was read";
        return false;
    }
    auto *typeBox = new QGroupBox(this);
    typeBox->setObjectName(QStringLiteral("pTabGroupBox"));
    std::unique_ptr<QHBoxLayout> typeBoxLayout(new QHBoxLayout);
    std::unique_ptr<FlowLayout> typeFlow(new FlowLayout);
    std::unique_ptr<QVBoxLayout> typeColumn(new QVBoxLayout);
    m_calibTypeGroup = new QButtonGroup(typeBox);
    // The group gets the same properties as a tag's button group; "0" is the text form of
    // kExclusiveChoice.
    m_calibTypeGroup->setProperty(kName, QStringLiteral("CalibType"));
    m_calibTypeGroup->setProperty(kDesc, QStringLiteral("标定类型"));
    m_calibTypeGroup->setProperty(kCtrlType, QStringLiteral("0"));
    m_calibTypeGroup->setProperty(kDisplayCtrl, QStringLiteral("1"));
    // buttonReleased follows a click or a shortcut but not setChecked, so checking a kind button
    // from code does not switch the page.
    if (!connect(m_calibTypeGroup, SIGNAL(buttonReleased(int)), this, SLOT(On_SetCalibType(int)))) {
        qWarning() << "Property pages not built: the kind buttons cannot be connected";
        return false;
    }

    // One page with a group is enough for tab mode. If no page has a group there is nothing to
    // fill in, and the kind buttons stand alone in a column.
    bool tabMode = false;
    for (const PropertyPageInfo &page : qAsConst(m_pageMap))
        tabMode = tabMode || !page.groups.isEmpty();

    // Counts just the pages that get a kind button, so a button's id equals the index of its tab.
    // With pages Car, Frame, General and Ship in that order, Car gets 0 and Ship 1.
    // On_SetCalibType relies on this, and on the form's tab widget starting without tabs.
    int calibIndex = 0;
    for (auto page = m_pageMap.constBegin(); page != m_pageMap.constEnd(); ++page) {
        if (!BuildPage(page.key(), page.value(), typeBox, typeFlow.get(), typeColumn.get(), tabMode, calibIndex)) {
            // The pages built before stay, with the tab bar to choose them;
            // the unplaced kind buttons go.
            delete typeBox;
            // The group is a child of typeBox and was deleted with it, so the member must not keep
            // the old address.
            m_calibTypeGroup = nullptr;
            return false;
        }
    }

    if (tabMode) {
        typeBoxLayout->addLayout(typeFlow.release());
    } else {
        typeColumn->addStretch();
        typeBoxLayout->addLayout(typeColumn.release());
    }
    typeBox->setLayout(typeBoxLayout.release());
    m_ui->horizontalLayoutTabGroup->addWidget(typeBox);
    // Pages are switched only through the kind buttons.
    if (tabMode) {
        if (QTabBar *bar = m_ui->tabWidget->findChild<QTabBar *>())
            bar->hide();
    } else {
        m_ui->tabWidget->hide();
    }
    // Puts the default values into m_pageTable, so the table is filled before the user's first
    // edit.
    RefreshPageValues();
    return true;
}

// A page that is neither General nor Frame gets a kind button and a tab; the groups of those two
// go straight into GeneralTagLayout, outside the tabs. calibIndex is advanced for the caller with
// each kind button. The page enters m_pageTable as the last step, so a failed page has no entry.
bool BasePropertyPageDlg::BuildPage(const QString &key, const PropertyPageInfo &page, QGroupBox *typeBox,
                                    FlowLayout *typeFlow, QVBoxLayout *typeColumn, bool tabMode, int &calibIndex)
{
    const QString name = attr(page, "Name");
    const bool calibType = name != QLatin1String("General") && name != QLatin1String("Frame");
    const int pageKind = pageKindOf(key);
    PageEntry entry;
    entry.descript = attr(page, "Descript");
    entry.display = attr(page, "Display");

    // Controls of a page that fails half way are taken out again.
    m_pendingControls.clear();
    std::unique_ptr<QWidget> pageWidget;
    QVBoxLayout *pageLayout = nullptr;
    // m_controlOrigins is keyed by control address, and the widgets not yet placed are deleted as
    // BuildPage returns. Their entries have to go before that, or the map would hold dead
    // addresses.
    const auto failed = [this]() {
        for (QObject *control : qAsConst(m_pendingControls))
            m_controlOrigins.remove(control);
        return false;
    };
    if (calibType) {
        pageWidget.reset(new QWidget(this));
        pageLayout = new QVBoxLayout(pageWidget.get());
        auto *button = new QRadioButton(typeBox);
        button->setProperty(kName, name);
        button->setProperty(kDesc, attr(page, "Descript"));
        button->setProperty(kValue, attr(page, "Value"));
        button->setText(attr(page, "Descript"));
        const QString hotkey = attr(page, "Hotkey");
        if (!hotkey.isEmpty()) {
            button->setFocusPolicy(Qt::StrongFocus);
            SetButtonShortcut(button, hotkey, objectName());
        }
        m_calibTypeGroup->addButton(button, calibIndex++);
        if (tabMode) {
            typeFlow->addWidget(button);
        } else {
            // A font set on the button itself wins over the one inherited from the dialog, so
            // these buttons stay at 15 points when ApplyFont changes the panel.
            button->setFont(QFont(QStringLiteral("宋体"), 15));
            typeColumn->addWidget(button);
        }
    }

    for (const TagGroupInfo &group : page.groups) {
        // The General and Frame boxes belong to no page widget until their
        // layout takes them.
        std::unique_ptr<QGroupBox> unplaced;
        QGroupBox *box = nullptr;
        if (calibType) {
            box = new QGroupBox(attr(group, "Descript"), pageWidget.get());
        } else {
            unplaced.reset(new QGroupBox(attr(group, "Descript")));
            box = unplaced.get();
        }
        box->setProperty(kName, attr(group, "Name"));
        box->setProperty(kDesc, attr(group, "Descript"));
        box->setProperty(kSubtype, attr(group, "Subtype", QStringLiteral("0")));
        auto *boxLayout = new QVBoxLayout;
        GroupEntry groupEntry;
        groupEntry.box = box;
        for (const TagInfo &tag : group.tags) {
            if (!BuildTagRow(key, tag, pageKind, box, boxLayout, groupEntry)) {
                // The layout is not attached to the box yet, so nothing else would free it. The
                // row widgets are children of the box and go with that.
                delete boxLayout;
                return failed();
            }
        }
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        box->setLayout(boxLayout);
        if (name == QLatin1String("General")) {
            m_ui->GeneralTagLayout->insertWidget(0, unplaced.release());
        } else if (name == QLatin1String("Frame")) {
            // The index keeps Frame below General whichever comes first. If Frame comes first into
            // an empty layout, qMin(1, 0) gives 0, and General, later inserted at 0, pushes it
            // down to 1.
            m_ui->GeneralTagLayout->insertWidget(qMin(1, m_ui->GeneralTagLayout->count()), unplaced.release());
        } else {
            pageLayout->addWidget(box);
        }
        entry.groups.append(groupEntry);
    }

    if (calibType) {
        pageLayout->setContentsMargins(2, 2, 2, 2);
        auto *tabPage = new QWidget;
        auto *tabLayout = new QVBoxLayout(tabPage);
        tabLayout->addWidget(pageWidget.release());
        tabLayout->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
        // Spare height goes below the groups, not into their rows.
        tabLayout->setStretch(1, 1);
        // RefreshPageValues finds the page's entry in m_pageTable through this name, so it must
        // equal the key used for the insert below.
        tabPage->setProperty(kName, name);
        m_ui->tabWidget->addTab(tabPage, attr(page, "Descript"));
    }
    m_pageTable.insert(attr(page, "Name", QStringLiteral("None")), entry);
    return true;
}

// Builds one row, the label on the left and the controls on the right, and records the control in
// the group. The control is described, entered and linked before it gets its first value, so
// setting a default can already reach On_UpdateTargetInfo. On failure it logs page, tag and
// reason, and the caller drops the rest.
bool BasePropertyPageDlg::BuildTagRow(const QString &key, const TagInfo &tag, int pageKind, QGroupBox *box,
                                      QVBoxLayout *boxLayout, GroupEntry &group)
{
    const QString tagName = attr(tag, "Name");
    const QString descript = attr(tag, "Descript");
    const QString ctrlText = attr(tag, "CtrlType");
    const QString display = attr(tag, "Display", QStringLiteral("0"));
    const auto fail = [&](const char *reason) {
        qWarning().noquote() << QStringLiteral("Property pages not built: page \"%1\", tag \"%2\": %3")
                                    .arg(key, tagName, QString::fromLatin1(reason));
        return false;
    };

    std::unique_ptr<QHBoxLayout> row(new QHBoxLayout);
    row->setSpacing(4);
    std::unique_ptr<FlowLayout> flow(new FlowLayout(-1, -1, -1));
    auto *labelColumn = new QVBoxLayout;
    // Row widgets belong to their group box from the start, so that a row
    // that cannot be finished goes with its box.
    auto *label = new QLabel(box);
    labelColumn->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
    // The spacer takes the spare height of the column, which keeps the label level with the first
    // line of a tall control.
    labelColumn->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(labelColumn);
    // Labels of one width keep the controls of a group in one column.
    const int labelWidth = qMax(kMinLabelWidth, QFontMetrics(QApplication::font()).horizontalAdvance(descript));
    // Equal limits fix the width. A text of 60 pixels gets max(80, 60) = 80 and one of 95 gets 95,
    // so a long description is not cut but makes its own label wider.
    label->setMaximumWidth(labelWidth);
    label->setMinimumWidth(labelWidth);
    label->setText(descript);

    m_tagDisplays.insert(tagName, display);
    // Page kind, then group title and tag description: a tag "Colour" in group "Look" of the
    // General page gives (1, ("Look", "Colour")).
    const QPair<int, QPair<QString, QString> > origin(pageKind, qMakePair(box->title(), descript));
    const auto describe = [&](QObject *control) {
        control->setProperty(kName, tagName);
        control->setProperty(kDesc, descript);
        control->setProperty(kCtrlType, ctrlText);
        control->setProperty(kDisplayCtrl, display);
    };
    // Writes both lists together; a control missing from m_pendingControls would stay in
    // m_controlOrigins after a failed page.
    const auto enter = [&](QObject *control) {
        m_controlOrigins.insert(control, origin);
        m_pendingControls.append(control);
    };
    const auto describeValue = [](QObject *button, const XmlElementRecord &value) {
        button->setProperty(kName, attr(value, "Name"));
        button->setProperty(kDesc, attr(value, "Descript"));
        button->setProperty(kValue, attr(value, "Value"));
    };

    TagEntry entry;
    // Text that is not a number converts to 0, so a tag without CtrlType becomes an exclusive
    // choice. ReadPageValues converts the same text in the same way and so arrives at the same
    // kind.
    const int kind = ctrlText.toInt(nullptr, 10);
    const auto defaultValue = tag.mapAttributes.constFind(QStringLiteral("Default"));
    // Tells a missing Default from one that is present but empty, which the attribute's text alone
    // could not show.
    const bool hasDefault = defaultValue != tag.mapAttributes.constEnd();
    switch (kind) {
    case kExclusiveChoice:
    case kMultipleChoice: {
        auto *buttons = new QButtonGroup(this);
        buttons->setExclusive(kind == kExclusiveChoice);
        describe(buttons);
        enter(buttons);
        entry.control = buttons;
        int id = 1;
        for (const XmlElementRecord &value : tag.values) {
            QAbstractButton *button = nullptr;
            if (kind == kExclusiveChoice) {
                button = new QRadioButton(attr(value, "Descript"), box);
            } else {
                button = new QCheckBox(value.mapAttributes.contains(QStringLiteral("Descript"))
                                           ? attr(value, "Descript")
                                           : QStringLiteral("None"),
                                       box);
            }
            describeValue(button, value);
            SetButtonShortcut(button, attr(value, "Hotkey"), m_ui->tabWidget->objectName());
            buttons->addButton(button, id++);
            flow->addWidget(button);
            enter(button);
            // A radio button reports clicked(), which setChecked does not emit, so its default is
            // set silently. A check box reports stateChanged, which also fires for a default set
            // below.
            if (!Link(button, kind == kExclusiveChoice ? SIGNAL(clicked()) : SIGNAL(stateChanged(int))))
                return fail("a value button cannot be connected");
        }
        const QString wanted = hasDefault ? *defaultValue : QString();
        // Default is compared as a whole with each button's Value. Radio buttons stay unchecked
        // without a Default, while a check box whose Value is empty starts checked in that case.
        if (hasDefault || kind == kMultipleChoice) {
            for (QAbstractButton *button : buttons->buttons()) {
                if (button->property(kValue).toString() == wanted)
                    button->setChecked(true);
            }
        }
        break;
    }
    case kDropDown: {
        auto *combo = new ComboBoxEx(box);
        flow->addWidget(combo);
        combo->setEditable(true);
        combo->setFocusPolicy(Qt::ClickFocus);
        combo->setMaxVisibleItems(30);
        // Wide enough to type into, wider for long items.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumContentsLength(kMinComboContents);
        describe(combo);
        enter(combo);
        entry.control = combo;
        if (!Link(combo, SIGNAL(currentIndexChanged(int))))
            return fail("the drop-down list cannot be connected");
        QStringList texts;
        int defaultIndex = -1;
        for (const XmlElementRecord &value : tag.values) {
            // The item is about to be added, so the number of texts so far is its index: if the
            // third value matches, texts holds two and the index is 2. The first match wins when
            // values repeat.
            if (hasDefault && defaultIndex < 0 && attr(value, "Value") == *defaultValue)
                defaultIndex = texts.size();
            combo->AddItem(attr(value, "Descript"), QVariant(attr(value, "Value")));
            texts.append(attr(value, "Descript"));
        }
        auto *completer = new QCompleter(texts, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        combo->setCompleter(completer);
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
        // A combo box may select its first item by itself while it is being filled. With no
        // matching Default the index is -1, which takes that selection away and leaves the field
        // blank.
        combo->setCurrentIndex(defaultIndex);
        break;
    }
    case kWholeNumber:
    case kDecimalNumber:
    case kOneLineText:
    case kIdentityNumber: {
        // Checked before the control is made, because values.first() further down must not be
        // called on an empty list.
        if (tag.values.isEmpty())
            return fail("a text tag needs a value for its first text");
        auto *edit = new QLineEdit(box);
        if (QRegExpValidator *validator = validatorFor(kind, edit))
            edit->setValidator(validator);
        if (kind == kIdentityNumber) {
            // All 18 characters of an identity number stay in sight.
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(kIdentityNumberShownChars, QLatin1Char('0'))));
        }
        flow->addWidget(edit);
        describe(edit);
        enter(edit);
        entry.control = edit;
        if (!Link(edit, SIGNAL(textChanged(QString))))
            return fail("the line edit cannot be connected");
        edit->setText(attr(tag.values.first(), "Value"));
        break;
    }
    case kMultiLineText: {
        if (tag.values.isEmpty())
            return fail("a text tag needs a value for its first text");
        auto *edit = new QTextEdit(box);
        edit->setFixedHeight(kTextEditHeight);
        // Goes straight into the row so that it takes the full width; the flow layout stays unused
        // for this kind and is freed on return.
        row->addWidget(edit, 1);
        describe(edit);
        enter(edit);
        entry.control = edit;
        if (!Link(edit, SIGNAL(textChanged())))
            return fail("the text edit cannot be connected");
        edit->setPlainText(attr(tag.values.first(), "Value"));
        break;
    }
    default:
        return fail("unknown CtrlType");
    }

    if (kind != kMultiLineText)
        row->addLayout(flow.release(), 1);
    boxLayout->addLayout(row.release());
    // Reached after the row is complete, so ReadPageValues does not meet an entry without a
    // control.
    group.tags.append(entry);
    return true;
}

// Looks the hotkey text up as a translation in the given context, then parses it in the platform's
// own notation. Without a translation, translate returns the text unchanged, so the description's
// hotkey applies as written. An empty hotkey sets no shortcut.
void BasePropertyPageDlg::SetButtonShortcut(QAbstractButton *button, const QString &hotkey, const QString &context)
{
    if (hotkey.isEmpty())
        return;
    const QString translated =
        QCoreApplication::translate(context.toUtf8().constData(), hotkey.toUtf8().constData());
    button->setShortcut(QKeySequence::fromString(translated, QKeySequence::NativeText));
}

// General and Frame have no tab and are looked up by their fixed names; the other pages are found
// through the name on their tab. Names without an entry are skipped, so an absent General or Frame
// page does no harm.
void BasePropertyPageDlg::RefreshPageValues()
{
    for (const QString &special : {QStringLiteral("General"), QStringLiteral("Frame")}) {
        auto entry = m_pageTable.find(special);
        if (entry == m_pageTable.end())
            continue;
        entry->name = special;
        ReadPageValues(*entry);
    }
    for (int index = 0; index < m_ui->tabWidget->count(); ++index) {
        QWidget *tab = m_ui->tabWidget->widget(index);
        if (!tab)
            continue;
        const QString name = tab->property(kName).toString();
        auto entry = m_pageTable.find(name);
        if (entry == m_pageTable.end())
            continue;
        entry->name = name;
        ReadPageValues(*entry);
    }
}

// Copies the present state of the controls into the entry, replacing the values read before. An
// exclusive choice with nothing checked leaves an empty list, so callers cannot count on a first
// value.
void BasePropertyPageDlg::ReadPageValues(PageEntry &entry)
{
    for (GroupEntry &group : entry.groups) {
        group.name = group.box->property(kName).toString();
        group.descript = group.box->property(kDesc).toString();
        group.subtype = group.box->property(kSubtype).toString();
        for (TagEntry &tag : group.tags) {
            QObject *control = tag.control;
            tag.name = control->property(kName).toString();
            tag.descript = control->property(kDesc).toString();
            tag.display = control->property(kDisplayCtrl).toString();
            tag.values.clear();
            const auto valueOf = [](const QObject *button) {
                return SubTagData{button->property(kName).toString(), button->property(kDesc).toString(),
                                  button->property(kValue).toString()};
            };
            // The casts below are unchecked and rest on this property alone. It must name the kind
            // for which BuildTagRow made the control; changing it later would cast to the wrong
            // class.
            switch (control->property(kCtrlType).toString().toInt()) {
            case kExclusiveChoice:
                if (QAbstractButton *checked = static_cast<QButtonGroup *>(control)->checkedButton())
                    tag.values.append(valueOf(checked));
                break;
            case kDropDown: {
                const auto *combo = static_cast<ComboBoxEx *>(control);
                // The text is what stands in the edit field, the number is what ValueAt gives for
                // the selected index.
                tag.values.append(SubTagData{tag.name, combo->currentText(),
                                             QString::number(combo->ValueAt(combo->currentIndex()))});
                break;
            }
            case kMultipleChoice:
                for (QAbstractButton *button : static_cast<QButtonGroup *>(control)->buttons()) {
                    if (button->isChecked())
                        tag.values.append(valueOf(button));
                }
                break;
            case kWholeNumber:
            case kDecimalNumber:
            case kOneLineText:
            case kIdentityNumber:
                // Text controls have no named values to choose from, so name and description stay
                // empty and just the text is stored.
                tag.values.append(SubTagData{QString(), QString(), static_cast<QLineEdit *>(control)->text()});
                break;
            case kMultiLineText:
                tag.values.append(SubTagData{QString(), QString(), static_cast<QTextEdit *>(control)->toPlainText()});
                break;
            default:
                break;
            }
        }
    }
}

// nIndex is the id of the kind button, which equals its tab's index. If the tab changes, the tab
// widget's currentChanged goes on to On_UpdateTargetInfo.
void BasePropertyPageDlg::On_SetCalibType(int nIndex)
{
    m_ui->tabWidget->setCurrentIndex(nIndex);
}

// Starts from the base font each time, so nothing but the size differs from it. Child widgets
// without a font of their own inherit the new size from the dialog.
void BasePropertyPageDlg::ApplyFont(int pointSize)
{
    m_fontPointSize = pointSize;
    QFont font = m_baseFont;
    font.setPointSize(pointSize);
    setFont(font);
    // The font buttons keep their size: their font is set, not inherited.
    QFont buttonFont = m_baseFont;
    // Setting the same size again is needed: it marks the size as chosen in this QFont. A plain
    // copy of the application font may lack that mark, and the button would then take the dialog's
    // size.
    buttonFont.setPointSize(m_baseFont.pointSize());
    m_ui->pBtnAddFontSize->setFont(buttonFont);
    m_ui->pBtnSubFontSize->setFont(buttonFont);
}

// Goes up one point at a time and stops at 20. The starting size comes from the application and
// may lie below the range: from 9 this gives 10, while On_SubFontSize does nothing.
void BasePropertyPageDlg::On_AddFontSize()
{
    if (m_fontPointSize < kMaxFontPointSize)
        ApplyFont(m_fontPointSize + 1);
}

void BasePropertyPageDlg::On_SubFontSize()
{
    if (m_fontPointSize > kMinFontPointSize)
        ApplyFont(m_fontPointSize - 1);
}

// The event stays accepted when Escape is dropped, so it reaches neither QDialog, which would call
// reject(), nor a parent widget.
void BasePropertyPageDlg::keyPressEvent(QKeyEvent *event)
{
    // The panel is docked: Escape must not close it.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Reads the controls a last time so that m_pageTable holds the final state once the panel is
// closed. QDialog::closeEvent is not called, so closing does not pass through reject().
void BasePropertyPageDlg::closeEvent(QCloseEvent *event)
{
    RefreshPageValues();
    event->accept();
}
