#pragma once

#include <QPointer>
#include <QWidget>

class CShadowDrawWidget;
class QGraphicsEffect;

// A separate, input-transparent top-level window behind a frameless target
// that draws the target's drop shadow and follows it as it moves, resizes,
// shows, hides or becomes active. It goes when its target goes.
class CShadowWidget : public QWidget
{
    Q_OBJECT

public:
    CShadowWidget(QWidget* parent, Qt::WindowFlags flags);
    ~CShadowWidget() override;

    static CShadowWidget* createShadow(QWidget* target, QWidget* parent, Qt::WindowFlags flags, int radius,
                                       double firstBlur, double firstOffsetX, double firstOffsetY,
                                       const QColor& firstColor, double secondBlur, double secondOffsetX,
                                       double secondOffsetY, const QColor& secondColor);

    void setTargetWidget(QWidget* target, int radius);
    void setShadowEffect(QGraphicsEffect* effect);
    void placeAroundTarget(bool onlyMoved);
    void updateLayoutMargins();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool followMove(QEvent* event);

    bool m_targetClosed = false;
    int m_moveCount = 0;
    int m_radius = 0;
    QPointer<QWidget> m_target;
    CShadowDrawWidget* m_frame = nullptr;
};
