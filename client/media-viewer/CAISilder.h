#pragma once

// A slider on which a press anywhere moves the handle straight under the
// pointer and starts a drag there, so one click on the groove chooses a value.

#include <QSlider>

class CAISilder : public QSlider
{
    Q_OBJECT
public:
    explicit CAISilder(QWidget *parent = nullptr);

    // The slider value at a pixel position along the groove.
    int valueFromPosition(int position) const;

signals:
    void SignalPressed();
    void SignalReleased();
    void SignalValueChangedReleased(int iValue);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressedValue = -1;
};
