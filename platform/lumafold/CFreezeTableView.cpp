#include "CFreezeTableView.h"

#include <QVBoxLayout>

namespace Lumafold {

CFreezeTableView::CFreezeTableView(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

} // namespace Lumafold
