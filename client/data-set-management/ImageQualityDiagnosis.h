/*
 * Declares a tab of two chart cards, with one shadow slot per card and connectCard to link each
 * card to its slot.
 */
#pragma once

#include "data-set-management/QualityTabPage.h"

// The "图像质量诊断" tab: picture resolution and aspect-ratio distributions.
class ImageQualityDiagnosis : public QualityTabPage
{
    Q_OBJECT
public:
    explicit ImageQualityDiagnosis(QWidget *parent = nullptr);

public slots:
    void slotImageRatioShadow(bool bShowShadow);
    void slotImageWHShadow(bool bShowShadow);

protected:
    void connectCard(int index, CShowEchartsWidget *card) override;
};
