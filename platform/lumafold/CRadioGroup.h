#pragma once

#include <QFrame>

class QButtonGroup;
class QHBoxLayout;

namespace Lumafold {

class CRadioButton;

// A row of exclusive radio items numbered from 0 in the order added.
// buttonClicked reports every user click, on the checked item too; checking an
// item from code reports nothing.
class CRadioGroup : public QFrame
{
    Q_OBJECT
public:
    explicit CRadioGroup(QWidget *parent = nullptr);

    int addItem(const QString &text);
    // Checks the item at index without a signal; an index outside the items
    // changes nothing.
    void setCheckedItem(int index);
    // The checked item, or -1 when none is.
    int checkedItem() const;
    int count() const;
    CRadioButton *item(int index) const;

signals:
    void buttonClicked(int index);

private:
    QButtonGroup *m_group = nullptr;
    QHBoxLayout *m_layout = nullptr;
};

} // namespace Lumafold
