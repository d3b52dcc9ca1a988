#pragma once

#include "CIconPushButton.h"

// The button that stands for the collapsed titles of the breadcrumb bar. Each
// mouse handler reports first and then does the button's own handling.
class AICrumbEllipse : public Lumafold::CIconPushButton
{
    Q_OBJECT

public:
    explicit AICrumbEllipse(QWidget *parent = nullptr);

signals:
    void enterEllipse();
    void leaveEllipse();
    void pressEllipse();
    void releaseEllipse();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
