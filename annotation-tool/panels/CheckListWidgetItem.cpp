/*
 * Changes an item's mark and its icon together; the constructor shows whatever icon it is given,
 * with the mark unchecked until SetChecked runs.
 */
#include "CheckListWidgetItem.h"

#include "MarquellResources.h"

CheckListWidgetItem::CheckListWidgetItem(const QIcon &icon, const QString &text)
    : QListWidgetItem(icon, text)
{
}

CheckListWidgetItem::~CheckListWidgetItem() = default;

void CheckListWidgetItem::SetChecked(bool checked)
{
    InitMarquellResources();
    m_bChecked = checked;
    setIcon(QIcon(checked ? QStringLiteral(":/Velistra/Resources/Checked.png")
                          : QStringLiteral(":/Velistra/Resources/UnChecked.png")));
}
