#pragma once

#include <QFrame>

class QLabel;

// The white placeholder shown where there is no video: the video picture as
// a square as tall as the frame, centred horizontally.
class videoEmptyFrame : public QFrame
{
    Q_OBJECT

public:
    explicit videoEmptyFrame(QWidget *parent = nullptr);

    QLabel *pictureLabel() const { return m_pictureLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_pictureLabel = nullptr;
};
