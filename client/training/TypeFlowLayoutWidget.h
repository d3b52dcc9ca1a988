#pragma once

#include "training/TypeCardInfo.h"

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

    explicit TypeFlowLayoutWidget(QWidget *parent = nullptr);

    const QVector<CSignleSelectCard *> &cards() const { return m_cards; }
    const QVector<TypeCardInfo> &cardInfos() const { return m_cardInfos; }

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
    void fillCard(CSignleSelectCard *card, const TypeCardInfo &info);

    QVector<CSignleSelectCard *> m_cards;
    QVector<TypeCardInfo> m_cardInfos;
};
