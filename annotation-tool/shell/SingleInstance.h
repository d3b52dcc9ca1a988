#pragma once

#include <QString>
#include <QStringList>

class QSharedMemory;

// The segment a second start hands its file argument over in.
extern const char kMarquellSharedMemoryKey[]; // "KORVMarquell_SharedMemory"

// Serialises the text with QDataStream (Qt's default version) into a new
// segment of exactly that size, attached to `segment` (which must carry the
// key). False, with the debug line "create shared memory failed", when the
// segment cannot be created, for instance because one of that key exists.
bool WriteSharedMemoryArg(QSharedMemory &segment, const QString &text);

// The hand-over text of a segment (attached read-only, locked, read, then
// detached); a null text when there is no segment or it holds no text. The
// running tool does not read it: this is for whoever wants the hand-over.
QString ReadSharedMemoryArg(const QString &key);

// Argument 1 of the command line (already decoded from the local code page);
// empty without one.
QString CommandLineFileArg(const QStringList &arguments);

// Whether this is the only running tool of the user and display. Takes the
// tool's single-instance lock (held until the application object ends) and
// returns true when it got it. Otherwise another tool runs: the argument is
// handed over through the segment (nobody reads it), the process waits
// 1,000 ms and ends with exit code 0; this function then does not return.
// When the lock cannot be used at all the tool runs as the only one.
bool CheckSingleInstance(const QString &name, const QStringList &arguments);
