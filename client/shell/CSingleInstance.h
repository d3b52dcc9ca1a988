#pragma once

#include <QObject>
#include <QScopedPointer>
#include <QString>

class QLocalServer;
class QLockFile;

// One client per user and display.
//
// The first start takes a lock file and listens on a local socket, both
// named by key(). A later start finds the lock taken, sends "activate" to
// the socket and ends; the running client then brings its window forward
// (activateRequested). The lock file names the process that holds it, so a
// client that was killed leaves no lasting lock: the next start takes over.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Result
    {
        Primary,      // this process holds the lock and listens
        HandedOver,   // another client runs and was asked to come forward
        Failed        // neither: the lock folder or the socket is unusable
    };

    explicit CSingleInstance(QObject *parent = nullptr);
    ~CSingleInstance() override;

    // "TalveroCS-<uid>-<display>", the display taken from WAYLAND_DISPLAY or
    // DISPLAY with every character outside [A-Za-z0-9_.-] replaced.
    static QString key();
    // The lock file: in $XDG_RUNTIME_DIR when set, else in the temporary folder.
    static QString lockFilePath();

    // Takes the lock, or hands over to the client that holds it. A client
    // that holds the lock but does not answer yet (it is still starting) is
    // retried for up to `handOverTimeoutMs`.
    Result acquire(int handOverTimeoutMs = 2000);

    // Stops listening and frees the lock, so that another start (the updater's
    // restart of the client) becomes the one client. Safe to call twice.
    void release();
    bool isPrimary() const { return m_primary; }

signals:
    void activateRequested();

private:
    void onNewConnection();
    static bool sendActivate(const QString &name, int timeoutMs);

    QScopedPointer<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
};
