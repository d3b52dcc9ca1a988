/*
 * Decides at start whether this process becomes the running copy or passes its request to the one
 * that is. The lock file alone settles who wins; the socket only carries the message, so acquire()
 * clears and opens the socket name only while it holds the lock. A start that loses the lock turns
 * into a client of that socket, and the winner turns each received line into activateRequested().
 * release() undoes both steps in reverse order.
 */
#include "SingleInstanceLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

// The newline is part of the protocol: the receiver waits for a whole line and compares it with
// the newline included.
const QByteArray kActivateMessage("activate\n");

QString sanitisedKeyPart(const QString &text)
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

SingleInstanceLock::SingleInstanceLock(const QString &programName, QObject *parent)
    : QObject(parent)
    , m_programName(programName)
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    // The server is a QObject child and would otherwise outlive m_lock; releasing here keeps the
    // socket closing first.
    release();
}

QString SingleInstanceLock::keyFor(const QString &programName)
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    // For "My App", uid 1000 and display ":0" this gives "My_App-1000-_0". The sanitised parts
    // hold no "%", so a later arg() cannot mistake them for a place marker.
    return QStringLiteral("%1-%2-%3").arg(sanitisedKeyPart(programName)).arg(::getuid()).arg(sanitisedKeyPart(display));
}

QString SingleInstanceLock::lockFilePathFor(const QString &programName)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QDir(folder).filePath(keyFor(programName) + QStringLiteral(".lock"));
}

SingleInstanceLock::Result SingleInstanceLock::acquire(int handOverTimeoutMs)
{
    if (m_primary)
        return Result::Primary;
    m_error.clear();
    const QString name = keyFor(m_programName);
    const QString lockPath = lockFilePathFor(m_programName);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QScopedPointer<QLockFile> lock(new QLockFile(lockPath));
        // Never time out a living holder: only a dead one frees the lock.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            // A socket file left by a killed copy would make listen() fail.
            QLocalServer::removeServer(name);
            QScopedPointer<QLocalServer> server(new QLocalServer(this));
            server->setSocketOptions(QLocalServer::UserAccessOption);
            // On failure the scoped pointers delete the server and the lock, which also unlocks
            // the file.
            if (!server->listen(name)) {
                m_error = QStringLiteral("cannot listen on %1: %2").arg(name, server->errorString());
                return Result::Failed;
            }
            m_server = server.take();
            connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceLock::onNewConnection);
            m_lock.reset(lock.take());
            m_primary = true;
            return Result::Primary;
        }
        // Only LockFailedError means another holder; other errors would not pass by waiting.
        if (lock->error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("cannot create the lock file %1").arg(lockPath);
            return Result::Failed;
        }
        const int remaining = handOverTimeoutMs - static_cast<int>(clock.elapsed());
        // With 2000 ms allowed and 1950 gone, 50 remain and are raised to 100, so the last try may
        // overrun the limit a little. Even a limit of 0 gets one try.
        if (sendActivate(name, qMax(remaining, 100)))
            return Result::HandedOver;
        if (clock.elapsed() >= handOverTimeoutMs) {
            m_error = QStringLiteral("the running copy holds %1 but does not answer on %2").arg(lockPath, name);
            return Result::Failed;
        }
        // The holder has its lock but not yet its socket: it is starting.
        QThread::msleep(50);
    }
}

bool SingleInstanceLock::sendActivate(const QString &name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(qMin(timeoutMs, 500)))
        return false;
    socket.write(kActivateMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The bytes are already written, so a slow disconnect does not change the result; no reply is
    // awaited.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(qMin(timeoutMs, 500));
    return true;
}

void SingleInstanceLock::onNewConnection()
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
            // 65 unread bytes without a newline end the connection, while 64 may still wait for
            // the rest.
            if (socket->bytesAvailable() > 64)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        // Data that came before the connect above raises no new signal, so it is read now.
        readLines();
    }
}

void SingleInstanceLock::release()
{
    // The socket goes before the lock: a new holder could otherwise be listening on the same name
    // when this close removes the socket file.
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
