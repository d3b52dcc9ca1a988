#pragma once

#include "CLineEdit.h"
#include "LumafoldGlobal.h"

#include <QPixmap>
#include <QSize>

namespace Lumafold {

class CIconPushButton;

// A line edit with a picture button inside each end (side 0 left, 1 right).
// Both start hidden; a click on the right one emits SignalRightButtonClicked.
class CFancyLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    explicit CFancyLineEdit(QWidget *parent = nullptr);

    void SetButtonPixmap(int side, const QString &picturePath, const QSize &size);
    void SetButtonPixmap(int side, const QPixmap &picture, const QSize &size);
    void SetButtonVisible(int side, bool visible);
    bool isButtonVisible(int side) const;
    // The button at a side, or nullptr for a side other than 0 and 1.
    CIconPushButton *button(int side) const;

signals:
    void SignalRightButtonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayoutButtons();

    CIconPushButton *m_buttons[2] = {nullptr, nullptr};
};

} // namespace Lumafold
