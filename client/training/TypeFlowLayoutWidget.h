#pragma once

#include "training/TypeCardInfo.h"

#include <QPair>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CSignleSelectCard;

// The home page's area of model-kind cards: one card per kind, placed in rows
// that wrap with the area's width; the area's height follows the rows. "置顶"
// moves a card's kind to the first place (in memory only), "快速进入" passes
// the kind code on.
class TypeFlowLayoutWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeftMargin = 63;
    static constexpr int kTopMargin = 48;
    static constexpr int kColumnStep = 300;
    static constexpr int kRowStep = 348;

    // Every card at once, or none until addNextCard() adds them one by one
    // (a window built in steps adds them once the area sits in its place,
    // so that each card takes its style once).
    enum CardBuild { AllCards, CardsLater };

    explicit TypeFlowLayoutWidget(QWidget *parent = nullptr, CardBuild build = AllCards);

    // Adds the next card; true while cards are still to come. The cards are
    // placed once the last has come.
    bool addNextCard();
    bool hasAllCards() const { return m_pending.isEmpty(); }

    const QVector<CSignleSelectCard *> &cards() const { return m_cards; }
    const QVector<TypeCardInfo> &cardInfos() const { return m_cardInfos; }
    // The pictures of all cards (each once), for reading them ahead.
    static QStringList cardPictures();

signals:
    void signalChooseModelBtnClicked(int Index);

private slots:
    void RemoveToTopBtnClicked(int Index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initCards();
    void layoutCards();
    void addCard(const TypeCardInfo &info, const QString &preview);
    void queueCards();
    void fillCard(CSignleSelectCard *card, const TypeCardInfo &info);

    QVector<CSignleSelectCard *> m_cards;
    QVector<TypeCardInfo> m_cardInfos;
    QVector<QPair<TypeCardInfo, QString>> m_pending;  // card and its preview, in order
};
