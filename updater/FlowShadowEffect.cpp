/*
 * Passes the corner radius to the shared painting, or -1 for no cut.
 */
#include "FlowShadowEffect.h"

FlowShadowEffect::FlowShadowEffect(QObject* parent) : CustomShadowEffect(parent) {}

FlowShadowEffect::~FlowShadowEffect() = default;

void FlowShadowEffect::draw(QPainter* painter)
{
    drawLayers(painter, m_cutOut ? m_radius : -1);
}
