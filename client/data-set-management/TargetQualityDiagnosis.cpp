/*
 * Keeps a fixed frame, a scroll area with two rows, and fills it with four chart cards whenever
 * the tab is shown. The base class makes the missing cards, stores the analysis and removes the
 * cards again on hiding; this class places and sizes them and routes their mouse signals. A card's
 * index from 0 to 3 ties everything together: the table given to the base, the row it goes into,
 * its slot and its shadow. These orders have to change together.
 */
#include "data-set-management/TargetQualityDiagnosis.h"

#include "data-set-management/CShowEchartsWidget.h"
#include "data-set-management/QualityChartScript.h"

#include "CScrollArea.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Two cards with the gap and the margins need 32 + 496 + 25 + 496 + 32 = 1081 px, and the column's
// side margins make it 1089. In a narrower view the contents scroll, as the cards do not shrink.
const int kCardWidth = 496;
const int kCardHeight = 430;

}  // namespace

TargetQualityDiagnosis::TargetQualityDiagnosis(QWidget *parent)
    : QualityTabPage({{"m_pTargetAreaRadioEcharts", QualityChartScript::TargetAreaRatio},
                      {"m_pTargetWHEcharts", QualityChartScript::TargetAspectRatio},
                      {"m_pTargetConcentrationEcharts", QualityChartScript::TargetDensity},
                      {"m_pLabelDataEcharts", QualityChartScript::LabelData}},
                     parent)
{
    setObjectName(QStringLiteral("TargetQualityDiagnosis"));
    resize(400, 300);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new Lumafold::CScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumSize(0, 0);
    scrollArea->setWidgetResizable(true);
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 398, 298);
    contents->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *column = new QVBoxLayout(contents);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(4, 0, 4, 0);
    auto *rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout_4"));
    rows->setSpacing(24);
    column->addLayout(rows);
    // Takes up the spare height, so that the rows stay at the top when the view is taller than
    // they are.
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(contents);
    outer->addWidget(scrollArea);

    m_firstRow = new QHBoxLayout();
    m_firstRow->setSpacing(25);
    m_firstRow->setContentsMargins(32, 37, 32, 0);
    m_secondRow = new QHBoxLayout();
    m_secondRow->setSpacing(25);
    m_secondRow->setContentsMargins(32, 0, 32, 45);
    rows->addLayout(m_firstRow);
    rows->addLayout(m_secondRow);
}

void TargetQualityDiagnosis::setQualityData(const _DataSetQualityAnalysis_ &analysis)
{
    QualityTabPage::setQualityData(analysis);
    for (int i = 0; i < 4; ++i) {
        // While the tab is hidden card(i) is null and just the stored copy changes; the next
        // showing hands that copy to the new cards.
        if (CShowEchartsWidget *shown = card(i))
            shown->setQualityData(analysis);
    }
}

void TargetQualityDiagnosis::showEvent(QShowEvent *event)
{
    const QVector<CShowEchartsWidget *> made =
        makeMissingCards({m_firstRow, m_firstRow, m_secondRow, m_secondRow});
    // A null entry stands for a card that was there before this event; it keeps its place, and
    // neither loop touches it.
    for (int i = 0; i < made.size(); ++i) {
        if (!made[i])
            continue;
        made[i]->setFixedSize(kCardWidth, kCardHeight);
        (i < 2 ? m_firstRow : m_secondRow)->addWidget(made[i]);
    }
    for (QHBoxLayout *row : {m_firstRow, m_secondRow}) {
        row->setStretch(0, 1);
        row->setStretch(1, 1);
    }
    // Runs once the cards have their size and row, since setUp hands over the data to be drawn.
    for (int i = 0; i < made.size(); ++i) {
        if (made[i])
            setUp(i, made[i]);
    }
    // Goes past QualityTabPage::showEvent on purpose: that one adds the cards to m_pairLayout,
    // which this class leaves null.
    QWidget::showEvent(event);
}

void TargetQualityDiagnosis::connectCard(int index, CShowEchartsWidget *card)
{
    // Indexed by card, in the order of the constructor's table: index 2 gives
    // slotTargetConcentrationShadow, which calls setShadow(2). A row added to that table needs an
    // entry here, or the lookup runs past the array's end.
    static const decltype(&TargetQualityDiagnosis::slotLabelDataShadow) kSlots[] = {
        &TargetQualityDiagnosis::slotTargetAreaRadioShadow, &TargetQualityDiagnosis::slotTargetWHShadow,
        &TargetQualityDiagnosis::slotTargetConcentrationShadow, &TargetQualityDiagnosis::slotLabelDataShadow};
    connect(card, &CShowEchartsWidget::signalEnterWidget, this, kSlots[index]);
}

void TargetQualityDiagnosis::slotTargetAreaRadioShadow(bool bShowShadow)
{
    setShadow(0, bShowShadow);
}

void TargetQualityDiagnosis::slotTargetWHShadow(bool bShowShadow)
{
    setShadow(1, bShowShadow);
}

void TargetQualityDiagnosis::slotTargetConcentrationShadow(bool bShowShadow)
{
    setShadow(2, bShowShadow);
}

void TargetQualityDiagnosis::slotLabelDataShadow(bool bShowShadow)
{
    setShadow(3, bShowShadow);
}
