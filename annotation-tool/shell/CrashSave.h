#pragma once

#include <QObject>

class QSocketNotifier;

// The tool's last-chance handling of a crash. A fatal signal (an uncaught
// exception arrives as SIGABRT) writes the fixed report "Marquell.dmp" into
// the working folder (with the memory map; replaced at every crash) beside
// the usual report, then OnUnhandledException saves every open annotation
// record and, when the GUI thread failed, shows the crash message before the
// process ends.
bool InstallCrashHandler();

// The crash message box; on by default, off when the environment holds
// MARQUELL_NO_CRASH_BOX (tests and scripted runs) or after
// SetCrashBoxEnabled(false).
void SetCrashBoxEnabled(bool enabled);
bool IsCrashBoxEnabled();

// The hook: SaveAllCalibInfo on the failing thread, then the critical box
// "提示" when that thread is the GUI thread and the box is enabled.
void OnUnhandledException(int signalNumber, void *user);

// SIGTERM (the core's stop of the tool, with SIGKILL a few seconds later):
// on the GUI thread, every open annotation record is written first, then the
// event loop ends as after a normal close.
class TerminateSaver : public QObject
{
    Q_OBJECT
public:
    explicit TerminateSaver(QObject *parent = nullptr);
    ~TerminateSaver() override;
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    // After the records were written, before the event loop is asked to end.
    void saved();

private:
    void onTerminate();

    QSocketNotifier *m_notifier = nullptr;
};
