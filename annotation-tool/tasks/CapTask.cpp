/*
 * Fills a task from its entry; when no record is found, the entry and mode are already set despite
 * the false.
 */
#include "CapTask.h"

#include "CalibInfoManager.h"

bool CapTask::Init(const FileEntryInfo *fileInfo, int mode)
{
    if (!fileInfo)
        return false;
    m_fileInfo = *fileInfo;
    m_fileInfo.thumbnail = QImage();
    m_nMode = mode;
    if (!m_calibInfo)
        m_calibInfo = std::make_unique<Brannock::clsCalibInfo>();
    return CalibInfoManager::GetInstance()->GetCalibInfo(m_fileInfo.strPath, m_calibInfo.get());
}
