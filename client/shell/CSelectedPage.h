#pragma once

#include <QWidget>

class TypeFlowLayoutWidget;

namespace Lumafold {
class CScrollArea;
}

// The home page of the home window: the model-kind cards in a vertical
// scroll area. Quick enter on a card reports the card's UI type.
class CSelectedPage : public QWidget
{
    Q_OBJECT
public:
    // With cardsLater the card area starts empty and its owner adds the cards
    // through cardGrid()->addNextCard().
    explicit CSelectedPage(QWidget *parent = nullptr, bool cardsLater = false);

    TypeFlowLayoutWidget *cardGrid() const { return m_TypeFlowLayoutWidget; }
    Lumafold::CScrollArea *scrollArea() const { return m_scrollArea; }

signals:
    void signalChooseModelBtnClicked(int Index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    TypeFlowLayoutWidget *m_TypeFlowLayoutWidget = nullptr;
};
