#pragma once

#include "hub/widgets/CMaskingWidget.h"

class QTime;
class QTimeEdit;

namespace Lumafold {
class CLabel;
class CPrimaryButton;
}

// The cover of a video thumbnail: the grey cover with a delete button, a play
// icon and the video's duration under it.
class CVideoMaskWidget : public CMaskingWidget
{
    Q_OBJECT

public:
    explicit CVideoMaskWidget(QWidget *parent = nullptr);

    // Shows a valid time as the duration; an invalid one changes nothing.
    void setDuration(const QTime &time);
    // The name the video pages use.
    void setVideoTime(const QTime &time) { setDuration(time); }

signals:
    void signalDelteBtnClicked();
    void signalFrameClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Lumafold::CPrimaryButton *m_pDeleteBtn = nullptr;
    Lumafold::CLabel *m_pPlayLabel = nullptr;
    QTimeEdit *m_pTimeEdit = nullptr;
};
