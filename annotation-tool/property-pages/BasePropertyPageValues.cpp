// How values travel between the property page's controls, snapshots and the
// annotation records, and the signal that reports every change.

#include "BasePropertyPageDlg.h"

#include "ui_PropertyPage.h"

#include "ComboBoxEx.h"
#include "CommonHelper.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QMetaMethod>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>

namespace {

// These keys must match the ones set where the controls are built. An absent property reads as an
// empty string, so a control without "ctrl_type" counts as kind 0.
const char kNameProperty[] = "name";
const char kDescProperty[] = "desc";
const char kValueProperty[] = "value";
const char kCtrlTypeProperty[] = "ctrl_type";
// A control of this kind is filled like any line edit, but its text length is also checked on
// every reported change.
const int kIdentityNumberKind = 1000;

QString fromRecord(const std::string &text)
{
    return CommonHelper::FromLocal8Bit(text);
}

std::string toRecord(const QString &text)
{
    std::string out;
    ToLocalString(text, out);
    return out;
}

// Overwrites the page's own fields and rebuilds its groups from nothing, so a reused record keeps
// no old tags. The two extra fields carry flags: the group's holds the subtype, the tag's holds
// the display flag.
void fillRecord(const PropertyPageData &snapshot, PropertyPage &record)
{
    record.PropertyPageName = toRecord(snapshot.name);
    record.PropertyPageDescript = toRecord(snapshot.descript);
    record.IsDisplay = toRecord(snapshot.display);
    record.TagGroups.clear();
    for (const TagGroupData &groupData : snapshot.groups) {
        Brannock::clsTagGroup group;
        group.TagGroupName = toRecord(groupData.name);
        group.TagGroupDescript = toRecord(groupData.descript);
        group.TagGroupExtra = toRecord(groupData.subtype);
        for (const TagData &tagData : groupData.tags) {
            Brannock::clsTag tag;
            tag.TagName = toRecord(tagData.name);
            tag.TagDescript = toRecord(tagData.descript);
            tag.TagExtra = toRecord(tagData.display);
            for (const SubTagData &value : tagData.values) {
                Brannock::clsSubTag subTag;
                subTag.SubTagName = toRecord(value.name);
                subTag.SubTagDescript = toRecord(value.descript);
                subTag.SubTagValue = toRecord(value.value);
                tag.SubTags.push_back(subTag);
            }
            group.Tags.push_back(tag);
        }
        record.TagGroups.push_back(group);
    }
}

} // namespace

// Queued connections look argument types up by the name written in the signal or slot, so the two
// aliases are registered under exactly those names.
void RegisterPropertyPageMetaTypes()
{
    qRegisterMetaType<Target>("Target");
    qRegisterMetaType<PropertyPage>("PropertyPage");
    qRegisterMetaType<CalibChangeOrigin>();
}

// The current page is found by the tab's "name" property, not by its visible text. Without a tab
// the name stays empty.
void BasePropertyPageDlg::CollectPages(PropertyPageDataList &pages)
{
    QString current;
    if (QWidget *tab = m_ui->tabWidget->currentWidget())
        current = tab->property(kNameProperty).toString();
    // A tab never shows "General" or "Frame", so neither is listed twice.
    CollectPagesFor(current, pages);
}

void BasePropertyPageDlg::CollectPagesFor(const QString &name, PropertyPageDataList &pages)
{
    // The entries hold the values of the last read, so the controls are read again first;
    // otherwise the snapshots would miss what the user has just entered.
    RefreshPageValues();
    pages.clear();
    for (const QString &special : {QStringLiteral("General"), QStringLiteral("Frame")}) {
        auto entry = m_pageTable.find(special);
        if (entry == m_pageTable.end())
            continue;
        // The snapshot must carry the table key as its name, because ApplyPages and
        // FillCurrentPropertyPage find pages by it.
        entry->name = special;
        pages.append(ToPropertyPageData(*entry));
    }
    const auto entry = m_pageTable.constFind(name);
    if (entry != m_pageTable.constEnd())
        pages.append(ToPropertyPageData(*entry));
}

// Copies everything but the widget pointers, so a snapshot does not depend on the controls it was
// taken from.
PropertyPageData BasePropertyPageDlg::ToPropertyPageData(const PageEntry &entry) const
{
    PropertyPageData page;
    page.name = entry.name;
    page.descript = entry.descript;
    page.display = entry.display;
    for (const GroupEntry &groupEntry : entry.groups) {
        TagGroupData group;
        group.name = groupEntry.name;
        group.descript = groupEntry.descript;
        group.subtype = groupEntry.subtype;
        for (const TagEntry &tagEntry : groupEntry.tags)
            group.tags.append(TagData{tagEntry.name, tagEntry.descript, tagEntry.values, tagEntry.display});
        page.groups.append(group);
    }
    return page;
}

PropertyPageData BasePropertyPageDlg::FromPropertyPage(const PropertyPage &record) const
{
    PropertyPageData page;
    page.name = fromRecord(record.PropertyPageName);
    page.descript = fromRecord(record.PropertyPageDescript);
    page.display = fromRecord(record.IsDisplay);
    for (const Brannock::clsTagGroup &groupRecord : record.TagGroups) {
        TagGroupData group;
        group.name = fromRecord(groupRecord.TagGroupName);
        group.descript = fromRecord(groupRecord.TagGroupDescript);
        group.subtype = fromRecord(groupRecord.TagGroupExtra);
        for (const Brannock::clsTag &tagRecord : groupRecord.Tags) {
            TagData tag;
            tag.name = fromRecord(tagRecord.TagName);
            tag.descript = fromRecord(tagRecord.TagDescript);
            // The display flag is taken from the dialog's own table and not from the record's
            // TagExtra. The table is keyed by tag name alone, so tags of the same name share one
            // flag; an unknown tag gets "0".
            tag.display = m_tagDisplays.value(tag.name, QStringLiteral("0"));
            for (const Brannock::clsSubTag &value : tagRecord.SubTags)
                tag.values.append(SubTagData{fromRecord(value.SubTagName), fromRecord(value.SubTagDescript),
                                             fromRecord(value.SubTagValue)});
            group.tags.append(tag);
        }
        page.groups.append(group);
    }
    return page;
}

// Copies only values, and only where name and description of both group and tag agree. The page
// layout therefore stays as built: a snapshot holding tag A but not B changes A and leaves B's
// values alone, and a tag unknown to the entry is dropped. A matching tag with no values empties
// the entry's list.
void BasePropertyPageDlg::MergeIntoEntry(const PropertyPageData &page, PageEntry &entry) const
{
    entry.name = page.name;
    entry.descript = page.descript;
    for (GroupEntry &groupEntry : entry.groups) {
        for (const TagGroupData &group : page.groups) {
            if (groupEntry.name != group.name || groupEntry.descript != group.descript)
                continue;
            for (TagEntry &tagEntry : groupEntry.tags) {
                for (const TagData &tag : group.tags) {
                    if (tagEntry.name == tag.name && tagEntry.descript == tag.descript)
                        tagEntry.values = tag.values;
                }
            }
        }
    }
}

// The "ctrl_type" property decides which type the control is cast to, without a check at run time,
// so a new kind must be added here with the class that the page really creates for it.
void BasePropertyPageDlg::SetControlsFromEntry(const PageEntry &entry)
{
    for (const GroupEntry &group : entry.groups) {
        for (const TagEntry &tag : group.tags) {
            QObject *control = tag.control;
            // Kinds that hold a single value show the last one in the list; a tag without values
            // gives an empty text, which clears the control.
            const QString last = tag.values.isEmpty() ? QString() : tag.values.last().value;
            switch (control->property(kCtrlTypeProperty).toString().toInt()) {
            case 0: {
                auto *buttons = static_cast<QButtonGroup *>(control);
                // Not exclusive for a moment, so that no button may stay
                // checked when none has the value.
                buttons->setExclusive(false);
                for (QAbstractButton *button : buttons->buttons())
                    button->setChecked(button->property(kValueProperty).toString() == last);
                buttons->setExclusive(true);
                break;
            }
            case 1: {
                auto *combo = static_cast<ComboBoxEx *>(control);
                // No value selects no item. Otherwise the number is turned into a position: with
                // items of values 3 and 7, "7" selects position 1, while an unlisted "9" falls
                // back to position 0.
                combo->setCurrentIndex(last.isEmpty() ? -1 : combo->IndexOfValue(last.toInt()));
                break;
            }
            case 2:
                // Several buttons may be checked here, so each is compared with the whole list:
                // values "1" and "3" check those two buttons and uncheck one whose value is "2".
                for (QAbstractButton *button : static_cast<QButtonGroup *>(control)->buttons()) {
                    const QString value = button->property(kValueProperty).toString();
                    bool chosen = false;
                    for (const SubTagData &data : tag.values)
                        chosen = chosen || data.value == value;
                    button->setChecked(chosen);
                }
                break;
            case 3:
            case 4:
            case 5:
            case kIdentityNumberKind:
                static_cast<QLineEdit *>(control)->setText(last);
                break;
            case 6:
                static_cast<QTextEdit *>(control)->setPlainText(last);
                break;
            default:
                break;
            }
        }
    }
}

// Merges each known page into its entry before its controls are set, since the controls are filled
// from the entry. Pages the table lacks are skipped. If several kinds of target are given, the
// last one is selected; with only "General" or "Frame" the current tab stays.
void BasePropertyPageDlg::ApplyPages(const PropertyPageDataList &pages)
{
    QString selected;
    for (const PropertyPageData &page : pages) {
        auto entry = m_pageTable.find(page.name);
        if (entry == m_pageTable.end())
            continue;
        if (page.name != QLatin1String("General") && page.name != QLatin1String("Frame"))
            selected = page.name;
        MergeIntoEntry(page, *entry);
        SetControlsFromEntry(*entry);
    }
    if (!selected.isEmpty()) {
        for (int index = 0; index < m_ui->tabWidget->count(); ++index) {
            QWidget *tab = m_ui->tabWidget->widget(index);
            if (tab && tab->property(kNameProperty).toString() == selected)
                m_ui->tabWidget->setCurrentWidget(tab);
        }
    }
    // The kind buttons are matched by the same name as the tab, so that button and tab show the
    // same kind of target.
    if (m_calibTypeGroup) {
        for (QAbstractButton *button : m_calibTypeGroup->buttons()) {
            if (button->property(kNameProperty).toString() == selected)
                button->setChecked(true);
        }
    }
}

void BasePropertyPageDlg::ApplyTargetPages(const Target &target)
{
    PropertyPageDataList pages;
    for (const PropertyPage &page : target.PropertyPages)
        pages.append(FromPropertyPage(page));
    ApplyPages(pages);
}

void BasePropertyPageDlg::FillTargetPages(Target &target)
{
    PropertyPageDataList pages;
    CollectPages(pages);
    target.TargetID = 0;
    target.TargetType = 0;
    target.PropertyPages.clear();
    for (const PropertyPageData &page : qAsConst(pages)) {
        PropertyPage record;
        fillRecord(page, record);
        target.PropertyPages.push_back(record);
    }
}

void BasePropertyPageDlg::FillCurrentPropertyPage(const QString &name, PropertyPage &page)
{
    PropertyPageDataList pages;
    CollectPagesFor(name, pages);
    // Clearing comes before the search, so a name that is not found leaves the record without
    // groups. The first snapshot of that name is used, which matters because asking for "General"
    // or "Frame" lists that page twice.
    page.TagGroups.clear();
    for (const PropertyPageData &snapshot : qAsConst(pages)) {
        if (snapshot.name == name) {
            fillRecord(snapshot, page);
            return;
        }
    }
}

// Handles changes of controls and of the current tab alike: it marks a doubtful identity number,
// lets the kind button follow the tab, then reports all current pages together with the origin of
// the change.
void BasePropertyPageDlg::On_UpdateTargetInfo()
{
    // Filling the controls from a target changes them too; without this check each of those
    // changes would be reported as if the user had made it, with the pages only half filled.
    if (m_updating)
        return;
    QObject *source = sender();
    if (source && source->property(kCtrlTypeProperty).toString().toInt() == kIdentityNumberKind) {
        if (auto *edit = qobject_cast<QLineEdit *>(source)) {
            const int length = edit->text().size();
            // Only the length is judged, not the characters: 15 or 18 removes the mark, while 17
            // or an empty field draws the red border. The tool tip appears only while the field is
            // visible.
            if (length == 15 || length == 18) {
                QToolTip::hideText();
                edit->setStyleSheet(QString());
            } else {
                // The value still travels on; the field only says it looks
                // wrong.
                if (edit->isVisible())
                    QToolTip::showText(edit->mapToGlobal(QPoint(100, 0)), QStringLiteral("身份证号格式错误"), edit);
                edit->setStyleSheet(QStringLiteral("QLineEdit{border:2px solid red}"));
            }
        }
    }

    // A sender that is not in the table, or no sender at all, is treated as a change of the
    // current tab.
    const auto origin = m_controlOrigins.constFind(source);
    if (origin == m_controlOrigins.constEnd() && m_calibTypeGroup) {
        // A change of the current tab: its kind button follows.
        const QString tabText = m_ui->tabWidget->tabText(m_ui->tabWidget->currentIndex());
        for (QAbstractButton *button : m_calibTypeGroup->buttons()) {
            if (button->property(kDescProperty).toString() == tabText)
                button->setChecked(true);
        }
    }
    // Nobody listens while the pages are being built: collecting all pages
    // for every initial value would only cost time.
    if (!isSignalConnected(QMetaMethod::fromSignal(&BasePropertyPageDlg::Sig_UpdateTargetCalibInfo)))
        return;
    Target target;
    FillTargetPages(target);
    // The origin tells the receiver which tag changed. A change without one is sent as kind 0 with
    // two empty texts.
    if (origin != m_controlOrigins.constEnd())
        emit Sig_UpdateTargetCalibInfo(target, *origin);
    else
        emit Sig_UpdateTargetCalibInfo(target, CalibChangeOrigin(0, qMakePair(QString(), QString())));
}

void BasePropertyPageDlg::On_UpdatePropertyUI(Target clsTarget)
{
    // The flag must be set before the first control is touched and cleared only after the last, as
    // On_UpdateTargetInfo checks it on each change.
    m_updating = true;
    ApplyTargetPages(clsTarget);
    m_updating = false;
}

// Applies one page and leaves the entries and controls of the others as they are.
void BasePropertyPageDlg::On_SetMainTagPage(PropertyPage clsPropertyPage)
{
    m_updating = true;
    ApplyPages(PropertyPageDataList{FromPropertyPage(clsPropertyPage)});
    m_updating = false;
}

void BasePropertyPageDlg::On_SetFrameTagPage(PropertyPage clsPropertyPage)
{
    // The record's own page name decides which controls are filled, so the same steps serve the
    // "Frame" page.
    On_SetMainTagPage(clsPropertyPage);
}
