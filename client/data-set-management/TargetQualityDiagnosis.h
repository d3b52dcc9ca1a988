#pragma once

#include "data-set-management/QualityTabPage.h"

class QHBoxLayout;

// The "目标质量诊断" tab: target area ratio, aspect ratio, density and the
// label distribution, two fixed-size cards a row in a scroll area.
class TargetQualityDiagnosis : public QualityTabPage
{
    Q_OBJECT
public:
    explicit TargetQualityDiagnosis(QWidget *parent = nullptr);

    // Also redraws the cards that are shown.
    void setQualityData(const _DataSetQualityAnalysis_ &analysis) override;

public slots:
    void slotTargetAreaRadioShadow(bool bShowShadow);
    void slotTargetWHShadow(bool bShowShadow);
    void slotTargetConcentrationShadow(bool bShowShadow);
    void slotLabelDataShadow(bool bShowShadow);

protected:
    void showEvent(QShowEvent *event) override;
    void connectCard(int index, CShowEchartsWidget *card) override;

private:
    QHBoxLayout *m_firstRow = nullptr;
    QHBoxLayout *m_secondRow = nullptr;
};
