#include "CSingleInstance.h"

#include "hub/ClientConstants.h"

#include "Tarnet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray kActivateMessage("activate\n");

QString sanitised(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
                           || c == QLatin1Char('.') || c == QLatin1Char('-');
        out += plain ? c : QLatin1Char('_');
    }
    return out;
}

} // namespace

CSingleInstance::CSingleInstance(QObject *parent)
    : QObject(parent)
{
}

CSingleInstance::~CSingleInstance()
{
    release();
}

QString CSingleInstance::key()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    return QStringLiteral("TalveroCS-%1-%2").arg(::getuid()).arg(sanitised(display));
}

QString CSingleInstance::lockFilePath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QDir(folder).filePath(key() + QStringLiteral(".lock"));
}

CSingleInstance::Result CSingleInstance::acquire(int handOverTimeoutMs)
{
    if (m_primary)
        return Result::Primary;
    const QString name = key();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QScopedPointer<QLockFile> lock(new QLockFile(lockFilePath()));
        // Never time out a living holder: only a dead one frees the lock.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            // A socket file left by a killed client would make listen() fail.
            QLocalServer::removeServer(name);
            QScopedPointer<QLocalServer> server(new QLocalServer(this));
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(name)) {
                TARNET_LOG(TARNET_ERROR, kModule, "cannot listen on %s: %s", name.toUtf8().constData(),
                           server->errorString().toUtf8().constData());
                return Result::Failed;
            }
            m_server = server.take();
            connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::onNewConnection);
            m_lock.reset(lock.take());
            m_primary = true;
            return Result::Primary;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            TARNET_LOG(TARNET_ERROR, kModule, "cannot create the lock file %s", lockFilePath().toUtf8().constData());
            return Result::Failed;
        }
        const int remaining = handOverTimeoutMs - static_cast<int>(clock.elapsed());
        if (sendActivate(name, qMax(remaining, 100)))
            return Result::HandedOver;
        if (clock.elapsed() >= handOverTimeoutMs)
            return Result::Failed;
        // The holder has its lock but not yet its socket: it is starting.
        QThread::msleep(50);
    }
}

bool CSingleInstance::sendActivate(const QString &name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(qMin(timeoutMs, 500)))
        return false;
    socket.write(kActivateMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(qMin(timeoutMs, 500));
    return true;
}

void CSingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readLines = [this, socket]() {
            // One short line; anything longer is not ours.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(64);
                if (line == kActivateMessage)
                    emit activateRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        readLines();
    }
}

void CSingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    m_primary = false;
}
