#pragma once

#include <QString>

#include <functional>

class CalibrateMianWnd;
class TerminateSaver;

// The annotation tool from start to end: single instance, crash save,
// settings, the main window, the file named on the command line, the event
// loop, then the task threads stopped and the settings saved. Gives 1 after
// the event loop ended, 0 when the main window could not be built (a second
// instance never returns). `afterShow` runs once the main window is shown
// (scripted runs drive the window from there).
int MarquellMain(int argc, char **argv, const std::function<void(CalibrateMianWnd &)> &afterShow = {});

// Queues the file named by the argument as a task-list entry when it names
// an existing regular file; folders and missing paths queue nothing. True
// when a task was queued.
bool QueueCommandLineFile(const QString &argument);

// SIGTERM and a crash of a worker thread let the window's canvases store
// their shown frames before the records are written; a null window (it is
// going) leaves the store's records alone again.
void ConnectLastChanceSaves(TerminateSaver *terminateSaver, CalibrateMianWnd *window);
