#include "hub/ModelVersionsRefresh.h"

#include "hub/CDataCenter.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

ModelVersionsRefresh::ModelVersionsRefresh(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ModelVersionsRefresh::onFinished);
    CDataCenter::instance()->addWorkThread(this);
}

ModelVersionsRefresh::~ModelVersionsRefresh()
{
    stopWork();
}

void ModelVersionsRefresh::refresh(const std::vector<int> &modelIds)
{
    std::vector<int> ids;
    for (int id : modelIds) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    if (ids.empty() || !CDataCenter::instance()->getCore())
        return;
    m_stopped = false;
    if (m_watcher.isRunning()) {
        m_waiting = ids;
        return;
    }
    start(ids);
}

void ModelVersionsRefresh::start(const std::vector<int> &modelIds)
{
    TalveroCore *core = CDataCenter::instance()->getCore();
    if (!core)
        return;
    m_watcher.setFuture(QtConcurrent::run([core, modelIds]() {
        for (int id : modelIds)
            core->updateSingleModel(id);
    }));
}

void ModelVersionsRefresh::onFinished()
{
    if (m_stopped)
        return;
    emit refreshed();
    if (!m_waiting.empty() && !m_watcher.isRunning()) {
        std::vector<int> next;
        next.swap(m_waiting);
        start(next);
    }
}

void ModelVersionsRefresh::stopWork()
{
    m_stopped = true;
    m_waiting.clear();
    m_watcher.waitForFinished();
}
