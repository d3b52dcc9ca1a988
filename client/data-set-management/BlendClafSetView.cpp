/*
 * Shows the two-level tags of a data set as a paged table and carries out the renames and
 * deletions asked for in its rows. Loading hands the tags to a paged list, which calls showRows
 * with the range to display; that rebuilds the model and adds a row per tag, with a nested table
 * under a tag that has items. Row buttons emit signals with an operation code and an index, and
 * the slots read the ids back from roles on the operations cell. The model is replaced on a page
 * change, so an index held across a dialog must be persistent.
 */
#include "data-set-management/BlendClafSetView.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableDialogs.h"
#include "data-set-management/TableForm.h"
#include "data-set-management/DataSetResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"
#include "tags/TagDeleteQuestion.h"

#include "CGoPagingCtrl.h"
#include "CIconTextPushButton.h"
#include "CItemDataRole.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tags' table and each tag's nested table of items: the same columns,
// the first as wide as the table's branch needs.
void setColumns(QStandardItemModel *model, Lumafold::CTableView *table, int branchWidth)
{
    using TableForm::Sizing;
    // All four widths are fixed, since a column that stretched in one table and not in the other
    // would break the alignment between a tag and its items. With a branch of 80 the columns add
    // up to 80 + 584 + 150 + 212 = 1026.
    TableForm::setColumns(model, table,
                          {{"", branchWidth, Sizing::Fixed},
                           {"分类标签名称", 584, Sizing::Fixed},
                           {"图片数量", 150, Sizing::Fixed},
                           {"操作", 212, Sizing::Fixed}});
}

QStandardItem *nameItem(const std::string &name, const char *icon)
{
    return TableForm::iconNameItem(QString::fromStdString(name), icon);
}

}  // namespace

BlendClafSetView::BlendClafSetView(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();
    // The paged list takes the paging control, so buildForm has to create it first; initUi then
    // connects the control's page signals to a list that is already bound to showRows.
    m_tags = PagedList<_ClassifyOfBlendTag_>(m_pagingCtrl, this, &BlendClafSetView::showRows);
    initUi();
}

BlendClafSetView::~BlendClafSetView()
{
    // The model has no parent object that would delete it, so it is freed here.
    ClearModel();
}

void BlendClafSetView::buildForm()
{
    setObjectName(QStringLiteral("BlendClafSetView"));
    resize(1131, 545);
    QVBoxLayout *column = TableForm::pageColumn(this, 40);
    QHBoxLayout *toolRow = TableForm::toolRow();
    m_addsetTipsBtn = new Lumafold::CIconTextPushButton(this);
    m_addsetTipsBtn->setObjectName(QStringLiteral("m_addsetTipsBtn"));
    m_addsetTipsBtn->setFixedHeight(32);
    m_addsetTipsBtn->setText(QString::fromUtf8("添加分类标签"));
    toolRow->addWidget(m_addsetTipsBtn);
    // The expanding spacer takes the spare width of the row and so keeps the button at the left
    // edge.
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("m_SetTipsTableView"));
    m_pagingCtrl = new Lumafold::CGoPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagingCtrl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TableForm::addTableAndPaging(column, toolRow, m_tableView, m_pagingCtrl, 20, true);
}

void BlendClafSetView::initUi()
{
    initHeader();
    m_pagingCtrl->setNumber(0, CAIPagingCtrl::defaultPageSizes());
    m_pagingCtrl->showSubControl(7);
    connect(m_addsetTipsBtn, &QPushButton::clicked, this, &BlendClafSetView::slotAddSetTipsBtnClicked);
    // The row buttons go through the view's own signals and not straight to the slots, so an
    // outside listener hears of the same click.
    connect(this, &BlendClafSetView::signalTableIndexButtonClicked, this,
            &BlendClafSetView::slotTableOperatorIndexClicked);
    connect(this, &BlendClafSetView::signalTableChildIndexButtonClicked, this,
            &BlendClafSetView::slotChildTableOperatorIndexClicked);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::pageNumberChange, this, [this] { m_tags.pageSizeChanged(); });
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::currentChange, this, [this](int cur) { m_tags.pageChanged(cur); });
    // These two signals are emitted once the delete question has been confirmed; the connected
    // slots delete without asking again.
    connect(this, &BlendClafSetView::signalDeleteTreeViewItems, this, &BlendClafSetView::DeleteTreeViewItems);
    connect(this, &BlendClafSetView::signalDeleteTreeViewChildItems, this,
            &BlendClafSetView::DeleteTreeViewChildItems);
    m_addsetTipsBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/addChekModel.svg"));
    m_addsetTipsBtn->setIconSize(QSize(16, 16));
    m_addsetTipsBtn->showHoverCursor(true);
    // As wide as picture and text need, at least the former 120.
    m_addsetTipsBtn->setExpand(true, 120, 320);
}

void BlendClafSetView::initHeader()
{
    // Creates the model on the first call and after ClearModel; an existing model is kept and just
    // gets its columns set.
    if (!m_model)
        m_model = new QStandardItemModel;
    setColumns(m_model, m_tableView, 80);
    m_tableView->setRootIsDecorated(true);
}

// Deletes the model and leaves m_model null, so initHeader has to run before rows are added again.
// Pointers taken earlier from model() dangle afterwards, while persistent indexes into the model
// turn invalid and can still be tested.
void BlendClafSetView::ClearModel()
{
    if (!m_model)
        return;
    m_model->clear();
    delete m_model;
    m_model = nullptr;
}

// Returns false when the data set can't be found or when its kind has flat tags, which this view
// does not list. Other kinds without two-level tags give true with an empty list:
// DATASET_MULTI_CLASSIFY passes the first kind test, and with a bird type other than
// BIRD_TYPE_ONE_LEVEL it returns at the second.
bool BlendClafSetView::showParticularSetInfo(int DatasetID)
{
    // Kept before anything can fail, so that refreshSetInfo tries the same data set again. The old
    // tags are dropped at once for the same reason: a failed load must not leave them in the list.
    m_dataSetId = DatasetID;
    m_tags.clear();
    CDataCenter *center = CDataCenter::instance();
    // The kind comes from the data center's current state and not from DatasetID, so the center
    // must already be set to the kind of the data set being shown.
    const int kind = center->getDataSetType();
    const int birdKind = center->getDataSetBirdType();
    if (!center->getDataSetByID(DatasetID, m_dataSet)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID failed!");
        return false;
    }
    _DataSetTagInfo_ tags;
    center->getDataSetTag(m_dataSet, tags, true);
    if (kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION ||
        (kind == DATASET_BLEND && birdKind == BIRD_TYPE_BLEND_DETECTION))
        return false;
    // DATASET_BLEND with BIRD_TYPE_ONE_LEVEL passes both tests and reaches the list; with
    // BIRD_TYPE_BLEND_DETECTION it has already left with false above.
    if ((kind != DATASET_MULTI_CLASSIFY && kind != DATASET_BLEND) || birdKind != BIRD_TYPE_ONE_LEVEL)
        return true;
    m_tags.setEntries(std::move(tags.classifyTags));
    return true;
}

bool BlendClafSetView::refreshSetInfo()
{
    return showParticularSetInfo(m_dataSetId);
}

void BlendClafSetView::showRows(int begin, int end, const std::vector<_ClassifyOfBlendTag_> &list)
{
    // A fresh model for the page makes its rows start at 0 again, which the row numbers captured
    // in fillTagTree rely on.
    ClearModel();
    initHeader();
    fillPage(begin, end, list, [this](const _ClassifyOfBlendTag_ &tag) { fillTagTree(tag); });
}

void BlendClafSetView::fillTagTree(const _ClassifyOfBlendTag_ &tag)
{
    const QString name = QString::fromStdString(tag.tagName);
    const QString tagId = QString::fromStdString(tag.tagID);
    // The id and name sit on the operations item because the index of that cell is what a button
    // click passes to the slots.
    auto *operations = new QStandardItem;
    operations->setData(tagId, TagIdRole);
    operations->setData(name, TagNameRole);
    m_model->appendRow({new QStandardItem, nameItem(tag.tagName, ":/picture/Resources/picture/LabelIcon.png"),
                        new QStandardItem(QString::number(tag.fileNum)), operations});
    // Taken after the append, so the third tag of a page sees a count of 3 and gets row 2. The
    // number stays right because rows are only appended here, and a new page starts with a new
    // model.
    const int row = m_model->rowCount() - 1;
    auto *cell = new CTableOperatorIndexWidget;
    cell->setButtonsVisible(false, false, true, false, false, false, true);
    cell->setMinimumWidth(128);
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), cell);
    // The index is built at the time of the click from the row number, as a plain QModelIndex
    // should not be stored.
    connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_model->index(row, ColOperations));
    });
    // A tag without items gets no nested table and stays a single row.
    Lumafold::CTableView *child = InserChildTabView(tag.items, tagId, name);
    if (!child)
        return;
    const QModelIndex parentRow = m_model->index(row, ColBranch);
    if (parentRow.isValid())
        m_tableView->InsertChildTabWidget(parentRow, child);
}

// Builds the table of a tag's items, or returns null when there are none. The table is created
// without a parent, so the caller has to hand it on to an owner. Its first column takes what the
// outer indentation leaves of 76: an indentation of 20 gives 56, and one above 76 gives 0 instead
// of a negative width.
Lumafold::CTableView *BlendClafSetView::InserChildTabView(std::vector<_BasicTag_> vItemList, QString strTagID,
                                                          QString setTipsname)
{
    if (vItemList.empty())
        return nullptr;
    auto *table = new Lumafold::CTableView;
    // As a child of the table, the model lives exactly as long as the table that shows it.
    auto *model = new QStandardItemModel(table);
    // Allows 36 pixels per item and nothing for a header, which is hidden below: five items give a
    // height of 180.
    table->setFixedHeight(36 * static_cast<int>(vItemList.size()));
    // The nested table sits indented under its tag: its first column gives
    // the indentation back, so its columns line up with the tag's and the
    // operations stay whole without a scroll bar.
    setColumns(model, table, std::max(0, 76 - m_tableView->indentation()));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->header()->setVisible(false);
    for (size_t i = 0; i < vItemList.size(); ++i) {
        insertRow(model, vItemList[i], table, strTagID, setTipsname);
        // The model starts empty and insertRow appends one row per pass, so this equals i; a
        // change that makes insertRow skip items would put the buttons on the wrong rows.
        const int row = model->rowCount() - 1;
        auto *cell = new CTableOperatorIndexWidget(table);
        cell->setButtonsVisible(true, false, true, false, false, false, true);
        cell->setMinimumWidth(100);
        table->setIndexWidget(model->index(static_cast<int>(i), ColOperations), cell);
        // The model can be captured as a plain pointer because the cell that sends the signal sits
        // in the same table that owns the model.
        connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, model, row](int code) {
            emit signalTableChildIndexButtonClicked(code, model->index(row, ColOperations));
        });
    }
    return table;
}

// Appends one item row and does nothing if model or table is null. The operations item carries
// both levels: TagIdRole and TagNameRole name the first-level tag above, ItemIdRole and
// ItemNameRole the item itself.
void BlendClafSetView::insertRow(QStandardItemModel *model, _BasicTag_ vTag, Lumafold::CTableView *table,
                                 QString strTagID, QString setTipsname)
{
    if (!model || !table)
        return;
    auto *operations = new QStandardItem;
    operations->setData(strTagID, TagIdRole);
    operations->setData(setTipsname, TagNameRole);
    operations->setData(QString::fromStdString(vTag.tagID), ItemIdRole);
    operations->setData(QString::fromStdString(vTag.tagName), ItemNameRole);
    model->appendRow({new QStandardItem, nameItem(vTag.tagName, ":/picture/Resources/picture/TagIcon.png"),
                      new QStandardItem(QString::number(vTag.fileNum)), operations});
}

void BlendClafSetView::slotAddSetTipsBtnClicked()
{
    // Only passes the request on with the shown data set's id; the reload after adding is up to
    // the listener, through refreshSetInfo.
    emit signAddDataSetTipsViewClicked(m_dataSet.dataSetID);
}

void BlendClafSetView::askName(const QString &current, const std::function<void(const QString &)> &save)
{
    TableDialogs::askName(this, QString::fromUtf8("编辑标签名称"), QString::fromUtf8("标签名称"), current, save);
}

void BlendClafSetView::askDelete(const QString &tagName, const std::function<void()> &confirmed)
{
    TableDialogs::askConfirm(this, QStringLiteral("deleteTagDialog"), 3, QString(),
                             QString::fromUtf8("确定删除该标签吗？"), tagDeleteQuestion(tagName), confirmed);
}

void BlendClafSetView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    if (operatorIndex == TABLE_OPERATOR_EDIT) {
        if (!modelIndex.data(TagIdRole).isValid() || !modelIndex.data(TagNameRole).isValid())
            return;
        // The model may be replaced while the dialog is open, so the index is kept as a persistent
        // one and the id is copied out beforehand.
        const QPersistentModelIndex kept(modelIndex);
        const std::string tagId = modelIndex.data(TagIdRole).toString().toStdString();
        askName(modelIndex.data(TagNameRole).toString(), [this, kept, tagId](const QString &newName) {
            std::string message;
            CDataCenter *center = CDataCenter::instance();
            if (!center->ModifyBlendTag(m_dataSet.dataSetID, center->getDataSetBirdType(), newName.toStdString(),
                                        std::string(), tagId, message)) {
                showFailToast(QString::fromStdString(message));
                return;
            }
            // Updates the name cell in place without a reload, so the page stays as it is. If the
            // model was replaced in the meantime, the index is no longer valid and there is no
            // cell to change.
            if (kept.isValid() && kept.model() == m_model)
                m_model->setData(m_model->index(kept.row(), ColName), newName, Lumafold::StatusTextRole);
        });
    } else if (operatorIndex == TABLE_OPERATOR_DELETE) {
        // If the row goes while the question is open, the signal carries an invalid index; it has
        // no TagIdRole data, and DeleteTreeViewItems then returns without deleting.
        const QPersistentModelIndex kept(modelIndex);
        askDelete(modelIndex.data(TagNameRole).toString(),
                  [this, kept]() { emit signalDeleteTreeViewItems(kept); });
    }
}

void BlendClafSetView::slotChildTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    // Both ids are copied here, so the rename callback below doesn't depend on the index still
    // being valid when the name is saved.
    const QString tagId = modelIndex.data(TagIdRole).toString();
    const QString itemId = modelIndex.data(ItemIdRole).toString();
    switch (operatorIndex) {
    case TABLE_OPERATOR_VIEW:
        // An item is viewed by its own id, with the names of its tag and of itself sent along in
        // that order.
        if (modelIndex.data(TagIdRole).isValid() && modelIndex.data(ItemIdRole).isValid())
            emit signalsingleSetViewed(m_dataSet.dataSetID, itemId, modelIndex.data(TagNameRole).toString(),
                                       modelIndex.data(ItemNameRole).toString());
        break;
    case TABLE_OPERATOR_EDIT:
        if (!modelIndex.data(TagIdRole).isValid() || !modelIndex.data(TagNameRole).isValid())
            return;
        askName(modelIndex.data(ItemNameRole).toString(), [this, tagId, itemId](const QString &newName) {
            std::string message;
            CDataCenter *center = CDataCenter::instance();
            if (!center->ModifyBlendItem(m_dataSet.dataSetID, center->getDataSetBirdType(), newName.toStdString(),
                                         std::string(), tagId.toStdString(), itemId.toStdString(), message)) {
                showFailToast(QString::fromStdString(message));
                return;
            }
            // Unlike the rename of a first-level tag, this loads the whole data set again, which
            // also builds the nested tables anew.
            refreshSetInfo();
        });
        break;
    case TABLE_OPERATOR_DELETE: {
        const QPersistentModelIndex kept(modelIndex);
        askDelete(modelIndex.data(ItemNameRole).toString(),
                  [this, kept]() { emit signalDeleteTreeViewChildItems(kept); });
        break;
    }
    default:
        break;
    }
}

void BlendClafSetView::DeleteTreeViewItems(QModelIndex modelIndex)
{
    if (!modelIndex.data(TagIdRole).isValid())
        return;
    // Copied into a string before the deletion, because the reload in reportDeletion can replace
    // the model and so end the index.
    const std::string tagId = modelIndex.data(TagIdRole).toString().toStdString();
    std::string message;
    CDataCenter *center = CDataCenter::instance();
    const bool done = center->DeleteBlendTag(m_dataSet.dataSetID, center->getDataSetBirdType(), std::string(), tagId,
                                             message);
    reportDeletion(done, tagId, message, "DeleteTreeViewItems");
}

void BlendClafSetView::DeleteTreeViewChildItems(QModelIndex modelIndex)
{
    // An item is addressed by its tag's id together with its own, so a row lacking either is left
    // alone.
    if (!modelIndex.data(TagIdRole).isValid() || !modelIndex.data(TagNameRole).isValid() ||
        !modelIndex.data(ItemIdRole).isValid())
        return;
    const std::string tagId = modelIndex.data(TagIdRole).toString().toStdString();
    const std::string itemId = modelIndex.data(ItemIdRole).toString().toStdString();
    std::string message;
    CDataCenter *center = CDataCenter::instance();
    const bool done = center->DeleteBlendItem(m_dataSet.dataSetID, center->getDataSetBirdType(), std::string(), tagId,
                                              itemId, message);
    reportDeletion(done, tagId, message, "DeleteTreeViewChildItems");
}

// Shared end of both deletions. On success the list is loaded again before the message appears, so
// the table behind it already lacks the deleted entry; on failure the table stays as it is, and
// the message is both shown and logged with the calling method's name.
void BlendClafSetView::reportDeletion(bool done, const std::string &tagId, const std::string &message,
                                      const char *where)
{
    if (done) {
        refreshSetInfo();
        showResult(0, QString::fromUtf8("删除成功"));
        return;
    }
    showResult(1, QString::fromUtf8("删除失败\n%1").arg(QString::fromStdString(message)));
    TARNET_LOG(TARNET_ERROR, kModule, "%s: DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s", where,
               m_dataSet.dataSetID, tagId.c_str(), message.c_str());
}

// Here model is 0 for a success and 1 for a failure, as reportDeletion passes it.
void BlendClafSetView::showResult(int model, const QString &text)
{
    TableDialogs::showResult(this, QStringLiteral("tagResultDialog"), model, QString(), text);
}

void BlendClafSetView::showFailToast(const QString &text)
{
    TableDialogs::showToast(this, m_tableView, QStringLiteral("tagMessage"), text, 1,
                            TableDialogs::ToastPlace::TableTop);
}
