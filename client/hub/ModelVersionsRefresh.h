#pragma once

#include "hub/CWorkThread.h"

#include "ModelDefine.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <vector>

class QTimer;
class QWidget;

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
    // Time between two renewals of a shown page.
    static constexpr int kIntervalMs = 5000;

    explicit ModelVersionsRefresh(QObject *parent = nullptr);
    // Waits for the renewal under way (see stopWork).
    ~ModelVersionsRefresh() override;

    // Renews the versions of these models (each once, in this order). Without
    // a core or models nothing runs and nothing is reported.
    void refresh(const std::vector<int> &modelIds);
    bool isRunning() const { return m_watcher.isRunning(); }
    // Drops the waiting request and one not started yet, and waits for the
    // renewal under way; a request under way ends with its time-out at the
    // latest.
    void stopWork() override;

    // Keeps `page` fresh while it is shown: as soon as it shows (once the
    // work that showed it, which may load what the page lists, is done) and
    // then every interval until it hides, renews the models that `models`
    // names at that moment. The page must outlive this object (its parent).
    void renewWhileShown(QWidget *page, std::function<std::vector<int>()> models);
    // Renews what `models` names now, when the page is shown.
    void renewShown();
    // Time between two renewals while the page is shown; tests shorten it.
    void setIntervalMs(int intervalMs);

    // What the screens that keep copies of models (the version choosers)
    // renew and take back. A training under way is the only one whose state
    // can still change.
    static bool underWay(const _ModelVerInfo_ &version)
    {
        return version.trainState == TRAIN_STATE_INIT || version.trainState == TRAIN_STATE_TRAINING;
    }
    // The ids of the models (a list or a map of them) with a training under way.
    template <class Models>
    static std::vector<int> modelsUnderWay(const Models &models)
    {
        std::vector<int> ids;
        for (const _ModelInfo_ &model : models) {
            for (const _ModelVerInfo_ &version : model.versions) {
                if (underWay(version)) {
                    ids.push_back(model.modelID);
                    break;
                }
            }
        }
        return ids;
    }
    // Replaces the versions of the copy that were under way by the cache's
    // records of them; the list itself stays (a training started meanwhile
    // is not added). True when the state of one changed.
    static bool takeRenewed(_ModelInfo_ &model);

signals:
    // A renewal ended; the cache holds what the platform answered (a model
    // whose request failed keeps its cached versions).
    void refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start(const std::vector<int> &modelIds);
    void onFinished();

    QFutureWatcher<void> m_watcher;
    std::vector<int> m_waiting;
    bool m_stopped = false;
    QWidget *m_page = nullptr;
    std::function<std::vector<int>()> m_models;
    QTimer *m_timer = nullptr;
};
