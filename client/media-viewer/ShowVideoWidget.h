#pragma once

// The panel of the video check-result page that plays a local video file
// itself through the player library: a native video surface, the play bar
// always shown, and the display panel's previous, next and large-picture
// buttons. The play bar's time advances once a second of shown frames.

#include "media-viewer/VideoParam.h"

#include <QWidget>

#include <atomic>
#include <string>

class CVideoVidora;
class QFrame;
struct VidoraDisplayInfo;
namespace Lumafold {
class CIconPushButton;
}

class ShowVideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ShowVideoWidget(QWidget *parent = nullptr);
    // Closes the file and frees the port: once this returns no frame of the
    // player reaches the panel.
    ~ShowVideoWidget() override;

    // Opens and plays the file (UTF-8 path); on success fills *parameters.
    // Failures are logged and leave the play bar as it was.
    void setVideoPath(const std::string &path, _VideoParam_ *parameters);
    void closeVideo();
    void setToolsVisible(bool previous, bool next, bool largePicture);
    void setShowTagText(bool) {}
    void setVideoMode(bool) {}

    // The path as the player library takes it (UTF-8 here).
    static std::string toPlayerPath(const std::string &path);
    // Whether the shown frame with this count (from 1 after an open) ends a
    // second; a frame rate of 0 counts as 25.
    static bool endsSecond(int counter, int frameRate);

    CVideoVidora *playControl() const { return m_playControl; }
    long port() const { return m_port; }
    bool isPlaying() const { return m_playing; }
    int frameCounter() const { return m_frameCounter.load(); }

signals:
    void signalCatLargePic();
    void signalCatPrePic();
    void signalCatNextPic();

public slots:
    void changeVideoFrame();
    void changeVideoPlayState(bool bIsPausePlay);
    void SlotVideoTimeAddOneSecond();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static void displayCallback(const VidoraDisplayInfo *info);
    void onFrameShown();

    std::string m_path;
    long m_port = -1;
    bool m_fileOpen = false;
    quintptr m_window = 0;
    _VideoParam_ m_param;
    std::atomic<int> m_frameRate{25};
    std::atomic<int> m_frameCounter{0};
    bool m_playing = false;
    Lumafold::CIconPushButton *m_largeBtn = nullptr;
    Lumafold::CIconPushButton *m_preBtn = nullptr;
    Lumafold::CIconPushButton *m_nextBtn = nullptr;
    QFrame *m_surface = nullptr;
    CVideoVidora *m_playControl = nullptr;
};
