#include "CheckListWidgetItem.h"

#include "TaskPictures.h"

CheckListWidgetItem::CheckListWidgetItem(const QIcon &icon, const QString &text)
    : QListWidgetItem(icon, text)
{
}

CheckListWidgetItem::~CheckListWidgetItem() = default;

void CheckListWidgetItem::SetChecked(bool checked)
{
    InitTaskPictures();
    m_bChecked = checked;
    setIcon(QIcon(checked ? QStringLiteral(":/Velistra/Resources/Checked.png")
                          : QStringLiteral(":/Velistra/Resources/UnChecked.png")));
}
