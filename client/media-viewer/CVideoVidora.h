#pragma once

// The play bar along the bottom of a video panel: play/pause button, a
// slider over the video's time and the current and end times. It holds no
// player: it shows what its panel tells it, reports the button, and turns
// slider positions into times and back.

#include <QFrame>
#include <QTime>

class CAISilder;
class QPushButton;
class QTimeEdit;

class CVideoVidora : public QFrame
{
    Q_OBJECT
public:
    explicit CVideoVidora(QWidget *parent = nullptr);

    // False, changing nothing, unless both times are valid and end is later
    // than start; else the fields show the range and the slider its start.
    bool setTimeRange(const QTime &start, const QTime &end);
    // Shows the play icon (paused) or the stop icon, without a signal.
    void setPlayState(bool paused);
    bool isPlaying() const { return m_playing; }
    CAISilder *getVideoSlider() const { return m_slider; }
    QTimeEdit *getStartTimeEdit() const { return m_startTime; }
    QTimeEdit *getEndTimeEdit() const { return m_endTime; }
    QPushButton *playButton() const { return m_playButton; }

signals:
    void VideoButtonStateChanged(bool IsVideoPlaying);

public slots:
    bool setProgressTime(const QTime &localtTime);
    void sliderValueChanged(int value);
    void slotsChangeVideoButtonState();

private:
    void restyleButton();

    bool m_playing = true;
    QTime m_start = QTime(0, 0, 0);
    QTime m_end = QTime(0, 0, 0);
    QPushButton *m_playButton = nullptr;
    CAISilder *m_slider = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QTimeEdit *m_endTime = nullptr;
};
