#include "SingleInstance.h"

#include "SingleInstanceLock.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QSharedMemory>
#include <QThread>

#include <cstdio>
#include <cstring>

#include <unistd.h>

const char kMarquellSharedMemoryKey[] = "KORVMarquell_SharedMemory";

bool WriteSharedMemoryArg(QSharedMemory &segment, const QString &text)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out << text;
    }
    if (!segment.create(bytes.size(), QSharedMemory::ReadWrite)) {
        qDebug() << "create shared memory failed";
        return false;
    }
    segment.lock();
    std::memcpy(segment.data(), bytes.constData(), static_cast<size_t>(qMin(segment.size(), bytes.size())));
    segment.unlock();
    return true;
}

QString ReadSharedMemoryArg(const QString &key)
{
    QSharedMemory segment(key);
    if (!segment.attach(QSharedMemory::ReadOnly))
        return QString();
    QString text;
    segment.lock();
    const QByteArray bytes(static_cast<const char *>(segment.constData()), segment.size());
    segment.unlock();
    segment.detach();
    QDataStream in(bytes);
    in >> text;
    return in.status() == QDataStream::Ok ? text : QString();
}

QString CommandLineFileArg(const QStringList &arguments)
{
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

bool CheckSingleInstance(const QString &name, const QStringList &arguments)
{
    // Held for the life of the application; the running tool ignores the
    // "activate" message of later starts.
    auto *lock = new SingleInstanceLock(name, QCoreApplication::instance());
    const SingleInstanceLock::Result result = lock->acquire();
    if (result == SingleInstanceLock::Result::Primary)
        return true;
    if (result == SingleInstanceLock::Result::Failed) {
        qDebug() << "single instance check failed:" << lock->errorString();
        return true;
    }
    {
        QSharedMemory segment(QString::fromLatin1(kMarquellSharedMemoryKey));
        const QString argument = CommandLineFileArg(arguments);
        if (!argument.isEmpty())
            WriteSharedMemoryArg(segment, argument);
        QThread::msleep(1000);
        // The segment goes with this object: nobody is left attached.
    }
    delete lock;
    std::fflush(stdout);
    std::fflush(stderr);
    // Quit here without tearing the application object down: its
    // destructor would save the settings of a tool that never ran.
    ::_exit(0);
}
