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

#include <unistd.h>

namespace {

std::atomic<bool> g_crashBoxEnabled{true};

// How long a failing worker thread waits for the GUI thread to store the
// canvases: the GUI thread may be stuck, and the process must still end.
constexpr int kCanvasStoreWaitMs = 3000;

std::mutex g_canvasStoreMutex;
std::function<void()> g_canvasStore;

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

// A box drawn and not yet stored lives only in its canvas. When a worker
// thread (saving, decoding, screenshots) failed, the GUI thread is sound:
// it is asked to store every canvas and given a few seconds. When the GUI
// thread itself failed, the canvases are left alone: the fault may lie in
// them or in the store half-way through a change, and the GUI thread cannot
// run anything while it is inside this handler. Neither is async-signal-safe
// (posting an event allocates); like the save below, it is the last chance
// and may not finish.
void storeCanvasesFromWorker(QCoreApplication *application)
{
    std::function<void()> store;
    {
        std::unique_lock<std::mutex> lock(g_canvasStoreMutex, std::try_to_lock);
        if (!lock.owns_lock() || !g_canvasStore)
            return;
        store = g_canvasStore;
    }
    auto done = std::make_shared<QSemaphore>(0);
    QMetaObject::invokeMethod(
        application,
        [store, done] {
            store();
            done->release();
        },
        Qt::QueuedConnection);
    done->tryAcquire(1, kCanvasStoreWaitMs);
}

} // namespace

void OnUnhandledException(int signalNumber, void *)
{
    Q_UNUSED(signalNumber);
    QCoreApplication *application = QCoreApplication::instance();
    const bool guiThreadFailed = application && QThread::currentThread() == application->thread();
    if (application && !guiThreadFailed)
        storeCanvasesFromWorker(application);
    CalibInfoManager::GetInstance()->SaveAllCalibInfo();
    if (guiThreadFailed && qobject_cast<QApplication *>(application) && IsCrashBoxEnabled())
        QMessageBox::critical(nullptr, QStringLiteral("提示"), QString::fromUtf8(kCrashText), QMessageBox::Ok);
}

bool InstallCrashHandler()
{
    if (!OvalindInit())
        return false;
    // Relative to the working folder the tool was started in, which it keeps.
    const bool reportSet = OvalindSetFixedReport("Marquell.dmp");
    OvalindSetCrashHook(OnUnhandledException, nullptr);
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
