#include "CPlayWnd.h"

#include "SettingsStore.h"
#include "SingleFileInfo.h"
#include "StatisticsDlg.h"

void CPlayWnd::RestartAutoSave()
{
    stopAutoSave();
    if (!m_pFileInfo)
        return;
    // An interval of 0 minutes would save without pause.
    if (GetSaveTime() > 0)
        m_nAutoSaveTimer = startTimer(GetSaveTimeMs(), Qt::CoarseTimer);
}

bool CPlayWnd::On_StatisticsCaliFrameInfo()
{
    if (!m_pFileInfo)
        return false;
    if (!m_pStatisticsDlg)
        m_pStatisticsDlg = new StatisticsDlg(this, m_pStore);
    // The window's number is the channel of its file in the store.
    m_pStatisticsDlg->ShowChannelStatistics(m_pFileInfo->strMediaPath, m_nWndIndex);
    return true;
}
