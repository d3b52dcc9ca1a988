/*
 * Fills combo boxes with models and versions and finds the record behind an entry again by the id
 * stored on it, not by its position. Version entries made for use also keep their plain text, from
 * which the shown text is rebuilt when a training state changes. Whether such an entry can be
 * chosen is held in its item flags: marking clears them, renewal restores them and the default
 * choice reads them.
 */
#include "ModelChoice.h"

#include "ModelTexts.h"

#include "CSearchComboBox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QString>
#include <QVariant>

#include <algorithm>

void ModelChoice::fillModels(QComboBox *box, const std::vector<_ModelInfo_> &models)
{
    box->clear();
    for (const _ModelInfo_ &model : models)
        box->addItem(QString::fromStdString(model.modelName), model.modelID);
    // A QComboBox makes the first entry added to an empty box current, so the choice has to be
    // taken back after filling.
    box->setCurrentIndex(-1);
}

void ModelChoice::fillModels(Lumafold::CSearchComboBox *box, const std::vector<_ModelInfo_> &models,
                             const QString &emptyReason)
{
    fillModels(static_cast<QComboBox *>(box), models);
    box->setPlaceholder(models.empty() ? emptyReason : QString::fromUtf8("请选择或搜索"));
}

int ModelChoice::chosenEntry(const QComboBox *box)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return -1;
    const int current = box->currentIndex();
    // The text of an editable box can differ from its current entry, hence the comparison. Asking
    // the current entry first matters for equal names: with "A" at 0 and 2 and entry 2 current,
    // this returns 2, where the search below would return 0.
    if (current >= 0 && box->itemText(current) == text)
        return current;
    return box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

const _ModelInfo_ *ModelChoice::chosenModel(const QComboBox *box, const std::vector<_ModelInfo_> &models)
{
    const int entry = chosenEntry(box);
    if (entry < 0)
        return nullptr;
    // The list may have changed order or lost models since the box was filled; a lost id gives
    // null. The pointer returned points into the caller's vector and holds only until that vector
    // changes.
    const int id = box->itemData(entry, ModelIdRole).toInt();
    for (const _ModelInfo_ &model : models) {
        if (model.modelID == id)
            return &model;
    }
    return nullptr;
}

void ModelChoice::addVersion(QComboBox *box, const _ModelVerInfo_ &version, const QString &applicationType)
{
    // No BaseTextRole is set on this entry, so renewVersionEntries passes over it.
    box->addItem(modeltexts::versionLabel(version, applicationType), QString::fromStdString(version.version));
    box->setItemData(box->count() - 1, version.versionID, VersionIdRole);
}

void ModelChoice::addVersionForUse(QComboBox *box, const _ModelVerInfo_ &version, const QString &applicationType)
{
    addVersionEntry(box, modeltexts::versionLabel(version, applicationType), version,
                    QString::fromStdString(version.version));
}

void ModelChoice::addVersionEntry(QComboBox *box, const QString &text, const _ModelVerInfo_ &version)
{
    addVersionEntry(box, text, version, QVariant());
}

void ModelChoice::addVersionEntry(QComboBox *box, const QString &text, const _ModelVerInfo_ &version,
                                  const QVariant &data)
{
    box->addItem(usableEntryText(text, version), data);
    const int entry = box->count() - 1;
    box->setItemData(entry, version.versionID, VersionIdRole);
    // Kept without the state, so that a renewal starts from the plain text and brackets never pile
    // up.
    box->setItemData(entry, text, BaseTextRole);
    markUnusableEntry(box, entry, version);
}

bool ModelChoice::renewVersionEntries(QComboBox *box, const _ModelInfo_ &model)
{
    // Item flags are reached through QStandardItemModel, the model a QComboBox has by default;
    // with another model nothing is renewed.
    auto *entries = qobject_cast<QStandardItemModel *>(box->model());
    if (!entries)
        return false;
    // The page acts on the box's signals (tags read again, choices reset):
    // a state that changed is not a choice of the user's.
    const QSignalBlocker quiet(box);
    bool changed = false;
    for (int entry = 0; entry < box->count(); ++entry) {
        const QVariant base = box->itemData(entry, BaseTextRole);
        QStandardItem *item = entries->item(entry, box->modelColumn());
        if (!item || !base.isValid())
            continue;
        const int id = box->itemData(entry, VersionIdRole).toInt();
        const auto version = std::find_if(model.versions.begin(), model.versions.end(),
                                          [id](const _ModelVerInfo_ &v) { return v.versionID == id; });
        // A version the model no longer has keeps its entry as it was.
        if (version == model.versions.end())
            continue;
        const QString text = usableEntryText(base.toString(), *version);
        // The text stands in for the state: an entry "V2" in training reads "V2（训练中）", and once
        // finished the new text is "V2", so the two differ and the entry is updated. Equal texts
        // mean there is nothing to do.
        if (item->text() == text)
            continue;
        changed = true;
        item->setText(text);
        // markUnusableEntry only takes flags away and returns at once for a usable version, so
        // enabling the entry and clearing its tip must happen here.
        if (isUsable(*version)) {
            item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setToolTip(QString());
        } else {
            markUnusableEntry(box, entry, *version);
        }
    }
    return changed;
}

namespace {

// Any state not listed reads as training, a finished one too, so usableEntryText tests isUsable
// before asking for a word.
QString stateWord(int trainState)
{
    switch (trainState) {
    case TRAIN_STATE_INIT:
        return QString::fromUtf8("初始化中");
    case TRAIN_STATE_STOPPED:
        return QString::fromUtf8("已停止训练");
    case TRAIN_STATE_FAILED:
        return QString::fromUtf8("训练失败");
    default:
        return QString::fromUtf8("训练中");
    }
}

}  // namespace

QString ModelChoice::usableEntryText(const QString &text, const _ModelVerInfo_ &version)
{
    if (isUsable(version))
        return text;
    return text + QString::fromUtf8("（") + stateWord(version.trainState) + QString::fromUtf8("）");
}

void ModelChoice::markUnusableEntry(QComboBox *box, int entry, const _ModelVerInfo_ &version)
{
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    QStandardItem *item = model ? model->item(entry, box->modelColumn()) : nullptr;
    if (!item || isUsable(version))
        return;
    // chooseFirstUsable relies on the cleared enabled flag to skip this entry.
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    item->setToolTip(modeltexts::unfinishedText(version.trainState) + QString::fromUtf8("，不能使用"));
}

// Goes by the item flags, not the versions, so it must run after the entries are added and marked.
// With entries in training, finished, finished, it picks index 1. An entry without a standard item
// counts as choosable.
void ModelChoice::chooseFirstUsable(QComboBox *box)
{
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    for (int entry = 0; entry < box->count(); ++entry) {
        const QStandardItem *item = model ? model->item(entry, box->modelColumn()) : nullptr;
        if (!item || item->isEnabled()) {
            box->setCurrentIndex(entry);
            return;
        }
    }
    // None can be used: the newest stays in view with the reason in its text.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

const _ModelVerInfo_ *ModelChoice::chosenVersion(const QComboBox *box, const _ModelInfo_ &model)
{
    // Unlike chosenModel, this goes by the current index and ignores the box's text. The result
    // points into the given model's versions and is valid only while they stay unchanged.
    const int entry = box->currentIndex();
    if (entry < 0)
        return nullptr;
    const int id = box->itemData(entry, VersionIdRole).toInt();
    for (const _ModelVerInfo_ &version : model.versions) {
        if (version.versionID == id)
            return &version;
    }
    return nullptr;
}
