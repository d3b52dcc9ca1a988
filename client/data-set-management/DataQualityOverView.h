#pragma once

#include "data-set-management/QualityTabPage.h"

// The "概览" tab: the mark progress and the label distribution.
class DataQualityOverView : public QualityTabPage
{
    Q_OBJECT
public:
    explicit DataQualityOverView(QWidget *parent = nullptr);

public slots:
    void slotMarkProgressShadow(bool bShowShadow);
    void slotLabelDataShadow(bool bShowShadow);

protected:
    void connectCard(int index, CShowEchartsWidget *card) override;
};
