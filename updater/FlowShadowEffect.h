#pragma once

#include "CustomShadowEffect.h"

// The shadow layers of CustomShadowEffect with the widget's rounded area cut
// out and the widget itself left unpainted: only the ring around it remains.
class FlowShadowEffect : public CustomShadowEffect
{
    Q_OBJECT

public:
    explicit FlowShadowEffect(QObject* parent = nullptr);
    ~FlowShadowEffect() override;

    void setRadius(int radius) { m_radius = radius; }
    void setCutOut(bool cutOut) { m_cutOut = cutOut; }

protected:
    void draw(QPainter* painter) override;

private:
    int m_radius = 0;
    bool m_cutOut = true;
};
