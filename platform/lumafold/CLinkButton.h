#pragma once

#include "CPushButton.h"

class QStyleOptionButton;

namespace Lumafold {

// A flat, link-style push button. Its mode (0 or 1) picks one of two link
// looks; the base style selects it as Lumafold--CLinkButton[linkMode="1"].
class CLinkButton : public CPushButton
{
    Q_OBJECT
    Q_PROPERTY(int linkMode READ mode WRITE setMode)
public:
    explicit CLinkButton(QWidget *parent = nullptr);
    explicit CLinkButton(const QString &text, QWidget *parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }

    // Where the text sits inside the button (QPushButton centres it).
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return m_alignment; }

    // The button's look for another place that shows the same button (a
    // table cell that draws its links itself): the option the paint event
    // draws from, and the drawing, as the paint event does it, at the
    // option's rectangle with the option's state and text.
    void lookOption(QStyleOptionButton *option) const;
    void drawLook(QPainter *painter, const QStyleOptionButton &option) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_mode = 1;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace Lumafold
