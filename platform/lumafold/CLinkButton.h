#pragma once

#include "CPushButton.h"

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_mode = 1;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace Lumafold
