/*
 * Runs one renewal at a time on a pool thread through m_watcher, whose finished() brings
 * onFinished() back to the GUI thread to report it and start the waiting request. The page's show
 * event and the timer both lead through renewShown() to refresh(). stopWork() sets m_stopped,
 * which silences a finish still on its way; the next refresh() with something to renew clears it.
 */
#include "hub/ModelVersionsRefresh.h"

#include "hub/CDataCenter.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

ModelVersionsRefresh::ModelVersionsRefresh(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ModelVersionsRefresh::onFinished);
    m_timer = new QTimer(this);
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ModelVersionsRefresh::renewShown);
    CDataCenter::instance()->addWorkThread(this);
}

ModelVersionsRefresh::~ModelVersionsRefresh()
{
    stopWork();
}

void ModelVersionsRefresh::refresh(const std::vector<int> &modelIds)
{
    // Keeps the first occurrence of each id: 3, 5, 3 becomes 3, 5.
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
    // The task holds copies of the core pointer and the ids and touches no member; the core has to
    // live until it ends, which is why stopWork() waits.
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
    // A slot of refreshed() may have called refresh() and started a renewal; the waiting ids then
    // stay for the end of that one.
    if (!m_waiting.empty() && !m_watcher.isRunning()) {
        std::vector<int> next;
        next.swap(m_waiting);
        start(next);
    }
}

void ModelVersionsRefresh::stopWork()
{
    m_timer->stop();
    m_stopped = true;
    m_waiting.clear();
    // A renewal the thread pool has not taken up yet would be run here, on
    // the GUI thread, by the wait: cancelled, it ends at once instead.
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void ModelVersionsRefresh::renewWhileShown(QWidget *page, std::function<std::vector<int>()> models)
{
    m_page = page;
    m_models = std::move(models);
    page->installEventFilter(this);
    // A page already visible sends no show event, so the timer starts here and the first renewal
    // comes one interval later.
    if (page->isVisible())
        m_timer->start();
}

void ModelVersionsRefresh::renewShown()
{
    if (m_page && m_models && m_page->isVisible())
        refresh(m_models());
}

bool ModelVersionsRefresh::takeRenewed(_ModelInfo_ &model)
{
    if (std::none_of(model.versions.begin(), model.versions.end(), underWay))
        return false;
    _ModelInfo_ cached;
    if (!CDataCenter::instance()->getModelByID(model.modelID, cached))
        return false;
    bool changed = false;
    for (_ModelVerInfo_ &version : model.versions) {
        if (!underWay(version))
            continue;
        for (const _ModelVerInfo_ &fresh : cached.versions) {
            if (fresh.versionID != version.versionID)
                continue;
            // Compared before the copy is overwritten. Only trainState counts: other fields are
            // taken over too, but do not make the result true.
            changed = changed || fresh.trainState != version.trainState;
            version = fresh;
            break;
        }
    }
    return changed;
}

void ModelVersionsRefresh::setIntervalMs(int intervalMs)
{
    m_timer->setInterval(intervalMs);
}

bool ModelVersionsRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page) {
        if (event->type() == QEvent::Show) {
            m_timer->start();
            // Queued: whoever shows the page often loads it right after.
            QTimer::singleShot(0, this, &ModelVersionsRefresh::renewShown);
        } else if (event->type() == QEvent::Hide) {
            m_timer->stop();
        }
    }
    return QObject::eventFilter(watched, event);
}
