#pragma once

#include "hub/CWorkThread.h"

#include <QFutureWatcher>
#include <QObject>

#include <vector>

// Renews the versions of a few models in the core's model cache, off the
// GUI thread, and says so on the GUI thread when done. Screens that show
// cached versions (training states above all) ask it and then read the
// cache again, so that they show what the platform holds, as the pages that
// read the whole list do.
//
// One renewal runs at a time: models asked for meanwhile are renewed right
// after it, the latest request only. Registered with the data centre, which
// stops it before the core goes.
class ModelVersionsRefresh : public QObject, public CWorkThread
{
    Q_OBJECT
public:
    explicit ModelVersionsRefresh(QObject *parent = nullptr);
    // Waits for the renewal under way (see stopWork).
    ~ModelVersionsRefresh() override;

    // Renews the versions of these models (each once, in this order). Without
    // a core or models nothing runs and nothing is reported.
    void refresh(const std::vector<int> &modelIds);
    bool isRunning() const { return m_watcher.isRunning(); }
    // Drops the waiting request and waits for the renewal under way; a
    // request under way ends with its time-out at the latest.
    void stopWork() override;

signals:
    // A renewal ended; the cache holds what the platform answered (a model
    // whose request failed keeps its cached versions).
    void refreshed();

private:
    void start(const std::vector<int> &modelIds);
    void onFinished();

    QFutureWatcher<void> m_watcher;
    std::vector<int> m_waiting;
    bool m_stopped = false;
};
