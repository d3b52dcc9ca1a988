// Model checks: the facade drives its check worker and relays its signals.

#include "TalveroCore.h"

#include "CPublicData.h"
#include "workers/CheckPicThread.h"

namespace {

// Cancels a running check and waits for it, so that a setter may replace
// the worker's lists; the cancel flag is cleared for the next run.
void stopForRestart(CheckPicThread *worker)
{
    // An idle worker skips the cancel and the wait, so a setter that finds no check under way goes
    // straight on.
    if (worker->isRunning()) {
        worker->setCancel(true);
        worker->wait();
    }
    // Cleared for an idle worker too, because cancelModelCheck leaves the flag set when it
    // returns; without this the next run would start out cancelled.
    worker->setCancel(false);
}

}  // namespace

// Refuses by train state, with a message and a state for the caller; `state` is written on refusal
// only, so it keeps its old value when the result is true.
bool TalveroCore::startModelCheck(_ModelVerInfo_ &version, MODEL_STATE &state, std::string &message)
{
    message.clear();
    // The lookup writes into this copy, so the caller's record is left as it came; the worker
    // below is given the caller's record too, not the cached one.
    _ModelVerInfo_ cached = version;
    CPublicData::getInstance()->getModelVerByID(version.modelID, version.versionID, &cached);
    switch (cached.trainState) {
    case TRAIN_STATE_INIT:
    case TRAIN_STATE_TRAINING:
        message = "模型正在训练中，请稍后再试";
        state = MODEL_STATE_TRAINING;
        return false;
    case TRAIN_STATE_FAILED:
        message = "模型训练失败，请联系技术支持排查问题";
        state = MODEL_STATE_NOT_CHECKABLE;
        return false;
    case TRAIN_STATE_STOPPED:
        message = "该模型已停止训练";
        state = MODEL_STATE_NOT_CHECKABLE;
        return false;
    default:
        break;
    }
    if (m_checkPicThread) {
        stopForRestart(m_checkPicThread);
        m_checkPicThread->setModelVer(version);
        m_checkPicThread->start(QThread::InheritPriority);
    }
    return true;
}

void TalveroCore::setModelCheckList(_ModelVerInfo_ &version, std::vector<std::string> &paths)
{
    if (!m_checkPicThread)
        return;
    // The order stop, set, start matters: QThread::start does nothing while the thread runs, so
    // without the wait a new list would get no run of its own.
    stopForRestart(m_checkPicThread);
    m_checkPicThread->setCheckList(paths, version);
    m_checkPicThread->start(QThread::InheritPriority);
}

void TalveroCore::uploadCheckVideo(std::vector<std::string> paths, _ModelVerInfo_ &version)
{
    if (!m_checkPicThread)
        return;
    stopForRestart(m_checkPicThread);
    m_checkPicThread->setCheckVideoList(paths, version);
    m_checkPicThread->start(QThread::InheritPriority);
}

// Extends the current check instead of replacing it: a running worker is not stopped but handed
// the extra paths.
void TalveroCore::addModelCheckList(std::vector<std::string> &paths)
{
    if (!m_checkPicThread)
        return;
    m_checkPicThread->setCancel(false);
    if (m_checkPicThread->isRunning()) {
        m_checkPicThread->addCheckList(paths, false);
        return;
    }
    // Lets a thread that is just winding up end before it is started again; on a finished or never
    // started thread it returns at once.
    m_checkPicThread->wait();
    m_checkPicThread->addCheckList(paths, true);
    m_checkPicThread->start(QThread::InheritPriority);
}

void TalveroCore::setContrastCheckList(std::vector<_ContrastCheckPicture_> &pairs, _ModelVerInfo_ &version)
{
    if (!m_checkPicThread)
        return;
    stopForRestart(m_checkPicThread);
    m_checkPicThread->setContrastCheckList(pairs, version);
    m_checkPicThread->start(QThread::InheritPriority);
}

void TalveroCore::addContrastCheckList(std::vector<_ContrastCheckPicture_> &pairs)
{
    if (!m_checkPicThread)
        return;
    m_checkPicThread->setCancel(false);
    // Added before isRunning is asked, so that a run started below finds the pairs in place.
    m_checkPicThread->addContrastCheckList(pairs);
    if (!m_checkPicThread->isRunning()) {
        m_checkPicThread->wait();
        m_checkPicThread->start(QThread::InheritPriority);
    }
}

void TalveroCore::clearCheckTask(int taskNumber)
{
    if (m_checkPicThread)
        m_checkPicThread->clearCheckTask(taskNumber);
}

void TalveroCore::setCheckSetID(int checkSetId, _ModelVerInfo_ &version)
{
    if (!m_checkPicThread)
        return;
    stopForRestart(m_checkPicThread);
    m_checkPicThread->setCheckSetID(checkSetId, version);
    m_checkPicThread->start(QThread::InheritPriority);
}

void TalveroCore::cancelModelCheck()
{
    if (m_checkPicThread && m_checkPicThread->isRunning()) {
        // The flag stays set after the wait; the methods that start a check clear it again. The
        // caller blocks until the worker has ended.
        m_checkPicThread->setCancel(true);
        m_checkPicThread->wait();
    }
}
