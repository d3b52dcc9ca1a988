#pragma once

#include <QWidget>

namespace Lumafold {
class CLabel;
}

// The transparent layer over a check-way card: draws the card's rounded
// frame, bold and blue while the card is selected, and then a selected mark
// in its top right corner. Mouse presses go through to the card.
class CSelectCheckWayCardOver : public QWidget
{
    Q_OBJECT
public:
    explicit CSelectCheckWayCardOver(QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    Lumafold::CLabel *markLabel() const { return m_markLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Lumafold::CLabel *m_markLabel = nullptr;
    bool m_selected = false;
};
