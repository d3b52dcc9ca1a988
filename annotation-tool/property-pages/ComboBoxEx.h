#pragma once

#include <QComboBox>
#include <QMap>
#include <QVariant>

// A drop-down list whose items stand for integer values that need not follow
// the item order: items are selected by value and the value of the selected
// item is read back. The mouse wheel never changes the selection.
class ComboBoxEx : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBoxEx(QWidget *parent = nullptr);

    // Adds an item; its value is the data as an int (0 when not a number).
    // Items added through QComboBox's own functions get no value.
    void AddItem(const QString &text, const QVariant &data);
    // Position of the first item of that value; 0 when no item has it.
    int IndexOfValue(int value) const;
    // Value of the item at a position; 0 for a position without one.
    int ValueAt(int position) const;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QMap<int, int> m_mapPositionValues;
};
