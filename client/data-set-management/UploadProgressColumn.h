#pragma once

#include <QMap>
#include <QObject>

#include <functional>

class QStandardItem;
class QTimer;
class UploadPicProgressView;

// The upload columns of a data set list (the data set list, the enterprise
// list): each shown row's progress cell and file count, moved by the core's
// upload reports. A report carries the latest counts of its task; a report
// with an uploaded file adds one to the row's count. The data set list draws
// the reports of a frame at once (up to ten upload threads report a file
// each); the enterprise list draws each one as it comes, and keeps the
// latest counts of each data set, shown or not (see keepLatestCounts).
class UploadProgressColumn : public QObject
{
    Q_OBJECT
public:
    enum class Drawing { EachReport, OncePerFrame };

    // countRole: the role of the count item that holds the number of files.
    UploadProgressColumn(int countRole, Drawing drawing, QObject *parent);

    // With kept counts for the data set, its cell shows them at once.
    void addRow(long id, UploadPicProgressView *cell, QStandardItem *count);
    // From now on each report's counts are kept, also for a data set no row
    // shows: a set created a moment ago reports before the list that shows
    // it has been read again, and its row must not show nothing once it
    // comes. A row shown anew (another page, another read) shows them too.
    void keepLatestCounts() { m_keepsLatest = true; }
    // The rows are made anew (from lists that hold the files counted so far).
    void clearRows();
    UploadPicProgressView *cell(long id) const { return m_cells.value(id); }

    // One report of the core's; false when no shown row is the data set's.
    // The report that ends an upload (`finished`) shows "图片解压失败" when
    // the data set's upload ended with a package that could not be unpacked.
    bool report(long id, int success, int failed, int total, bool uploadSuccess, bool finished = false);
    // Called at each uploaded file with the number of files the row now
    // counts, so that the owner's lists count it before the row shows it.
    std::function<void(long id, int files)> fileCounted;

private:
    void showPending();

    struct Pending
    {
        int success = 0;
        int failed = 0;
        int total = 0;
        int newFiles = 0;
        bool unpackFailed = false;
    };

    struct Counts
    {
        int success = 0;
        int failed = 0;
        int total = 0;
        bool unpackFailed = false;
    };
    static void show(UploadPicProgressView *cell, int success, int failed, int total, bool unpackFailed);

    int m_countRole;
    Drawing m_drawing;
    QMap<long, UploadPicProgressView *> m_cells;
    QMap<long, QStandardItem *> m_counts;
    QMap<long, Pending> m_pending;
    QTimer *m_frame = nullptr;
    bool m_keepsLatest = false;
    QMap<long, Counts> m_latest;
};
