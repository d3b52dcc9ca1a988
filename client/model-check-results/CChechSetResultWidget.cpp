/*
 * Shows the report of a model checked against a chosen check set and exports it as CSV.
 * setCheckPrama stores version and set, reduces the table to its headers for the types it handles
 * and emits signalStartModelCheck; showCheckResult later parses the result by the stored model
 * type and refills the table. Single-label classification and detection share a flat table fed
 * from m_report, while multi-label classification uses m_multiLabelReport and nests second-level
 * tables under its rows. SlotExport reads the same two reports.
 */
#include "CChechSetResultWidget.h"
#include "ui_CChechSetResultWidget.h"

#include "model-check-results/CSelectCheckSetLayout.h"
#include "model-check-results/CheckResultsResources.h"
#include "model-check-results/CheckSetDialog.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"

#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CItemDataRole.h"
#include "CLinkButton.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QSaveFile>
#include <QStandardItemModel>

namespace {

// Rows of both levels are as high as a nested table gives each of its
// labels, so that a nested table shows its rows without a gap below them.
constexpr int kReportRowHeight = 36;

// The text doubles as the tooltip, so one cut off by its column can still be read in full. The
// width of 0 in the hint leaves widths to the fixed columns; only the height counts.
QStandardItem *reportCell(const QString &text)
{
    auto *item = new QStandardItem;
    item->setData(text, Qt::DisplayRole);
    item->setData(text, Qt::ToolTipRole);
    item->setData(QSize(0, kReportRowHeight), Qt::SizeHintRole);
    return item;
}

} // namespace

CChechSetResultWidget::CChechSetResultWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CChechSetResultWidget)
{
    initCheckResultsResources();
    m_ui->setupUi(this);
    initPage();
}

CChechSetResultWidget::~CChechSetResultWidget() = default;

void CChechSetResultWidget::initPage()
{
    m_ui->ExportBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/exportAuth.svg")));
    m_ui->ExportBtn->setIconSize(QSize(24, 24));
    // The title bar leaves the button its fixed 24 pixels; the style's
    // taller button minimum would push it over the bar's lower edge.
    m_ui->ExportBtn->setStyleSheet(QStringLiteral("Lumafold--CIconTextPushButton{min-height:0px;}"));
    m_ui->pushButton_5->setMode(1);
    m_ui->pushButton_5->setStyleSheet(
        QStringLiteral("Lumafold--CLinkButton{font-family: \"Microsoft YaHei UI\";font-size: 14px;line-height: 20px;"
                       "text-align: left;color: #3569F4;}"));
    m_ui->pushButton_5->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The model object is kept and only emptied and refilled, by resetTable as well, so the view
    // can stay attached to it.
    if (m_model)
        m_model->clear();
    else
        m_model = new QStandardItemModel(this);
    m_ui->CheckTagResultView->setModel(m_model);
    m_ui->CheckTagResultView->setAlternatingRowColors(false);
    m_ui->CheckTagResultView->showGridLine(true);
    m_ui->CheckTagResultView->setRootIsDecorated(true);

    connect(m_ui->pushButton_5, &QPushButton::clicked, this, &CChechSetResultWidget::SlotCutCheckSet);
    connect(m_ui->ExportBtn, &QPushButton::clicked, this, &CChechSetResultWidget::SlotExport);
}

void CChechSetResultWidget::setCheckPrama(const _ModelVerInfo_ &version, int checkSetId)
{
    m_modelVersion = version;
    // A failed lookup ends here: the labels and the table stay as they were and no check starts.
    if (!CDataCenter::instance()->getDataSetByID(checkSetId, m_checkSet)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID failed: %d", checkSetId);
        return;
    }
    m_ui->label_11->setText(QString::fromStdString(m_checkSet.dataName));
    m_ui->label_9->setText(QString::fromStdString(version.modelName));
    m_ui->label_7->setText(QString::fromStdString(version.version));
    m_ui->label_5->clear();
    m_ui->label_3->clear();

    const int kind = m_modelVersion.modelType;
    // An empty report leaves just the headers until a result arrives. For other model types the
    // table is left alone, yet the check is still started below.
    if (kind == MODEL_SINGLE_CLASSIFY || kind == MODEL_DETECTION || kind == MODEL_MULTI_CLASSIFY) {
        m_ui->widget_3->hide();
        m_ui->widget_4->show();
        m_ui->CheckTagResultView->show();
        if (kind == MODEL_MULTI_CLASSIFY)
            initTableHeader(CheckSetMultiLabelReport());
        else
            fillLabelTable(CheckSetReport());
    }
    // Recorded before the signal, since a directly connected receiver runs inside the emit and may
    // already ask for the set.
    CDataCenter::instance()->setCheckSetID(checkSetId, m_modelVersion);
    emit signalStartModelCheck();
}

// The parser and the table are chosen by m_modelVersion, not by the result, so a result has to
// belong to the version last given to setCheckPrama. The parsed report stays in its member for
// SlotExport; other model types are ignored.
void CChechSetResultWidget::showCheckResult(const _CheckModelResult_ &result)
{
    switch (m_modelVersion.modelType) {
    case MODEL_SINGLE_CLASSIFY:
    case MODEL_DETECTION:
        if (m_modelVersion.modelType == MODEL_SINGLE_CLASSIFY)
            CheckSetReportText::parseClassifyReport(result.result, m_report);
        else
            CheckSetReportText::parseDetectReport(result.result, m_report);
        m_ui->label_5->setText(m_report.evaluationText);
        m_ui->label_5->adjustSize();
        fillLabelTable(m_report);
        break;
    case MODEL_MULTI_CLASSIFY:
        CheckSetReportText::parseEvaluateReport(result.result, m_multiLabelReport);
        m_ui->label_5->setText(m_multiLabelReport.evaluationText);
        m_ui->label_5->adjustSize();
        initTableHeader(m_multiLabelReport);
        break;
    default:
        break;
    }
}

// widths is indexed directly and needs at least as many entries as there are columns, while a
// missing header merely gives an empty text.
void CChechSetResultWidget::resetTable(int columns, const QStringList &headers, const std::vector<int> &widths)
{
    m_model->clear();
    // clear() drops the columns too, and header texts and widths can be set only on columns that
    // exist.
    m_model->insertColumns(0, columns);
    for (int column = 0; column < columns; ++column) {
        m_model->setHeaderData(column, Qt::Horizontal, headers.value(column), Qt::EditRole);
        m_ui->CheckTagResultView->setColumnWidth(column, widths[column]);
        m_ui->CheckTagResultView->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
}

void CChechSetResultWidget::fillLabelTable(const CheckSetReport &report)
{
    const QString first = m_modelVersion.modelType == MODEL_SINGLE_CLASSIFY ? tr("分类标签") : tr("检测标签");
    resetTable(4, {first, tr("评估性能"), tr("召回率"), tr("准确率")}, {250, 140, 140, 140});
    for (const LabelEvaluation &label : report.labels) {
        QList<QStandardItem *> row;
        for (const QString &text : {QString::fromStdString(label.name), CheckSetReportText::percentText(label.score),
                                    CheckSetReportText::percentText(label.recall),
                                    CheckSetReportText::percentText(label.precision)}) {
            QStandardItem *item = reportCell(text);
            item->setData(2, Lumafold::IconPlacementRole);
            row << item;
        }
        m_model->appendRow(row);
    }
}

void CChechSetResultWidget::initTableHeader(const CheckSetMultiLabelReport &report)
{
    resetTable(2, {tr("分类标签"), tr("平均分类准确率")}, {405, 265});
    m_ui->CheckTagResultView->setAlternatingRowColors(false);
    m_ui->CheckTagResultView->showGridLine(true);
    m_ui->CheckTagResultView->setRootIsDecorated(true);
    for (const FirstLevelLabelEvaluation &entry : report.labels)
        appendFirstLevelRow(entry);
}

// The row goes in first, because the nested table is attached to that row's index, rowCount() - 1.
// A label without second-level entries remains a plain row.
void CChechSetResultWidget::appendFirstLevelRow(const FirstLevelLabelEvaluation &entry)
{
    m_model->appendRow(
        {reportCell(QString::fromStdString(entry.name)), reportCell(CheckSetReportText::percentText(entry.precision))});
    Lumafold::CTableView *table = createSecondLevelTable(entry.secondLevel);
    if (!table)
        return;
    table->showGridLine(true);
    table->setAlternatingRowColors(false);
    const QModelIndex row = m_model->index(m_model->rowCount() - 1, 0);
    if (row.isValid())
        m_ui->CheckTagResultView->InsertChildTabWidget(row, table);
    else
        delete table;
}

// Returns null for an empty list. The new table has no parent, so the caller must hand it over or
// delete it; its model is its child and is deleted with it.
Lumafold::CTableView *CChechSetResultWidget::createSecondLevelTable(const std::vector<LabelEvaluation> &labels)
{
    if (labels.empty())
        return nullptr;
    auto *table = new Lumafold::CTableView;
    table->setAlternatingRowColors(false);
    auto *model = new QStandardItemModel(table);
    model->insertColumns(0, 2);
    model->setHeaderData(0, Qt::Horizontal, tr("分类标签"), Qt::EditRole);
    model->setHeaderData(1, Qt::Horizontal, tr("平均分类准确率"), Qt::EditRole);
    // The table's header has no sections until a model with columns is set, so widths and resize
    // modes come after this.
    table->setModel(model);
    // Three labels give 108 pixels, room for three rows. This relies on the header being hidden
    // below and on reportCell asking for the same row height.
    table->setFixedHeight(kReportRowHeight * static_cast<int>(labels.size()));
    table->setColumnWidth(0, 401);
    table->setColumnWidth(1, 265);
    table->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    table->header()->hide();
    // Its height holds every row: it never scrolls on its own.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const LabelEvaluation &label : labels) {
        model->appendRow(
            {reportCell(QString::fromStdString(label.name)), reportCell(CheckSetReportText::percentText(label.precision))});
    }
    return table;
}

void CChechSetResultWidget::SlotCutCheckSet(bool bChecked)
{
    Q_UNUSED(bChecked);
    const CheckSetDialog parts = CheckSetDialog::build(this, m_modelVersion.taggingMode);
    // Connected before exec(), which blocks until the dialog closes, because the choice can arrive
    // while the dialog is open.
    connect(parts.chooser, &CSelectCheckSetLayout::SignalSelectCheckSetID, this,
            &CChechSetResultWidget::SlotSelectCheckSet);
    parts.dialog->exec();
    parts.dialog->deleteLater();
}

void CChechSetResultWidget::SlotSelectCheckSet(int iSetID)
{
    // A copy, because setCheckPrama takes a reference and assigns it to m_modelVersion; passing
    // the member itself would make source and target the same object.
    const _ModelVerInfo_ version = m_modelVersion;
    setCheckPrama(version, iSetID);
}

void CChechSetResultWidget::SlotExport(bool bChecked)
{
    Q_UNUSED(bChecked);
    const QString caption = QString::fromUtf8("保存文件");
    const QString folder = QStringLiteral("./");
    const QString filter = QString::fromUtf8("CSV文件 (*.csv)");
    // A set m_saveFileChooser takes the place of the file dialog. An empty path means that nothing
    // was chosen, and nothing is written.
    const QString path = m_saveFileChooser ? m_saveFileChooser(caption, folder, filter)
                                           : QFileDialog::getSaveFileName(nullptr, caption, folder, filter);
    if (path.isEmpty())
        return;
    // The whole text goes into a temporary file that replaces the chosen one
    // only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot write %s", path.toUtf8().constData());
        return;
    }
    // The result of the write needs no check of its own: QSaveFile remembers a write error, and
    // commit() then returns false and leaves an existing file as it was.
    file.write(CheckSetReportText::csvText(m_modelVersion.modelType, m_report, m_multiLabelReport));
    if (!file.commit())
        TARNET_LOG(TARNET_ERROR, kModule, "cannot write %s", path.toUtf8().constData());
}
