#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace Lumafold {

// A soft shadow drawn by a window of its own just behind a target widget.
// With auto-show on it follows the target: it shows, hides, moves and resizes
// with it, its rectangle the target's grown by the shadow width on each side.
// It never takes mouse input.
class CShadowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CShadowWidget(QWidget *parent = nullptr);
    ~CShadowWidget() override;

    void setWidget(QWidget *target, int shadowWidth);
    QWidget *widget() const { return m_target; }
    int shadowWidth() const { return m_shadowWidth; }
    // 0: a thin even edge; 1: a soft shadow that fades outwards.
    void setShadowMode(int mode);
    int shadowMode() const { return m_mode; }
    void setAutoShow(bool on);
    bool autoShow() const { return m_autoShow; }

    // The target's rectangle in screen coordinates, grown by the shadow width.
    QRect shadowGeometry() const;

    // Whether the window system blends translucent windows with what lies
    // below: on X11 only while a compositing manager runs. Without it a
    // translucent pixel shows black. Asked once; tests may set the answer.
    static bool windowSystemBlends();
    static void setWindowSystemBlends(bool blends);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_targetWindow;
    int m_shadowWidth = 0;
    int m_mode = 1;
    bool m_autoShow = false;
    QColor m_colour = QColor(30, 62, 137);
};

} // namespace Lumafold
