/*
 * Binds the shared lock to one fixed program name, so the static key and lock path match the lock
 * an instance acquires.
 */
#include "CSingleInstance.h"

#include "hub/ClientConstants.h"

#include "Tarnet.h"

namespace {
const QString kClientProgram = QStringLiteral("TalveroCS");
}

CSingleInstance::CSingleInstance(QObject *parent)
    : SingleInstanceLock(kClientProgram, parent)
{
}

QString CSingleInstance::key()
{
    return keyFor(kClientProgram);
}

QString CSingleInstance::lockFilePath()
{
    return lockFilePathFor(kClientProgram);
}

CSingleInstance::Result CSingleInstance::acquire(int handOverTimeoutMs)
{
    const Result result = SingleInstanceLock::acquire(handOverTimeoutMs);
    // Only Failed is logged here; other results go to the caller without a log line.
    if (result == Result::Failed)
        TARNET_LOG(TARNET_ERROR, kModule, "%s", errorString().toUtf8().constData());
    return result;
}
