/*
 * Builds the checkable tag trees of the marking screens, reads the user's ticks back into tag
 * records, and fills and checks the model and version choosers. The fill functions store tag ids
 * in item data roles and the checked functions read the same roles, so both sides must change
 * together. setUpTagTree has to give the view its model first; without a model the fill functions
 * return at once. Nothing is kept here between calls: the model, the view and the map of models
 * belong to the caller.
 */
#include "auto-marking/MarkTagTree.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CSearchComboBox.h"
#include "CTreeView.h"
#include "Tarnet.h"

#include <QHeaderView>
#include <QStyle>

#include <QLabel>

#include <QStandardItem>
#include <QStandardItemModel>

#include <utility>

namespace marktags {

namespace {

// The new item has no owner until appendRow hands it to a model or a parent item, which then
// deletes it. User tristate lets a click also reach the half-checked state, which isMarkTagChecked
// does not count.
QStandardItem *markTagItem(const std::string &name)
{
    auto *item = new QStandardItem(QString::fromStdString(name));
    item->setCheckable(true);
    item->setUserTristate(true);
    return item;
}

// Compares with Qt::Checked (2) exactly, so a half-checked item (1) counts as not chosen.
bool isMarkTagChecked(const QStandardItem *item)
{
    const QVariant state = item->data(Qt::CheckStateRole);
    return state.isValid() && state.toInt() == Qt::Checked;
}

// A role that was not set gives an invalid variant and so an empty string, not an error; code that
// must tell the two apart tests isValid first.
QString markTagRoleText(const QStandardItem *item, int role)
{
    return item->data(role).toString();
}

}  // namespace

QString markShapeText(int taggingMode)
{
    return taggingMode == MARKTYPE_QUAD ? QString::fromUtf8("(四边形标注)") : QString::fromUtf8("(矩形标注)");
}

// Code that looks a version up by its entry text must build the key with this function too, since
// the shape text is part of it.
QString versionEntryText(const _ModelVerInfo_ &version)
{
    return QString::fromStdString(version.version) + markShapeText(version.taggingMode);
}

void fillFlatTags(QStandardItemModel *model, const std::vector<_BasicTag_> &tags)
{
    if (!model)
        return;
    // clear() deletes the old items, so an item pointer or model index kept from before the fill
    // must not be used afterwards.
    model->clear();
    for (const _BasicTag_ &tag : tags) {
        QStandardItem *item = markTagItem(tag.tagName);
        item->setData(QString::fromStdString(tag.tagID), kFirstLevelIdRole);
        model->appendRow(item);
    }
}

void fillMixedTags(QStandardItemModel *model, const std::vector<_BlendOfBlendTag_> &tags)
{
    if (!model)
        return;
    model->clear();
    for (const _BlendOfBlendTag_ &tag : tags) {
        const QString tagId = QString::fromStdString(tag.tagID);
        QStandardItem *top = markTagItem(tag.tagName);
        top->setData(tagId, kFirstLevelIdRole);
        model->appendRow(top);
        // Lower levels repeat the ids of their ancestors, so a single item names its whole path.
        // With tag t1, sub-tag s4 and label l9, the leaf holds t1, s4 and l9 in roles 1267, 1268
        // and 1269, while the sub-tag holds t1 and s4.
        for (const _ClassifyOfBlendTag_ &sub : tag.tags) {
            const QString subId = QString::fromStdString(sub.tagID);
            QStandardItem *middle = markTagItem(sub.tagName);
            middle->setData(tagId, kFirstLevelIdRole);
            middle->setData(subId, kSecondLevelIdRole);
            top->appendRow(middle);
            for (const _BasicTag_ &label : sub.items) {
                QStandardItem *leaf = markTagItem(label.tagName);
                leaf->setData(tagId, kFirstLevelIdRole);
                leaf->setData(subId, kSecondLevelIdRole);
                leaf->setData(QString::fromStdString(label.tagID), kThirdLevelIdRole);
                middle->appendRow(leaf);
            }
        }
    }
}

bool checkedFlatTags(const QStandardItemModel *model, std::vector<_BasicTag_> &tags)
{
    if (!model)
        return false;
    // Cleared after the null check: without a model the caller's list stays as it was, while true
    // with an empty list means that nothing is ticked.
    tags.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem *item = model->item(row, 0);
        if (!item || !isMarkTagChecked(item))
            continue;
        _BasicTag_ tag;
        tag.tagName = item->text().toStdString();
        tag.tagID = markTagRoleText(item, kFirstLevelIdRole).toStdString();
        tags.push_back(tag);
    }
    return true;
}

// Builds the records from the bottom up and keeps a parent when something below it was kept. Take
// a tag with sub-tag A, whose labels are x (ticked) and y, and a childless, unticked sub-tag B:
// the result is one tag holding A with x alone. With x unticked too, the tag would be left out,
// even if its own box were ticked.
bool checkedMixedTags(const QStandardItemModel *model, std::vector<_BlendOfBlendTag_> &tags)
{
    if (!model)
        return false;
    tags.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem *top = model->item(row, 0);
        if (!top)
            continue;
        _BlendOfBlendTag_ tag;
        tag.tagName = top->text().toStdString();
        tag.tagID = markTagRoleText(top, kFirstLevelIdRole).toStdString();
        if (!top->hasChildren()) {
            if (isMarkTagChecked(top))
                tags.push_back(std::move(tag));
            continue;
        }
        for (int subRow = 0; subRow < top->rowCount(); ++subRow) {
            const QStandardItem *middle = top->child(subRow, 0);
            if (!middle || !middle->data(kSecondLevelIdRole).isValid())
                continue;
            _ClassifyOfBlendTag_ sub;
            sub.tagName = middle->text().toStdString();
            sub.tagID = markTagRoleText(middle, kSecondLevelIdRole).toStdString();
            if (!middle->hasChildren()) {
                if (isMarkTagChecked(middle))
                    tag.tags.push_back(std::move(sub));
                continue;
            }
            for (int leafRow = 0; leafRow < middle->rowCount(); ++leafRow) {
                const QStandardItem *leaf = middle->child(leafRow, 0);
                if (!leaf || !isMarkTagChecked(leaf) || !leaf->data(kThirdLevelIdRole).isValid())
                    continue;
                sub.items.emplace_back();
                sub.items.back().tagName = leaf->text().toStdString();
                sub.items.back().tagID = markTagRoleText(leaf, kThirdLevelIdRole).toStdString();
            }
            // A sub-tag that has labels but none ticked is dropped; kept with an empty list, it
            // would look like a childless sub-tag chosen as a whole.
            if (!sub.items.empty())
                tag.tags.push_back(std::move(sub));
        }
        if (!tag.tags.empty())
            tags.push_back(std::move(tag));
    }
    return true;
}

QString failureText(const std::string &error)
{
    return error.empty() ? QString::fromUtf8("请检查网络，稍后再试") : QString::fromStdString(error);
}

QWidget *showFailureTip(QWidget *parent, const QString &title, const QString &text)
{
    auto *tip = new Lumafold::CModalTipDialog(parent);
    // The dialog deletes itself when closed, so a caller that keeps the returned pointer needs a
    // guarded one such as QPointer.
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setWindowModality(Qt::WindowModal);
    tip->setModal(false);
    tip->setDialogModel(1);
    tip->setContentTitle(title);
    tip->setContentText(QStringLiteral("%1").arg(text.isEmpty() ? failureText(std::string()) : text));
    tip->show();
    return tip;
}

QLabel *requiredStar(QWidget *parent, const QString &objectName)
{
    auto *star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(objectName);
    star->setMinimumSize(6, 20);
    star->setMaximumSize(7, 20);
    star->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name selector limits the rule to this label. objectName goes into it as written, so it
    // has to be a valid style sheet identifier.
    star->setStyleSheet(QStringLiteral("QLabel#%1{font-family: Microsoft YaHei UI; font-size: 12px; color: #FE5332; "
                                       "text-align: right;}")
                            .arg(objectName));
    return star;
}

Lumafold::CLabel *errorLine(QWidget *parent, const QString &objectName)
{
    auto *line = new Lumafold::CLabel(parent);
    line->setObjectName(objectName);
    line->setFixedHeight(16);
    line->setStyleSheet(QStringLiteral("color: #ff0000; margin-left: 4px;"));
    return line;
}

void setUpTagTree(Lumafold::CTreeView *view, QStandardItemModel *&model)
{
    view->setCheckBoxSeparation(true);
    // A null pointer is replaced in the caller's variable too; a later call keeps the existing
    // model with its rows. setModel does not take ownership, so the view is made the parent to
    // free it.
    if (!model)
        model = new QStandardItemModel(view);
    view->setModel(model);
    view->header()->hide();
    view->ExpandAll(QModelIndex());
    view->setColumnResizeToContents(0);
    view->setCheckBoxSeparation(true);
}

void styleTagTree(Lumafold::CTreeView *view, bool threeLevel)
{
    view->setIndentation(threeLevel ? 16 : 0);
    // Style sheets write the namespace separator as "--", because "::" already introduces a
    // sub-control such as item.
    view->setStyleSheet(threeLevel ? QStringLiteral("Lumafold--CTreeView::item{padding-left:8px;};")
                                   : QStringLiteral("Lumafold--CTreeView::item{padding-left:0px;};"));
    view->style()->unpolish(view);
    view->style()->polish(view);
}

bool checkChoosers(Lumafold::CSearchComboBox *models, Lumafold::CLabel *modelTip,
                   Lumafold::CSearchComboBox *versions, Lumafold::CLabel *versionTip, bool versionNeeded)
{
    // Both choosers are checked before returning, so the user sees both gaps at once. A tip left
    // by an earlier check is cleared when its field is now filled or, for the version, not needed.
    bool complete = true;
    if (models->currentText().isEmpty()) {
        modelTip->setText(QString::fromUtf8("请选择模型"));
        complete = false;
    } else {
        modelTip->clear();
    }
    if (versions->currentText().isEmpty() && versionNeeded) {
        versionTip->setText(QString::fromUtf8("请选择对应版本"));
        complete = false;
    } else {
        versionTip->clear();
    }
    return complete;
}

bool fillModelCombo(Lumafold::CSearchComboBox *combo, QMap<QString, _ModelInfo_> &models, bool trainedOnly)
{
    combo->clear();
    models.clear();
    std::vector<_ModelInfo_> listed;
    CDataCenter::instance()->getModelList(CDataCenter::instance()->getModelType(), listed);
    if (listed.empty()) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not get current modellist");
        return false;
    }
    for (const _ModelInfo_ &model : listed) {
        // Skipping is not a failure: if trainedOnly leaves no model over, the chooser stays empty
        // and the result is still true.
        if (trainedOnly && model.versionNums <= 0)
            continue;
        const QString name = QString::fromStdString(model.modelName);
        // insert replaces an equal key, so of two models with the same name the later record is
        // the one the map holds.
        models.insert(name, model);
        combo->addItem(name, QVariant());
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    return true;
}

}  // namespace marktags
