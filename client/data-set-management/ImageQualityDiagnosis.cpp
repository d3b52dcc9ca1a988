/*
 * Sets up a tab with two chart cards, resolution at index 0 and aspect ratio at index 1. Each
 * card's signalEnterWidget leads through its own slot to setShadow with that index.
 */
#include "data-set-management/ImageQualityDiagnosis.h"

#include "data-set-management/CShowEchartsWidget.h"
#include "data-set-management/QualityChartScript.h"

#include <QHBoxLayout>

ImageQualityDiagnosis::ImageQualityDiagnosis(QWidget *parent)
    : QualityTabPage({{"m_pImageRatioEcharts", QualityChartScript::ImageResolution},
                      {"m_pImageWHEcharts", QualityChartScript::ImageAspectRatio}},
                     parent)
{
    setObjectName(QStringLiteral("ImageQualityDiagnosis"));
    resize(484, 300);
    m_pairLayout = new QHBoxLayout(this);
    m_pairLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pairLayout->setSpacing(17);
    m_pairLayout->setContentsMargins(32, 37, 32, 45);
}

// The index follows the order of the list given to QualityTabPage, so reordering that list means
// changing this choice and both slots too.
void ImageQualityDiagnosis::connectCard(int index, CShowEchartsWidget *card)
{
    connect(card, &CShowEchartsWidget::signalEnterWidget, this,
            index == 0 ? &ImageQualityDiagnosis::slotImageRatioShadow : &ImageQualityDiagnosis::slotImageWHShadow);
}

void ImageQualityDiagnosis::slotImageRatioShadow(bool bShowShadow)
{
    setShadow(0, bShowShadow);
}

void ImageQualityDiagnosis::slotImageWHShadow(bool bShowShadow)
{
    setShadow(1, bShowShadow);
}
