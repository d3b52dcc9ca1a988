#pragma once

#include "standins/StandInPage.h"

// Stand-in for the model management page (area 0 of the workspace) until the
// model screens replace it.
class CModelManger : public StandInPage
{
    Q_OBJECT
public:
    explicit CModelManger(QWidget *parent = nullptr);

public slots:
    // Back to the model list of the current model kind.
    void slotSelectedTypeChanged();
    void slotsCreateModelBtnClicked();

signals:
    // The user asked to train a model.
    void switchToTrainModelWidget();
};
