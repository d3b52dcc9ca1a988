#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The tool's last-chance handling of a crash. A fatal signal (an uncaught
// exception arrives as SIGABRT) writes the fixed report "Marquell.dmp" into
// the working folder (with the memory map; replaced at every crash) beside
// the usual report; then, on the crash handler's own thread (never inside
// the signal handler, see Ovalind.h), the canvases are stored when the GUI
// thread is sound, every open annotation record is saved, and a tool killed
// from outside shows the crash message before the process ends. Call on the
// GUI thread.
bool InstallCrashHandler();

// The crash message box; on by default, off when the environment holds
// MARQUELL_NO_CRASH_BOX (tests and scripted runs) or after
// SetCrashBoxEnabled(false).
void SetCrashBoxEnabled(bool enabled);
bool IsCrashBoxEnabled();

// What the GUI thread runs to put what the canvases show into the annotation
// store (the main window's canvases, once it is built); none before that.
void SetCanvasStoreFunction(std::function<void()> store);

// The crash save of a fault of the calling thread (what the handler's hook
// does for it): unless the calling thread is the GUI thread, the GUI thread
// is asked to store the canvases (given a few seconds); then every open
// record is saved. No crash box.
void OnUnhandledException(int signalNumber, void *user);

// SIGTERM (the core's stop of the tool, with SIGKILL a few seconds later):
// the signal handler only writes a byte into a pipe; on the GUI thread the
// save function then runs (by default every open record of the store is
// written; the tool's own first lets every canvas store its shown frame),
// then the event loop ends as after a normal close.
class TerminateSaver : public QObject
{
    Q_OBJECT
public:
    explicit TerminateSaver(QObject *parent = nullptr);
    ~TerminateSaver() override;
    bool isWatching() const { return m_notifier != nullptr; }
    // Empty: the store's records alone, as before the main window exists.
    void SetSaveFunction(std::function<void()> save) { m_save = std::move(save); }

signals:
    // After the records were written, before the event loop is asked to end.
    void saved();

private:
    void onTerminate();

    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_save;
};
