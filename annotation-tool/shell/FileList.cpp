/*
 * Queues picked images and folders as tasks and moves them into the list a little at a time. The
 * two pickers go through AddFile() and AddFolders() to the shared task manager; a timer takes
 * waiting tasks out again and hands them to the list widget, so an entry appears only on a later
 * tick. Signals of the list and of the settings window are passed on as this frame's own. The last
 * accepted file and folder are read from a text file at start, used as the pickers' starting
 * points and written back on destruction.
 */
#include "FileList.h"

#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "FileListItemWidget.h"
#include "FileListWidget.h"
#include "FileTask.h"
#include "FileTaskManager.h"
#include "NonModalMessageBox.h"
#include "SettingsWnd.h"
#include "StatisticsDlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeView>
#include <QVBoxLayout>

FileList::FileList(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FileListFrame"));
    setWindowTitle(QStringLiteral("Frame"));
    resize(293, 522);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QGridLayout;
    // A button without focus leaves the keyboard focus where it was when it is clicked. Only the
    // statistics button keeps the default policy.
    auto makeButton = [this](const char *name, const QString &text, bool noFocus) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        if (noFocus)
            button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    pBtnOpenDir = makeButton("pBtnOpenDir", QStringLiteral("添加文件夹"), true);
    pBtnAdd = makeButton("pBtnAdd", QStringLiteral("添加图片"), true);
    pBtnSetting = makeButton("pBtnSetting", QStringLiteral("全局设置"), true);
    pBtnDel = makeButton("pBtnDel", QStringLiteral("删除文件"), true);
    pBtnCount = makeButton("pBtnCount", QStringLiteral("统计"), false);
    buttons->addWidget(pBtnOpenDir, 2, 0);
    buttons->addWidget(pBtnAdd, 2, 1);
    buttons->addWidget(pBtnSetting, 2, 2);
    buttons->addWidget(pBtnDel, 3, 0);
    buttons->addWidget(pBtnCount, 3, 1);
    layout->addLayout(buttons);
    SearchBarEdit = new QLineEdit(this);
    SearchBarEdit->setObjectName(QStringLiteral("SearchBarEdit"));
    // Takes focus by mouse click only, so tabbing does not land in the search text.
    SearchBarEdit->setFocusPolicy(Qt::ClickFocus);
    SearchBarEdit->setClearButtonEnabled(false);
    layout->addWidget(SearchBarEdit);
    m_pListWidget = new FileListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("listWidget"));
    m_pListWidget->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_pListWidget, 1);
    // Must come last: ConnectSignals() uses the buttons, the search field and the list created
    // above.
    Init();
}

FileList::~FileList()
{
    m_pollTimer.stop();
    SavePrevOpenPath();
}

void FileList::Init()
{
    // Both dialogs are children of this frame and must exist before ConnectSignals(), which
    // connects the settings window.
    m_pSettingsWnd = new SettingsWnd(this);
    m_pStatisticsDlg = new StatisticsDlg(this);
    LoadPrevOpenPath();
    // One task is taken per tick, so ten waiting tasks need about two seconds to appear.
    m_pollTimer.setInterval(200);
    connect(&m_pollTimer, &QTimer::timeout, this, &FileList::PollFileTasks);
    m_pollTimer.start();
    ConnectSignals();
}

void FileList::ConnectSignals()
{
    connect(pBtnAdd, SIGNAL(clicked()), this, SLOT(On_OpenFile()));
    connect(pBtnDel, SIGNAL(clicked()), m_pListWidget, SLOT(On_DeleteItem()));
    connect(SearchBarEdit, SIGNAL(textChanged(QString)), m_pListWidget, SLOT(On_Search(QString)));
    connect(pBtnOpenDir, SIGNAL(clicked()), this, SLOT(On_OpenDir()));
    connect(pBtnSetting, SIGNAL(clicked()), this, SLOT(On_btnSettingClicked()));
    connect(pBtnCount, SIGNAL(clicked()), this, SLOT(On_StatisticsClibInfo()));
    // Connected signal to signal: the main window can listen to this frame without knowing the
    // list widget.
    connect(m_pListWidget, SIGNAL(Sig_StartPlay(SingleFileInfo *, int)), this,
            SIGNAL(Sig_StartPlay(SingleFileInfo *, int)));
    connect(m_pListWidget, SIGNAL(Sig_DeleteFile()), this, SIGNAL(Sig_DeleteFile()));
    connect(m_pListWidget, SIGNAL(Sig_SaveFile(QString)), this, SIGNAL(Sig_SaveFile(QString)));
    connect(m_pListWidget, SIGNAL(Sig_CloseFile()), this, SIGNAL(Sig_CloseFile()));
    connect(this, SIGNAL(Sig_SetOpenStatus(bool)), m_pListWidget, SLOT(On_SetOpenStatus(bool)));
    connect(m_pSettingsWnd, SIGNAL(Sig_UpdateHotKey()), this, SIGNAL(Sig_UpdateHotkey()));
    connect(m_pSettingsWnd, SIGNAL(Sig_UpdateFramesNum(int)), this, SIGNAL(Sig_UpdateFramesNum(int)));
    connect(m_pSettingsWnd, SIGNAL(Sig_UseSetting()), this, SIGNAL(Sig_UseSetting()));
    connect(this, SIGNAL(Sig_AddSingleFile(SingleFileInfo *)), m_pListWidget, SLOT(On_AddSingleFile(SingleFileInfo *)));
    connect(this, SIGNAL(Sig_DelSingleFile(SingleFileInfo *)), m_pListWidget, SLOT(On_DelSingleFile(SingleFileInfo *)));
    // Queued, so the list changes from its own thread's event loop after the emitter has gone on,
    // whichever thread emitted.
    connect(CalibInfoManager::GetInstance(), SIGNAL(Sig_SetFileInfoAlreadyHasCalibInfoFlag(QString, bool, bool)),
            m_pListWidget, SLOT(On_SetFileInfoAlreadyHasCalibInfoFlag(QString, bool, bool)), Qt::QueuedConnection);
}

// Worked out anew at each call, so loading and saving meet the same file only while the working
// folder stays unchanged.
QString FileList::PrevOpenPathFile()
{
    return QDir::currentPath() + QStringLiteral("/prev_open_path.txt");
}

void FileList::LoadPrevOpenPath()
{
    // Cleared first, so a missing or unreadable file leaves both paths empty.
    m_strLastFolder.clear();
    m_strLastFile.clear();
    QFile file(PrevOpenPathFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // UTF-8, or GBK in a file left by a Windows-made tool.
    m_strLastFolder = CommonHelper::ReadPathLine(file);
    m_strLastFile = CommonHelper::ReadPathLine(file);
}

void FileList::SavePrevOpenPath()
{
    // Written through a temporary file and a rename, so the core never reads
    // half a file.
    QSaveFile file(PrevOpenPathFile());
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write %s: %s", qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
        return;
    }
    // The folder goes first and the file second, the order in which LoadPrevOpenPath() reads them.
    // An empty path still writes its newline, which keeps the second line in place.
    file.write(m_strLastFolder.toUtf8() + '\n');
    file.write(m_strLastFile.toUtf8() + '\n');
    // The client then opens the previous folder and file it still knows.
    if (!file.commit())
        qWarning("cannot write %s: %s", qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
}

// False means an empty path or one the task refused. A path that is already queued still gives
// true and becomes the last file.
bool FileList::AddFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    FileEntryInfo entry;
    entry.strPath = path;
    // "/data/a/1.jpg" gives "/data/a". Without a slash the index is -1, and left(-1) returns the
    // whole path.
    entry.strFolder = path.left(path.lastIndexOf(QLatin1Char('/')));
    auto *task = new FileTask;
    if (!task->SetFileInfo(&entry)) {
        delete task;
        return false;
    }
    // The task belongs to this method until AddTask() accepts it; a refused one must be deleted
    // here or it leaks.
    if (!FileTaskManager::GetInstance()->AddTask(task))
        delete task; // a path the queue knows already
    m_strLastFile = path;
    return true;
}

// A folder that its task refuses is skipped and the rest go on. The last one that passes is
// remembered: with A, B and C, where C is refused, the next picker starts in B.
void FileList::AddFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        FileEntryInfo entry;
        entry.strPath = folder;
        auto *task = new FileTask;
        if (!task->SetFileInfo(&entry)) {
            delete task;
            continue;
        }
        if (!FileTaskManager::GetInstance()->AddTask(task))
            delete task;
        m_strLastFolder = folder;
    }
}

void FileList::On_OpenFile()
{
    // A cancelled dialog returns an empty string, which adds nothing.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("添加图片"), m_strLastFile);
    if (!path.isEmpty())
        AddFile(QDir::fromNativeSeparators(path));
}

void FileList::On_OpenDir()
{
    QFileDialog dialog(this, QStringLiteral("添加文件夹"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's own dialog is needed because the native one has no QTreeView child to find. Directory
    // mode selects one folder by itself; the extended selection set on that view allows several.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    if (!m_strLastFolder.isEmpty())
        dialog.setDirectory(m_strLastFolder);
    if (auto *view = dialog.findChild<QTreeView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList folders;
    for (const QString &folder : dialog.selectedFiles())
        folders.append(QDir::fromNativeSeparators(folder));
    AddFolders(folders);
}

void FileList::PollFileTasks()
{
    // Called on the GUI thread by the timer. A single task per call keeps a large batch from
    // holding up the window.
    if (FileTask *task = FileTaskManager::GetInstance()->TakeWaitingTask())
        m_pListWidget->AddTaskItem(task);
}

void FileList::On_StatisticsClibInfo()
{
    if (!m_pStatisticsDlg)
        return;
    QStringList paths;
    for (int row = 0; row < m_pListWidget->count(); ++row) {
        FileListItemWidget *widget = m_pListWidget->EntryWidgetAt(row);
        // Tests the widget and its entry before using them; only loaded entries marked as
        // annotated are counted, so the path list may be empty.
        if (widget && widget->IsLoaded() && widget->GetEntry() && widget->GetEntry()->bAnnotated)
            paths.append(widget->GetEntry()->strPath);
    }
    m_pStatisticsDlg->ShowFilesStatistics(paths);
}

void FileList::On_btnSettingClicked()
{
    if (!m_pSettingsWnd)
        return;
    m_pSettingsWnd->ShowSettingsWnd();
    m_pSettingsWnd->show();
}

void FileList::On_PlayNextFile()
{
    int row = m_pListWidget->FindOpenRow();
    if (row < 0)
        row = 0;
    // With five rows, open row 3 leads to row 4, while row 4 gives the message. An empty list also
    // ends there, since 0 is not below -1.
    if (row < m_pListWidget->count() - 1)
        m_pListWidget->On_DoubleClicked(m_pListWidget->item(row + 1));
    else
        NonModalMessageBox::ShowMessage(QStringLiteral("已到最后一个文件"));
}

void FileList::On_PlayPrevFile()
{
    const int row = m_pListWidget->FindOpenRow();
    // Covers two cases at once: row 0 has no predecessor, and a negative row means that no entry
    // is open.
    if (row > 0)
        m_pListWidget->On_DoubleClicked(m_pListWidget->item(row - 1));
    else
        NonModalMessageBox::ShowMessage(QStringLiteral("已到第一个文件"));
}
