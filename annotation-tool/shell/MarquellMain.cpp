#include "MarquellMain.h"

#include "ApplyDarkStyle.h"
#include "CalibInfoManager.h"
#include "CalibrateMianWnd.h"
#include "CapTaskManager.h"
#include "CrashSave.h"
#include "CustomApplication.h"
#include "FileTask.h"
#include "FileDialogFit.h"
#include "FileTaskManager.h"
#include "HotKeyDispatcher.h"
#include "LogWriter.h"
#include "MarquellResources.h"
#include "NonModalMessageBox.h"
#include "SaveCalibInfoTaskManager.h"
#include "SettingsStore.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSessionManager>
#include <QTranslator>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

bool QueueCommandLineFile(const QString &argument)
{
    if (argument.isEmpty())
        return false;
    const QFileInfo info(argument);
    if (!info.isFile())
        return false;
    // The store keys its records by absolute paths with "/"; a relative
    // argument is read against the working folder the tool was started in.
    const QString path = QDir::fromNativeSeparators(info.absoluteFilePath());
    FileEntryInfo entry;
    entry.strPath = path;
    // A single file, as the task list's own "添加图片" makes it.
    entry.strFolder = path.left(path.lastIndexOf(QLatin1Char('/')));
    auto task = std::make_unique<FileTask>();
    if (!task->SetFileInfo(&entry) || !FileTaskManager::GetInstance()->AddTask(task.get()))
        return false;
    task.release(); // the queue owns it now
    return true;
}

void ConnectLastChanceSaves(TerminateSaver *terminateSaver, CalibrateMianWnd *window)
{
    if (!window) {
        if (terminateSaver)
            terminateSaver->SetSaveFunction({});
        SetCanvasStoreFunction({});
        return;
    }
    // A box drawn and not yet stored lives only in its canvas: both stores
    // it before the records are written.
    if (terminateSaver)
        terminateSaver->SetSaveFunction([window] { window->StoreAndWriteAll(); });
    SetCanvasStoreFunction([window] { window->StoreCanvases(); });
}

namespace {

// The file and folder choosers are Qt's own dialogs: without Qt's Chinese
// catalogue they would read in English inside the Chinese tool.
void InstallQtTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The three task threads end before the application object, which then
// writes the settings once.
void StopTaskThreads()
{
    SaveCalibInfoTaskManager::GetInstance()->StopThread();
    CapTaskManager::GetInstance()->StopThread();
    FileTaskManager::GetInstance()->StopThread();
}

} // namespace

int MarquellMain(int argc, char **argv, const std::function<void(CalibrateMianWnd &)> &afterShow)
{
    // A crash from here on writes "Marquell.dmp" into the working folder and
    // saves every open annotation record.
    InstallCrashHandler();

#if defined(__SANITIZE_ADDRESS__)
    // Address-sanitizer builds: Qt's platform plug-ins (the tests' offscreen
    // one) keep blocks they make while the application object starts and
    // never free them; the leak check at exit is for the tool's own.
    __lsan_disable();
#endif
    CustomApplication application(argc, argv, QStringLiteral("Marquell"));
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    CheckSingleInstance(QStringLiteral("Marquell"), application.arguments());
    // The core stops the tool with SIGTERM: every open record is written first.
    TerminateSaver terminateSaver;

    ApplyDarkStyle(application);
    AddPluginsPath(application);
    InstallQtTranslation(application);
    // Qt's file dialogs ("添加文件夹", "添加图片") open at the client's size, at
    // which their labels, places and columns show whole.
    FileDialogFit::install();
    InitMarquellResources();
    application.setWindowIcon(QIcon(QStringLiteral(":/Velistra/Resources/Icon.png")));
    NonModalMessageBox::Init();
    InitLog();
    LoadSettingValues();
    CalibInfoManager::GetInstance()->SetSaveTaskQueue(SaveCalibInfoTaskManager::GetInstance());

    std::unique_ptr<CalibrateMianWnd> window(new CalibrateMianWnd);
    QueueCommandLineFile(CommandLineFileArg(application.arguments()));
    if (!window->Init()) {
        QMessageBox::information(nullptr, QStringLiteral("Warning"),
                                 QStringLiteral("主界面初始化出错！！\n程序启动失败"), QMessageBox::Ok);
        window.reset();
        StopTaskThreads();
        return 0;
    }

    window->show();
    application.SetHotKeyDispatcher(window->HotKeys());
    CalibrateMianWnd *shown = window.get();
    application.SetRepaint([shown] { shown->RepaintCanvas(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, shown,
                     &CalibrateMianWnd::On_ShowExitSystemInfo);
    ConnectLastChanceSaves(&terminateSaver, shown);
    if (afterShow)
        afterShow(*window);

    application.exec();

    ConnectLastChanceSaves(&terminateSaver, nullptr);
    window->StopGaugeTimer();
    application.SetHotKeyDispatcher(nullptr);
    application.SetRepaint(nullptr);
    // The task list writes "prev_open_path.txt" as the window goes.
    window.reset();
    StopTaskThreads();
    return 1;
}
