#pragma once

// The display panel of one picture or one platform video. Pictures: the
// file fitted into the panel with the target overlay laid exactly over it,
// the zoom bar at the bottom while the pointer is over the panel, hand-mode
// dragging when zoomed in. Videos: a native surface the core plays into and
// the play bar on hover, whose button and slider go to the core. Previous,
// next and large-picture buttons only signal.

#include "media-viewer/CheckResultTypes.h"
#include "media-viewer/MediaPanelParts.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

class COverlyWidget;
class CPictureOptWidget;
class CVideoVidora;
class QFrame;
class QLabel;

class CShowPictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CShowPictureWidget(QWidget *parent = nullptr);

    // Loads and shows the picture; the path already shown is not read again
    // (only the zoom goes back to 100%).
    void setPicturePath(const std::string &path);
    void reloadPicture();
    void setKeepAspectRatio(bool keep);
    // The overlay's display mode; the zoom bar is allowed for marks and
    // regions of picture models.
    void setMarkType(int mode);
    void setZoomBarEnabled(bool enabled);
    void setTargets(const std::vector<CheckResInfo> &targets);
    void setPicInfo(const _DownloadPicInfo_ &picture);
    void setSelectedRegions(const std::vector<ResultRegion> &regions);
    void setHoverRegions(const std::vector<int> &selected, const std::vector<int> &hovered);
    void setShowTagText(bool show);
    void setToolsVisible(bool previous, bool next, bool largePicture);
    // True: the video surface replaces picture and overlay.
    void setVideoMode(bool video);
    bool videoMode() const { return m_videoMode; }
    // Takes over a platform video the owner is about to play into
    // videoWindowId(): the play bar gets its range and the stop icon.
    void playDataSetVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video);
    quintptr videoWindowId() const;
    CVideoVidora *playControl() const { return m_playControl; }
    bool isPlaying() const { return m_playing; }

    const std::string &picturePath() const { return m_path; }
    float zoomRate() const { return m_zoomRate; }
    bool zoomBarAllowed() const { return m_zoomBarAllowed; }

signals:
    void signalCatLargePic();
    void signalCatPrePic();
    void signalCatNextPic();
    void signalDownloadPic();

public slots:
    void changeVideoFrame();
    void changeVideoPlayState(bool bIsPausePlay);
    void SlotVideoTimeAddOneSecond();
    void slotEnlargeRate(float fRate);
    void slotMovePic(QPoint pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadPicture(bool checkPath, const std::string &path);
    // Sizes label and overlay to the fitted size times the zoom and centres them.
    void placePicture();
    // Reads the stored file again, scaled to exactly the label's size.
    void rescalePicture();

    std::string m_path;
    QImage m_image;
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
    bool m_keepAspect = true;
    float m_zoomRate = 1.0f;
    bool m_zoomBarAllowed = false;
    QLabel *m_picture = nullptr;
    COverlyWidget *m_overlay = nullptr;
    bool m_videoMode = false;
    bool m_hasPlatformVideo = false;
    bool m_playing = false;
    _DataSetVerInfo_ m_dataSet;
    _VideoInfo_ m_video;
    MediaPanelParts::Buttons m_buttons;
    QFrame *m_surface = nullptr;
    CVideoVidora *m_playControl = nullptr;
    CPictureOptWidget *m_zoomBar = nullptr;
};
