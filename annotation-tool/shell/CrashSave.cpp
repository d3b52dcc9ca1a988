#include "CrashSave.h"

#include "CalibInfoManager.h"
#include "Ovalind.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>

#include <unistd.h>

namespace {

std::atomic<bool> g_crashBoxEnabled{true};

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

void OnUnhandledException(int signalNumber, void *)
{
    Q_UNUSED(signalNumber);
    CalibInfoManager::GetInstance()->SaveAllCalibInfo();
    QCoreApplication *application = QCoreApplication::instance();
    const bool guiThreadFailed = application && QThread::currentThread() == application->thread();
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
    CalibInfoManager::GetInstance()->SaveAllCalibInfoLocked();
    emit saved();
    QCoreApplication::exit(0);
}
