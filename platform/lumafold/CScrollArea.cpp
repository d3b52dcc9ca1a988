#include "CScrollArea.h"

#include <QScrollBar>
#include <QStyle>

namespace Lumafold {

CScrollArea::CScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    // The base class makes and measures its scroll bars in its own
    // constructor, while this object still answers as a plain scroll area:
    // the bars were polished then, and the style sheet rules that select
    // them under CScrollArea (the narrow library bar) missed them. Polish
    // them again now that the object is whole.
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
    }
}

void CScrollArea::setScrollBarAlwaysShow(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

} // namespace Lumafold
