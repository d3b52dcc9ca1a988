#pragma once

#include "standins/StandInPage.h"

// Stand-in for the data set workspace (area 1 of the workspace).
class CPrimaryWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit CPrimaryWidget(QWidget *parent = nullptr);

public slots:
    void slotSelectedTypeChanged();
    // Starts a new data set of the current model kind.
    void slotsCreateDataSetBtnClicked();
};
