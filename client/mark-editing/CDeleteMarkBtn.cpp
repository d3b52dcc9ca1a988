/*
 * Turns a plain button click into a signal that carries the mark index and, outside mode 1, the
 * stored tag and item ids.
 */
#include "mark-editing/CDeleteMarkBtn.h"

CDeleteMarkBtn::CDeleteMarkBtn(QWidget *parent)
    : Lumafold::CIconPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &CDeleteMarkBtn::HandleClick);
}

void CDeleteMarkBtn::setTagIds(const std::string &tagId, const std::string &itemId)
{
    m_tagId = QString::fromStdString(tagId);
    m_itemId = QString::fromStdString(itemId);
}

void CDeleteMarkBtn::HandleClick()
{
    // Mode 1 sends empty ids, so ids left over from an earlier setTagIds do not reach the
    // receiver.
    if (m_deleteMode == 1)
        emit deleteMarkIndex(m_index, QString(), QString());
    else
        emit deleteMarkIndex(m_index, m_tagId, m_itemId);
}

void CDeleteMarkBtn::enterEvent(QEvent *event)
{
    // Over the button the pointer is an arrow, not the editor's drawing cursor.
    setCursor(Qt::ArrowCursor);
    Lumafold::CIconPushButton::enterEvent(event);
}
