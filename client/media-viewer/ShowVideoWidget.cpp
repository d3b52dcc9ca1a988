/*
 * Plays one local file through a Vidora4 port and keeps the play bar in step with it. setVideoPath
 * gets a port once, reuses it for later files and starts playback into the surface's native
 * window. Shown frames arrive in displayCallback, are counted atomically, and at the end of a
 * second post a queued call that advances the bar. The bar's signals come back as seek and pause
 * requests, which reach the player only while m_fileOpen is set.
 */
#include "media-viewer/ShowVideoWidget.h"

#include "media-viewer/CAISilder.h"
#include "media-viewer/CVideoVidora.h"
#include "media-viewer/MediaPanelParts.h"

#include "CIconPushButton.h"
#include "Tarnet.h"
#include "Vidora4.h"

#include <QFrame>
#include <QTime>
#include <QTimeEdit>

namespace {

const char kCoreModule[] = "TalveroCore";

void ignoreFileIndex(long, void *) {}

} // namespace

ShowVideoWidget::ShowVideoWidget(QWidget *parent)
    : QWidget(parent)
{
    const MediaPanelParts::Buttons buttons = MediaPanelParts::makeButtons(this);
    m_largeBtn = buttons.large;
    m_preBtn = buttons.previous;
    m_nextBtn = buttons.next;
    m_surface = MediaPanelParts::makeVideoSurface(this);
    // winId() creates the native window now, so that a handle exists before the first
    // Vidora4_Play.
    m_window = static_cast<quintptr>(m_surface->winId());
    m_playControl = new CVideoVidora(this);
    m_playControl->getStartTimeEdit()->setTime(QTime(0, 0, 0));

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    connect(m_largeBtn, &QPushButton::clicked, this, &ShowVideoWidget::signalCatLargePic);
    connect(m_preBtn, &QPushButton::clicked, this, &ShowVideoWidget::signalCatPrePic);
    connect(m_nextBtn, &QPushButton::clicked, this, &ShowVideoWidget::signalCatNextPic);
    // Seeking waits for the release; during a drag only the shown time changes.
    connect(m_playControl->getVideoSlider(), &QSlider::sliderReleased, this, &ShowVideoWidget::changeVideoFrame);
    connect(m_playControl, &CVideoVidora::VideoButtonStateChanged, this, &ShowVideoWidget::changeVideoPlayState);
    // The core's once-a-second signal belongs to the platform video of other
    // screens: this panel steps only on frames of its own file.
}

ShowVideoWidget::~ShowVideoWidget()
{
    if (m_port >= 0) {
        // Returns after the last display callback: none reaches a dead panel.
        Vidora4_CloseFile(m_port);
        Vidora4_FreePort(m_port);
    }
}

std::string ShowVideoWidget::toPlayerPath(const std::string &path)
{
    return path;
}

// Each failure returns early and keeps any port already obtained for the next call. *parameters is
// written only after playback has started, and parameters may be null.
void ShowVideoWidget::setVideoPath(const std::string &path, _VideoParam_ *parameters)
{
    m_path = path;
    if (m_port < 0) {
        long port = -1;
        if (!Vidora4_GetPort(&port)) {
            tarnetLog(TARNET_ERROR, kCoreModule, "[%s line=%d] Vidora4_GetPort failed", "ShowVideoWidget::setVideoPath",
                      __LINE__);
            return;
        }
        m_port = port;
    } else {
        Vidora4_CloseFile(m_port);
    }
    // Cleared until the new file is open, so that after a failed open seek and pause requests do
    // not reach the player.
    m_fileOpen = false;
    if (!Vidora4_SetFileRefCallBack(m_port, &ignoreFileIndex, nullptr)) {
        tarnetLog(TARNET_ERROR, kCoreModule, "[%s line=%d] Vidora4_SetFileRefCallBack failed, errorCode:%u",
                  "ShowVideoWidget::setVideoPath", __LINE__, Vidora4_GetLastError(m_port));
        return;
    }
    if (!Vidora4_OpenFile(m_port, toPlayerPath(m_path).c_str())) {
        tarnetLog(TARNET_ERROR, kCoreModule, "[%s line=%d] Vidora4_OpenFile failed, errorCode:%u",
                  "ShowVideoWidget::setVideoPath", __LINE__, Vidora4_GetLastError(m_port));
        return;
    }
    m_fileOpen = true;
    if (!Vidora4_SetDisplayCallBackEx(m_port, &ShowVideoWidget::displayCallback, this)) {
        tarnetLog(TARNET_ERROR, kCoreModule, "[%s line=%d] Vidora4_SetDisplayCallBackEx failed, errorCode:%u",
                  "ShowVideoWidget::setVideoPath", __LINE__, Vidora4_GetLastError(m_port));
        return;
    }
    // The frame rate is read by the display callback from the first frame on.
    long width = 0;
    long height = 0;
    Vidora4_GetPictureSize(m_port, &width, &height);
    _VideoParam_ param;
    param.width = static_cast<int>(width);
    param.height = static_cast<int>(height);
    // The file time is taken as seconds and stored as milliseconds: 600 becomes 600000.
    param.duration = static_cast<int>(Vidora4_GetFileTime(m_port) * 1000);
    param.frameRate = static_cast<int>(Vidora4_GetCurrentFrameRate(m_port));
    param.frameCount = static_cast<int>(Vidora4_GetFileTotalFrames(m_port));
    m_frameRate.store(param.frameRate);
    // Counting starts at 1 so that at 25 frames per second the 25th frame, not the 26th, ends the
    // first second.
    m_frameCounter.store(1);
    if (!Vidora4_Play(m_port, static_cast<VidoraWindow>(m_window))) {
        tarnetLog(TARNET_ERROR, kCoreModule, "[%s line=%d] Vidora4_Play failed, errorCode:%u",
                  "ShowVideoWidget::setVideoPath", __LINE__, Vidora4_GetLastError(m_port));
        return;
    }
    m_playing = true;
    m_playControl->setPlayState(false);
    m_param = param;
    if (parameters)
        *parameters = m_param;
    MediaPanelParts::setDuration(m_playControl, m_param.duration);
}

// The port is kept, so a later setVideoPath can reuse it; the destructor frees it.
void ShowVideoWidget::closeVideo()
{
    if (m_port >= 0)
        Vidora4_CloseFile(m_port);
    m_fileOpen = false;
}

void ShowVideoWidget::setToolsVisible(bool previous, bool next, bool largePicture)
{
    MediaPanelParts::setButtonsVisible({m_largeBtn, m_preBtn, m_nextBtn}, previous, next, largePicture);
}

void ShowVideoWidget::displayCallback(const VidoraDisplayInfo *info)
{
    if (!info || !info->user)
        return;
    static_cast<ShowVideoWidget *>(info->user)->onFrameShown();
}

// At a rate of 25 the counts 25, 50 and 75 end a second and 26 does not. The fallback also keeps
// the divisor from being zero.
bool ShowVideoWidget::endsSecond(int counter, int frameRate)
{
    return counter % (frameRate > 0 ? frameRate : 25) == 0;
}

// fetch_add returns the count before the increment. The call is queued, so the bar is changed from
// the panel's own event loop and not inside the player's callback. The slot is found by its name
// at run time, so the string must match it exactly.
void ShowVideoWidget::onFrameShown()
{
    if (endsSecond(m_frameCounter.fetch_add(1), m_frameRate.load()))
        QMetaObject::invokeMethod(this, "SlotVideoTimeAddOneSecond", Qt::QueuedConnection);
}

// By the time the slider is released, the play bar has turned its value into the start field's
// time, so the target is read from there. With 150 chosen out of 600 seconds the position is 0.25.
void ShowVideoWidget::changeVideoFrame()
{
    QTimeEdit *field = m_playControl->getStartTimeEdit();
    // Without an open file there is nothing to seek.
    if (!field || !m_fileOpen)
        return;
    const qint64 total = m_param.duration / 1000;
    const qint64 chosen = MediaPanelParts::secondsOf(field->time());
    // Under one second there is only the start to go to.
    const double position = total > 0 ? static_cast<double>(chosen) / static_cast<double>(total) : 0.0;
    Vidora4_SetPlayPos(m_port, static_cast<float>(position));
    // Counting goes on from the player's frame number, so that second boundaries follow the place
    // in the file.
    m_frameCounter.store(static_cast<int>(Vidora4_GetCurrentFrameNum(m_port)));
    m_playing = true;
    m_playControl->setPlayState(false);
}

// True asks for playing, despite the parameter's name. The bar has already flipped its own flag
// and icon when this slot runs.
void ShowVideoWidget::changeVideoPlayState(bool bIsPausePlay)
{
    if (!m_fileOpen) {
        // Nothing plays: the button goes back to what it showed.
        m_playControl->setPlayState(!m_playing);
        return;
    }
    if (bIsPausePlay == m_playing)
        return;
    m_playing = bIsPausePlay;
    Vidora4_Pause(m_port, m_playing ? 0 : 1);
    m_playControl->setPlayState(!m_playing);
}

void ShowVideoWidget::SlotVideoTimeAddOneSecond()
{
    MediaPanelParts::stepOneSecond(m_playControl);
}

void ShowVideoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    MediaPanelParts::layout({m_largeBtn, m_preBtn, m_nextBtn}, m_surface, m_playControl, width(), height());
}
