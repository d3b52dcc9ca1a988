#pragma once

#include <QString>
#include <QtGlobal>

// The tool's log: every debug, warning, critical and fatal message of every
// thread becomes one time-stamped line in "info.log", "warn.log",
// "critical.log" or "fatal.log" of the day folder "Log/yyyyMMdd" below the
// program folder (RunEnvironment). Each record ends with "\r\n\n".

// Opens the four files of today, or re-opens them in the folder of a new day;
// installs LogMessageHandler after its first success. True when today's four
// files are open.
bool InitLog();

// Qt message handler: writes one line to the level's file, moving to a new
// day folder first when the day has changed. A fatal message is flushed, then
// the process aborts. A message raised on the same thread while the handler
// runs (by the clock or the file system) is dropped, since the log lock is
// already held; a fatal one is still written before the abort.
void LogMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
