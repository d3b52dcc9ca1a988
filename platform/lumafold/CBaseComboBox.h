#pragma once

#include <QComboBox>

namespace Lumafold {

// The library's combo box. Everything else is QComboBox's own behaviour,
// index signals of clear and addItem included.
class CBaseComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CBaseComboBox(QWidget *parent = nullptr);

    // expand false: the drop-down list is size pixels wide.
    // expand true: the list grows with its entries up to size pixels high.
    // Both settings are kept, so (true, 320) then (false, 480) gives a list
    // 480 px wide and at most 320 px high.
    void setListViewExpand(bool expand, int size);
    int listWidth() const { return m_listWidth; }
    int listMaxHeight() const { return m_listMaxHeight; }

    void showPopup() override;

private:
    int m_listWidth = 0;
    int m_listMaxHeight = 0;
};

} // namespace Lumafold
