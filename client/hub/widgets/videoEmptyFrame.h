#pragma once

#include <QFrame>

class QLabel;

// The white placeholder shown where a video has no picture, with a picture
// centred in it.
class videoEmptyFrame : public QFrame
{
    Q_OBJECT

public:
    explicit videoEmptyFrame(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_pictureLabel = nullptr;
};
