/*
 * Shows the data sets of one kind as a paged table with name search, rename, delete and a live
 * upload bar per row. A load asks the reader for the list; the answer comes back through a signal,
 * is kept as the full list and copied to the shown list, and paging cuts that copy into table
 * rows. Search replaces the shown list with a filtered copy of the full one, while emptying the
 * search box loads the list again. Upload reports from the core bypass both lists and go to a
 * progress column that knows the rows now in the table, so each redraw has to clear and refill it
 * together with the model. The kind must be set before a load, because a negative type is refused.
 */
#include "eds/CEDSDataSetTableView.h"

#include "eds/EdsResources.h"

#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/DataSetListReader.h"
#include "data-set-management/UploadPicProgressView.h"
#include "data-set-management/UploadProgressColumn.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "TalveroCore.h"
#include "UploadDefine.h"

#include "CDialogWithBottom.h"
#include "CGoPagingCtrl.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegExp>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <utility>

namespace {

// The page sizes offered by the paging control. Each call that sets the number of entries passes
// them again, so the choice stays the same for an empty and a filled list.
const QList<int> &listPageSizes()
{
    static const QList<int> sizes{10, 20, 30, 40};
    return sizes;
}

} // namespace

// The order matters: buildForm creates the widgets that initTable connects and styles, and the
// progress column and the reader must exist before the first showSetInfo, which uses both. Nothing
// is loaded here; the table stays empty until showSetInfo runs.
CEDSDataSetTableView::CEDSDataSetTableView(QWidget *parent)
    : QWidget(parent)
{
    m_uploads = new UploadProgressColumn(PictureCountRole, UploadProgressColumn::Drawing::EachReport, this);
    // A set created here uploads before the list read after its creation
    // shows it.
    m_uploads->keepLatestCounts();
    initEdsResources();
    buildForm();
    initTable();
    m_reader = new DataSetListReader(this);
    connect(m_reader, &DataSetListReader::rowsRead, this, &CEDSDataSetTableView::takeRows);
    // Registers the type by name so that it can travel as an argument of a queued signal, which Qt
    // needs when sender and receiver live in different threads.
    qRegisterMetaType<UploadPicProcess>("UploadPicProcess");
}

// Both objects are deleted ahead of the child cleanup in the QWidget base. Deleting a QObject
// takes it out of its parent's child list, so the model, a child of this widget, is not deleted a
// second time. Deleting a null dialog does nothing, which covers a view where no delete was ever
// asked for.
CEDSDataSetTableView::~CEDSDataSetTableView()
{
    delete m_deleteDialog.data();
    delete m_model;
}

// Builds the layout from top to bottom: create button and search box, table, paging control. The
// table has the stretch factor 1 and takes the spare height. The object names of the button and
// the table are also the selectors of the style sheets set in initTable, so they must change
// together.
void CEDSDataSetTableView::buildForm()
{
    setObjectName(QStringLiteral("CEDSDataSetTableView"));
    resize(1085, 622);
    setWindowTitle(QStringLiteral("CEDSDataSetTableView"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);
    column->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setSpacing(0);
    top->addItem(new QSpacerItem(1, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_addsetBtn = new Lumafold::CIconTextPushButton(this);
    m_addsetBtn->setObjectName(QStringLiteral("m_addsetBtn"));
    m_addsetBtn->setText(tr("创建数据集"));
    m_addsetBtn->setMinimumSize(130, 32);
    m_addsetBtn->setMaximumSize(65535, 32);
    top->addWidget(m_addsetBtn);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_searchLine = new Lumafold::CSearchLine(this);
    m_searchLine->setObjectName(QStringLiteral("searchlineEdit"));
    m_searchLine->setFixedSize(240, 32);
    top->addWidget(m_searchLine);
    column->addLayout(top);
    column->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_tableView = new Lumafold::CTableView(this);
    m_tableView->setObjectName(QStringLiteral("m_DateSetTableView"));
    column->addWidget(m_tableView, 1);
    column->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pagingCtrl = new Lumafold::CGoPagingCtrl(this);
    m_pagingCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagingCtrl->setFixedHeight(56);
    m_pagingCtrl->setFrameShape(QFrame::StyledPanel);
    m_pagingCtrl->setFrameShadow(QFrame::Raised);
    column->addWidget(m_pagingCtrl);
}

// Wires the widgets to the slots. The search box has several ways in: a search text signal, the
// search button and Return filter the loaded list, while the clear button and an emptied text load
// it again.
void CEDSDataSetTableView::initTable()
{
    initTableHeader();
    m_pagingCtrl->showSubControl(7);
    m_searchLine->setPlaceholder(tr("请输入数据集名称"));
    m_searchLine->setDropMode(5);
    m_searchLine->setMaxItemCount(5);

    connect(m_addsetBtn, &QPushButton::clicked, this, &CEDSDataSetTableView::slotCreateModelViewClicked);
    // The buttons in the rows do not call the slot directly: each row's widget is connected in
    // fillRow to this one signal, so a single connection here serves rows that are created and
    // removed with every redraw.
    connect(this, &CEDSDataSetTableView::signalTableIndexButtonClicked, this,
            &CEDSDataSetTableView::slotTableOperatorIndexClicked);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::pageNumberChange, this,
            &CEDSDataSetTableView::slotpageNumberChange);
    connect(m_pagingCtrl, &Lumafold::CGoPagingCtrl::currentChange, this,
            &CEDSDataSetTableView::slotcurrentpageChange);
    connect(m_searchLine, &Lumafold::CSearchLine::signalSearchText, this, &CEDSDataSetTableView::onSearch);
    connect(m_searchLine, &Lumafold::CSearchLine::SignalSearchButtonClicked, this, &CEDSDataSetTableView::slotSearch);
    connect(m_searchLine, &QLineEdit::returnPressed, this, &CEDSDataSetTableView::slotSearch);
    connect(m_searchLine, &Lumafold::CSearchLine::signalClearClicked, this, &CEDSDataSetTableView::slotUpdateTable);
    connect(m_searchLine, &QLineEdit::textChanged, this, &CEDSDataSetTableView::updateTable);
    connect(m_tableView, &Lumafold::CTableView::signalClickedPixmapRect, this,
            &CEDSDataSetTableView::slotTableRenameClicked);
    // Without a core the table still works, but no upload reports arrive. Passing this as the
    // context ends the connection with the view and runs the lambda in the view's thread, where
    // widgets may be touched.
    if (TalveroCore *core = CDataCenter::instance()->getCore()) {
        connect(core, &TalveroCore::uploadPicProcess, this,
                [this](long id, int success, int failed, int sum, bool uploadSuccess, bool finish) {
                    onUploadPicProcess(id, success, failed, sum, uploadSuccess, finish);
                });
    }

    // Qt style sheets write the "::" of a C++ namespace as "--" in a type selector, hence
    // Lumafold--CTableView.
    m_tableView->setStyleSheet(QStringLiteral("Lumafold--CTableView#m_DateSetTableView::item{height: 60px;};"));
    m_addsetBtn->setStyleSheet(QStringLiteral(
        "Lumafold--CIconTextPushButton#m_addsetBtn{font-family:Microsoft YaHei UI;font-weight: 700;font-size: 16px; "
        "color: #3569F4;} Lumafold--CIconTextPushButton#m_addsetBtn:hover,"
        "Lumafold--CIconTextPushButton#m_addsetBtn:pressed{background-color:transparent;}"));
    m_addsetBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/add_normal.png"));
    m_addsetBtn->SetHoverIcon(QStringLiteral(":/picture/Resources/picture/add_hover.png"));
    m_addsetBtn->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/add_pressed.png"));
    m_addsetBtn->setIconSize(QSize(32, 32));
    m_addsetBtn->showHoverCursor(true);
}

// Can be called repeatedly, and showRows does so on every redraw: the model is created once, and
// only missing columns are added. With no columns yet 4 are inserted; on later calls the count
// already fits and none are.
void CEDSDataSetTableView::initTableHeader()
{
    if (!m_model)
        m_model = new QStandardItemModel(this);
    m_tableView->setModel(m_model);
    if (m_model->columnCount() < ColumnCount)
        m_model->insertColumns(0, ColumnCount - m_model->columnCount());
    static const char *const titles[ColumnCount] = {"数据集名称", "图片数", "图片上传进度", "操作"};
    for (int c = 0; c < ColumnCount; ++c)
        m_model->setHeaderData(c, Qt::Horizontal, tr(titles[c]), Qt::EditRole);
    QHeaderView *header = m_tableView->header();
    for (int c = 0; c < ColumnCount; ++c) {
        m_tableView->setColumnWidth(c, 200);
        // In Stretch mode the header shares the available width among the columns, so the 200 set
        // above does not fix the final width.
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    }
    m_tableView->showGridLine(true);
    m_tableView->setAlternatingRowColors(false);
}

// Only stores the kind. The table keeps its rows until showSetInfo is called, which reads both
// values then.
void CEDSDataSetTableView::setDataSetType(int type, int birdType)
{
    m_dataSetType = type;
    m_dataSetBirdType = birdType;
}

void CEDSDataSetTableView::slotUpdateDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType)
{
    setDataSetType(dataSetType, dataSetBirdType);
}

// Starts a load and returns before the rows are there; takeRows receives them. True means that a
// read was requested, not that the kind has any data sets. False means that the type or the bird
// type is negative and nothing was requested.
bool CEDSDataSetTableView::showSetInfo()
{
    m_uploads->clearRows();
    m_allDataSets.clear();
    if (m_dataSetType < 0 || m_dataSetBirdType < 0) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] do not have this dataset type", "CEDSDataSetTableView::showSetInfo",
                  __LINE__);
        // No list is wanted for a negative kind, so reads asked for earlier are dropped as well.
        // The rows in the table are not removed on this path; the delete path does that itself
        // when it gets false.
        m_reader->dropReads();
        return false;
    }
    // The rows of the last list go; the table says it loads until the new
    // ones come, and says nothing once they are in (an empty kind has a page
    // of its own).
    m_loading = true;
    // Cleared before the paging control is set to 0, so that a page change arriving while the list
    // loads finds no entries and is ignored by the paging slots.
    m_shownDataSets.clear();
    m_pagingCtrl->setNumber(0, listPageSizes());
    showRows(0, 0, m_shownDataSets);
    m_tableView->setDefaultText(tr("加载中"));
    m_reader->read(static_cast<DATASET_TYPE>(m_dataSetType), static_cast<DATASET_BIRD_TYPE>(m_dataSetBirdType),
                   DATASET_NATURE_TRAIN);
    return true;
}

// Takes over the reader's answer by moving it, so the caller's vector must not be relied on for
// its contents afterwards. Each answer ends in one of two signals: signalListEmptied for an empty
// list, or rowsArrived once the first page is in the table.
void CEDSDataSetTableView::takeRows(std::vector<_DataSetVerInfo_> &rows)
{
    m_loading = false;
    m_tableView->setDefaultText(QString());
    m_allDataSets = std::move(rows);
    if (m_allDataSets.empty()) {
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] The model List we get is empty,iModelType is[%d]",
                  "CEDSDataSetTableView::showSetInfo", __LINE__, m_dataSetType);
        emit signalListEmptied();
        return;
    }
    m_shownDataSets.clear();
    m_dataSetNames.clear();
    // Emptying the box is no search: it must not reload the list again.
    m_searchLine->blockSignals(true);
    m_searchLine->clear();
    m_searchLine->blockSignals(false);
    fillSearchItems();
    // A copy, not a move: the full list must stay complete so that each new search filters all
    // loaded sets and not the result of the last search.
    m_shownDataSets = m_allDataSets;
    resetPaging();
    emit rowsArrived();
}

// Appends to the names, so the caller has to clear them first or the suggestions would hold the
// names of the previous list too.
void CEDSDataSetTableView::fillSearchItems()
{
    for (const _DataSetVerInfo_ &set : m_allDataSets)
        m_dataSetNames.append(QString::fromStdString(set.dataName));
    m_searchLine->setItems(m_dataSetNames);
}

// Returns to the first page of the shown list, after a load as well as after a search. Despite its
// name, currentPageNumber is used throughout as the number of rows per page, so it is the end of
// the first page here.
void CEDSDataSetTableView::resetPaging()
{
    m_pagingCtrl->setNumber(static_cast<int>(m_shownDataSets.size()), listPageSizes());
    showRows(0, m_pagingCtrl->currentPageNumber(), m_shownDataSets);
}

// Redraws the table with the entries from start up to, but not including, end. The end may lie
// beyond the list: with 3 sets and a page size of 10 it is cut to 3. A range of 0 to 0 just
// empties the table and keeps its header.
void CEDSDataSetTableView::showRows(int start, int end, const std::vector<_DataSetVerInfo_> &list)
{
    m_model->removeRows(0, m_model->rowCount());
    // The progress column was given the count items and bars of the old rows. It must forget them
    // along with the rows, before fillRow registers new ones.
    m_uploads->clearRows();
    initTableHeader();
    const int size = static_cast<int>(list.size());
    if (size < start)
        return;
    end = std::min(end, size);
    for (int i = start; i < end; ++i)
        fillRow(list[static_cast<size_t>(i)]);
}

// Appends one row: four items for the model, then the operation buttons and the upload bar as
// index widgets. The items must be in the model first, because the index widgets need the indexes
// of an existing row.
void CEDSDataSetTableView::fillRow(const _DataSetVerInfo_ &set)
{
    const int id = set.dataSetID;
    const QString name = QString::fromStdString(set.dataName);
    auto *nameItem = new QStandardItem;
    nameItem->setData(name, Lumafold::StatusTextRole);
    nameItem->setData(name, Qt::ToolTipRole);
    // The icon is rendered for the pixel ratio of the view's screen; without a screen the ratio
    // falls back to 1.
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    nameItem->setData(Lumafold::GetSvgImageByDPR(QStringLiteral(":/picture/Resources/picture/common_edit.svg"),
                                                 QSize(24, 24), ratio),
                      Lumafold::IconPixmapRole);
    nameItem->setData(2, Lumafold::IconPlacementRole);
    nameItem->setData(id, DataSetIdRole);
    auto *countItem = new QStandardItem;
    countItem->setData(QString::number(set.fileNum), Qt::DisplayRole);
    countItem->setData(set.fileNum, PictureCountRole);
    auto *progressItem = new QStandardItem;
    auto *operationItem = new QStandardItem;
    operationItem->setData(id, DataSetIdRole);
    operationItem->setData(name, DataSetNameRole);
    m_model->appendRow({nameItem, countItem, progressItem, operationItem});
    const int row = m_model->rowCount() - 1;

    auto *operations = new CTableOperatorIndexWidget(nullptr);
    operations->setButtonsVisible(true, false, false, false, false, false, true);
    operations->setMinimumWidth(128);
    // A persistent index follows its row when others are inserted or removed, and becomes invalid
    // when its own row goes. A click then delivers invalid data, which
    // slotTableOperatorIndexClicked checks for.
    const QPersistentModelIndex opIndex(m_model->index(row, ColOperations));
    connect(operations, &CTableOperatorIndexWidget::TableIndexButtonClicked, this,
            [this, opIndex](int index) { emit signalTableIndexButtonClicked(index, opIndex); });
    m_tableView->setIndexWidget(m_model->index(row, ColOperations), operations);

    auto *progress = new UploadPicProgressView(nullptr);
    progress->setFixedSize(200, 60);
    // The stored state decides how the bar starts. A set that is still uploading matches none of
    // the branches: its stored counts are those of the last upload, so the bar is left to the
    // progress column and its live reports.
    if (set.uploadState == UPLOAD_STATE_NONE)
        progress->setNoProgress();
    else if (set.uploadState == UPLOAD_STATE_UNPACK_FAILED)
        progress->setUnpackFailed(set.lastUploadCounts[1]);
    else if (set.uploadState != UPLOAD_STATE_UPLOADING)
        progress->setProgress(set.lastUploadCounts[0], set.lastUploadCounts[1], set.lastUploadCounts[2]);
    // Captures the data set's id rather than its row, so the link stays right wherever the row
    // moves.
    connect(progress, &UploadPicProgressView::viewButtonClicked, this,
            [this, id]() { emit signalSkipToUploadFailedPicture(id); });
    m_tableView->setIndexWidget(m_model->index(row, ColProgress), progress);

    // From here on reports for this id can reach the bar and the picture count. The model owns the
    // count item, so this registration must not outlive the row; showRows clears both.
    m_uploads->addRow(id, progress, countItem);
}

// The page size changed, so the old page index would point at other entries; the view goes back to
// the first page.
void CEDSDataSetTableView::slotpageNumberChange(int number)
{
    Q_UNUSED(number);
    if (m_shownDataSets.empty())
        return;
    m_pagingCtrl->setCurrrentPage(0);
    showRows(0, m_pagingCtrl->currentPageNumber(), m_shownDataSets);
}

// Pages count from 0. With 25 sets and 10 rows per page, page 2 shows the entries from 20 up to
// min(30, 25) = 25, that is 5 rows.
void CEDSDataSetTableView::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(pre);
    if (m_shownDataSets.empty())
        return;
    const int size = m_pagingCtrl->currentPageNumber();
    const int count = static_cast<int>(m_shownDataSets.size());
    if (cur * size > count)
        return;
    showRows(cur * size, std::min((cur + 1) * size, count), m_shownDataSets);
}

// Treats the text as a case-sensitive regular expression that may match anywhere in the name:
// "c.t" finds "my cat" but not "Cat". Matches are appended, so the caller clears the target first.
// The result is false only for an empty source, not when nothing matched.
bool CEDSDataSetTableView::filterByName(const std::vector<_DataSetVerInfo_> &source,
                                        std::vector<_DataSetVerInfo_> &target, const QString &text)
{
    if (source.empty())
        return false;
    const QRegExp pattern(text, Qt::CaseSensitive, QRegExp::RegExp);
    for (const _DataSetVerInfo_ &set : source) {
        // An invalid pattern matches nothing.
        if (pattern.isValid() && pattern.indexIn(QString::fromStdString(set.dataName)) >= 0)
            target.push_back(set);
    }
    return true;
}

// Filters the loaded list without asking the platform again. When no name matches, the shown list
// is empty and so is the table. An empty text is ignored here, because emptying the box goes
// through slotUpdateTable.
void CEDSDataSetTableView::onSearch(const QString &searchstring)
{
    if (m_allDataSets.empty() || searchstring.isEmpty())
        return;
    m_shownDataSets.clear();
    filterByName(m_allDataSets, m_shownDataSets, searchstring);
    resetPaging();
}

void CEDSDataSetTableView::slotSearch()
{
    const QString text = m_searchLine->text();
    if (!text.isEmpty())
        onSearch(text);
}

// Runs on each change of the text but acts only once it is empty, so typing alone does not reload
// the list. takeRows blocks the box's signals while clearing it, or every load would start the
// next one here.
void CEDSDataSetTableView::updateTable(const QString &searchstring)
{
    if (searchstring.isEmpty())
        slotUpdateTable();
}

void CEDSDataSetTableView::slotUpdateTable()
{
    showSetInfo();
}

// Passes a report from the core to the progress column, which finds the row by the id. The shown
// and the full list keep the counts they were loaded with.
bool CEDSDataSetTableView::onUploadPicProcess(long lDataSetID, int iSuccess, int iFailed, int iSum,
                                              bool bUploadSuccess, bool bFinish)
{
    return m_uploads->report(lDataSetID, iSuccess, iFailed, iSum, bUploadSuccess, bFinish);
}

// Only rows of the page now in the table are registered under their ids, since each redraw clears
// the column and adds the rows it draws.
UploadPicProgressView *CEDSDataSetTableView::progressView(int dataSetId) const
{
    return m_uploads->cell(dataSetId);
}

void CEDSDataSetTableView::slotCreateModelViewClicked()
{
    emit signCreateDataSetViewClicked();
}

// Only prepares the dialog, which is created on first use and then reused; the caller runs it and
// reads the answer.
void CEDSDataSetTableView::confirmDeleteDataSet()
{
    if (!m_deleteDialog)
        m_deleteDialog = new Lumafold::CModalTipDialog(this);
    m_deleteDialog->setObjectName(QStringLiteral("deleteDataSetDialog"));
    m_deleteDialog->setWindowModality(Qt::ApplicationModal);
    m_deleteDialog->setDialogModel(3);
    m_deleteDialog->SetConfirmBtnVisible(true);
    m_deleteDialog->SetCancelBtnVisible(true);
    m_deleteDialog->SetConfirmBtnText(tr("确认"));
    m_deleteDialog->SetCancelBtnText(tr("取消"));
    m_deleteDialog->setContentText(tr("确定删除该数据集吗？\n删除后标签与图片都会被删除"));
}

// Handles the view and delete buttons of a row; other operator indexes are ignored.
void CEDSDataSetTableView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    CDataCenter *center = CDataCenter::instance();
    if (operatorIndex == TABLE_OPERATOR_VIEW) {
        if (!modelIndex.data(DataSetIdRole).isValid() || !modelIndex.data(DataSetNameRole).isValid())
            return;
        const int id = modelIndex.data(DataSetIdRole).toInt();
        _DataSetVerInfo_ record;
        // The name sent on comes from the data center's record, not from the row: a rename updates
        // the text of the name column and leaves the name stored in this column as it was. If no
        // record is found, nothing is emitted.
        if (center->getDataSetByID(id, record))
            emit signalsingleSetViewed(id, QString(), QString::fromStdString(record.dataName));
        return;
    }
    if (operatorIndex != TABLE_OPERATOR_DELETE)
        return;
    // The row may show another data set once the dialog returns.
    const QVariant idData = modelIndex.data(DataSetIdRole);
    confirmDeleteDataSet();
    if (m_deleteDialog->exec() != QDialog::Accepted)
        return;
    // Checked after the dialog, since exec runs an event loop in which the kind can change. An
    // invalid id means that the row was already gone when the click arrived.
    if (m_dataSetType < 0 || !idData.isValid())
        return;
    const int id = idData.toInt();
    std::string error;
    if (center->DeleteDataSet(id, error)) {
        // A successful delete loads the whole list again. False comes back only for a negative
        // kind; a list that turns out empty after the delete is reported later by takeRows.
        if (!showSetInfo()) {
            // The kind's last data set is gone: no row of it may stay.
            m_shownDataSets.clear();
            m_pagingCtrl->setNumber(0, listPageSizes());
            showRows(0, 0, m_shownDataSets);
            emit signalListEmptied();
        }
        return;
    }
    auto *failure = new Lumafold::CModalTipDialog(this);
    failure->setObjectName(QStringLiteral("deleteFailedDialog"));
    // This dialog is shown without waiting for an answer, so no code here can delete it
    // afterwards; it deletes itself when closed.
    failure->setAttribute(Qt::WA_DeleteOnClose);
    failure->setWindowModality(Qt::WindowModal);
    failure->setModal(false);
    failure->setDialogModel(1);
    failure->setContentText(tr("删除失败\n%1").arg(QString::fromUtf8(error.c_str())));
    failure->show();
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DELE OPERATOR ERROR,ModelID = %d,errorMsg = %s",
              "CEDSDataSetTableView::slotTableOperatorIndexClicked", __LINE__, id, error.c_str());
}

// Renames on the platform first and touches the table only after that succeeded, so a refused name
// never shows up in the row. On failure the error holds the platform's reason; on success it is
// left unchanged.
bool CEDSDataSetTableView::saveDataSetName(const QString &name, int id, const QModelIndex &index, QString &error)
{
    std::string text;
    if (!CDataCenter::instance()->ModifyDataSet(id, name.toStdString(), text)) {
        error = QString::fromUtf8(text.c_str());
        return false;
    }
    // The list may have been redrawn while the dialog was open. The index is then invalid and the
    // row update is skipped, though the rename itself has been done.
    if (index.isValid())
        m_model->setData(index, name, Lumafold::StatusTextRole);
    if (!m_message) {
        m_message = new Lumafold::CNomalMessage(this);
        m_message->setObjectName(QStringLiteral("renameMessage"));
        m_message->setFixedSize(600, 68);
    }
    m_message->move(mapToGlobal(QPoint(0, 0)));
    m_message->setMsgText(tr("修改成功"));
    m_message->show();
    return true;
}

// Opens the rename dialog for a click on the edit icon of the name column. The other columns lack
// the text or the id role, so a click there ends at the first check.
void CEDSDataSetTableView::slotTableRenameClicked(QModelIndex index, Lumafold::CItemDataRole role, QRect rect)
{
    Q_UNUSED(role);
    Q_UNUSED(rect);
    if (!index.data(Lumafold::StatusTextRole).isValid() || !index.data(DataSetIdRole).isValid())
        return;
    const int id = index.data(DataSetIdRole).toInt();
    // Follows the row while the dialog runs its event loop; a plain QModelIndex must not be kept
    // across changes of the model.
    const QPersistentModelIndex kept(index);
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(tr("编辑数据集名称"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(tr("保存"));
    dialog->SetCancelBtnText(tr("取消"));
    dialog->setFixedSize(480, 280);
    auto *entry = new AddWidget(dialog->GetSetUpUiWidget());
    entry->setFixedSize(480, 187);
    entry->setNameLimit20();
    entry->setTagName(index.data(Lumafold::StatusTextRole).toString());
    entry->setTitle(tr("数据集名称"));
    dialog->SetContentWnd(entry);
    // The dialog closes on "保存"; a refused name brings it back with the
    // platform's reason under the entry.
    bool again = false;
    // Capturing the flag by reference works because the click is handled inside exec below, while
    // this function and its local variable still exist.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, entry, id, kept, &again]() {
        QString error;
        if (!saveDataSetName(entry->getTagName(), id, kept, error)) {
            entry->showError(error);
            again = true;
        }
    });
    // A refused save sets the flag, so the same dialog opens again with the typed name and the
    // error still in the entry. Cancelling leaves the flag false and ends the loop, as does an
    // accepted name.
    do {
        again = false;
        dialog->exec();
    } while (again);
    // Deleted once control returns to the event loop, not inside it, so pending events of the
    // dialog and its buttons can still finish.
    dialog->deleteLater();
}

// Null until a delete has been asked for the first time, because the dialog is created on demand.
Lumafold::CModalTipDialog *CEDSDataSetTableView::deleteDialog() const
{
    return m_deleteDialog.data();
}
