/*
 * Keeps a table of a frame's targets in step with a held copy of the target list. Whole lists
 * refill the rows in place, while single changes update both the table and the held list and then
 * go through On_SetCurTarget, which selects the row and fills the labels from the held list. Rows
 * are found by the ID in their first cell, so that cell ties table and list together. Cells taken
 * out of the table go to a pool that this object owns, and are taken from there before new ones
 * are made.
 */
#include "TargetInfoList.h"

#include "ui_TargetInfoList.h"

#include <QHeaderView>
#include <QMetaType>

namespace {

// The separator differs by place: a 30 by 40 target reads "30*40" in the table and "30 * 40" in
// the label.
QString sizeText(const TargetInfo &info, const QString &separator)
{
    return QString::number(info.width) + separator + QString::number(info.height);
}

} // namespace

TargetInfoList::TargetInfoList(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TargetInfoList)
    , m_listHeaderLabels({QStringLiteral("序号"), QStringLiteral("类别"), QStringLiteral("大小")})
{
    // The canvas's lists and rows arrive through queued connections.
    qRegisterMetaType<TargetListInfoPtr>("TargetListInfoPtr");
    qRegisterMetaType<TargetInfoPtr>("TargetInfoPtr");
    ui->setupUi(this);
    QTableWidget *table = ui->m_pTargetsInfoTable;
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setRowCount(0);
    table->setColumnCount(3);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalHeaderLabels(m_listHeaderLabels);
    table->setColumnWidth(0, 60);
    table->setColumnWidth(1, 100);
    connect(table, &QTableWidget::cellClicked, this, &TargetInfoList::On_ItemClicked);
}

TargetInfoList::~TargetInfoList()
{
    // Pooled cells belong to no table, so nothing else deletes them. Cells still in the table are
    // deleted with it.
    qDeleteAll(m_listItemPool);
}

// The cell may carry text from its earlier use, so the caller must fill it. It belongs to the
// caller until setItem hands it to the table.
QTableWidgetItem *TargetInfoList::takeCell()
{
    return m_listItemPool.isEmpty() ? new QTableWidgetItem : m_listItemPool.takeFirst();
}

// The row must already exist. Cells in place are reused, and only empty positions draw on the
// pool, as in a row just inserted.
void TargetInfoList::fillRow(int row, const TargetInfo &info)
{
    QTableWidget *table = ui->m_pTargetsInfoTable;
    QTableWidgetItem *cells[3];
    for (int column = 0; column < 3; ++column) {
        cells[column] = table->item(row, column);
        if (!cells[column]) {
            cells[column] = takeCell();
            table->setItem(row, column, cells[column]);
        }
    }
    // Stored as a number under the display role; rowOfTarget and On_ItemClicked read it back
    // through text().
    cells[0]->setData(Qt::DisplayRole, info.targetID);
    cells[1]->setText(info.classText);
    cells[2]->setText(sizeText(info, QStringLiteral("*")));
}

// takeItem releases each cell from the table first, because removeRow deletes the cells still in
// the row and the pool would hold dead pointers.
void TargetInfoList::returnRow(int row)
{
    QTableWidget *table = ui->m_pTargetsInfoTable;
    for (int column = 0; column < 3; ++column) {
        if (QTableWidgetItem *cell = table->takeItem(row, column))
            m_listItemPool.append(cell);
    }
    table->removeRow(row);
}

// Scans from the top and compares the ID cell, giving -1 when no row shows the target.
int TargetInfoList::rowOfTarget(int targetID) const
{
    const QTableWidget *table = ui->m_pTargetsInfoTable;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *cell = table->item(row, 0);
        if (cell && cell->text().toInt() == targetID)
            return row;
    }
    return -1;
}

void TargetInfoList::clearLabels()
{
    ui->m_pIDLabel->setText(QString());
    ui->m_pRectLabel->setText(QString());
    ui->m_pTypeLabel->setText(QString());
}

void TargetInfoList::ClearTargetInfoList()
{
    QTableWidget *table = ui->m_pTargetsInfoTable;
    // The cells are saved before setRowCount(0) below, which would delete them.
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            if (QTableWidgetItem *cell = table->takeItem(row, column))
                m_listItemPool.append(cell);
        }
    }
    clearLabels();
    table->setRowCount(0);
}

void TargetInfoList::On_UpdateTargetInfoList(TargetListInfoPtr pTargetListInfo)
{
    if (!pTargetListInfo) {
        // The held list goes too, so that later single changes cannot mix
        // an earlier frame's targets into this one.
        ClearTargetInfoList();
        m_pTargetListInfo.reset();
        return;
    }
    // A copy of its own: the panel changes its entries, the sender may
    // still hold the list.
    m_pTargetListInfo = TargetListInfoPtr::create(*pTargetListInfo);
    QTableWidget *table = ui->m_pTargetsInfoTable;
    // The old row count decides between refilling and inserting. With 5 rows and 3 targets, rows 0
    // to 2 are refilled and the last two are returned to the pool.
    const int rows = table->rowCount();
    int row = 0;
    for (auto it = m_pTargetListInfo->targets.constBegin(); it != m_pTargetListInfo->targets.constEnd(); ++it, ++row) {
        if (row >= rows)
            table->insertRow(row);
        fillRow(row, it.value());
    }
    // Surplus rows are removed at the same index each time, since the next one moves up into it.
    const int wanted = m_pTargetListInfo->targets.size();
    while (table->rowCount() > wanted)
        returnRow(wanted);
    table->setHorizontalHeaderLabels(m_listHeaderLabels);
    On_SetCurTarget(m_pTargetListInfo->currentTargetID);
}

void TargetInfoList::On_UpdateTargetInfoItem(TargetInfoPtr pTargetInfo, int nType)
{
    if (!pTargetInfo)
        return;
    // On_AddTargetInfoItem refuses to work without a held list, so an empty one is made before a
    // change that may turn into an addition.
    if (!m_pTargetListInfo)
        m_pTargetListInfo = TargetListInfoPtr::create();
    const int row = rowOfTarget(pTargetInfo->targetID);
    // A change for a target without a row adds it whole, whatever nType says.
    if (row < 0) {
        On_AddTargetInfoItem(pTargetInfo);
        return;
    }
    QTableWidget *table = ui->m_pTargetsInfoTable;
    auto held = m_pTargetListInfo->targets.find(pTargetInfo->targetID);
    if (nType == 0) {
        QTableWidgetItem *cell = takeCell();
        cell->setText(sizeText(*pTargetInfo, QStringLiteral("*")));
        // setItem deletes the cell it replaces, so the old one is moved to the pool first.
        if (QTableWidgetItem *old = table->takeItem(row, 2))
            m_listItemPool.append(old);
        table->setItem(row, 2, cell);
        // The held entry must change too, because On_SetCurTarget at the end fills the labels from
        // it and not from the table.
        if (held != m_pTargetListInfo->targets.end()) {
            held->width = pTargetInfo->width;
            held->height = pTargetInfo->height;
        }
    } else if (nType == 1) {
        QTableWidgetItem *cell = takeCell();
        cell->setText(pTargetInfo->classText);
        if (QTableWidgetItem *old = table->takeItem(row, 1))
            m_listItemPool.append(old);
        table->setItem(row, 1, cell);
        if (held != m_pTargetListInfo->targets.end())
            held->classText = pTargetInfo->classText;
    }
    On_SetCurTarget(pTargetInfo->targetID);
}

void TargetInfoList::On_AddTargetInfoItem(TargetInfoPtr pTargetInfo)
{
    if (!pTargetInfo || !m_pTargetListInfo)
        return;
    QTableWidget *table = ui->m_pTargetsInfoTable;
    const int row = table->rowCount();
    table->insertRow(row);
    fillRow(row, *pTargetInfo);
    // Stored before On_SetCurTarget, which would clear the labels for an ID the held list lacks.
    m_pTargetListInfo->targets.insert(pTargetInfo->targetID, *pTargetInfo);
    On_SetCurTarget(pTargetInfo->targetID);
}

void TargetInfoList::On_ItemClicked(int row, int)
{
    if (row < 0)
        return;
    const QTableWidgetItem *cell = ui->m_pTargetsInfoTable->item(row, 0);
    if (cell)
        emit Sig_SetSelTarget(cell->text().toInt());
}

void TargetInfoList::On_SetCurTarget(int nTargetID)
{
    if (!m_pTargetListInfo)
        return;
    // An ID outside the held list only empties the labels; the remembered current target stays.
    const auto held = m_pTargetListInfo->targets.constFind(nTargetID);
    if (held == m_pTargetListInfo->targets.constEnd()) {
        clearLabels();
        return;
    }
    m_pTargetListInfo->currentTargetID = nTargetID;
    // Selecting a row from code does not raise cellClicked, so this does not send Sig_SetSelTarget
    // back to the canvas.
    const int row = rowOfTarget(nTargetID);
    if (row >= 0)
        ui->m_pTargetsInfoTable->selectRow(row);
    ui->m_pIDLabel->setText(QString::number(nTargetID));
    ui->m_pRectLabel->setText(sizeText(held.value(), QStringLiteral(" * ")));
    ui->m_pTypeLabel->setText(held->classText);
}

void TargetInfoList::On_DelCurTarget(int nTargetID)
{
    // Without a row for the ID, the held list is left alone as well.
    const int row = rowOfTarget(nTargetID);
    if (row < 0)
        return;
    returnRow(row);
    if (ui->m_pTargetsInfoTable->rowCount() == 0)
        clearLabels();
    if (m_pTargetListInfo)
        m_pTargetListInfo->targets.remove(nTargetID);
}
