/*
 * Keeps a map from item position to integer value beside the list, filled by AddItem and searched
 * in position order, so the first of several equal values is found.
 */
#include "ComboBoxEx.h"

#include <QWheelEvent>

ComboBoxEx::ComboBoxEx(QWidget *parent)
    : QComboBox(parent)
{
}

void ComboBoxEx::AddItem(const QString &text, const QVariant &data)
{
    // The map's size serves as the new position, so the third call stores position 2.
    m_mapPositionValues.insert(m_mapPositionValues.size(), data.toInt());
    addItem(text, data);
}

int ComboBoxEx::IndexOfValue(int value) const
{
    for (auto entry = m_mapPositionValues.constBegin(); entry != m_mapPositionValues.constEnd(); ++entry) {
        if (entry.value() == value)
            return entry.key();
    }
    return 0;
}

int ComboBoxEx::ValueAt(int position) const
{
    return m_mapPositionValues.value(position, 0);
}

void ComboBoxEx::wheelEvent(QWheelEvent *event)
{
    // Scrolling the panel must not change a target's value on the way.
    event->accept();
}
