/*
 * A scroll bar that only passes its arguments on to QScrollBar and adds no behaviour of its own.
 */
#include "CScrollBar.h"

namespace Lumafold {

CScrollBar::CScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
}

CScrollBar::CScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

} // namespace Lumafold
