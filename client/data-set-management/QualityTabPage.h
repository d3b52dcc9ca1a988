#pragma once

#include "DataSetDefine.h"

#include <QVector>
#include <QWidget>

class CShowEchartsWidget;
class QBoxLayout;

// What the three data quality tabs share: a copy of the analysis and chart
// cards that exist only while the tab is shown (each showing loads the
// chart pages anew; a hidden tab holds no web views), with a shadow raised
// while the mouse is over a card.
class QualityTabPage : public QWidget
{
    Q_OBJECT
public:
    struct CardSpec
    {
        const char *objectName;
        int chartType;
    };

    QualityTabPage(const QVector<CardSpec> &cards, QWidget *parent);

    virtual void setQualityData(const _DataSetQualityAnalysis_ &analysis);
    const _DataSetQualityAnalysis_ &qualityData() const { return m_analysis; }
    // The card of the table's row, nullptr while the tab is hidden.
    CShowEchartsWidget *card(int index) const { return m_cards.value(index); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // A card for each row without one, added to the layout given for its row;
    // `setUp` gives a new card its data, background and shadow connection.
    QVector<CShowEchartsWidget *> makeMissingCards(const QVector<QBoxLayout *> &layouts);
    void setUp(int index, CShowEchartsWidget *card);
    virtual void connectCard(int index, CShowEchartsWidget *card) = 0;
    void setShadow(int index, bool raised);

    // The overview and picture tabs: two cards side by side in this layout.
    QBoxLayout *m_pairLayout = nullptr;

private:
    QVector<CardSpec> m_specs;
    QVector<CShowEchartsWidget *> m_cards;
    QVector<QBoxLayout *> m_cardLayouts;
    _DataSetQualityAnalysis_ m_analysis;
};
