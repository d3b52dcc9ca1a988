#pragma once

#include <QWidget>

// The arrow behind each version of the inheritance path (130 x 73).
class InheritSetLine : public QWidget
{
    Q_OBJECT
public:
    InheritSetLine();

protected:
    void paintEvent(QPaintEvent *event) override;
};
