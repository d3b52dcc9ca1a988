#include "CrashSave.h"

#include "CalibInfoManager.h"
#include "Ovalind.h"

#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_crashBoxEnabled{true};

// How long the hook waits for the GUI thread to store the canvases and to
// show the crash box: the GUI thread may be stuck (the reason a user kills
// the tool), and the process must still end.
constexpr int kGuiThreadWaitMs = 3000;
// How long the crash save waits for the store's lock: the thread that
// failed may hold it for ever.
constexpr int kStoreLockWaitMs = 10000;
// A crash box nobody answers ends the process after this long.
constexpr int kCrashBoxWaitMs = 10 * 60 * 1000;

std::mutex g_canvasStoreMutex;
std::function<void()> g_canvasStore;
std::atomic<unsigned long> g_guiThread{0};

const char kCrashText[] = "出现突发状况，程序崩溃！…(⊙_⊙!)… \n请与标定组长沟通，联系管理员修复！";

} // namespace

void SetCrashBoxEnabled(bool enabled)
{
    g_crashBoxEnabled = enabled;
}

bool IsCrashBoxEnabled()
{
    return g_crashBoxEnabled && qEnvironmentVariableIsEmpty("MARQUELL_NO_CRASH_BOX");
}

void SetCanvasStoreFunction(std::function<void()> store)
{
    std::lock_guard<std::mutex> lock(g_canvasStoreMutex);
    g_canvasStore = std::move(store);
}

namespace {

// Runs work on the GUI thread and waits until it ran: false when the GUI
// thread did not take it up within kGuiThreadWaitMs. Once begun, the work
// is given until doneWithinMs.
bool runOnGuiThread(QCoreApplication *application, const std::function<void()> &work, int doneWithinMs)
{
    auto begun = std::make_shared<QSemaphore>(0);
    auto done = std::make_shared<QSemaphore>(0);
    QMetaObject::invokeMethod(
        application,
        [work, begun, done] {
            begun->release();
            work();
            done->release();
        },
        Qt::QueuedConnection);
    if (!begun->tryAcquire(1, kGuiThreadWaitMs))
        return false;
    return done->tryAcquire(1, doneWithinMs);
}

// A box drawn and not yet stored lives only in its canvas. When the GUI
// thread is sound (a worker thread failed, or the signal came from another
// process), it is asked to store every canvas. When the GUI thread itself
// failed, the canvases are left alone: the fault may lie in them or in the
// store half-way through a change.
void storeCanvasesOnGuiThread(QCoreApplication *application)
{
    std::function<void()> store;
    {
        std::unique_lock<std::mutex> lock(g_canvasStoreMutex, std::try_to_lock);
        if (!lock.owns_lock() || !g_canvasStore)
            return;
        store = g_canvasStore;
    }
    runOnGuiThread(application, store, kGuiThreadWaitMs);
}

void saveAfterCrash(const OvalindCrash &crash, bool guiThreadFailed)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && !guiThreadFailed)
        storeCanvasesOnGuiThread(application);
    CalibInfoManager::GetInstance()->SaveAllCalibInfoForCrash(kStoreLockWaitMs);
    // The box needs a sound GUI thread: a tool killed from outside has one.
    // A GUI thread that faulted cannot run the box's event loop safely;
    // its work is saved, and the process ends without the box.
    if (crash.fromOutside && qobject_cast<QApplication *>(application) && IsCrashBoxEnabled()) {
        runOnGuiThread(
            application,
            [] {
                QMessageBox::critical(nullptr, QStringLiteral("提示"), QString::fromUtf8(kCrashText),
                                      QMessageBox::Ok);
            },
            kCrashBoxWaitMs);
    }
}

void crashHook(const OvalindCrash &crash, void *)
{
    saveAfterCrash(crash, !crash.fromOutside && crash.thread == g_guiThread.load());
}

} // namespace

void OnUnhandledException(int signalNumber, void *)
{
    OvalindCrash crash;
    crash.signalNumber = signalNumber;
    crash.thread = static_cast<unsigned long>(::pthread_self());
    QCoreApplication *application = QCoreApplication::instance();
    saveAfterCrash(crash, application && QThread::currentThread() == application->thread());
}

bool InstallCrashHandler()
{
    if (!OvalindInit())
        return false;
    g_guiThread = static_cast<unsigned long>(::pthread_self());
    // Relative to the working folder the tool was started in, which it keeps.
    const bool reportSet = OvalindSetFixedReport("Marquell.dmp");
    OvalindSetCrashHook(crashHook, nullptr);
    return reportSet;
}

TerminateSaver::TerminateSaver(QObject *parent)
    : QObject(parent)
{
    const int fd = OvalindWatchTerminate();
    if (fd < 0)
        return;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminateSaver::onTerminate);
}

TerminateSaver::~TerminateSaver()
{
    if (m_notifier) {
        delete m_notifier;
        m_notifier = nullptr;
        OvalindUnwatchTerminate();
    }
}

void TerminateSaver::onTerminate()
{
    char bytes[16];
    while (::read(static_cast<int>(m_notifier->socket()), bytes, sizeof(bytes)) > 0) {
    }
    if (m_save)
        m_save();
    else
        CalibInfoManager::GetInstance()->SaveAllCalibInfoLocked();
    emit saved();
    QCoreApplication::exit(0);
}
