#include "data-set-management/BlendClafSetView.h"

#include "hub/ClientConstants.h"
#include "data-set-management/TableForm.h"
#include "data-set-management/DataSetResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CDialogWithBottom.h"
#include "CGoPagingCtrl.h"
#include "CIconTextPushButton.h"
#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kHeaders[BlendClafSetView::ColumnCount] = {"", "分类标签名称", "图片数量", "操作"};

void setHeaders(QStandardItemModel *model)
{
    for (int c = 0; c < BlendClafSetView::ColumnCount; ++c)
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kHeaders[c]), Qt::EditRole);
}

void setWidths(Lumafold::CTableView *table, const int (&widths)[BlendClafSetView::ColumnCount])
{
    for (int c = 0; c < BlendClafSetView::ColumnCount; ++c) {
        table->setColumnWidth(c, widths[c]);
        table->header()->setSectionResizeMode(c, QHeaderView::Fixed);
    }
}

QStandardItem *nameItem(const std::string &name, const char *icon)
{
    auto *item = new QStandardItem;
    item->setData(QString::fromStdString(name), Lumafold::StatusTextRole);
    item->setData(QPixmap(QLatin1String(icon)), Lumafold::IconPixmapRole);
    item->setData(false, Lumafold::IconShownRole);
    return item;
}

}  // namespace

BlendClafSetView::BlendClafSetView(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();
    m_tags = PagedList<_ClassifyOfBlendTag_>(
        m_pagingCtrl,
        [this](int start, int end, const std::vector<_ClassifyOfBlendTag_> &rows) { showRows(start, end, rows); });
    initUi();
}

BlendClafSetView::~BlendClafSetView()
{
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
    connect(this, &BlendClafSetView::signalTableIndexButtonClicked, this,
            &BlendClafSetView::slotTableOperatorIndexClicked);
    connect(this, &BlendClafSetView::signalTableChildIndexButtonClicked, this,
            &BlendClafSetView::slotChildTableOperatorIndexClicked);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::pageNumberChange, this, &BlendClafSetView::slotpageNumberChange);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::currentChange, this, &BlendClafSetView::slotcurrentpageChange);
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
    if (!m_model)
        m_model = new QStandardItemModel;
    m_tableView->setModel(m_model);
    m_model->insertColumns(0, ColumnCount);
    setHeaders(m_model);
    setWidths(m_tableView, {80, 584, 150, 212});
    m_tableView->setAlternatingRowColors(false);
    m_tableView->showGridLine(true);
    m_tableView->setRootIsDecorated(true);
}

void BlendClafSetView::ClearModel()
{
    if (!m_model)
        return;
    m_model->clear();
    delete m_model;
    m_model = nullptr;
}

bool BlendClafSetView::showParticularSetInfo(int DatasetID)
{
    m_dataSetId = DatasetID;
    m_tags.clear();
    CDataCenter *center = CDataCenter::instance();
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
    ClearModel();
    initHeader();
    const int size = static_cast<int>(list.size());
    if (begin > size)
        return;
    end = std::min(end, size);
    for (int i = begin; i < end; ++i)
        fillTagTree(list[static_cast<size_t>(i)]);
}

void BlendClafSetView::fillTagTree(const _ClassifyOfBlendTag_ &tag)
{
    const QString name = QString::fromStdString(tag.tagName);
    const QString tagId = QString::fromStdString(tag.tagID);
    auto *operations = new QStandardItem;
    operations->setData(tagId, TagIdRole);
    operations->setData(name, TagNameRole);
    m_model->appendRow({new QStandardItem, nameItem(tag.tagName, ":/picture/Resources/picture/LabelIcon.png"),
                        new QStandardItem(QString::number(tag.fileNum)), operations});
    const int row = m_model->rowCount() - 1;
    auto *cell = new CTableOperatorIndexWidget;
    cell->setButtonsVisible(false, false, true, false, false, false, true);
    cell->setMinimumWidth(128);
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), cell);
    connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_model->index(row, ColOperations));
    });
    Lumafold::CTableView *child = InserChildTabView(tag.items, tagId, name);
    if (!child)
        return;
    child->showGridLine(true);
    child->setAlternatingRowColors(false);
    const QModelIndex parentRow = m_model->index(row, ColBranch);
    if (parentRow.isValid())
        m_tableView->InsertChildTabWidget(parentRow, child);
}

Lumafold::CTableView *BlendClafSetView::InserChildTabView(std::vector<_BasicTag_> vItemList, QString strTagID,
                                                          QString setTipsname)
{
    if (vItemList.empty())
        return nullptr;
    auto *table = new Lumafold::CTableView;
    table->setAlternatingRowColors(false);
    auto *model = new QStandardItemModel(table);
    model->insertColumns(0, ColumnCount);
    setHeaders(model);
    table->setModel(model);
    table->setFixedHeight(36 * static_cast<int>(vItemList.size()));
    // The nested table sits indented under its tag: its first column gives
    // the indentation back, so its columns line up with the tag's and the
    // operations stay whole without a scroll bar.
    setWidths(table, {std::max(0, 76 - m_tableView->indentation()), 584, 150, 212});
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->header()->setVisible(false);
    for (size_t i = 0; i < vItemList.size(); ++i) {
        insertRow(model, vItemList[i], table, strTagID, setTipsname);
        const int row = model->rowCount() - 1;
        auto *cell = new CTableOperatorIndexWidget(table);
        cell->setButtonsVisible(true, false, true, false, false, false, true);
        cell->setMinimumWidth(100);
        table->setIndexWidget(model->index(static_cast<int>(i), ColOperations), cell);
        connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, model, row](int code) {
            emit signalTableChildIndexButtonClicked(code, model->index(row, ColOperations));
        });
    }
    return table;
}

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

void BlendClafSetView::slotpageNumberChange(int number)
{
    Q_UNUSED(number);
    m_tags.pageSizeChanged();
}

void BlendClafSetView::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(pre);
    m_tags.pageChanged(cur);
}

void BlendClafSetView::slotAddSetTipsBtnClicked()
{
    emit signAddDataSetTipsViewClicked(m_dataSet.dataSetID);
}

void BlendClafSetView::askName(const QString &current, const std::function<void(const QString &)> &save)
{
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(QString::fromUtf8("编辑标签名称"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->setFixedSize(480, 280);
    dialog->SetConfirmBtnText(QString::fromUtf8("保存"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    auto *entry = new AddWidget(dialog->GetSetUpUiWidget());
    entry->setFixedSize(480, 187);
    entry->setTagName(current);
    entry->setTitle(QString::fromUtf8("标签名称"));
    entry->setNameLimit32();
    dialog->SetContentWnd(entry);
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [entry, save]() { save(entry->getTagName()); });
    dialog->exec();
}

void BlendClafSetView::askDelete(const std::function<void()> &confirmed)
{
    auto *confirm = new Lumafold::CModalTipDialog(this);
    confirm->setObjectName(QStringLiteral("deleteTagDialog"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setWindowModality(Qt::WindowModal);
    confirm->setModal(false);
    confirm->SetConfirmBtnVisible(true);
    confirm->setDialogModel(3);
    confirm->setContentTitle(QString::fromUtf8("确定删除该标签吗？"));
    confirm->setContentText(QString::fromUtf8("删除后所有的图片信息都会被删除"));
    connect(confirm->GetConfirmBtn(), &QPushButton::clicked, this, confirmed);
    confirm->show();
}

void BlendClafSetView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    if (operatorIndex == TABLE_OPERATOR_EDIT) {
        if (!modelIndex.data(TagIdRole).isValid() || !modelIndex.data(TagNameRole).isValid())
            return;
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
            if (kept.isValid() && kept.model() == m_model)
                m_model->setData(m_model->index(kept.row(), ColName), newName, Lumafold::StatusTextRole);
        });
    } else if (operatorIndex == TABLE_OPERATOR_DELETE) {
        const QPersistentModelIndex kept(modelIndex);
        askDelete([this, kept]() { emit signalDeleteTreeViewItems(kept); });
    }
}

void BlendClafSetView::slotChildTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    const QString tagId = modelIndex.data(TagIdRole).toString();
    const QString itemId = modelIndex.data(ItemIdRole).toString();
    switch (operatorIndex) {
    case TABLE_OPERATOR_VIEW:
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
            refreshSetInfo();
        });
        break;
    case TABLE_OPERATOR_DELETE: {
        const QPersistentModelIndex kept(modelIndex);
        askDelete([this, kept]() { emit signalDeleteTreeViewChildItems(kept); });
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
    const std::string tagId = modelIndex.data(TagIdRole).toString().toStdString();
    std::string message;
    CDataCenter *center = CDataCenter::instance();
    const bool done = center->DeleteBlendTag(m_dataSet.dataSetID, center->getDataSetBirdType(), std::string(), tagId,
                                             message);
    reportDeletion(done, tagId, message, "DeleteTreeViewItems");
}

void BlendClafSetView::DeleteTreeViewChildItems(QModelIndex modelIndex)
{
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

void BlendClafSetView::showResult(int model, const QString &text)
{
    auto *result = new Lumafold::CModalTipDialog(this);
    result->setObjectName(QStringLiteral("tagResultDialog"));
    result->setAttribute(Qt::WA_DeleteOnClose);
    result->setWindowModality(Qt::WindowModal);
    result->setModal(false);
    result->setDialogModel(model);
    result->setContentText(text);
    result->show();
}

void BlendClafSetView::showFailToast(const QString &text)
{
    auto *toast = new Lumafold::CNomalMessage(this);
    toast->setObjectName(QStringLiteral("tagMessage"));
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setFixedSize(320, 48);
    const QPoint centre = m_tableView->mapToGlobal(m_tableView->rect().center());
    const QPoint top = m_tableView->mapToGlobal(QPoint(0, 0));
    toast->move(centre.x() - toast->width() / 2, top.y());
    toast->setMsgText(text);
    toast->setState(1);
    toast->show();
}
