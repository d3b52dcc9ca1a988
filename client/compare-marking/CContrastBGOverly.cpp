/*
 * Turns two clicks into a rectangle held as fractions of the widget's size. The first press fixes
 * one corner, moves drag the opposite one and report it through SelectRect with current set, and
 * the second press puts the corners in order and reports the result with current cleared. The
 * setters change the same rectangle and crosshair but emit nothing, so mirroring another layer
 * here causes no echo.
 */
#include "compare-marking/CContrastBGOverly.h"

#include "mark-editing/MarkGeometry.h"
#include "mark-editing/MarkEditingResources.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

CContrastBGOverly::CContrastBGOverly(QWidget *parent)
    : QWidget(parent)
{
    initMarkEditingResources();
    m_crosshair.x = 0.0f;
    m_crosshair.y = 0.0f;
    setMouseTracking(true);
}

void CContrastBGOverly::setSelectRect(_MarkRect_ rect)
{
    m_rect = rect;
    update();
}

void CContrastBGOverly::setMousePos(float x, float y)
{
    m_crosshair.x = x;
    m_crosshair.y = y;
    update();
}

void CContrastBGOverly::clearSelectRect()
{
    // Also abandons a half-drawn rectangle, so the next press starts a new one instead of
    // finishing the old.
    m_editState = StateIdle;
    m_rect.exists = false;
    update();
}

void CContrastBGOverly::mouseMoveEvent(QMouseEvent *event)
{
    m_crosshair = markgeom::toFraction(event->pos(), size());
    if (m_editState == StateDrawing) {
        m_rect.exists = true;
        m_rect.markLabel = _MarkLabel_();
        m_rect.x2 = m_crosshair.x;
        m_rect.y2 = m_crosshair.y;
        m_rect.current = true;
        emit SelectRect(m_rect);
    }
    emit MoveMousePos(m_crosshair);
    update();
}

void CContrastBGOverly::mousePressEvent(QMouseEvent *event)
{
    m_crosshair = markgeom::toFraction(event->pos(), size());
    if (m_editState == StateIdle) {
        m_editState = StateDrawing;
        m_rect.exists = true;
        // Both corners start at the pointer, and nothing is emitted until the first move.
        m_rect.x1 = m_rect.x2 = m_crosshair.x;
        m_rect.y1 = m_rect.y2 = m_crosshair.y;
        return;
    }
    m_editState = StateIdle;
    m_crosshair.x = markgeom::clampUnit(m_crosshair.x);
    m_crosshair.y = markgeom::clampUnit(m_crosshair.y);
    m_rect.x2 = m_crosshair.x;
    m_rect.y2 = m_crosshair.y;
    m_rect = markgeom::normalised(m_rect);
    m_rect.exists = true;
    m_rect.current = false;
    emit SelectRect(m_rect);
    update();
}

void CContrastBGOverly::leaveEvent(QEvent *event)
{
    // A position outside 0 to 1 keeps both crosshair lines from being painted, here and wherever
    // the signal is mirrored.
    m_crosshair.x = -1.0f;
    m_crosshair.y = -1.0f;
    emit MoveMousePos(m_crosshair);
    update();
    QWidget::leaveEvent(event);
}

void CContrastBGOverly::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 199, 48, 255), 2, Qt::DotLine));
    if (m_rect.exists) {
        int left = markgeom::toPixel(m_rect.x1, w);
        int top = markgeom::toPixel(m_rect.y1, h);
        int right = markgeom::toPixel(m_rect.x2, w);
        int bottom = markgeom::toPixel(m_rect.y2, h);
        // The corners are ordered only at the second click, so a drag to the left arrives
        // reversed: x1 0.75 and x2 0.25 in 400 pixels give 300 and 100, drawn from 100 with width
        // 200.
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        painter.drawRect(left, top, right - left, bottom - top);
    }
    painter.setPen(QPen(QColor(255, 255, 255, 255), 1, Qt::DotLine));
    const int x = markgeom::toPixel(m_crosshair.x, w);
    const int y = markgeom::toPixel(m_crosshair.y, h);
    if (x > 0 && x < w)
        painter.drawLine(x, 0, x, h);
    if (y > 0 && y < h)
        painter.drawLine(0, y, w, y);
}
