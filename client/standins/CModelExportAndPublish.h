#pragma once

#include "standins/StandInPage.h"

// Stand-in for the publish and export page (area 4 of the workspace).
class CModelExportAndPublish : public StandInPage
{
    Q_OBJECT
public:
    explicit CModelExportAndPublish(QWidget *parent = nullptr);

public slots:
    void slotSelectedTypeChanged();
    // Shows the export page with that model version chosen.
    void selectModelVersion(int modelID, int verID);
};
