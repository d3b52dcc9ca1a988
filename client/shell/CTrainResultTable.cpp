/*
 * Lists training records from the data center and turns a button click on a finished one into a
 * verify or export signal. The constructor builds the view and header once; showRecords then
 * copies the cached records, rebuilds the rows if something visible changed, and puts buttons on
 * the finished ones. The view reads the rows through a proxy model. Row r of the table stands for
 * m_records[r], so rows and records are replaced together, and the click handler looks the record
 * up by row number.
 */
#include "CTrainResultTable.h"

#include "hub/CDataCenter.h"
#include "hub/ModelVersionsRefresh.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"

#include "CTableView.h"
#include "CTreeViewItem.h"
#include "CTreeViewModel.h"

#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char *const kHeaders[] = {"模型名称", "应用类型", "版本", "训练状态", "操作"};
// Must equal the number of entries in kHeaders, because initHeader indexes that array up to this
// count.
constexpr int kColumns = 5;

// What the rows show of the records.
bool sameRows(const std::vector<_ModelVerInfo_> &a, const std::vector<_ModelVerInfo_> &b)
{
    // Lists of different length or order count as different. The two IDs are not displayed, but
    // the verify and export signals carry them, so a change in either must rebuild the rows too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const _ModelVerInfo_ &x, const _ModelVerInfo_ &y) {
        return x.modelID == y.modelID && x.versionID == y.versionID && x.trainState == y.trainState
               && x.modelName == y.modelName && x.version == y.version && x.platform == y.platform;
    });
}
} // namespace

CTrainResultTable::CTrainResultTable(QWidget *parent)
    : Lumafold::CPopoverDialog(parent, 1)
{
    setObjectName(QStringLiteral("CTrainResultTable"));
    setWindowTitle(QStringLiteral("CTrainResultTable"));
    resize(595, 332);
    // One content widget for the pop-over's life: the title above the table.
    // Refreshes only replace the rows, so opening it again and again leaves
    // nothing behind.
    m_content = new QWidget(GetSetUpUiWidget());
    m_content->setObjectName(QStringLiteral("trainResultContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setObjectName(QStringLiteral("gridLayout_2"));
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto *title = new QLabel(QString::fromUtf8("训练结果"), m_content);
    title->setObjectName(QStringLiteral("trainResultTitle"));
    column->addWidget(title);
    m_tableView = new Lumafold::CTableView(m_content);
    m_tableView->setObjectName(QStringLiteral("TableView"));
    // The list holds only the trainings started from this client.
    m_tableView->setDefaultText(QString::fromUtf8("暂无从本客户端开始的训练"));
    column->addWidget(m_tableView);
    SetContentWnd(m_content);
    setMinimumSize(650, 300);
    initWindow();
    connect(this, &CTrainResultTable::signalTableIndexButtonClicked, this,
            &CTrainResultTable::slotTableOperatorIndexClicked);
    m_refresh = new ModelVersionsRefresh(this);
    // A refresh that ends while the pop-over is hidden changes no rows; slotReadTrainResult reads
    // the cache again when called.
    connect(m_refresh, &ModelVersionsRefresh::refreshed, this, [this]() {
        if (isVisible())
            showRecords();
    });
    // Reads m_records when called, so the models asked for follow the rows last shown. A model
    // with two records appears twice.
    m_refresh->renewWhileShown(this, [this]() {
        std::vector<int> models;
        for (const _ModelVerInfo_ &record : m_records)
            models.push_back(static_cast<int>(record.modelID));
        return models;
    });
}

CTrainResultTable::~CTrainResultTable()
{
    // The view lets go of the proxy first, and the proxy goes before its source model, so neither
    // is left pointing at a deleted model.
    m_tableView->setModel(nullptr);
    delete m_proxyModel;
    delete m_treeModel;
}

void CTrainResultTable::setRefreshIntervalMs(int intervalMs)
{
    m_refresh->setIntervalMs(intervalMs);
}

void CTrainResultTable::initWindow()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    initHeader();
}

void CTrainResultTable::initHeader()
{
    if (!m_treeModel)
        m_treeModel = new Lumafold::CTreeViewModel(m_tableView);
    // Adds columns on each call, even if the model exists already; a second call would leave ten
    // columns instead of five.
    m_treeModel->insertColumns(0, kColumns);
    for (int column = 0; column < kColumns; ++column)
        m_treeModel->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kHeaders[column]), Qt::EditRole);
}

QString CTrainResultTable::stateText(int state)
{
    static const char *const texts[] = {"初始化中", "训练中", "停止", "失败", "训练完成"};
    // The limit 4 is the last index of texts and must grow with it. State 1 gives "训练中"; -1 and 5
    // give "未知状态".
    if (state < 0 || state > 4)
        return QString::fromUtf8("未知状态");
    return QString::fromUtf8(texts[state]);
}

QString CTrainResultTable::appTypeText(int deployCode)
{
    const QString name = CDataCenter::getDeployTypeName(deployCode);
    return name.isEmpty() ? QString::fromUtf8("未知类型") : name;
}

void CTrainResultTable::slotReadTrainResult()
{
    showRecords();
}

void CTrainResultTable::showRecords()
{
    std::vector<_ModelVerInfo_> records;
    CDataCenter::instance()->GetTrainRecord(records);
    // Rebuilding unchanged rows would only make their buttons blink.
    if (m_rowsShown && sameRows(records, m_records))
        return;
    // Tells a first call from a repeat. Without it, an empty first result would equal the empty
    // m_records, and the view would never get its model and header.
    m_rowsShown = true;
    if (m_treeModel->rowCount() > 0)
        m_treeModel->removeRows(0, m_treeModel->rowCount());
    // From here m_records matches the rows about to be built, and the click handler relies on
    // that.
    m_records = std::move(records);

    for (int r = 0; r < static_cast<int>(m_records.size()); ++r) {
        const _ModelVerInfo_ &record = m_records[r];
        auto *item = new Lumafold::CTreeViewItem;
        item->SetText(0, QString::fromUtf8(record.modelName.c_str()));
        item->SetText(1, appTypeText(record.platform));
        item->SetText(2, QString::fromUtf8(record.version.c_str()));
        // A failed state goes in through the status and multi-text roles, which carry the red
        // colour; other states are plain text.
        if (record.trainState == TRAIN_STATE_FAILED) {
            const QString failed = QString::fromUtf8("失败");
            item->SetData(3, Lumafold::StatusTextRole, failed);
            item->SetData(3, Lumafold::MultiTextRole, QStringList{failed});
            item->SetData(3, Lumafold::MultiColorRole, QVariantList{QColor(Qt::red)});
        } else {
            item->SetText(3, stateText(record.trainState));
        }
        // The action column shows a dash here; finished rows stay empty and get their buttons in
        // the second loop.
        if (record.trainState != TRAIN_STATE_FINISHED)
            item->SetText(4, QStringLiteral("--"));
        m_treeModel->insertRow(r, item);
    }

    if (!m_proxyModel)
        m_proxyModel = new QSortFilterProxyModel(this);
    if (m_proxyModel->sourceModel() != m_treeModel)
        m_proxyModel->setSourceModel(m_treeModel);
    // Setting the same model again would leave a new selection model behind each time.
    if (m_tableView->model() != m_proxyModel)
        m_tableView->setModel(m_proxyModel);

    // A second pass is needed because setIndexWidget accepts only indexes of the model the view
    // currently uses, so the proxy must be filled and attached first.
    for (int r = 0; r < static_cast<int>(m_records.size()); ++r) {
        if (m_records[r].trainState != TRAIN_STATE_FINISHED)
            continue;
        // Created without a parent: setIndexWidget hands it to the view, which deletes it with its
        // row.
        auto *cell = new CTableOperatorIndexWidget;
        cell->setStyleSheet(QStringLiteral("border:none"));
        cell->setMinimumWidth(128);
        cell->setButtonsVisible(true, false, false, false, false, false, true);
        cell->viewButton()->setText(QString::fromUtf8("校验"));
        // The shared cell's delete button serves as export/publish here; clicking it removes no
        // record.
        cell->deleteButton()->setText(QString::fromUtf8("导出/发布"));
        // A proxy row equals a record number only while the proxy neither sorts nor filters.
        // Enabling either would require mapping back to the source row before m_records is used.
        const QModelIndex index = m_proxyModel->index(r, 4);
        m_tableView->setIndexWidget(index, cell);
        // The column is sized for its header; the two actions need more.
        const int needed = qMax(cell->minimumWidth(), cell->sizeHint().width());
        // The column is widened but never narrowed here: with 100 pixels now and 150 needed it
        // becomes 150, and a later need of 128 leaves it at 150.
        if (m_tableView->columnWidth(4) < needed)
            m_tableView->setColumnWidth(4, needed);
        // The index is made at click time from the captured row number. The number stays right
        // because a rebuild replaces the buttons along with the records.
        connect(cell->viewButton(), &QPushButton::clicked, this,
                [this, r]() { emit signalTableIndexButtonClicked(kVerifyCode, m_proxyModel->index(r, 4)); });
        connect(cell->deleteButton(), &QPushButton::clicked, this,
                [this, r]() { emit signalTableIndexButtonClicked(kExportCode, m_proxyModel->index(r, 4)); });
    }

    // Look and behaviour of the view are set once, after the first fill; later fills keep them.
    if (!m_tableSetUp) {
        m_tableSetUp = true;
        m_tableView->setEmitClickedOnArrowPressed(true);
        m_tableView->setAlternatingRowColors(false);
        m_tableView->showGridLine(true);
        m_tableView->setGridLineColor(QColor(230, 231, 232, 255));
        m_tableView->setRootIsDecorated(true);
        m_tableView->setExpandsOnDoubleClick(true);
        m_tableView->setStyleSheet(QStringLiteral(" border:1px solid #E0DDDC;\t\tborder-bottom:1px solid #E0DDDC;"));
    }
}

void CTrainResultTable::slotTableOperatorIndexClicked(int operatorIndex, QModelIndex modelIndex)
{
    const int row = modelIndex.row();
    // Also catches an invalid index, whose row is -1.
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return;
    const _ModelVerInfo_ &record = m_records[row];
    const QString name = QString::fromUtf8(record.modelName.c_str());
    const QString app = appTypeText(record.platform);
    const QString version = QString::fromUtf8(record.version.c_str());
    // Names and IDs are copied before the signals go out, because a receiver that triggers
    // showRecords would replace m_records and leave the reference dangling.
    const long modelId = record.modelID;
    const long versionId = record.versionID;
    // An unknown code returns before hide(), so the pop-over stays open.
    if (operatorIndex != kVerifyCode && operatorIndex != kExportCode)
        return;
    // The chosen action leads to another page: the pop-over does not stay
    // over it.
    hide();
    if (operatorIndex == kVerifyCode)
        emit signalTrainResultVerify(modelId, versionId, name, app, version);
    else
        emit signalTrainResultExport(modelId, versionId, name, app, version);
}
