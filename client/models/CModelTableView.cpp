/*
 * Shows the models of the open kind in a paged, searchable table and runs the pop-up and prompts
 * for changing them. showModelInfo fills m_allModels from CDataCenter, and a search narrows that
 * into m_shownModels; the pager then reports a page size or page number, and showModelPage draws
 * that slice of m_shownModels. Rows and their operation cells are reused from page to page. A
 * click in a cell travels through signalTableIndexButtonClicked with the row's index, whose item
 * data names the model. After a create, edit or delete that worked, the list is read again, which
 * drops the search and returns to page one.
 */
#include "CModelTableView.h"

#include "ModelResources.h"
#include "CCreateModelWidget.h"
#include "ModelFormParts.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"

#include "CDialogWithBottom.h"
#include "CHeaderView.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QRegExp>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both arrays follow the order of the Column enum and must change with it. The fixed columns take
// 280 + 280 + 180 = 740 pixels, so at the form's initial width of 1059 about 319 are left for the
// name; the name's own 280 gives way once initTable stretches that column.
const int kModelColumnWidths[CModelTableView::ColumnCount] = {280, 280, 280, 180};
const char *const kModelHeaders[CModelTableView::ColumnCount] = {"模型名称", "训练版本数量", "是否授权模型", "操作"};

}  // namespace

CModelTableView::CModelTableView(QWidget *parent)
    : QWidget(parent)
{
    initModelResources();
    // Makes the widgets that initPage configures and connects without null checks, so the two
    // calls cannot change places.
    buildForm();
    initPage();
}

CModelTableView::~CModelTableView() = default;

void CModelTableView::buildForm()
{
    setObjectName(QStringLiteral("CModelTableView"));
    setWindowTitle(QStringLiteral("CModelTableView"));
    resize(1059, 590);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(12);

    auto *toolRow = new QHBoxLayout;
    toolRow->setSpacing(0);
    toolRow->addSpacing(1);
    m_addModelBtn = new Lumafold::CIconTextPushButton(this);
    // The style sheet in initPage selects the button by this name; a rename here alone would
    // silently drop its look. The same holds for the table's name below.
    m_addModelBtn->setObjectName(QStringLiteral("m_addModelBtn"));
    m_addModelBtn->setText(QString::fromUtf8("创建模型"));
    m_addModelBtn->setMinimumSize(110, 32);
    m_addModelBtn->setFixedHeight(32);
    toolRow->addWidget(m_addModelBtn);
    toolRow->addStretch(1);
    m_searchLine = new Lumafold::CSearchLine(this);
    m_searchLine->setObjectName(QStringLiteral("m_searchLine"));
    m_searchLine->setFixedSize(240, 32);
    toolRow->addWidget(m_searchLine);
    column->addLayout(toolRow);
    column->addSpacing(13);

    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("m_ModelTableView"));
    column->addWidget(m_tableView, 1);
    column->addSpacing(18);

    m_pagingCtrl = new CAIPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagingCtrl->setFixedHeight(56);
    column->addWidget(m_pagingCtrl);
}

void CModelTableView::initPage()
{
    initTable();
    m_searchLine->setPlaceholder(QString::fromUtf8("请输入模型名称"));
    m_searchLine->setDropMode(5);
    m_searchLine->setMaxItemCount(5);
    m_pagingCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    // The pager gets its empty state before its signals are connected, so this first fill draws no
    // page.
    m_pagingCtrl->setPageSizes(0, CAIPagingCtrl::defaultPageSizes());

    connect(m_pagingCtrl, &CAIPagingCtrl::pageNumberChange, this, &CModelTableView::slotpageNumberChange);
    connect(m_pagingCtrl, &CAIPagingCtrl::currentChange, this, &CModelTableView::slotcurrentpageChange);
    connect(m_addModelBtn, &QPushButton::clicked, this, &CModelTableView::slotCreateModelViewClicked);
    // Cells do not call the slot directly: their clicks are raised as this widget's own signal, so
    // other listeners can follow the same clicks.
    connect(this, &CModelTableView::signalTableIndexButtonClicked, this,
            &CModelTableView::slotTableOperatorIndexClicked);
    // The string form of connect names the argument type, and that picks between the two onSearch
    // overloads.
    connect(m_searchLine, SIGNAL(signalSearchText(const QString &)), this, SLOT(onSearch(const QString &)));
    connect(m_searchLine, SIGNAL(signalClearClicked()), this, SLOT(ClearSearch()));
    connect(m_searchLine, SIGNAL(signalSearch(int)), this, SLOT(onSearch(int)));
    connect(m_searchLine, &QLineEdit::textChanged, this, &CModelTableView::searchTextChanged);

    m_addModelBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/add_normal.png"));
    m_addModelBtn->SetHoverIcon(QStringLiteral(":/picture/Resources/picture/add_hover.png"));
    m_addModelBtn->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/add_pressed.png"));
    m_addModelBtn->setIconSize(QSize(32, 32));
    m_addModelBtn->showHoverCursor(true);
    // Qt style sheets write the namespace separator "::" as "--", so Lumafold--CIconTextPushButton
    // means the class in namespace Lumafold.
    m_addModelBtn->setStyleSheet(QStringLiteral(
        "Lumafold--CIconTextPushButton#m_addModelBtn{font-family:Microsoft YaHei UI;font-weight: 700;font-size: 16px; "
        "color: #3569F4;}                                     "
        "Lumafold--CIconTextPushButton#m_addModelBtn:hover,Lumafold--CIconTextPushButton#m_addModelBtn:pressed{"
        "background-color:transparent;}"));
    // Every row is one height (the style sheet's item height): the view then
    // does not measure every cell of a row again each time one changes.
    m_tableView->setUniformRowHeights(true);
    // The cells' look lives in the table's one style sheet, parsed once
    // instead of once per cell of every page.
    m_tableView->setStyleSheet(QStringLiteral("Lumafold--CLinkButton{text-align:left;}"
                                              "Lumafold--CTableView#m_ModelTableView::item{height: 48px;}"));
    m_tableView->setDefaultText(QString::fromUtf8("暂无数据"));
}

void CModelTableView::initTable()
{
    if (!m_itemModel)
        m_itemModel = new QStandardItemModel(this);
    // The model is attached and given its columns before any width or resize mode is set, because
    // the header has no sections to size until then.
    m_tableView->setModel(m_itemModel);
    m_itemModel->setColumnCount(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column) {
        m_itemModel->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kModelHeaders[column]), Qt::EditRole);
        m_tableView->setColumnWidth(column, kModelColumnWidths[column]);
        // The name takes what the other columns leave of the view: no empty
        // column beside them.
        m_tableView->header()->setSectionResizeMode(column,
                                                    column == ColName ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    m_tableView->showGridLine(true);
    m_tableView->setAlternatingRowColors(false);
}

// Also serves as the refresh after each successful change and as the way to clear a search. It
// clears both lists and the search strings first, since the calls below fill them anew and
// saveSearchString only appends.
void CModelTableView::showModelInfo()
{
    m_shownModels.clear();
    m_searchStrings.clear();
    // Reading the list drops the search; the emptied text need not show the
    // old list once more before the new one replaces it.
    m_allModels.clear();
    m_searchLine->clear();
    CDataCenter *center = CDataCenter::instance();
    const MODEL_TYPE kind = center->getModelType();
    center->getModelList(kind, m_allModels);
    if (!m_allModels.empty()) {
        saveSearchString(m_allModels, m_searchStrings);
        m_shownModels = m_allModels;
        resetPaging();
        return;
    }
    // With no models the rows are removed directly, so emptying the table does not depend on the
    // pager reporting a change.
    showModelPage(0, 0, m_shownModels);
    m_pagingCtrl->setPageSizes(0, CAIPagingCtrl::defaultPageSizes());
    TARNET_LOG(TARNET_INFO, kModule, "The model List we get is empty,iModelType is[%d]", static_cast<int>(kind));
}

void CModelTableView::resetPaging()
{
    // Refilling the size list reports pageNumberChange, which draws page one.
    m_pagingCtrl->setPageSizes(static_cast<int>(m_shownModels.size()), CAIPagingCtrl::defaultPageSizes());
}

// Draws the rows from start up to but not including end, cut to the list. With 23 models and pages
// of ten, start 20 and end 30 give min(30, 23) - 20 = 3 rows: a table holding ten drops the last
// seven and refills three. Going back to a full page keeps those three and adds rows 3 to 9. Rows
// are added and removed only at the end, which keeps the row number each cell remembers correct.
void CModelTableView::showModelPage(int start, int end, const std::vector<_ModelInfo_> &list)
{
    const int size = static_cast<int>(list.size());
    const int count = start > size ? 0 : std::max(0, std::min(end, size) - start);
    // A page change refills the rows already there, operation cells
    // included: making and destroying the cells was most of a page's cost.
    if (m_itemModel->rowCount() > count)
        m_itemModel->removeRows(count, m_itemModel->rowCount() - count);
    // The rows go in before their cells: the view places every cell it holds
    // again for each row inserted.
    const int had = m_itemModel->rowCount();
    for (int row = had; row < count; ++row)
        appendRow();
    for (int row = had; row < count; ++row)
        placeCell(row);
    // Every row of the page is filled, not just the new ones, because reused rows still hold the
    // previous page's texts and ids.
    for (int row = 0; row < count; ++row)
        fillRow(row, list[static_cast<size_t>(start + row)]);
    m_tableView->clearSelection();
    m_tableView->scrollToTop();
}

// Makes at most one cell per call, so a caller can spread the work out and go on while the result
// is true. With wanted 3 and two cells waiting, the call makes the third and returns false; a
// further call makes nothing.
bool CModelTableView::prepareSpareCell(int wanted)
{
    if (m_spareCells.size() >= wanted)
        return false;
    auto *cell = new CTableOperatorIndexWidget(m_tableView->viewport());
    // The visible buttons and the minimum width must match those in takeCell, or rows would differ
    // by where their cell came from.
    cell->setButtonVisible(true, false, true, false, false, false, true);
    cell->setMinimumWidth(128);
    // A child of the viewport would otherwise appear with the table before it belongs to a row.
    // setIndexWidget shows it later.
    cell->hide();
    cell->ensurePolished();
    // Laid out now as well, so that placing it shows it without a layout
    // from nothing.
    if (QLayout *layout = cell->layout())
        layout->activate();
    m_spareCells.append(cell);
    return m_spareCells.size() < wanted;
}

// A cell made ahead if one waits, else a new one; made in the viewport that
// shows it, so that it is styled once.
CTableOperatorIndexWidget *CModelTableView::takeCell()
{
    if (!m_spareCells.isEmpty())
        return m_spareCells.takeFirst();
    auto *cell = new CTableOperatorIndexWidget(m_tableView->viewport());
    cell->setButtonVisible(true, false, true, false, false, false, true);
    cell->setMinimumWidth(128);
    return cell;
}

// Adds a row of empty, read-only items. fillRow relies on an item being there in every column,
// since it uses them unchecked.
void CModelTableView::appendRow()
{
    QList<QStandardItem *> items;
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        items << item;
    }
    m_itemModel->appendRow(items);
}

void CModelTableView::placeCell(int row)
{
    CTableOperatorIndexWidget *cell = takeCell();
    // The view takes ownership of the cell here and destroys it when its row goes.
    m_tableView->setIndexWidget(m_itemModel->index(row, ColOperations), cell);
    // The index is built from the row number at click time, so a reused row reports the model it
    // shows now, not the one it showed when the cell was placed.
    connect(cell, &CTableOperatorIndexWidget::TableIndexButtonClicked, this, [this, row](int code) {
        emit signalTableIndexButtonClicked(code, m_itemModel->index(row, ColOperations));
    });
}

void CModelTableView::fillRow(int row, const _ModelInfo_ &model)
{
    const QString name = QString::fromStdString(model.modelName);
    m_itemModel->item(row, ColName)->setText(name);
    m_itemModel->item(row, ColVersions)->setText(QString::number(model.versionNums));
    m_itemModel->item(row, ColAuthorized)->setText(model.authorized ? QString::fromUtf8("是") : QString::fromUtf8("否"));
    QStandardItem *operations = m_itemModel->item(row, ColOperations);
    // The id and name sit on the operations item because that is the index a click delivers. Both
    // are rewritten on each fill, so an action works on the model now in the row.
    operations->setData(model.modelID, ModelIdRole);
    operations->setData(name, ModelNameRole);
}

void CModelTableView::slotpageNumberChange(int number)
{
    // The size list being refilled reports no size first, then the first
    // size: the rows stay for that one page drawn, instead of being
    // destroyed and made again.
    if (number <= 0 && !m_shownModels.empty())
        return;
    if (m_shownModels.empty()) {
        showModelPage(0, 0, m_shownModels);
        return;
    }
    // A new page size makes the old page number meaningless, so the view starts again at the first
    // page. Pages count from zero.
    m_pagingCtrl->setCurrentPage(0);
    showModelPage(0, m_pagingCtrl->pageSize(), m_shownModels);
}

void CModelTableView::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(pre);
    if (m_shownModels.empty()) {
        showModelPage(0, 0, m_shownModels);
        return;
    }
    const int size = m_pagingCtrl->pageSize();
    const int count = static_cast<int>(m_shownModels.size());
    if (cur * size > count)
        return;
    // With pages of ten and 23 models, cur 2 gives rows 20 up to 23; the minimum keeps the end
    // inside the list.
    showModelPage(cur * size, std::min((cur + 1) * size, count), m_shownModels);
}

// Appends to the given list without clearing it, then hands the whole list to the search line as
// its items.
void CModelTableView::saveSearchString(const std::vector<_ModelInfo_> &vDateSetList, QStringList &stringlist)
{
    for (const _ModelInfo_ &model : vDateSetList)
        stringlist.append(QString::fromStdString(model.modelName));
    m_searchLine->setItems(stringlist);
}

// Appends the matches to proxymodelTypeList, so the caller empties it first. The result only tells
// whether there were models to search, not whether one matched. As a pattern, the key "a.c" finds
// "xabc1" as well as "a.c".
bool CModelTableView::setModelTypeByModelKey(const std::vector<_ModelInfo_> &vModelVerList,
                                             std::vector<_ModelInfo_> &proxymodelTypeList, QString ModelKey)
{
    // The key is a case-sensitive pattern matched anywhere in the name; a
    // key that is no valid pattern matches nothing.
    const QRegExp pattern(ModelKey, Qt::CaseSensitive, QRegExp::RegExp);
    if (pattern.isValid()) {
        for (const _ModelInfo_ &model : vModelVerList) {
            if (QString::fromStdString(model.modelName).contains(pattern))
                proxymodelTypeList.push_back(model);
        }
    }
    return !vModelVerList.empty();
}

// Searches m_allModels rather than the rows shown, so a second search is not limited to the hits
// of the first. An empty key is left to searchTextChanged, which brings back the full list.
void CModelTableView::onSearch(const QString &fliterKey)
{
    if (m_allModels.empty() || fliterKey.isEmpty())
        return;
    m_shownModels.clear();
    setModelTypeByModelKey(m_allModels, m_shownModels, fliterKey);
    resetPaging();
}

// The index is not used; the text now in the search line decides.
void CModelTableView::onSearch(int Index)
{
    Q_UNUSED(Index);
    onSearch(m_searchLine->text());
}

// Acts only when the text has become empty; typing alone does not filter. It restores the list
// from m_allModels without reading the core again, unlike ClearSearch. While showModelInfo clears
// the line, m_allModels is already empty and this returns at once.
void CModelTableView::searchTextChanged(const QString &text)
{
    if (m_allModels.empty() || !text.isEmpty())
        return;
    m_shownModels = m_allModels;
    resetPaging();
}

void CModelTableView::ClearSearch()
{
    showModelInfo();
}

// Only makes the dialog and remembers it; the caller sets the texts and shows it.
Lumafold::CModalTipDialog *CModelTableView::openDialog(int mode)
{
    m_lastDialog = modelform::messageDialog(this, mode);
    return m_lastDialog;
}

void CModelTableView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    const int kind = CDataCenter::instance()->getModelType();
    // Invalid when the index is invalid or its item was never filled. Edit and view then do
    // nothing, and deleteModel makes the same check after the user confirms.
    const QVariant id = modelIndex.data(ModelIdRole);
    switch (operatorIndex) {
    case 10:
        if (id.isValid()) {
            ensureCreateDialog();
            m_createDialog->SetTitle(QString::fromUtf8("编辑模型"));
            m_createForm->showParticularModelInfo(kind, id.toInt());
            m_createDialog->show();
        }
        break;
    case 11: {
        const QVariant name = modelIndex.data(ModelNameRole);
        if (id.isValid() && name.isValid())
            emit signalModelViewed(kind, id.toInt(), name.toString());
        break;
    }
    case 12: {
        Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelAsk);
        dialog->setContentTitle(QString::fromUtf8("确定删除该模型吗？"));
        dialog->setContentText(QString::fromUtf8("删除后所有的训练版本都会被删除"));
        dialog->SetConfirmBtnVisible(true);
        // The id is taken now: the row may show another model by the time
        // the user confirms.
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, id]() { deleteModel(id); });
        // show returns at once, so nothing is deleted here; the connected confirm button starts
        // deleteModel later.
        dialog->show();
        break;
    }
    default:
        break;
    }
}

void CModelTableView::deleteModel(const QVariant &idData)
{
    if (!idData.isValid())
        return;
    const int id = idData.toInt();
    std::string error;
    if (CDataCenter::instance()->DelModel(id, error)) {
        showModelInfo();
        return;
    }
    Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelFailure);
    dialog->setContentText(QString::fromUtf8("删除失败 %1").arg(QString::fromStdString(error)));
    dialog->show();
    TARNET_LOG(TARNET_ERROR, kModule, "DELE OPERATOR ERROR,ModelID = %d,errorMsg = %s", id, error.c_str());
}

// The create and edit pop-up is made when first opened: most visits of the
// list never open it, and making it was a good part of the list's making.
void CModelTableView::ensureCreateDialog()
{
    if (!m_createDialog)
        InitCreateModelPopWidget();
}

// Makes a new dialog and form on each call and overwrites the pointers, so it is reached through
// ensureCreateDialog, which calls it only while there is none.
void CModelTableView::InitCreateModelPopWidget()
{
    m_createDialog = new Lumafold::CDialogWithBottom(this);
    m_createDialog->setObjectName(QStringLiteral("m_CreateModelDialog"));
    m_createDialog->setWindowModality(Qt::ApplicationModal);
    m_createDialog->SetCloseBtnVisible(true);
    m_createDialog->SetTitle(QString::fromUtf8("创建模型"));
    // Saving stays disabled until the form reports through signalModelNameHaveContents that there
    // is text.
    m_createDialog->GetConfirmBtn()->setEnabled(false);
    m_createDialog->SetConfirmBtnText(QString::fromUtf8("保存"));
    m_createDialog->SetCancelBtnText(QString::fromUtf8("取消"));

    m_createForm = new CCreateModelWidget(m_createDialog->GetSetUpUiWidget());
    m_createForm->setFixedSize(588, 530);
    m_createForm->setBottomVisible(false);
    m_createForm->showCreateModelInfo();
    m_createDialog->setFixedSize(588, 530);

    // The pop-up stays open on confirm: it closes only when the save worked.
    QObject::disconnect(m_createDialog->GetConfirmBtn(), SIGNAL(clicked()), m_createDialog, SLOT(accept()));
    connect(m_createDialog->GetConfirmBtn(), &QPushButton::clicked, m_createForm, &CCreateModelWidget::saveContent,
            Qt::UniqueConnection);
    connect(m_createForm, &CCreateModelWidget::signalModelCreated, this, [this]() {
        Lumafold::CModalTipDialog *dialog = openDialog(Lumafold::TipModelSuccess);
        dialog->setContentTitle(QString::fromUtf8("创建成功"));
        dialog->setContentText(QString::fromUtf8("请至第2步创建数据集"));
        // The confirm button takes the user there.
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, &CModelTableView::signalCreateDataSet);
        dialog->show();
        if (m_createDialog->isVisible())
            m_createDialog->hide();
        showModelInfo();
    });
    connect(m_createForm, &CCreateModelWidget::signalModelModfied, this, [this]() {
        if (m_createDialog->isVisible())
            m_createDialog->hide();
        showModelInfo();
    });
    connect(m_createForm, &CCreateModelWidget::signalModelNameHaveContents, this, [this](bool hasText) {
        QPushButton *confirm = m_createDialog->GetConfirmBtn();
        if (confirm->isEnabled() != hasText)
            confirm->setEnabled(hasText);
    });
    m_createDialog->hide();
}

void CModelTableView::slotCreateModelViewClicked()
{
    ensureCreateDialog();
    // The pop-up is shared with editing, so the form's create state and the title are set on every
    // opening; otherwise the last edited model's title would remain.
    m_createForm->showCreateModelInfo();
    m_createDialog->SetTitle(QString::fromUtf8("创建模型"));
    m_createDialog->show();
}
