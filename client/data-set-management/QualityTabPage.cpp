#include "data-set-management/QualityTabPage.h"

#include "data-set-management/CShowEchartsWidget.h"

#include "lumafold/CustomShadowEffect.h"

#include <QBoxLayout>
#include <QColor>
#include <QShowEvent>

QualityTabPage::QualityTabPage(const QVector<CardSpec> &cards, QWidget *parent)
    : QWidget(parent)
    , m_specs(cards)
    , m_cards(cards.size(), nullptr)
    , m_cardLayouts(cards.size(), nullptr)
{
}

void QualityTabPage::setQualityData(const _DataSetQualityAnalysis_ &analysis)
{
    m_analysis = analysis;
}

QVector<CShowEchartsWidget *> QualityTabPage::makeMissingCards(const QVector<QBoxLayout *> &layouts)
{
    QVector<CShowEchartsWidget *> made(m_specs.size(), nullptr);
    for (int i = 0; i < m_specs.size(); ++i) {
        if (m_cards[i])
            continue;
        auto *card = new CShowEchartsWidget(this);
        card->setObjectName(QString::fromLatin1(m_specs[i].objectName));
        card->setChartType(m_specs[i].chartType);
        m_cards[i] = card;
        m_cardLayouts[i] = layouts.value(i);
        made[i] = card;
    }
    return made;
}

void QualityTabPage::setUp(int index, CShowEchartsWidget *card)
{
    card->setStyleSheet(QStringLiteral("#%1{background:white;}").arg(card->objectName()));
    connectCard(index, card);
    card->setQualityData(m_analysis);
}

void QualityTabPage::showEvent(QShowEvent *event)
{
    const QVector<CShowEchartsWidget *> made = makeMissingCards(QVector<QBoxLayout *>(m_specs.size(), m_pairLayout));
    for (int i = 0; i < made.size(); ++i) {
        if (!made[i])
            continue;
        setUp(i, made[i]);
        made[i]->setMinimumSize(4, 0);
        m_pairLayout->addWidget(made[i]);
    }
    m_pairLayout->setStretch(0, 1);
    m_pairLayout->setStretch(1, 1);
    QWidget::showEvent(event);
}

void QualityTabPage::hideEvent(QHideEvent *event)
{
    for (int i = 0; i < m_cards.size(); ++i) {
        if (!m_cards[i])
            continue;
        if (m_cardLayouts[i])
            m_cardLayouts[i]->removeWidget(m_cards[i]);
        m_cards[i]->hide();
        m_cards[i]->deleteLater();
        m_cards[i] = nullptr;
        m_cardLayouts[i] = nullptr;
    }
    QWidget::hideEvent(event);
}

void QualityTabPage::setShadow(int index, bool raised)
{
    CShowEchartsWidget *target = card(index);
    if (!target)
        return;
    // The leave that lowers the shadow may come while Qt walks this page's
    // children to hide them, the shadow among them: a shadow replaced there
    // would be deleted under Qt's feet. The card keeps one shadow, changed
    // in place, which goes with the card.
    Lumafold::CustomShadowEffect *effect = Lumafold::CustomShadowEffect::keptOn(target, this);
    const QColor colour = raised ? QColor(30, 62, 137, 20) : QColor(Qt::white);
    effect->setTopBlurRadius(raised ? 54 : 24);
    effect->setColor(colour);
    effect->setTopOffset(0, 0);
    effect->setBottomBlurRadius(raised ? 54 : 24);
    // The normal shadow has no colour of its own below, as a new shadow has
    // none: what the raised one left there goes.
    effect->setBottomColor(raised ? colour : QColor(Qt::transparent));
    effect->setBottomOffset(0, raised ? 26 : 0);
    update();
}
