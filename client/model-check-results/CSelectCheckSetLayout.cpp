/*
 * Lists the check sets that fit a given mark type, lets the user search and pick one, and reports
 * the picked id on confirmation. showCheckSetList loads the records into m_checkSets and completes
 * their counts; searches then rebuild the table from that list without asking the data center
 * again. The id travels in each table item under kCheckSetIdRole, goes into m_selectedId on a
 * click and leaves with slotsConfirmBtnClicked. An m_selectedId of -1 means that nothing is
 * picked, and each rebuild of the table goes with a return to it.
 */
#include "CSelectCheckSetLayout.h"
#include "ui_CSelectCheckSetLayout.h"

#include "hub/CDataCenter.h"

#include "CHeaderView.h"
#include "CItemDataRole.h"
#include "CSearchLine.h"
#include "CTableView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRegExp>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// Room left and right of a header caption.
constexpr int kHeaderPadding = 12;

} // namespace

CSelectCheckSetLayout::CSelectCheckSetLayout(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CSelectCheckSetLayout)
{
    m_ui->setupUi(this);
    m_model = new QStandardItemModel(this);
    m_ui->m_DateSetTableView->setModel(m_model);
    m_ui->m_DateSetTableView->setAlternatingRowColors(false);
    m_ui->m_DateSetTableView->showGridLine(true);
    m_ui->m_DateSetTableView->setRootIsDecorated(true);
    m_ui->m_DateSetTableView->setStyleSheet(
        QStringLiteral("Lumafold--CTableView#m_DateSetTableView::item:selected,"
                       "Lumafold--CTableView#m_DateSetTableView::branch:selected{color:#1E7FFF;}"));
    m_ui->searchlineEdit->setPlaceholder(tr("请输入校验集名称"));
    m_ui->searchlineEdit->setDropMode(0);
    m_ui->searchlineEdit->HideSearchBtn(false);

    connect(m_ui->m_DateSetTableView, &QAbstractItemView::clicked, this, &CSelectCheckSetLayout::SlotSelectModel);
    connect(m_ui->searchlineEdit, &Lumafold::CSearchLine::signalSearchText, this,
            &CSelectCheckSetLayout::SlotSearchCeckSet);
    connect(m_ui->searchlineEdit, &Lumafold::CSearchLine::signalClearClicked, this,
            &CSelectCheckSetLayout::SlotClearSearch);
    connect(m_ui->searchlineEdit, &QLineEdit::textChanged, this, &CSelectCheckSetLayout::SlotSearchCeckSet);
}

CSelectCheckSetLayout::~CSelectCheckSetLayout() = default;

Lumafold::CTableView *CSelectCheckSetLayout::tableView() const
{
    return m_ui->m_DateSetTableView;
}

Lumafold::CSearchLine *CSelectCheckSetLayout::searchLine() const
{
    return m_ui->searchlineEdit;
}

void CSelectCheckSetLayout::resetTable()
{
    // Clearing a QStandardItemModel removes its columns and header texts along with the rows, so
    // both have to be set up again each time.
    m_model->clear();
    m_model->insertColumns(0, 2);
    m_model->setHeaderData(0, Qt::Horizontal, tr("校验集名称"), Qt::EditRole);
    m_model->setHeaderData(1, Qt::Horizontal, tr("已标注图片/图片"), Qt::EditRole);
    QHeaderView *header = m_ui->m_DateSetTableView->header();
    // The counts column is 80 pixels wide unless its caption needs more in
    // the font the style gives the header.
    header->ensurePolished();
    // A caption 90 pixels wide needs 90 + 24 = 114, which is then the column width; one of 50
    // needs 74 and the column stays at 80.
    const int captionWidth = header->fontMetrics().horizontalAdvance(tr("已标注图片/图片")) + 2 * kHeaderPadding;
    m_ui->m_DateSetTableView->setColumnWidth(0, 170);
    m_ui->m_DateSetTableView->setColumnWidth(1, std::max(80, captionWidth));
    // The name takes what the counts leave, so that no empty column follows.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The resize modes belong to single sections, so they can be set only after the two columns
    // exist again.
    header->setSectionResizeMode(1, QHeaderView::Fixed);
}

void CSelectCheckSetLayout::showCheckSetList(int markType)
{
    m_selectedId = -1;
    m_markType = markType;
    m_checkSets.clear();
    resetTable();
    CDataCenter *center = CDataCenter::instance();
    center->getDataSetList(center->getDataSetType(), center->getDataSetBirdType(), m_checkSets,
                           DATASET_NATURE_CHECK);
    // The loop works on references so that the counts stay in m_checkSets for later searches.
    // Records of another mark type are kept but get no row and no count query; showEmptyReason
    // needs them to tell an empty store from one without a fitting set.
    for (_DataSetVerInfo_ &record : m_checkSets) {
        if (static_cast<int>(record.taggingMode) != markType)
            continue;
        // Classification sets count each file as labelled, so 12 files read 12/12. For the others
        // the labelled number includes the noTag files: 7 valid, 2 noTag and 3 noLabel give 9/12.
        if (record.dataSetType == DATASET_SINGLE_CLASSIFY || record.dataSetType == DATASET_VIDEO_CLASSIFY) {
            record.labelImgNums = record.fileNum;
        } else {
            _DataSetPicInfo_ counts;
            center->GetDateSetPicInfoAPI(record.dataSetID, counts);
            record.fileNum = counts.validLabelFileNum + counts.noTagFileNum + counts.noLabelFileNum;
            record.labelImgNums = counts.validLabelFileNum + counts.noTagFileNum;
        }
        appendCheckSetRow(record);
    }
    showEmptyReason(false);
}

void CSelectCheckSetLayout::showEmptyReason(bool searching)
{
    // The table paints the text only while it has no row.
    // A version checks only with sets of its own mark shape.
    QString reason;
    if (searching)
        reason = tr("搜索无结果");
    else if (m_checkSets.empty())
        reason = tr("暂无校验集");
    else
        reason = m_markType == MARKTYPE_QUAD ? tr("暂无四边形标注的校验集") : tr("暂无矩形标注的校验集");
    m_ui->m_DateSetTableView->setDefaultText(reason);
}

void CSelectCheckSetLayout::appendCheckSetRow(const _DataSetVerInfo_ &record)
{
    // Both cells of a row carry the id, so a click on either column picks the set.
    const QString texts[] = {QString::fromStdString(record.dataName),
                             QStringLiteral("%1/%2").arg(record.labelImgNums).arg(record.fileNum)};
    QList<QStandardItem *> row;
    for (const QString &text : texts) {
        auto *item = new QStandardItem;
        item->setData(text, Qt::DisplayRole);
        item->setData(text, Qt::ToolTipRole);
        item->setData(2, Lumafold::IconPlacementRole);
        item->setData(record.dataSetID, kCheckSetIdRole);
        row << item;
    }
    m_model->appendRow(row);
}

// Rebuilds the rows for a search text, which is a case-sensitive regular expression that may match
// anywhere in the name: "set.1" finds "myset_1". An invalid expression matches nothing, and an
// empty text brings back all sets of the current mark type. It also runs on each change of the
// text, not only on a started search.
void CSelectCheckSetLayout::SlotSearchCeckSet(QString strFliter)
{
    m_selectedId = -1;
    resetTable();
    const QRegExp pattern(strFliter, Qt::CaseSensitive, QRegExp::RegExp);
    for (const _DataSetVerInfo_ &record : m_checkSets) {
        // A check set of the other mark shape cannot check this version.
        if (static_cast<int>(record.taggingMode) != m_markType)
            continue;
        if (strFliter.isEmpty() || QString::fromStdString(record.dataName).contains(pattern))
            appendCheckSetRow(record);
    }
    showEmptyReason(!strFliter.isEmpty());
    m_selectedId = -1;
    // The rebuilt table has no picked row, so listeners are told to drop the earlier choice, even
    // if that set is still listed.
    emit SignalClickCheckSet(false);
}

void CSelectCheckSetLayout::SlotClearSearch()
{
    SlotSearchCeckSet(QString());
}

void CSelectCheckSetLayout::SlotSelectModel(QModelIndex index)
{
    m_selectedId = index.data(kCheckSetIdRole).toInt();
    emit SignalClickCheckSet(true);
}

void CSelectCheckSetLayout::slotsConfirmBtnClicked()
{
    // The id goes out before the dialog is asked to close. With nothing picked the dialog closes
    // without reporting an id; 0 counts as a valid one.
    if (m_selectedId >= 0)
        emit SignalSelectCheckSetID(m_selectedId);
    emit closeDialog();
}
