/*
 * Keeps a task's number, type, status and path. The number comes from an atomic counter, so tasks
 * made on several threads at once still differ; the other fields have no lock.
 */
#include "BaseTask.h"

#include <atomic>

namespace {
std::atomic<int> g_nextTaskID{0};
}

BaseTask::BaseTask()
    : m_nTaskID(g_nextTaskID.fetch_add(1))
{
}

BaseTask::~BaseTask() = default;

int BaseTask::GetTaskID()
{
    return m_nTaskID;
}

int BaseTask::GetTaskType()
{
    return m_nTaskType;
}

int BaseTask::GetStatus()
{
    return m_nStatus;
}

QString BaseTask::GetFilePath()
{
    return m_strFilePath;
}

void BaseTask::SetTaskType(int taskType)
{
    m_nTaskType = taskType;
}

void BaseTask::SetStatus(int status)
{
    m_nStatus = status;
}

void BaseTask::SetFilePath(QString filePath)
{
    m_strFilePath = std::move(filePath);
}
