#include "CPlayWnd.h"

#include "SettingsStore.h"

void CPlayWnd::RestartAutoSave()
{
    stopAutoSave();
    if (!m_pFileInfo)
        return;
    // An interval of 0 minutes would save without pause.
    const int minutes = GetSaveTime();
    if (minutes > 0)
        m_nAutoSaveTimer = startTimer(minutes * 60000, Qt::CoarseTimer);
}
