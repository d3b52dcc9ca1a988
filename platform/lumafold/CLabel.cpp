/*
 * Passes its text on to QLabel and emits a signal for each press after QLabel has handled it.
 */
#include "CLabel.h"

namespace Lumafold {

CLabel::CLabel(QWidget *parent)
    : QLabel(parent)
{
}

CLabel::CLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void CLabel::SetText(const QString &text)
{
    setText(text);
}

void CLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    emit SignalMouseClicked();
}

} // namespace Lumafold
