#include "CBaseComboBox.h"

#include <QAbstractItemView>

namespace Lumafold {

CBaseComboBox::CBaseComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void CBaseComboBox::setListViewExpand(bool expand, int size)
{
    if (size <= 0)
        return;
    if (expand)
        m_listMaxHeight = size;
    else
        m_listWidth = size;
}

void CBaseComboBox::showPopup()
{
    QAbstractItemView *list = view();
    if (m_listMaxHeight > 0 && list) {
        const int rowHeight = qMax(1, list->sizeHintForRow(0));
        setMaxVisibleItems(qMax(1, m_listMaxHeight / rowHeight));
    }
    if (m_listWidth > 0 && list)
        list->setMinimumWidth(m_listWidth);
    QComboBox::showPopup();
    // The popup is at least as wide as the box; cut it to the asked width.
    if (m_listWidth > 0 && list && list->window() != window()) {
        QWidget *popup = list->window();
        popup->resize(m_listWidth, popup->height());
    }
}

} // namespace Lumafold
