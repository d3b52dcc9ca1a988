#pragma once

#include <QObject>
#include <QScopedPointer>
#include <QString>

class QLocalServer;
class QLockFile;

// One running copy of a program per user and display.
//
// The first start takes a lock file and listens on a local socket, both
// named by keyFor(program). A later start finds the lock taken, sends
// "activate" to the socket and ends; the running copy then may bring its
// window forward (activateRequested). The lock file names the process that
// holds it, so a copy that was killed leaves no lasting lock: the next start
// takes over.
class SingleInstanceLock : public QObject
{
    Q_OBJECT
public:
    enum class Result
    {
        Primary,      // this process holds the lock and listens
        HandedOver,   // another copy runs and was sent the message
        Failed        // neither: the lock folder or the socket is unusable (errorString())
    };

    explicit SingleInstanceLock(const QString &programName, QObject *parent = nullptr);
    ~SingleInstanceLock() override;

    // "<program>-<uid>-<display>", the display taken from WAYLAND_DISPLAY or
    // DISPLAY with every character outside [A-Za-z0-9_.-] replaced.
    static QString keyFor(const QString &programName);
    // The lock file: in $XDG_RUNTIME_DIR when set, else in the temporary folder.
    static QString lockFilePathFor(const QString &programName);

    // Takes the lock, or hands over to the copy that holds it. A copy that
    // holds the lock but does not answer yet (it is still starting) is
    // retried for up to `handOverTimeoutMs`.
    Result acquire(int handOverTimeoutMs = 2000);

    // Stops listening and frees the lock, so that another start becomes the
    // one copy. Safe to call twice.
    void release();
    bool isPrimary() const { return m_primary; }
    QString programName() const { return m_programName; }
    // Why the last acquire() failed; empty after a success.
    QString errorString() const { return m_error; }

signals:
    void activateRequested();

private:
    void onNewConnection();
    static bool sendActivate(const QString &name, int timeoutMs);

    QString m_programName;
    QString m_error;
    QScopedPointer<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
};
