/*
 * Shows the training versions of the current model kind as a paged, filterable table. Versions are
 * read from CDataCenter into m_loadedVersions, a search copies the matching ones into
 * m_shownVersions, and paging turns a slice of that list into rows of m_itemModel. Row items carry
 * version, model and data set ids in their roles, and the stop and data set actions read those ids
 * instead of counting rows. A manual refresh reloads the lists and resets the filters, while the
 * background renewal patches both lists and the visible rows in place.
 */
#include "training/CTrainModelTableView.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/CApplicationTypeModel.h"
#include "hub/CoreCallRunner.h"
#include "hub/ModelVersionsRefresh.h"
#include "training/CTrainRecordDelegate.h"
#include "training/TrainingResources.h"
#include "ui_CTrainModelTableView.h"

#include "CCheckMenu.h"
#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CPartAlertMsg.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>

namespace {

const QList<int> kTrainRecordPageSizes = {10, 20, 30, 40};
// Both this array and kTrainRecordWidths are indexed by the Column enum, and initTableHeader reads
// them up to ColumnCount. A new or moved column needs its entry at the same position in both:
// index 8, for example, is ColumnState, with "训练状态" and a floor of 90.
const char *const kTrainRecordHeaders[] = {"模型名称", "任务ID", "应用类型", "数据集名称", "图片数量",
                                           "训练开始时间", "训练完成时间", "版本", "训练状态", "操作"};
// Floors of the columns of fixed width; the names and the task share what
// is left.
// The operations floor is the width its cell's widget needs at least.
const int kTrainRecordWidths[] = {96, 80, 80, 96, 72, 150, 170, 60, 90, 128};
// Index of "终止训练" in the operation cell.
constexpr int kStopTrainOperator = 14;
// The widest time the platform gives, the room the table leaves around a
// cell's text, and the failure icon beside a state.
const QString kLongestTime = QStringLiteral("0000-00-00 00:00:00");
constexpr int kCellPadding = 24;
constexpr int kStateIconRoom = 24 + 8;

// Picks the versions that modelsUnderWay reports for renewal. A training still being initialised
// counts too, otherwise its row would not follow when it starts to run.
bool underWay(const _ModelVerInfo_ &version)
{
    return version.trainState == TRAIN_STATE_INIT || version.trainState == TRAIN_STATE_TRAINING;
}

// What a row shows of a version.
bool sameRow(const _ModelVerInfo_ &a, const _ModelVerInfo_ &b)
{
    // showRenewedVersions skips a version when this returns true, so a field that rowItems starts
    // to show must be compared here as well, or its change never reaches the row. The ids are left
    // out because the caller has already matched them.
    return a.trainState == b.trainState && a.trainingTime == b.trainingTime && a.taskId == b.taskId
           && a.trainResult == b.trainResult && a.createTime == b.createTime && a.modelName == b.modelName
           && a.version == b.version && a.platform == b.platform && a.dataSetID == b.dataSetID;
}

}  // namespace

// setupUi has to run before initPage and initTableHeader, since both reach their widgets through
// m_ui. The table's model does not exist until initTableHeader creates it.
CTrainModelTableView::CTrainModelTableView(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CTrainModelTableView)
{
    initTrainingResources();
    m_ui->setupUi(this);
    initPage();
    initTableHeader();
}

// Defined here and not in the header because QScopedPointer needs the complete Ui class to delete
// it, and the header only forward-declares that class.
CTrainModelTableView::~CTrainModelTableView() = default;

QString CTrainModelTableView::defaultFailureTip()
{
    return QStringLiteral("训练失败的可能原因：训练服务出错、标注数据格式、图片格式不规范等。\n训练失败请联系技术支持人员处理。");
}

// Meant to run once, from the constructor: a second call would connect every signal again, and one
// click would then act twice.
void CTrainModelTableView::initPage()
{
    m_hintBar = new Lumafold::CPartAlertMsg(this);
    m_hintBar->setState(3);
    m_hintBar->setMsgText(tr("训练完成后，可在 模型管理 中查看"));
    m_hintBar->setCloseEable(true);
    // The bar is placed by hand as a direct child of the page, so its width has to be set here and
    // again in resizeEvent. Raising it keeps it above the sibling widgets that setupUi created
    // earlier.
    m_hintBar->setGeometry(0, 0, width(), 32);
    m_hintBar->raise();

    m_ui->TrainTypeComBox->clear();
    // onSearch compares the chosen text with what getcurrentTrainState returns, so both places
    // must use the same words. "不限" switches the condition off; a version that is still "初始化中" has
    // no entry of its own and is listed under "不限" only.
    for (const char *state : {"不限", "成功", "失败", "停止", "训练中"})
        m_ui->TrainTypeComBox->addItem(QString::fromUtf8(state));
    m_ui->TrainTypeComBox->setCurrentIndex(0);
    m_ui->searchlineEdit->setPlaceholder(tr("请输入模型名称"));
    m_ui->searchlineEdit->setMaxItemCount(6);

    m_ui->m_addTrainBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/add_normal.png"));
    m_ui->m_addTrainBtn->SetHoverIcon(QStringLiteral(":/picture/Resources/picture/add_hover.png"));
    m_ui->m_addTrainBtn->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/add_pressed.png"));
    m_ui->m_addTrainBtn->setIconSize(QSize(32, 32));
    m_ui->m_addTrainBtn->showHoverCursor(true);
    m_ui->searchBtn->showHoverCursor(true);
    m_ui->resetBtn->showHoverCursor(true);
    m_ui->updateBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/update.svg")));
    m_ui->updateBtn->setIconSize(QSize(16, 16));
    m_ui->m_ModelTableView->setContextMenuPolicy(Qt::CustomContextMenu);

    // The waiting animation and the links are painted, not widgets in the cells.
    m_recordDelegate = new CTrainRecordDelegate(m_ui->m_ModelTableView);
    for (int column : {ColumnTaskId, ColumnDataSet, ColumnOperation})
        m_ui->m_ModelTableView->setItemDelegateForColumn(column, m_recordDelegate);
    connect(m_recordDelegate, &CTrainRecordDelegate::linkClicked, this, &CTrainModelTableView::onLinkClicked);

    m_typeModel = new CApplicationTypeModel(this);

    m_refresh = new ModelVersionsRefresh(this);
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, &CTrainModelTableView::showRenewedVersions);
    // The lambda reads m_loadedVersions at the time it is called, so the models to renew follow
    // each reload without being registered again.
    m_refresh->renewWhileShown(this, [this]() { return modelsUnderWay(); });
    m_reload = new CoreCallRunner(this);

    connect(m_ui->resetBtn, &QPushButton::clicked, this, &CTrainModelTableView::Reset);
    connect(m_ui->searchBtn, &QPushButton::clicked, this, &CTrainModelTableView::onSearch);
    connect(m_ui->pagectrl, &Lumafold::CGoPagingCtrl::pageNumberChange, this,
            &CTrainModelTableView::slotpageNumberChange);
    connect(m_ui->pagectrl, &Lumafold::CGoPagingCtrl::currentChange, this,
            &CTrainModelTableView::slotcurrentpageChange);
    // Stopping a training goes through two of the page's own signals: the click on the operation
    // cell emits signalTableIndexButtonClicked, which opens the confirmation, and its confirm
    // button emits signalStopTrainItems, which does the stop.
    connect(this, &CTrainModelTableView::signalStopTrainItems, this, &CTrainModelTableView::slotsStopItemModelTrain);
    connect(this, &CTrainModelTableView::signalTableIndexButtonClicked, this,
            &CTrainModelTableView::slotTableOperatorIndexClicked);
    connect(m_ui->updateBtn, &QPushButton::clicked, this, &CTrainModelTableView::updateTableview);
    connect(m_ui->m_addTrainBtn, &QPushButton::clicked, this, &CTrainModelTableView::signalMouseButtonPress);
    connect(m_ui->m_ModelTableView, &QWidget::customContextMenuRequested, this, &CTrainModelTableView::slotTreeMenu);
    // The queued connection delivers the request from the event loop, after the table has finished
    // handling the click that caused it.
    connect(this, &CTrainModelTableView::signlShowParticularSet, AISignalStation::instance(),
            &AISignalStation::showParticularset, Qt::QueuedConnection);
}

// Also serves to empty the table. QStandardItemModel::clear drops the captions and columns along
// with the rows, so each call sets the column count, captions, widths and resize modes again. The
// model object itself is created once and stays attached to the view.
void CTrainModelTableView::initTableHeader()
{
    if (!m_itemModel) {
        m_itemModel = new QStandardItemModel(m_ui->m_ModelTableView);
        m_ui->m_ModelTableView->setModel(m_itemModel);
    }
    m_itemModel->clear();
    m_itemModel->setColumnCount(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column)
        m_itemModel->setHeaderData(column, Qt::Horizontal, tr(kTrainRecordHeaders[column]), Qt::EditRole);
    QHeaderView *header = m_ui->m_ModelTableView->header();
    // Polishing applies the style sheet's fonts now. Measured earlier, the texts could be sized in
    // the default font and the columns come out too narrow.
    header->ensurePolished();
    m_ui->m_ModelTableView->ensurePolished();
    const QFontMetrics cells(m_ui->m_ModelTableView->font());
    for (int column = 0; column < ColumnCount; ++column) {
        // The widths are a floor: a caption, a time or a state that needs
        // more room in the fonts the style gives gets it, so none is cut.
        // Only the end time carries "预计", only a failure its icon.
        int width = std::max(kTrainRecordWidths[column], header->sectionSizeHint(column));
        // With a time text 140 pixels wide, 140 + 24 = 164 beats the floor of 150 and the column
        // becomes 164 wide; at 120 pixels the sum is 144 and the floor stays.
        if (column == ColumnStartTime)
            width = std::max(width, cells.horizontalAdvance(kLongestTime) + kCellPadding);
        if (column == ColumnEndTime)
            width = std::max(width, cells.horizontalAdvance(QStringLiteral("预计") + kLongestTime) + kCellPadding);
        // The failure text is shorter but needs 32 more pixels for its icon, so either text can be
        // the wider one. At 56 pixels for "初始化中" and 28 for "失败" the needs are 56 + 24 = 80 and 28
        // + 32 + 24 = 84, both under the floor of 90.
        if (column == ColumnState)
            width = std::max({width, cells.horizontalAdvance(QStringLiteral("初始化中")) + kCellPadding,
                              cells.horizontalAdvance(QStringLiteral("失败")) + kStateIconRoom + kCellPadding});
        m_ui->m_ModelTableView->setColumnWidth(column, width);
        // The model's name, the task and the data set's name share what the
        // others leave of the view: at the default window the ten columns
        // fit it, the state and the operations beside the rest, not behind
        // the scroll bar; a long name or task is shortened in its cell.
        const bool shares = column == ColumnModelName || column == ColumnTaskId || column == ColumnDataSet;
        // A section in Stretch mode ignores the width set above and is sized by the header, while
        // a Fixed one keeps that width and cannot be dragged by the user.
        header->setSectionResizeMode(column, shares ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    m_ui->m_ModelTableView->showGridLine(true);
    m_ui->m_ModelTableView->setAlternatingRowColors(false);
}

void CTrainModelTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // setupUi runs before initPage creates the bar, so the pointer can still be null if a resize
    // arrives in between.
    if (m_hintBar) {
        m_hintBar->setGeometry(0, 0, width(), 32);
        m_hintBar->raise();
    }
}

QString CTrainModelTableView::getcurrentModelType(const _ModelVerInfo_ &version)
{
    const QString name = CDataCenter::getDeployTypeName(version.platform);
    if (name.isEmpty())
        TARNET_LOG(TARNET_ERROR, kModule, "Don't have this type ,whitch iApplication is [%d]", version.platform);
    return name;
}

// The text is both shown in the state cell and matched by the state filter. A value outside the
// enum gives an empty string, for which rowItems sets no state text.
QString CTrainModelTableView::getcurrentTrainState(MODELVER_TRAIN_STATE Trainstate)
{
    switch (Trainstate) {
    case TRAIN_STATE_INIT:
        return QStringLiteral("初始化中");
    case TRAIN_STATE_TRAINING:
        return QStringLiteral("训练中");
    case TRAIN_STATE_STOPPED:
        return QStringLiteral("停止");
    case TRAIN_STATE_FAILED:
        return QStringLiteral("失败");
    case TRAIN_STATE_FINISHED:
        return QStringLiteral("成功");
    }
    return QString();
}

// Walks a tree of two levels, groups and the types below them. A type found in several groups is
// listed once, because onSearch compares by name and could not tell them apart. If the
// configuration can't be read, "不限" is the only choice left.
void CTrainModelTableView::fillTypeFilter()
{
    m_ui->ApplicationCombox->clear();
    QStringList names;
    if (m_typeModel->ReadXML(QString::fromLatin1(CApplicationTypeModel::kConfigFile),
                             CDataCenter::instance()->getApplicationType())) {
        const QStandardItemModel *tree = m_typeModel->getModel();
        for (int g = 0; g < tree->rowCount(); ++g) {
            const QStandardItem *group = tree->item(g);
            for (int t = 0; group && t < group->rowCount(); ++t) {
                const QString text = group->child(t) ? group->child(t)->text() : QString();
                if (!names.contains(text))
                    names << text;
            }
        }
    }
    m_ui->ApplicationCombox->addItem(QStringLiteral("不限"));
    m_ui->ApplicationCombox->addItems(names);
    m_ui->ApplicationCombox->setCurrentIndex(0);
}

// Expects m_modelNames to be empty, as showModelItemInfo leaves it. A name already in the set is
// not collected again, so without that clearing it would vanish from the suggestions, whose old
// entries are removed below. Versions named A, A and B give the list A, B.
void CTrainModelTableView::fillSearchAdvice()
{
    QStringList names;
    for (const _ModelVerInfo_ &version : m_loadedVersions) {
        const QString name = QString::fromStdString(version.modelName);
        if (!m_modelNames.contains(name)) {
            m_modelNames.insert(name);
            names << name;
        }
    }
    m_ui->searchlineEdit->removeItems(0, m_ui->searchlineEdit->itemCount());
    m_ui->searchlineEdit->clear();
    m_ui->searchlineEdit->setItems(names);
}

bool CTrainModelTableView::showModelItemInfo()
{
    m_models.clear();
    m_loadedVersions.clear();
    m_shownVersions.clear();
    m_modelNames.clear();
    // Emptied before the early returns below, so a kind without models does not keep showing the
    // rows of the previous one.
    if (m_itemModel)
        initTableHeader();
    fillTypeFilter();

    CDataCenter *center = CDataCenter::instance();
    const MODEL_TYPE kind = center->getModelType();
    center->getModelList(kind, m_models);
    if (m_models.empty()) {
        TARNET_LOG(TARNET_INFO, kModule, "The model List we get is empty,iModelType is[%d]", static_cast<int>(kind));
        return false;
    }
    std::vector<_ModelVerInfo_> versions;
    center->getModelVerSortByCreateTime(kind, versions);
    m_loadedVersions.reserve(versions.size());
    for (_ModelVerInfo_ &version : versions) {
        // A version whose platform has no type name is dropped here and so reaches neither the
        // table nor the suggestions. Moving the others is fine because the local vector is not
        // read afterwards.
        if (!CDataCenter::getDeployTypeName(version.platform).isEmpty())
            m_loadedVersions.push_back(std::move(version));
    }
    // Still returns true: the kind has models, just no version to list, and false is kept for a
    // kind without any model.
    if (m_loadedVersions.empty()) {
        initTableHeader();
        TARNET_LOG(TARNET_INFO, kModule, "The model ver List we get is empty,iModelType is[%d]", static_cast<int>(kind));
        return true;
    }
    m_ui->ApplicationCombox->setCurrentIndex(0);
    m_ui->TrainTypeComBox->setCurrentIndex(0);
    fillSearchAdvice();
    // A separate copy, so that a search can replace the shown list while the loaded one stays
    // complete for the next search.
    m_shownVersions = m_loadedVersions;
    showFirstPage();
    return true;
}

// currentPageNumber is used as the number of rows per page, not as a page index. It is read after
// setNumber has handed over the count and the page sizes. With 25 versions and a size of 10, rows
// 0 to 9 are shown.
void CTrainModelTableView::showFirstPage()
{
    m_ui->pagectrl->setNumber(static_cast<int>(m_shownVersions.size()), kTrainRecordPageSizes);
    showPage(0, m_ui->pagectrl->currentPageNumber(), m_shownVersions);
}

// A version must meet all three conditions, and the name must match exactly, including case; an
// empty name field matches every version. The search starts from m_loadedVersions each time, so
// searches do not narrow one another.
void CTrainModelTableView::onSearch()
{
    const QString text = m_ui->searchlineEdit->text();
    const QString type = m_ui->ApplicationCombox->currentText();
    const QString state = m_ui->TrainTypeComBox->currentText();
    const QString any = QStringLiteral("不限");
    std::vector<_ModelVerInfo_> result;
    for (const _ModelVerInfo_ &version : m_loadedVersions) {
        if (!text.isEmpty() && QString::fromStdString(version.modelName) != text)
            continue;
        if (type != any && CDataCenter::getDeployTypeName(version.platform) != type)
            continue;
        if (state != any && getcurrentTrainState(version.trainState) != state)
            continue;
        result.push_back(version);
    }
    m_shownVersions = std::move(result);
    showFirstPage();
    if (m_shownVersions.empty())
        initTableHeader();
}

// Reloads from the cache, which also puts the filters back; unlike updateTableview it does not
// have the core update the model list first.
void CTrainModelTableView::Reset()
{
    showModelItemInfo();
}

// Starts again at the first page because an old page index would point at other rows under the new
// page size. The size is read from the control, so the argument is not needed.
void CTrainModelTableView::slotpageNumberChange(int)
{
    if (m_shownVersions.empty())
        return;
    m_ui->pagectrl->setCurrrentPage(0);
    showPage(0, m_ui->pagectrl->currentPageNumber(), m_shownVersions);
}

// The page index counts from 0. For page 2 of 25 versions at 10 per page, the range is 20 to
// min(30, 25) = 25, so five rows are shown. A page that starts beyond the list leaves the table as
// it is.
void CTrainModelTableView::slotcurrentpageChange(int cur, int)
{
    const int size = m_ui->pagectrl->currentPageNumber();
    const int count = static_cast<int>(m_shownVersions.size());
    if (m_shownVersions.empty() || count < cur * size)
        return;
    showPage(cur * size, std::min((cur + 1) * size, count), m_shownVersions);
}

void CTrainModelTableView::updateTableview()
{
    // Every page of the kind's models and each model's versions: read off
    // the GUI thread while the button waits.
    m_ui->updateBtn->setEnabled(false);
    const MODEL_TYPE kind = CDataCenter::instance()->getModelType();
    // The kind is read beforehand and captured by value, so the background task does not touch
    // CDataCenter for it. The second function works on widgets and must run on the GUI thread; it
    // reloads the page before the button can be used again.
    m_reload->run([kind](TalveroCore &core) { core.updateModelList(kind); },
                  [this]() {
                      showModelItemInfo();
                      m_ui->updateBtn->setEnabled(true);
                  });
}

bool CTrainModelTableView::isReloading() const
{
    return m_reload->isRunning();
}

QPixmap CTrainModelTableView::failureIcon()
{
    // Drawn once per pixel ratio: a page may hold many failed trainings.
    const qreal ratio = devicePixelRatioF();
    // The icon is drawn again when the window moves to a screen with another pixel ratio. The
    // comparison is fuzzy because ratios may be fractions such as 1.25.
    if (m_failureIcon.isNull() || !qFuzzyCompare(m_failureIcon.devicePixelRatio(), ratio)) {
        const QString icon = QStringLiteral(":/picture/Resources/picture/common_info.svg");
        const QByteArray svg = Lumafold::TransSvgimgColor(icon, Lumafold::TransStyleSheetMark(QStringLiteral("neutral"), false),
                                                          Lumafold::TransStyleSheetMark(QStringLiteral("danger"), false));
        m_failureIcon = Lumafold::GetSvgImageByDPR(svg, QSize(24, 24), ratio);
    }
    return m_failureIcon;
}

// Switching updates off and on is kept apart from filling the rows: showRows can return early, and
// updates must come back on in that case too.
void CTrainModelTableView::showPage(int start, int end, const std::vector<_ModelVerInfo_> &versions)
{
    // One layout and paint for the whole page, not one per cell widget.
    m_ui->m_ModelTableView->setUpdatesEnabled(false);
    showRows(start, end, versions);
    m_ui->m_ModelTableView->setUpdatesEnabled(true);
}

// The end is exclusive and may lie past the list: showFirstPage passes 0 and 10 even for four
// versions, and the end is then cut to 4. The table is emptied before the range is checked, so a
// start beyond the list leaves it empty.
void CTrainModelTableView::showRows(int start, int end, const std::vector<_ModelVerInfo_> &versions)
{
    initTableHeader();
    const int count = static_cast<int>(versions.size());
    if (count < start)
        return;
    end = std::min(end, count);
    for (int i = start; i < end; ++i)
        fillRow(versions[static_cast<size_t>(i)]);
}

// Reads the loaded versions, not the shown ones, so trainings hidden by a filter are renewed as
// well. A model with two trainings under way appears twice in the result.
std::vector<int> CTrainModelTableView::modelsUnderWay() const
{
    std::vector<int> models;
    for (const _ModelVerInfo_ &version : m_loadedVersions) {
        if (underWay(version))
            models.push_back(version.modelID);
    }
    return models;
}

void CTrainModelTableView::showRenewedVersions()
{
    if (!isVisible() || m_loadedVersions.empty())
        return;
    // Both hashes below hold pointers into this vector, so it must stay alive and unchanged until
    // the rows have been replaced.
    std::vector<_ModelVerInfo_> cached;
    CDataCenter::instance()->getModelVerSortByCreateTime(CDataCenter::instance()->getModelType(), cached);
    QHash<int, const _ModelVerInfo_ *> renewed;
    for (const _ModelVerInfo_ &version : cached)
        renewed.insert(version.versionID, &version);
    // Only what is listed is renewed: filters, the page and the order stay
    // as the user left them; a training started meanwhile waits for "刷新".
    QHash<int, const _ModelVerInfo_ *> changed;
    // Runs over both lists because m_shownVersions holds its own copies; renewing only one would
    // bring back old values on the next search or page change. A version that is no longer in the
    // cache keeps its last known values.
    const auto renew = [&](std::vector<_ModelVerInfo_> &versions) {
        for (_ModelVerInfo_ &version : versions) {
            const _ModelVerInfo_ *fresh = renewed.value(version.versionID);
            if (!fresh || fresh->modelID != version.modelID || sameRow(*fresh, version))
                continue;
            version = *fresh;
            changed.insert(version.versionID, fresh);
        }
    };
    renew(m_loadedVersions);
    renew(m_shownVersions);
    // Replaced item by item, the rows keep their places: a stop asked on a
    // row meanwhile still finds its version.
    for (int row = 0; row < m_itemModel->rowCount(); ++row) {
        // A row is matched by the version id on its operation cell, since row numbers count within
        // the page and not within the list.
        const QStandardItem *operation = m_itemModel->item(row, ColumnOperation);
        const _ModelVerInfo_ *fresh = operation ? changed.value(operation->data(VersionIdRole).toInt()) : nullptr;
        if (!fresh)
            continue;
        // setItem takes ownership of the new item and deletes the one it replaces. No row is
        // removed or inserted, so persistent indexes to the row stay valid.
        const QList<QStandardItem *> items = rowItems(*fresh);
        for (int column = 0; column < items.size(); ++column)
            m_itemModel->setItem(row, column, items[column]);
    }
}

void CTrainModelTableView::fillRow(const _ModelVerInfo_ &version)
{
    m_itemModel->appendRow(rowItems(version));
}

// Builds one item per column, in the order of the Column enum, because appendRow and
// showRenewedVersions place them by position. The caller owns the items until it hands them to the
// model.
QList<QStandardItem *> CTrainModelTableView::rowItems(const _ModelVerInfo_ &version)
{
    const QString none = QStringLiteral("--");
    const QString modelName = QString::fromStdString(version.modelName);
    const QString taskId = QString::fromStdString(version.taskId);
    const QString typeText = getcurrentModelType(version);
    const QString startTime = QString::fromStdString(version.createTime);
    const QString endTime = QString::fromStdString(version.trainingTime);
    QString setName = none;
    QString pictures = none;
    _DataSetVerInfo_ dataSet;
    // If the data set is not found, name and picture count both stay "--" and the cell gets no
    // link, so the id read below goes unused.
    if (CDataCenter::instance()->getDataSetByID(version.dataSetID, dataSet)) {
        setName = QString::fromStdString(dataSet.dataName);
        pictures = QString::number(dataSet.fileNum);
    }
    const int dataSetId = dataSet.dataSetID;

    QList<QStandardItem *> items;
    auto *taskItem = new QStandardItem(taskId);
    // A training without a task id yet waits in its cell.
    if (taskId.isEmpty())
        taskItem->setData(true, CTrainRecordDelegate::WaitingRole);
    items << new QStandardItem(modelName) << taskItem << new QStandardItem(typeText);
    // The set's name is a link that opens the set.
    auto *setItem = new QStandardItem(setName == none ? none : QString());
    if (setName != none) {
        setItem->setData(setName, CTrainRecordDelegate::LinkTextRole);
        setItem->setData(dataSetId, DataSetIdRole);
    }
    items << setItem;
    items << new QStandardItem(pictures) << new QStandardItem(startTime);
    auto *endItem = new QStandardItem;
    // An end time is an estimate while training runs and is marked "预计"; a finished training shows
    // it plain. Stopped and failed trainings are flagged as having no text instead.
    switch (version.trainState) {
    case TRAIN_STATE_TRAINING:
        // Without a time from the platform there is nothing to expect.
        endItem->setData(endTime.isEmpty() ? none : QStringLiteral("预计") + endTime, Lumafold::StatusTextRole);
        break;
    case TRAIN_STATE_INIT:
        endItem->setData(QStringLiteral("初始化中"), Lumafold::StatusTextRole);
        break;
    case TRAIN_STATE_STOPPED:
    case TRAIN_STATE_FAILED:
        endItem->setData(true, Lumafold::NoTextRole);
        break;
    default:
        endItem->setData(endTime.isEmpty() ? none : endTime, Lumafold::StatusTextRole);
        break;
    }
    items << endItem << new QStandardItem(QString::fromStdString(version.version));
    auto *stateItem = new QStandardItem;
    if (version.trainState == TRAIN_STATE_FAILED) {
        stateItem->setData(QStringLiteral("失败"), Lumafold::StatusTextRole);
        stateItem->setData(Lumafold::TransStyleSheetMark(QStringLiteral("danger"), false), Lumafold::StatusColorRole);
        stateItem->setData(failureIcon(), Lumafold::IconPixmapRole);
        stateItem->setData(true, Lumafold::IconShownRole);
        stateItem->setData(2, Lumafold::IconPlacementRole);
        const QString reason = QString::fromStdString(version.trainResult);
        stateItem->setData(reason.isEmpty() ? defaultFailureTip() : reason, Lumafold::IconTipRole);
    } else {
        const QString state = getcurrentTrainState(version.trainState);
        if (!state.isEmpty())
            stateItem->setData(state, Lumafold::StatusTextRole);
    }
    items << stateItem;
    auto *operationItem = new QStandardItem;
    // Set on every row, also where there is nothing to stop, because showRenewedVersions finds
    // rows by this id. Once a training has ended, its rebuilt cell no longer carries the link
    // text.
    operationItem->setData(version.versionID, VersionIdRole);
    operationItem->setData(version.modelID, ModelIdRole);
    // A running training can be stopped: "终止训练", drawn as the operation cells' buttons are.
    if (version.trainState == TRAIN_STATE_INIT || version.trainState == TRAIN_STATE_TRAINING) {
        operationItem->setData(QStringLiteral("终止训练"), CTrainRecordDelegate::LinkTextRole);
        operationItem->setData(CTrainRecordDelegate::LinkAsButton, CTrainRecordDelegate::LinkPlacementRole);
    }
    items << operationItem;
    return items;
}

// The task column shares the delegate but has no action here, so a click from any column other
// than these two is ignored.
void CTrainModelTableView::onLinkClicked(const QModelIndex &index)
{
    if (index.column() == ColumnDataSet) {
        emit signlShowParticularSet(index.data(DataSetIdRole).toInt(),
                                    index.data(CTrainRecordDelegate::LinkTextRole).toString());
    } else if (index.column() == ColumnOperation) {
        emit signalTableIndexButtonClicked(kStopTrainOperator, index);
    }
}

void CTrainModelTableView::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    if (operatorIndex != kStopTrainOperator)
        return;
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->GetConfirmBtn()->show();
    dialog->setDialogModel(3);
    dialog->setContentTitle(tr("终止训练"));
    dialog->setContentText(tr("终止后无法重新开始训练，确认终止训练吗？"));
    // The dialog does not block, so the table can be renewed or refilled before the user confirms.
    // A persistent index survives replaced items and turns invalid when the table is cleared, in
    // which case slotsStopItemModelTrain finds no ids and does nothing.
    const QPersistentModelIndex index(modelIndex);
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, index] {
        emit signalStopTrainItems(index);
    });
    dialog->show();
}

// Acts on the ids stored in the operation cell, so an index of another column or an invalid one
// ends here without effect. After a successful stop the models are read again, which also resets
// the filters; a failure leaves the table alone and shows and logs the error text.
void CTrainModelTableView::slotsStopItemModelTrain(QModelIndex modelIndex)
{
    const QVariant versionId = modelIndex.data(VersionIdRole);
    const QVariant modelId = modelIndex.data(ModelIdRole);
    if (!versionId.isValid() || !modelId.isValid())
        return;
    std::string error;
    if (CDataCenter::instance()->StopTrainModel(modelId.toInt(), versionId.toInt(), error)) {
        updateTableview();
        return;
    }
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(1);
    dialog->setContentText(tr("终止模型训练失败\n%1").arg(QString::fromStdString(error)));
    TARNET_LOG(TARNET_ERROR, kModule, "slotsStopItemModelTrain OPERATOR ERROR,lModelVerID = %d,errorMsg = %s",
               versionId.toInt(), error.c_str());
    dialog->show();
}

void CTrainModelTableView::slotTreeMenu(QPoint pos)
{
    const QModelIndex index = m_ui->m_ModelTableView->indexAt(pos);
    if (!index.isValid() || index.column() != ColumnTaskId)
        return;
    Lumafold::CCheckMenu menu;
    const QVariant text = index.data(Qt::DisplayRole);
    if (text.isValid()) {
        // Copied by value into the action, so the text remains available even if the row is
        // replaced or removed while the menu is open.
        const QString content = text.toString();
        menu.addAction(QIcon(QStringLiteral(":/picture/Resources/picture/copy.png")), tr("复制"), this,
                       [this, content] { copyTableContents(content); });
    }
    menu.exec(QCursor::pos());
}

void CTrainModelTableView::copyTableContents(QString qstrContents)
{
    // Clipboard mode fills the normal copy-and-paste clipboard, not the separate mouse selection
    // that X11 keeps.
    QApplication::clipboard()->setText(qstrContents, QClipboard::Clipboard);
}
