/*
 * Turns upload reports into drawn progress cells and file counts. report() merges a report into a
 * pending entry keyed by data set id, and showPending() draws the entries, either at once or when
 * a 16 ms single-shot timer fires. addRow() ties an id to its cell and count item as plain
 * pointers, so clearRows() has to drop them when the list's rows are rebuilt.
 */
#include "data-set-management/UploadProgressColumn.h"

#include "data-set-management/UploadPicProgressView.h"

#include "hub/CDataCenter.h"

#include <QStandardItemModel>
#include <QTimer>

#include <utility>

UploadProgressColumn::UploadProgressColumn(int countRole, Drawing drawing, QObject *parent)
    : QObject(parent)
    , m_countRole(countRole)
    , m_drawing(drawing)
{
    if (m_drawing == Drawing::OncePerFrame) {
        m_frame = new QTimer(this);
        m_frame->setSingleShot(true);
        m_frame->setInterval(16);
        connect(m_frame, &QTimer::timeout, this, &UploadProgressColumn::showPending);
    }
}

void UploadProgressColumn::addRow(long id, UploadPicProgressView *cell, QStandardItem *count)
{
    m_cells.insert(id, cell);
    m_counts.insert(id, count);
    const auto kept = m_latest.constFind(id);
    if (kept != m_latest.constEnd() && cell)
        show(cell, kept->success, kept->failed, kept->total, kept->unpackFailed);
}

void UploadProgressColumn::show(UploadPicProgressView *cell, int success, int failed, int total, bool unpackFailed)
{
    if (unpackFailed)
        cell->setUnpackFailed(failed);
    else
        cell->setProgress(success, failed, total);
}

void UploadProgressColumn::clearRows()
{
    m_cells.clear();
    m_counts.clear();
    // The pending progress stays and is drawn on the new row, but its files are already in the new
    // count. With 10 shown and 3 pending, the owner was told 13 and builds the row with 13;
    // keeping the 3 would make it 16.
    for (Pending &pending : m_pending)
        pending.newFiles = 0;
}

bool UploadProgressColumn::report(long id, int success, int failed, int total, bool uploadSuccess, bool finished)
{
    // The core has written the data set's end state before it reported the end.
    _DataSetVerInfo_ record;
    const bool unpackFailed = finished && CDataCenter::instance()->getDataSetByID(int(id), record)
                              && record.uploadState == UPLOAD_STATE_UNPACK_FAILED;
    if (m_keepsLatest)
        m_latest.insert(id, Counts{success, failed, total, unpackFailed});
    if (m_cells.isEmpty() || m_counts.isEmpty() || !m_cells.value(id))
        return false;
    Pending &pending = m_pending[id];
    pending.success = success;
    pending.failed = failed;
    pending.total = total;
    pending.unpackFailed = unpackFailed;
    // The core announces a task's total as (0, 0, total) with the success
    // flag set; that is no file, so only a report with a processed file counts.
    const bool fileProcessed = success + failed > 0;
    QStandardItem *count = m_counts.value(id);
    if (uploadSuccess && fileProcessed && count && count->data(m_countRole).isValid()) {
        ++pending.newFiles;
        // The item still holds the last drawn count, so undrawn files are added: a second file
        // within one frame on a row showing 10 gives 12.
        if (fileCounted)
            fileCounted(id, count->data(m_countRole).toInt() + pending.newFiles);
    }
    // m_frame is null when drawing each report, so this test comes first. A running timer is not
    // restarted, or a steady stream of reports would keep putting off the drawing.
    if (m_drawing == Drawing::EachReport)
        showPending();
    else if (!m_frame->isActive())
        m_frame->start();
    return true;
}

void UploadProgressColumn::showPending()
{
    // The map is emptied before drawing, so a report that arrives meanwhile starts a new entry
    // instead of changing the map being walked.
    const QMap<long, Pending> pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        if (UploadPicProgressView *cell = m_cells.value(it.key()))
            show(cell, it->success, it->failed, it->total, it->unpackFailed);
        QStandardItem *count = m_counts.value(it.key());
        if (it->newFiles > 0 && count && count->data(m_countRole).isValid() && count->model()) {
            const int n = count->data(m_countRole).toInt() + it->newFiles;
            // Both roles in one change: the cell is drawn once.
            count->model()->setItemData(count->index(), {{m_countRole, n}, {Qt::DisplayRole, QString::number(n)}});
        }
    }
}
