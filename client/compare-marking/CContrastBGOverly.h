#pragma once

#include "mark-editing/MarkRecordTypes.h"

#include "PictureDefine.h"

#include <QWidget>

// The transparent layer over the background picture of a comparison pair. It
// keeps no marks: it shows the rectangle the foreground side reports and a
// crosshair at the pointer position on either picture, and lets the user
// draw a rectangle with two clicks, which it sends to the foreground side
// (active while drawn, finished at the second click).
class CContrastBGOverly : public QWidget
{
    Q_OBJECT
public:
    enum EditState {
        StateIdle = 0,
        StateDrawing = 3
    };

    explicit CContrastBGOverly(QWidget *parent = nullptr);

    void setSelectRect(_MarkRect_ rect);
    void setMousePos(float x, float y);
    void clearSelectRect();

    _MarkRect_ rect() const { return m_rect; }
    MARK_POINT crosshair() const { return m_crosshair; }
    int editState() const { return m_editState; }

signals:
    void SelectRect(_MarkRect_ rect);
    void MoveMousePos(MARK_POINT point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    _MarkRect_ m_rect;
    MARK_POINT m_crosshair;
    int m_editState = StateIdle;
};
