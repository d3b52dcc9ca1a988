#pragma once

#include "CPushButton.h"

class QTimer;

namespace Lumafold {

// A text button with a drop-down menu. With the drop list set to show by
// itself, the menu opens when the pointer rests on the button.
class CDropDownTextButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CDropDownTextButton(QWidget *parent = nullptr);
    explicit CDropDownTextButton(const QString &text, QWidget *parent = nullptr);

    void SetDropListAutoShow(bool on);
    bool dropListAutoShow() const { return m_autoShow; }

    // How long the pointer rests on the button before the menu opens.
    static constexpr int kAutoShowDelayMs = 300;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_autoShow = false;
    QTimer *m_autoShowTimer = nullptr;
};

} // namespace Lumafold
