#pragma once

#include <QFrame>

namespace Lumafold {

class CPushButton;

// Two buttons side by side: the main action on the left and a narrow button
// on the right that opens a menu of further actions.
class CComboButton : public QFrame
{
    Q_OBJECT
public:
    explicit CComboButton(QWidget *parent = nullptr);

    CPushButton *leftButton() const { return m_leftButton; }
    CPushButton *rightButton() const { return m_rightButton; }

private:
    CPushButton *m_leftButton = nullptr;
    CPushButton *m_rightButton = nullptr;
};

} // namespace Lumafold
