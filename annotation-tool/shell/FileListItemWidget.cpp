/*
 * Builds one row of the task list and follows its two background jobs by timer polls. The load
 * poll asks the file task manager for a status until the task ends, then takes entry and thumbnail
 * and unlocks the row. On_Cap hands a screenshot task to its queue, and a second, slower poll
 * keeps the button disabled until that task ends. Both polls read status 2 and 3 as ended; for
 * loading, 3 means failure.
 */
#include "FileListItemWidget.h"

#include "CapTask.h"
#include "CapTaskManager.h"
#include "ConfirmCap.h"
#include "FileTaskManager.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

FileListItemWidget::FileListItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_thumbnail(96, 64)
{
    setObjectName(QStringLiteral("FileListItem"));
    resize(413, 85);
    m_thumbnail.fill(Qt::transparent);
    auto *row = new QHBoxLayout(this);

    pushBtn_Capture = new QPushButton(QStringLiteral("截\n图"), this);
    pushBtn_Capture->setObjectName(QStringLiteral("pushBtn_Capture"));
    pushBtn_Capture->setFixedSize(30, 65);
    QFont captureFont(QStringLiteral("微软雅黑"));
    captureFont.setPointSize(11);
    pushBtn_Capture->setFont(captureFont);
    pushBtn_Capture->hide();
    row->addWidget(pushBtn_Capture);

    lbl_CalibIdent = new QLabel(QStringLiteral("已标定"), this);
    lbl_CalibIdent->setObjectName(QStringLiteral("lbl_CalibIdent"));
    lbl_CalibIdent->setFixedSize(20, 65);
    lbl_CalibIdent->setAlignment(Qt::AlignCenter);
    lbl_CalibIdent->setWordWrap(true);
    lbl_CalibIdent->setStyleSheet(QStringLiteral(
        "font: 75 8pt \"微软雅黑\";\ncolor: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);"));
    lbl_CalibIdent->hide();
    row->addWidget(lbl_CalibIdent);

    m_pLabFirstFrameClip = new QLabel(QStringLiteral("缩略图"), this);
    m_pLabFirstFrameClip->setObjectName(QStringLiteral("m_pLabFirstFrameClip"));
    m_pLabFirstFrameClip->setFixedSize(68, 54);
    row->addWidget(m_pLabFirstFrameClip);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(9, 0, 0, 0);
    m_pLabFileName = new QLabel(QStringLiteral("文件名"), this);
    m_pLabFileName->setObjectName(QStringLiteral("m_pLabFileName"));
    m_pLabFileName->setFont(QFont(QStringLiteral("Arial"), 10));
    // Its width comes from the row, so a long name is elided, not cut.
    m_pLabFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pLabFileTime = new QLabel(QStringLiteral("00:00/00:00"), this);
    m_pLabFileTime->setObjectName(QStringLiteral("m_pLabFileTime"));
    m_pLabFileTime->setFont(QFont(QStringLiteral("Arial"), 8));
    m_pLabFileTime->hide();
    m_pLabFileSize = new QLabel(QStringLiteral("加载中"), this);
    m_pLabFileSize->setObjectName(QStringLiteral("m_pLabFileSize"));
    m_pLabFileSize->setFont(QFont(QStringLiteral("Arial"), 8));
    // Hidden labels take no room in the layout, so once ShowEntry hides the size label the name
    // has the column to itself.
    for (QLabel *label : {m_pLabFileName, m_pLabFileTime, m_pLabFileSize})
        texts->addWidget(label, 1);
    row->addLayout(texts, 1);
    row->addStretch();

    m_loadPoll.setInterval(100);
    connect(&m_loadPoll, &QTimer::timeout, this, &FileListItemWidget::PollLoad);
    m_capPoll.setInterval(1000);
    connect(&m_capPoll, &QTimer::timeout, this, &FileListItemWidget::PollCap);
    connect(pushBtn_Capture, SIGNAL(clicked()), this, SLOT(On_Cap()));
}

FileListItemWidget::~FileListItemWidget() = default;

void FileListItemWidget::StartLoadPoll(int taskID)
{
    m_nFileTaskID = taskID;
    m_loadPoll.start();
}

void FileListItemWidget::PollLoad()
{
    int status = 0;
    if (!FileTaskManager::GetInstance()->GetTaskStatus(m_nFileTaskID, status))
        status = 0; // busy: ask again on the next tick
    if (status == 3) {
        m_pLabFileSize->setText(QStringLiteral("加载失败"));
        m_loadPoll.stop();
        return;
    }
    if (status != 2)
        return;
    // Stopped before the result is taken, so the result is asked for once, whether or not that
    // succeeds.
    m_loadPoll.stop();
    if (!m_entry)
        m_entry = std::make_unique<FileEntryInfo>();
    if (!FileTaskManager::GetInstance()->GetTaskResult(m_nFileTaskID, m_entry.get(), &m_thumbnail)) {
        // Without an entry the list has nothing to open, search or save for this row, and the row
        // stays disabled as AddTaskItem left it.
        m_entry.reset();
        m_pLabFileSize->setText(QStringLiteral("加载失败"));
        return;
    }
    ShowEntry();
    // Enabled and marked as loaded only now that m_entry is filled: the list opens a row on the
    // strength of these two states.
    setEnabled(true);
    m_bLoaded = true;
}

void FileListItemWidget::ShowEntry()
{
    m_pLabFileSize->hide();
    m_pLabFirstFrameClip->setFixedSize(96, 64);
    m_pLabFirstFrameClip->setPixmap(m_thumbnail);
    if (m_entry) {
        setToolTip(m_entry->strPath);
        SetAnnotatedMarks(m_entry->bAnnotated);
    }
    UpdateNameLabel();
}

void FileListItemWidget::SetAnnotatedMarks(bool visible)
{
    lbl_CalibIdent->setVisible(visible);
    pushBtn_Capture->setVisible(visible);
}

void FileListItemWidget::UpdateNameLabel()
{
    if (!m_entry)
        return;
    const QString path = m_entry->strPath;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // "/data/a.mp4" has its last slash at 5 and shows "a.mp4"; a path whose only slash is the
    // leading one is shown whole.
    const QString name = slash <= 0 ? path : path.mid(slash + 1);
    // The row's width less the picture and margins, or less when the marks
    // leave the label less room.
    int room = width() - 128;
    // A row 413 wide leaves 285; a label laid out at 240 lowers that to 240. A label without a
    // width yet does not count.
    if (m_pLabFileName->width() > 0)
        room = std::min(room, m_pLabFileName->width());
    m_pLabFileName->setText(m_pLabFileName->fontMetrics().elidedText(name, Qt::ElideRight, room));
}

void FileListItemWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The name is elided afresh from the full path, not from the label's text, so a wider row
    // brings letters back.
    UpdateNameLabel();
}

void FileListItemWidget::On_Cap()
{
    if (!m_bLoaded || !m_entry)
        return;
    // The dialog gets the address of mode, so Init works with whatever value is there once the
    // dialog is accepted.
    int mode = 1;
    ConfirmCap dialog(&mode, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto task = std::make_unique<CapTask>();
    if (!task->Init(m_entry.get(), mode)) {
        qDebug() << "On_Cap：InitCapTask Failed";
        return;
    }
    // Read while the task is still owned here; after a successful AddTask it belongs to the queue
    // and is not touched again.
    const int taskID = task->GetTaskID();
    // On a refusal the unique_ptr frees the task, and the button stays enabled for another try.
    if (!CapTaskManager::GetInstance()->AddTask(task.get())) {
        qDebug() << "On_Cap：AddCapTask Failed";
        return;
    }
    task.release(); // the queue owns it now
    m_nCapTaskID = taskID;
    pushBtn_Capture->setEnabled(false);
    pushBtn_Capture->setText(QStringLiteral("截\n图\n中"));
    m_capPoll.start();
}

void FileListItemWidget::PollCap()
{
    int status = 0;
    if (m_nCapTaskID >= 0 && !CapTaskManager::GetInstance()->GetTaskStatus(m_nCapTaskID, status))
        return; // busy: the task may still run, ask again on the next tick
    // A negative ID passes both tests and frees the button. The ID is kept after the task has
    // ended, so RemoveItem still asks the queue about it.
    if (m_nCapTaskID >= 0 && status != 2 && status != 3)
        return;
    pushBtn_Capture->setEnabled(true);
    pushBtn_Capture->setText(QStringLiteral("截\n图"));
    m_capPoll.stop();
}
