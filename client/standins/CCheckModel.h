#pragma once

#include "standins/StandInPage.h"

#include "CModalTipDialog.h"

#include <QPointer>

// Stand-in for the checking page (area 3 of the workspace), with the part of
// its behaviour that the workspace relies on: while a check runs the page
// holds up leaving it (navigation and return confirm flags) and asks the user
// before it lets the switch or the return go on; leaving cancels the check.
class CCheckModel : public StandInPage
{
    Q_OBJECT
public:
    explicit CCheckModel(QWidget *parent = nullptr);

    bool isChecking() const { return m_checking; }
    // The question of a held-up leave while it is open, else null.
    Lumafold::CModalTipDialog *leaveDialog() const { return m_leaveDialog; }

public slots:
    void slotSelectedTypeChanged();
    // Back to the selection view.
    void resetToSelectPage();
    // The selection view with that model version chosen.
    void selectModelVersion(int modelID, int verID);
    // Cancels a running check (the workspace calls it when the area is left).
    void stopCheck();

    // A check starts (true) or ends (false); the two confirm flags follow.
    void SlotIsCheckModel(bool bIsCheck);
    void SlotCancelCheckModel();
    // The workspace held up a switch or the return while the flags are set.
    void SlotNavigationResponse(int preIndex, int Index);
    void SlotMainWidgetReturnResopnse();

signals:
    // The user asked to create a model.
    void skipToModelCreateWidget();

private:
    // True when the user agreed to leave (or no check runs).
    bool confirmLeave(bool warningPicture);

    bool m_checking = false;
    int m_preIndex = 0;
    int m_index = 0;
    QPointer<Lumafold::CModalTipDialog> m_leaveDialog;
};
