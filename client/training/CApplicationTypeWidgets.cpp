/*
 * Turns the item tree read by CApplicationTypeModel into a column of tick rows and answers
 * questions about what is ticked. InitOridinaryWidget picks the tree and queues
 * slotshowApplyViewPort, which deletes the old rows and fills m_rows in display order and
 * m_records with entry values keyed by row pointer. Signals from the rows come back queued to
 * slots that keep group and target ticks in step and the chosen version current. The query methods
 * combine m_records with the live check state of the rows, so a record must not outlive its row.
 */
#include "training/CApplicationTypeWidgets.h"

#include "hub/CApplicationTypeModel.h"
#include "training/CApplicationTypeViewPort.h"
#include "ui_CApplicationTypeWidgets.h"

#include "hub/ClientConstants.h"

#include "Tarnet.h"

#include "CCheckBox.h"

#include <QStandardItemModel>

namespace {

// Queued, so a signal that a row emits while slotshowApplyViewPort is still filling it reaches its
// slot after the build, when the record is in m_records.
constexpr Qt::ConnectionType kApplyTypeQueuedUnique = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);

// A role the item does not carry gives an invalid QVariant and so an empty string, which the
// callers store as it is.
QString applyTypeRoleText(const QStandardItem *item, int role)
{
    return item->data(role).toString();
}

}  // namespace

CApplicationTypeWidgets::CApplicationTypeWidgets(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CApplicationTypeWidgets)
{
    const QString name = objectName();
    m_ui->setupUi(this);
    // The form names the widget only when the host has not.
    if (!name.isEmpty())
        setObjectName(name);
    m_typeModel = new CApplicationTypeModel(this);
    // Stands in when no tree could be read, so that m_shownTree has something to point at from
    // construction until the destructor.
    m_emptyTree = new QStandardItemModel(this);
    m_shownTree = m_emptyTree;
    connect(this, &CApplicationTypeWidgets::signalShowApplyViewPort, this,
            &CApplicationTypeWidgets::slotshowApplyViewPort, Qt::QueuedConnection);
}

CApplicationTypeWidgets::~CApplicationTypeWidgets()
{
    // The rows are deleted here, while m_ui and the maps still exist; the base class would delete
    // child widgets only after those members are gone.
    m_shownTree = nullptr;
    clearRows();
}

// Picks the tree at once but leaves the rows to the event loop. Until then m_records still
// describes the old rows, and the query methods answer for them. If ReadXML fails, the empty tree
// stays selected, so the rebuild removes the old rows and adds none. Two calls in a row queue two
// rebuilds, and both build from the tree chosen last.
void CApplicationTypeWidgets::InitOridinaryWidget(int CurrentSelectType)
{
    m_emptyTree->clear();
    m_shownTree = m_emptyTree;
    if (m_typeModel->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile), CurrentSelectType))
        m_shownTree = m_typeModel->getModel();
    // Queued: the old rows stay until the event loop runs the rebuild.
    emit signalShowApplyViewPort();
}

// Deletes the rows at once, not with deleteLater, so it must not run directly from a signal of one
// of them. The records go too, since their keys, parentRow and childRows are pointers to the
// deleted rows.
void CApplicationTypeWidgets::clearRows()
{
    for (CApplicationTypeViewPort *row : m_rows) {
        if (m_ui)
            m_ui->AddViewUI->removeWidget(row);
        delete row;
    }
    m_rows.clear();
    m_records.clear();
}

// Creates a row, connects the signals that group and target rows share, and appends it to both
// m_rows and the layout, so the two keep the same order. The caller adds the record.
CApplicationTypeViewPort *CApplicationTypeWidgets::makeRow(const QString &text, bool indent)
{
    auto *row = new CApplicationTypeViewPort(this);
    row->setText(text);
    row->setFixedSize(kRowWidth, CApplicationTypeViewPort::kRowHeight);
    row->setIndent(indent);
    connect(row, &CApplicationTypeViewPort::stateChanged, this, &CApplicationTypeWidgets::slotStateChanged,
            kApplyTypeQueuedUnique);
    connect(row, &CApplicationTypeViewPort::signalComBoxChanged, this,
            &CApplicationTypeWidgets::AlgrithmVersionChanged, kApplyTypeQueuedUnique);
    m_rows.append(row);
    m_ui->AddViewUI->addWidget(row);
    return row;
}

void CApplicationTypeWidgets::slotshowApplyViewPort()
{
    clearRows();
    if (!m_shownTree)
        return;
    for (int g = 0; g < m_shownTree->rowCount(); ++g) {
        const QStandardItem *groupItem = m_shownTree->item(g);
        if (!groupItem)
            continue;
        CApplicationTypeViewPort *groupRow = makeRow(groupItem->text(), false);
        if (!groupRow) {
            TARNET_LOG(TARNET_ERROR, kModule, "pointer is empty");
            return;
        }
        // Connected for group rows alone: a click there is passed on to the targets, while a
        // target row reports through stateChanged.
        connect(groupRow, &CApplicationTypeViewPort::signalCheckBoxclicked, this,
                &CApplicationTypeWidgets::slotSelsectAll, kApplyTypeQueuedUnique);
        ApplyTypeRecord group;
        group.text = groupItem->text();
        group.platformValue = applyTypeRoleText(groupItem, CApplicationTypeModel::PlatformValueRole);
        group.versionValue = applyTypeRoleText(groupItem, CApplicationTypeModel::VersionValueRole);
        group.markType = applyTypeRoleText(groupItem, CApplicationTypeModel::MarkTypeRole);
        // A group with entries below it leaves the version choice to its target rows.
        groupRow->setVersionVisible(!groupItem->hasChildren());

        for (int t = 0; t < groupItem->rowCount(); ++t) {
            const QStandardItem *targetItem = groupItem->child(t);
            if (!targetItem)
                continue;
            // Targets that belong to another kind's tree are not offered here.
            if (targetItem->data(CApplicationTypeModel::ChildTypeRole).isValid()
                && targetItem->data(CApplicationTypeModel::ParentTypeRole).isValid())
                continue;
            CApplicationTypeViewPort *targetRow = makeRow(targetItem->text(), true);
            ApplyTypeRecord target;
            target.text = targetItem->text();
            target.platformValue = applyTypeRoleText(targetItem, CApplicationTypeModel::PlatformValueRole);
            target.versionValue = applyTypeRoleText(targetItem, CApplicationTypeModel::VersionValueRole);
            target.markType = applyTypeRoleText(targetItem, CApplicationTypeModel::MarkTypeRole);
            // The links go both ways: slotStateChanged climbs from target to group through
            // parentRow, and slotSelsectAll descends through childRows.
            target.parentRow = groupRow;
            group.childRows.push_back(targetRow);
            if (targetItem->hasChildren()) {
                targetRow->setVersionVisible(true);
                if (target.platformValue == QLatin1String("3") || target.platformValue == QLatin1String("5"))
                    targetRow->initVersionTips(target.platformValue.toInt());
                for (int v = 0; v < targetItem->rowCount(); ++v) {
                    const QStandardItem *versionItem = targetItem->child(v);
                    if (versionItem)
                        targetRow->addVersionItem(versionItem->text(), CApplicationTypeModel::codeOf(applyTypeRoleText(
                                                                          versionItem, CApplicationTypeModel::VersionValueRole)));
                }
                // Replaces the target's own value with that of its first version, so a target
                // ticked without touching the version box already has one. With versions "4" and
                // "7" the record starts at "4", and AlgrithmVersionChanged(7) later makes it "7".
                if (const QStandardItem *first = targetItem->child(0))
                    target.versionValue = applyTypeRoleText(first, CApplicationTypeModel::VersionValueRole);
            } else {
                targetRow->setVersionVisible(false);
            }
            m_records.insert(targetRow, target);
            // The map holds a copy, so the group is stored again after each target. insert
            // replaces the earlier value, and the last copy lists the child rows gathered so far.
            m_records.insert(groupRow, group);
        }
    }
}

// Recomputes the group's tick from its targets after one of them changed. A group row's own change
// also arrives here, but its record has child rows, so it just leads to checkStateChanged.
void CApplicationTypeWidgets::slotStateChanged(int state)
{
    auto *row = qobject_cast<CApplicationTypeViewPort *>(sender());
    const auto found = m_records.constFind(row);
    // The contains test comes before operator[], which would otherwise insert an empty record for
    // an unknown parent.
    if (found != m_records.constEnd() && found->childRows.empty() && found->parentRow
        && m_records.contains(found->parentRow)) {
        const ApplyTypeRecord &group = m_records[found->parentRow];
        bool all = true;
        bool any = false;
        for (CApplicationTypeViewPort *child : group.childRows) {
            const bool checked = child->checkState() == Qt::Checked;
            all = all && checked;
            any = any || checked;
        }
        // With three targets, ticking the first gives all = false and so a partial group; ticking
        // the third completes it. Unticking one of them leaves any = true and a partial group, and
        // unticking the last clears it.
        if (state == Qt::Checked)
            found->parentRow->setCheckState(all ? Qt::Checked : Qt::PartiallyChecked);
        else if (state == Qt::Unchecked)
            found->parentRow->setCheckState(any ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    emit checkStateChanged();
}

// Passes a click on a group row down to its targets. Their stateChanged signals are queued, so
// slotStateChanged runs after the loop and sees the final ticks, not a half-ticked group.
void CApplicationTypeWidgets::slotSelsectAll(bool)
{
    auto *row = qobject_cast<CApplicationTypeViewPort *>(sender());
    const auto found = m_records.constFind(row);
    if (found == m_records.constEnd() || found->childRows.empty())
        return;
    // A partial state counts as "tick all", so the targets are unticked only when the group stands
    // at Unchecked.
    if (row->checkState() == Qt::PartiallyChecked)
        row->setCheckState(Qt::Checked);
    const Qt::CheckState state = row->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    for (CApplicationTypeViewPort *child : found->childRows)
        child->setCheckState(state);
}

void CApplicationTypeWidgets::AlgrithmVersionChanged(int VersionValue)
{
    auto *row = qobject_cast<CApplicationTypeViewPort *>(sender());
    auto found = m_records.find(row);
    if (found == m_records.end())
        return;
    // -1 means that no version is chosen. The empty string stored for it makes IsLocalApplyChecked
    // refuse the target while it is ticked.
    found->versionValue = VersionValue == -1 ? QString() : QString::number(VersionValue);
}

// Group rows are skipped because they have child rows. The map is ordered by row pointer, so the
// values need not come in display order.
void CApplicationTypeWidgets::getCheckedApplyTypes(std::vector<_ApplyTypeValue_> &values)
{
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
        if (it->childRows.empty() && it.key()->checkState() == Qt::Checked)
            values.push_back(CApplicationTypeModel::applyTypeValue(it->platformValue, it->versionValue));
    }
}

bool CApplicationTypeWidgets::IsCloudApplyChecked()
{
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
        if (it->childRows.empty() && it.key()->checkState() == Qt::Checked && it->platformValue == QLatin1String("1"))
            return true;
    }
    return false;
}

// A partly ticked group does not count as a choice by itself; the ticked target below it does.
bool CApplicationTypeWidgets::IsLocalApplyChecked()
{
    bool anyChecked = false;
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
        if (it.key()->checkState() == Qt::Unchecked)
            continue;
        if (it.key()->checkState() == Qt::Checked)
            anyChecked = true;
        // A ticked device target without a version cannot be trained for,
        // whatever else is ticked.
        if (it->childRows.empty() && it.key()->checkState() == Qt::Checked && it.key()->isVersionVisible()
            && it->versionValue.isEmpty())
            return false;
    }
    return anyChecked;
}

QList<CApplicationTypeViewPort *> CApplicationTypeWidgets::rows() const
{
    return m_rows;
}
