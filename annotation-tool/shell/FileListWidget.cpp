/*
 * Keeps the rows of the task list and takes each entry from loading through opening to removal.
 * Opening works as request and answer: m_pPendingItem names the row, OpenEntry closes what is open
 * and emits Sig_StartPlay, and On_SetOpenStatus writes the answer to that row and clears the
 * request. Double clicks are refused while a request is pending. m_nOpenRow holds the row last
 * answered for or settled by a deletion, and the slots that add or drop single media files work on
 * it.
 */
#include "FileListWidget.h"

#include "CalibInfoManager.h"
#include "CapTaskManager.h"
#include "FileListItemWidget.h"
#include "FileTask.h"
#include "FileTaskManager.h"
#include "NonModalMessageBox.h"
#include "SaveCalibInfoTaskManager.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The save question has two answers and no way back: 否 drops the entry's
// unsaved boxes, so neither Escape nor the window manager's close may stand
// for it (a message box takes its 否 button for both by itself).
class OnlyTheButtonsAnswer : public QObject
{
public:
    using QObject::QObject;

protected:
    // A filter sees events before the box's own handlers, and returning true ends them here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        if (event->type() == QEvent::Close) {
            // A close event starts out accepted; without ignore() the box would still be hidden,
            // even though its own handler never ran.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

FileListWidget::FileListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setIconSize(QSize(96, 64));
    // Entries take the list's width; a long name is elided instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Queued, so that opening an entry, with all the signals it sends, starts after the view has
    // finished its own mouse handling.
    connect(this, SIGNAL(itemDoubleClicked(QListWidgetItem *)), this, SLOT(On_DoubleClicked(QListWidgetItem *)),
            Qt::QueuedConnection);
    m_pollTimer.setInterval(100);
    connect(&m_pollTimer, &QTimer::timeout, this, &FileListWidget::PollOpenFirst);
}

FileListWidget::~FileListWidget()
{
    m_pollTimer.stop();
}

FileListItemWidget *FileListWidget::WidgetOf(QListWidgetItem *item)
{
    return item ? qobject_cast<FileListItemWidget *>(itemWidget(item)) : nullptr;
}

// A row out of range has no item, so m_nOpenRow at -1 ends in null here too.
FileListItemWidget *FileListWidget::EntryWidgetAt(int row)
{
    return WidgetOf(item(row));
}

bool FileListWidget::AddTaskItem(FileTask *task)
{
    if (!task)
        return false;
    const int taskID = task->GetTaskID();
    // A second insert under the same ID would replace the first row's widget in the map and leave
    // that row out of searches and closing.
    if (m_mapEntries.contains(taskID)) {
        NonModalMessageBox::ShowMessage(QString::number(taskID) + QStringLiteral("文件已添加"));
        return false;
    }
    auto *listItem = new QListWidgetItem;
    auto *widget = new FileListItemWidget;
    widget->setEnabled(false);
    // The item must be in the list before setItemWidget can attach a widget to it.
    addItem(listItem);
    widget->SetListItem(listItem);
    setItemWidget(listItem, widget);
    listItem->setSizeHint(QSize(viewport()->width(), 84));
    widget->StartLoadPoll(taskID);
    // Tested before the insert below: only an entry that comes into an empty list asks to be
    // opened by itself.
    if (m_mapEntries.isEmpty())
        m_bOpenFirst = true;
    m_mapEntries.insert(taskID, widget);
    FileTaskManager::GetInstance()->StartLoading(task);
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
    return true;
}

void FileListWidget::PollOpenFirst()
{
    // The timer keeps running once started; this flag decides whether a tick does anything, and
    // On_DeleteItem can raise it again.
    if (!m_bOpenFirst)
        return;
    for (int row = 0; row < count(); ++row) {
        FileListItemWidget *widget = EntryWidgetAt(row);
        if (widget && widget->IsLoaded()) {
            // Lowered before the opening, so a refused one is not tried again on each tick. The
            // first loaded row wins: if row 0 is still loading and row 1 is ready, row 1 opens.
            m_bOpenFirst = false;
            // Set before OpenEntry, because the answer may arrive in On_SetOpenStatus while
            // Sig_StartPlay is still being emitted.
            m_pPendingItem = item(row);
            if (!OpenEntry(widget->GetEntry()))
                m_pPendingItem = nullptr;
            return;
        }
    }
}

bool FileListWidget::On_DoubleClicked(QListWidgetItem *listItem)
{
    setFocus();
    FileListItemWidget *widget = WidgetOf(listItem);
    if (!widget || !widget->isEnabled() || m_pPendingItem)
        return false;
    m_pPendingItem = listItem;
    if (widget->IsOpen()) {
        m_pPendingItem = nullptr;
        return false;
    }
    if (!OpenEntry(widget->GetEntry()))
        m_pPendingItem = nullptr;
    return true;
}

bool FileListWidget::CloseOpenEntries()
{
    // Collected first, so the walk over the map is finished before receivers of the signal run.
    QList<FileListItemWidget *> open;
    for (FileListItemWidget *widget : qAsConst(m_mapEntries)) {
        if (widget->IsOpen())
            open.append(widget);
    }
    if (open.isEmpty())
        return true;
    // One signal serves all open entries. On false their flags stay set and OpenEntry gives up,
    // leaving the old entry open.
    if (!emit Sig_CloseFile())
        return false;
    for (FileListItemWidget *widget : qAsConst(open))
        widget->SetOpen(false);
    return true;
}

bool FileListWidget::OpenEntry(FileEntryInfo *entry)
{
    if (!entry || !CloseOpenEntries())
        return false;
    SingleFileInfo *first = nullptr;
    if (!entry->bNoMedia) {
        if (entry->media.empty())
            return false;
        // Receivers of Sig_StartPlay get only the media record, so what they need of the entry is
        // copied into it first.
        auto copyEntryFields = [entry](SingleFileInfo &media) {
            media.nIsContinue = entry->bAnnotated ? 1 : 0;
            media.nIsFolderFile = entry->nEntryType;
            media.strDir = entry->strFolder;
        };
        // Annotated media return to the channel stored for them, and a failed lookup ends the
        // opening. Others are numbered in order: three files go to windows 0, 1 and 2.
        if (!entry->IsSingleFile()) {
            int window = 0;
            for (const auto &media : entry->media) {
                copyEntryFields(*media);
                if (entry->bAnnotated) {
                    int channelID = -1;
                    if (!CalibInfoManager::GetInstance()->GetChannelIDByFilePath(media->strMediaPath,
                                                                                 media->strPlayPath, channelID))
                        return false;
                    emit Sig_StartPlay(media.get(), channelID);
                } else {
                    emit Sig_StartPlay(media.get(), window++);
                }
            }
            return true;
        }
        first = entry->media.front().get();
        copyEntryFields(*first);
    }
    // Window index -1 marks a single file; an entry without media sends a null record with it.
    emit Sig_StartPlay(first, -1);
    return true;
}

int FileListWidget::FindOpenRow()
{
    for (int row = 0; row < count(); ++row) {
        FileListItemWidget *widget = EntryWidgetAt(row);
        if (widget && widget->IsOpen())
            return row;
    }
    return -1;
}

void FileListWidget::On_SetOpenStatus(bool bStatus)
{
    // Only the first answer to a request counts: it clears the pending item, and later ones change
    // nothing until the next request.
    if (m_pPendingItem) {
        if (FileListItemWidget *widget = WidgetOf(m_pPendingItem)) {
            widget->SetOpen(bStatus);
            m_pPendingItem->setSelected(bStatus);
            m_nOpenRow = row(m_pPendingItem);
        }
    }
    m_pPendingItem = nullptr;
}

void FileListWidget::On_DeleteItem()
{
    const int result = RemoveItem(currentItem());
    if (result != 1) {
        // Removing another row can shift the open one: with row 3 open and row 1 removed, it is
        // now row 2. So it is searched for again.
        m_nOpenRow = FindOpenRow();
        setCurrentRow(m_nOpenRow);
        return;
    }
    if (count() > 0) {
        // The number of the removed row now names its successor. If row 3 of four went, three rows
        // remain and the bound gives 2.
        m_nOpenRow = qBound(0, m_nOpenRow, count() - 1);
        FileListItemWidget *widget = EntryWidgetAt(m_nOpenRow);
        if (widget && widget->IsLoaded()) {
            m_pPendingItem = item(m_nOpenRow);
            if (!OpenEntry(widget->GetEntry()))
                m_pPendingItem = nullptr;
        } else {
            // The neighbour is still loading, so the poll opens the first row that is ready, which
            // may be a different one.
            m_bOpenFirst = true;
        }
    }
    setCurrentRow(m_nOpenRow);
}

int FileListWidget::RemoveItem(QListWidgetItem *listItem)
{
    FileListItemWidget *widget = WidgetOf(listItem);
    if (!widget)
        return 0;
    if (widget->GetCapTaskID() >= 0) {
        // A waiting query: a busy queue must not let the entry go while its
        // screenshots are cut.
        int status = 0;
        CapTaskManager::GetInstance()->GetTaskStatusWaiting(widget->GetCapTaskID(), status);
        if (status != 2 && status != 3) {
            QMessageBox::critical(this, QStringLiteral("提示"), QStringLiteral("截图任务正在执行，该项目无法删除！"));
            return 0;
        }
    }
    const int taskID = m_mapEntries.key(widget, -1);
    FileEntryInfo *entry = widget->GetEntry();
    // A row still loading or failed has no entry, so it goes without a question.
    if (entry) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否保存标定信息？"));
        QPushButton *yes = question.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        question.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        question.setDefaultButton(yes);
        OnlyTheButtonsAnswer answers;
        question.installEventFilter(&answers);
        question.exec();
        CalibInfoManager *store = CalibInfoManager::GetInstance();
        // What the user sees is saved: the canvas stores its boxes first.
        if (question.clickedButton() == yes)
            emit Sig_SaveFile(entry->strPath);
        // Asked after the save signal, so a write requested just now can count as pending when the
        // record is removed.
        const bool pending = SaveCalibInfoTaskManager::GetInstance()->IsPending(entry->strPath, false);
        store->RemoveCalibInfo(entry->strPath, pending);
    }
    m_mapEntries.remove(taskID);
    int result = 2;
    if (widget->IsOpen()) {
        emit Sig_DeleteFile();
        result = 1;
    }
    if (entry)
        FileTaskManager::GetInstance()->RemoveFileKey(entry->strPath);
    // The item is deleted next; a pending pointer left behind would dangle in On_SetOpenStatus.
    if (m_pPendingItem == listItem)
        m_pPendingItem = nullptr;
    // Deleting the item takes its row out of the list. The widget, which owns the entry, goes
    // later from the event loop, so events still in progress find it alive.
    delete listItem;
    widget->deleteLater();
    return result;
}

void FileListWidget::On_Search(QString strSearch)
{
    for (FileListItemWidget *widget : qAsConst(m_mapEntries)) {
        FileEntryInfo *entry = widget->GetEntry();
        if (!entry || !widget->GetListItem())
            continue;
        const int slash = entry->strPath.lastIndexOf(QLatin1Char('/'));
        // The slash stays in the name: "/data/a.mp4" is searched as "/a.mp4", so "/a" finds names
        // that begin with "a", and folder names do not match.
        const QString name = slash < 0 ? entry->strPath : entry->strPath.mid(slash);
        widget->GetListItem()->setHidden(!name.contains(strSearch, Qt::CaseSensitive));
    }
}

void FileListWidget::On_SetFileInfoAlreadyHasCalibInfoFlag(QString strFilePath, bool bIsHavingTargets, bool bFlag)
{
    for (FileListItemWidget *widget : qAsConst(m_mapEntries)) {
        FileEntryInfo *entry = widget->GetEntry();
        if (entry && entry->strPath == strFilePath) {
            // The two flags are separate: bFlag decides how OpenEntry picks windows, while
            // bIsHavingTargets only shows or hides the marks.
            entry->bAnnotated = bFlag;
            widget->SetAnnotatedMarks(bIsHavingTargets);
            return;
        }
    }
}

bool FileListWidget::On_AddSingleFile(SingleFileInfo *pFileInfo)
{
    FileListItemWidget *widget = EntryWidgetAt(m_nOpenRow);
    FileEntryInfo *entry = widget ? widget->GetEntry() : nullptr;
    if (!pFileInfo || !entry)
        return false;
    // The play path identifies a media file within its entry; a second one with the same path is
    // refused.
    for (const auto &media : entry->media) {
        if (media->strPlayPath == pFileInfo->strPlayPath)
            return false;
    }
    pFileInfo->strMediaPath = entry->strPath;
    pFileInfo->nIsFolderFile = entry->nEntryType;
    pFileInfo->strDir = entry->strFolder;
    // The entry owns a copy; the caller's record is filled in as well but remains the caller's.
    entry->media.push_back(std::make_unique<SingleFileInfo>(*pFileInfo));
    entry->bNoMedia = false;
    return true;
}

bool FileListWidget::On_DelSingleFile(SingleFileInfo *pFileInfo)
{
    FileListItemWidget *widget = EntryWidgetAt(m_nOpenRow);
    FileEntryInfo *entry = widget ? widget->GetEntry() : nullptr;
    if (!pFileInfo || !entry)
        return false;
    // A single-file entry is nothing without its file, so the whole row goes, including the
    // question about saving.
    if (entry->IsSingleFile()) {
        RemoveItem(item(m_nOpenRow));
        return true;
    }
    for (auto it = entry->media.begin(); it != entry->media.end(); ++it) {
        if ((*it)->strPlayPath == pFileInfo->strPlayPath) {
            // Erasing frees the record and invalidates the iterator, hence the break. pFileInfo
            // may be that very record, since OpenEntry hands out these pointers, so it must not be
            // read afterwards.
            entry->media.erase(it);
            break;
        }
    }
    // The emptied row stays in the list; with this flag OpenEntry sends a null record instead of
    // refusing to open it.
    if (entry->media.empty())
        entry->bNoMedia = true;
    return true;
}
