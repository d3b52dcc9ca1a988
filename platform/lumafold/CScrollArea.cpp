#include "CScrollArea.h"

namespace Lumafold {

CScrollArea::CScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

void CScrollArea::setScrollBarAlwaysShow(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

} // namespace Lumafold
