#pragma once

#include <QColor>
#include <QFrame>

class QVariantAnimation;

namespace Lumafold {

// An on/off switch. It starts off; toggled is emitted whenever the state
// changes, by a click or by setToggle. A disabled switch ignores clicks.
class CSwitchControl : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QColor offColor READ offColor WRITE setOffColor)
public:
    explicit CSwitchControl(QWidget *parent = nullptr);

    void setToggle(bool on);
    bool isToggled() const { return m_on; }
    // Length of the knob's slide in milliseconds; 0 moves it at once.
    void setCloseOpenTime(int ms);
    int closeOpenTime() const { return m_durationMs; }
    // 0 the normal size, 1 a small switch.
    void setSizetype(int type);
    int sizetype() const { return m_sizeType; }

    QColor onColor() const { return m_onColour; }
    void setOnColor(const QColor &colour);
    QColor offColor() const { return m_offColour; }
    void setOffColor(const QColor &colour);

    QSize sizeHint() const override;

signals:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_on = false;
    int m_durationMs = 150;
    int m_sizeType = 0;
    qreal m_knobPosition = 0.0; // 0 off, 1 on
    QColor m_onColour = QColor(0x35, 0x69, 0xF4);
    QColor m_offColour = QColor(0xC4, 0xC8, 0xD6);
    QVariantAnimation *m_animation = nullptr;
};

} // namespace Lumafold
