#pragma once

#include "standins/StandInPage.h"

// Stand-in for the OCR creation wizard until the real page replaces it: the
// operations the data set workspace calls, each recording its call in the
// page's view line.
class OCRControlWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit OCRControlWidget(QWidget *parent = nullptr);

    void showNewSet();

public slots:
    void ClearContent();

signals:
    void signalOCRCreateFinshed();
};
