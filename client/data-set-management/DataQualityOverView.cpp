/*
 * Sets up a tab with two chart cards, mark progress at index 0 and label data at index 1, and
 * passes each card's enter and leave signal on to setShadow with that card's index. The order of
 * the constructor's list, the test in connectCard and the indexes in the slots must stay in step.
 */
#include "data-set-management/DataQualityOverView.h"

#include "data-set-management/CShowEchartsWidget.h"
#include "data-set-management/QualityChartScript.h"

#include <QHBoxLayout>

DataQualityOverView::DataQualityOverView(QWidget *parent)
    : QualityTabPage({{"m_pMarkProgressEcharts", QualityChartScript::MarkProgress},
                      {"m_pLabelDataEcharts", QualityChartScript::LabelData}},
                     parent)
{
    setObjectName(QStringLiteral("DataQualityOverView"));
    resize(516, 297);
    m_pairLayout = new QHBoxLayout(this);
    m_pairLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pairLayout->setSpacing(17);
    m_pairLayout->setContentsMargins(32, 37, 32, 45);
    // A card made and dropped at once: the shown cards come with the show event.
    (new CShowEchartsWidget(this))->deleteLater();
}

void DataQualityOverView::connectCard(int index, CShowEchartsWidget *card)
{
    // Every index other than 0 gets the label data slot, so a third card would switch shadow 1.
    connect(card, &CShowEchartsWidget::signalEnterWidget, this,
            index == 0 ? &DataQualityOverView::slotMarkProgressShadow : &DataQualityOverView::slotLabelDataShadow);
}

void DataQualityOverView::slotMarkProgressShadow(bool bShowShadow)
{
    setShadow(0, bShowShadow);
}

void DataQualityOverView::slotLabelDataShadow(bool bShowShadow)
{
    setShadow(1, bShowShadow);
}
