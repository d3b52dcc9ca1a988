#pragma once

// A signal spy for signals that a worker thread emits. QSignalSpy records
// in the emitting thread (a direct connection), so a test that reads it
// while the worker emits races the worker. This spy receives each emission
// queued, in the thread the spy lives in, when that thread's event loop runs
// (QTest::qWaitFor, TALVERO_WAIT_*).

#include <QList>
#include <QObject>
#include <QVariant>

class QueuedSignalSpy : public QObject
{
public:
    template <typename Sender, typename... Args>
    QueuedSignalSpy(const Sender* sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) { m_emissions.append(QList<QVariant>{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    int count() const { return m_emissions.size(); }
    bool isEmpty() const { return m_emissions.isEmpty(); }
    QList<QVariant> takeFirst() { return m_emissions.takeFirst(); }
    void clear() { m_emissions.clear(); }

private:
    QList<QList<QVariant>> m_emissions;
};
