#pragma once

#include <QFrame>

// A translucent grey cover with rounded corners that the data set pages lay
// over a thumbnail.
class CMaskingWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CMaskingWidget(QWidget *parent = nullptr);

signals:
    void sigMaskFrameClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
