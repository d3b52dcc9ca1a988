/*
 * Displays either a decoded picture under its target overlay or a native surface that the core
 * plays a video into. For pictures, loadPicture() decodes the file and records its fitted size;
 * zooming and resizing then go through placePicture() and rescalePicture(), in that order, without
 * touching the file. For videos, the owner hands over the item with playDataSetVideo() and starts
 * it, after which the play bar's seeks and pauses go to CDataCenter. setVideoMode() switches
 * between the two, and the hover events show and hide the bars.
 */
#include "media-viewer/CShowPictureWidget.h"

#include "hub/widgets/HoverLook.h"

#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CPictureOptWidget.h"
#include "media-viewer/MediaViewerResources.h"

#include "hub/CDataCenter.h"

#include "media-viewer/CAISilder.h"
#include "media-viewer/CVideoVidora.h"

#include "CIconPushButton.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTime>
#include <QTimeEdit>

namespace {

// The whole file decoded as whatever picture format it holds; a file that
// cannot be read or decoded gives an empty picture.
QImage readPicture(const std::string &path)
{
    if (path.empty())
        return QImage();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    file.close();
    return QImage::fromData(bytes);
}

} // namespace

CShowPictureWidget::CShowPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    initMediaViewerResources();
    // Siblings created later are stacked higher, so this order puts the overlay above the picture,
    // and the buttons and bars above both.
    m_picture = new QLabel(this);
    m_overlay = new COverlyWidget(this);
    m_buttons = MediaPanelParts::makeButtons(this);
    m_surface = MediaPanelParts::makeVideoSurface(this);
    m_surface->hide();
    m_playControl = new CVideoVidora(this);
    m_playControl->setObjectName(QStringLiteral("m_pCVideoVidora"));
    m_playControl->hide();
    m_playControl->getStartTimeEdit()->setTime(QTime(0, 0, 0));
    m_zoomBar = new CPictureOptWidget(this);
    m_zoomBar->hide();

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    connect(m_buttons.large, &QPushButton::clicked, this, &CShowPictureWidget::signalCatLargePic);
    connect(m_buttons.previous, &QPushButton::clicked, this, &CShowPictureWidget::signalCatPrePic);
    connect(m_buttons.next, &QPushButton::clicked, this, &CShowPictureWidget::signalCatNextPic);
    // Seeking on release rather than on each slider step means one location request and one
    // restart per drag.
    connect(m_playControl->getVideoSlider(), &QSlider::sliderReleased, this, &CShowPictureWidget::changeVideoFrame);
    connect(m_playControl, &CVideoVidora::VideoButtonStateChanged, this, &CShowPictureWidget::changeVideoPlayState);
    connect(m_overlay, &COverlyWidget::movePicWidget, this, &CShowPictureWidget::slotMovePic);
    connect(m_zoomBar, &CPictureOptWidget::signalDownloadPic, this, &CShowPictureWidget::signalDownloadPic);
    connect(m_zoomBar, &CPictureOptWidget::signalEnlargeRate, this, &CShowPictureWidget::slotEnlargeRate);
    // The core's seconds belong to its one playing platform video: only a
    // panel showing such a video counts them.
    if (TalveroCore *core = CDataCenter::instance()->getCore()) {
        connect(core, &TalveroCore::VideoTimeAddOneSecond, this, [this]() {
            if (m_videoMode && m_hasPlatformVideo)
                SlotVideoTimeAddOneSecond();
        });
    }
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void CShowPictureWidget::setPicturePath(const std::string &path)
{
    loadPicture(true, path);
}

void CShowPictureWidget::reloadPicture()
{
    loadPicture(false, m_path);
}

void CShowPictureWidget::loadPicture(bool checkPath, const std::string &path)
{
    m_zoomRate = 1.0f;
    m_zoomBar->resetZoom();
    // A file changed on disk under the same path is not noticed here; reloadPicture() passes false
    // to force a new read.
    if (checkPath && path == m_path) {
        // Not read again, but shown at the 100% the bar now says: a zoomed
        // or dragged picture goes back to its fitted place, hand mode off.
        placePicture();
        rescalePicture();
        m_overlay->setDragEnabled(false);
        return;
    }
    m_path = path;
    // Kept decoded so that resizing and zooming only rescale it.
    m_image = readPicture(m_path);
    QImage scaled;
    // The fitted size is the zoom's 100% base, taken from the panel's size at load time. A
    // 1600x900 file in an 800x600 panel gives 800x450 with the aspect kept; an unreadable file
    // gives 0x0.
    if (!m_image.isNull())
        scaled = m_image.scaled(width(), height(), m_keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                              Qt::FastTransformation);
    m_fittedWidth = scaled.width();
    m_fittedHeight = scaled.height();
    placePicture();
    m_picture->setPixmap(QPixmap::fromImage(scaled));
    m_overlay->setDragEnabled(false);
}

// Always centres, which drops any drag offset. A fitted 800x450 at zoom 2 in an 800x600 panel
// becomes 1600x900 at (-400, -150), and the panel clips the rest. Label and overlay must share one
// rectangle, or the marks would drift off their targets.
void CShowPictureWidget::placePicture()
{
    const int w = static_cast<int>(static_cast<float>(m_fittedWidth) * m_zoomRate);
    const int h = static_cast<int>(static_cast<float>(m_fittedHeight) * m_zoomRate);
    const QRect area((width() - w) / 2, (height() - h) / 2, w, h);
    m_picture->setGeometry(area);
    m_overlay->setGeometry(area);
}

void CShowPictureWidget::rescalePicture()
{
    // Reads the label's size, so placePicture() has to run first. Scaling starts from the decoded
    // image and not from the last pixmap, so repeated zooming does not add up losses. The aspect
    // can be ignored because the label's size already carries it.
    if (m_image.isNull() || m_picture->width() <= 0 || m_picture->height() <= 0) {
        m_picture->setPixmap(QPixmap());
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(
        m_image.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

// Takes effect at the next real load; setting the same path again keeps the old fit, while
// reloadPicture() applies the new one.
void CShowPictureWidget::setKeepAspectRatio(bool keep)
{
    m_keepAspect = keep;
}

void CShowPictureWidget::setMarkType(int mode)
{
    m_overlay->setShowMode(mode);
    const MODEL_TYPE kind = CDataCenter::instance()->getModelType();
    m_zoomBarAllowed = (mode == 2 || mode == 3) && static_cast<int>(kind) != 11 && static_cast<int>(kind) != 12;
}

// setMarkType() overwrites this flag, so a caller that wants its own choice has to call this
// afterwards. The bar itself follows at the next enterEvent().
void CShowPictureWidget::setZoomBarEnabled(bool enabled)
{
    m_zoomBarAllowed = enabled;
}

void CShowPictureWidget::setTargets(const std::vector<CheckResInfo> &targets)
{
    m_overlay->setTargetList(targets);
}

void CShowPictureWidget::setPicInfo(const _DownloadPicInfo_ &picture)
{
    m_overlay->setPicInfo(picture);
}

void CShowPictureWidget::setSelectedRegions(const std::vector<ResultRegion> &regions)
{
    m_overlay->setResultRegions(regions);
}

void CShowPictureWidget::setHoverRegions(const std::vector<int> &selected, const std::vector<int> &hovered)
{
    m_overlay->setHoverRegions(selected, hovered);
}

void CShowPictureWidget::setShowTagText(bool show)
{
    m_overlay->setShowTagText(show);
}

void CShowPictureWidget::setToolsVisible(bool previous, bool next, bool largePicture)
{
    MediaPanelParts::setButtonsVisible(m_buttons, previous, next, largePicture);
}

void CShowPictureWidget::setVideoMode(bool video)
{
    m_picture->setVisible(!video);
    m_overlay->setVisible(!video);
    m_surface->setVisible(video);
    m_videoMode = video;
}

// Only records the video and readies the play bar; playback is the caller's to start.
// setPlayState() takes the opposite of m_playing, hence false here.
void CShowPictureWidget::playDataSetVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video)
{
    m_dataSet = std::move(dataSet);
    m_video = std::move(video);
    m_hasPlatformVideo = true;
    MediaPanelParts::setDuration(m_playControl, m_video.duration);
    m_playing = true;
    m_playControl->setPlayState(false);
}

quintptr CShowPictureWidget::videoWindowId() const
{
    // winId() makes the surface a native window if it is not one yet, which gives the player a
    // handle to draw into.
    return m_surface ? static_cast<quintptr>(m_surface->winId()) : 0;
}

void CShowPictureWidget::changeVideoFrame()
{
    QTimeEdit *field = m_playControl->getStartTimeEdit();
    if (!field)
        return;
    // The chosen second is turned into a share of the frames. With 90 s, 2700 frames and second 30
    // chosen, the frame is 30 / 90 * 2700 = 900. The division is done in double because whole
    // numbers would turn 30 / 90 into 0.
    const qint64 total = m_video.duration / 1000;
    const qint64 chosen = MediaPanelParts::secondsOf(field->time());
    // Under one second there is only frame 0 to ask for.
    const int frame = total > 0 ? static_cast<int>(static_cast<double>(chosen) / static_cast<double>(total)
                                                   * static_cast<double>(m_video.frameCount))
                                : 0;
    _PlayVideoLocation_ position;
    CDataCenter *center = CDataCenter::instance();
    center->GetPlayVideoLocationAPI(m_dataSet.dataSetID, m_video.id, frame, position);
    // The field takes the time of the position that was found, which can differ from the second
    // chosen; zero or a negative time shows as 0:00:00.
    field->setTime(MediaPanelParts::timeOfSeconds(position.relativeTime > 0 ? position.relativeTime / 1000 : 0));
    center->playVideo(m_dataSet, m_video, static_cast<HWND>(videoWindowId()), position);
    m_playing = true;
    m_playControl->setPlayState(false);
}

// Despite its name, true means play. With a video playing, false sets m_playing to false and then
// passes true to both pausePlay() and setPlayState(). A request for the current state is dropped
// before it reaches the core.
void CShowPictureWidget::changeVideoPlayState(bool bIsPausePlay)
{
    if (bIsPausePlay == m_playing)
        return;
    m_playing = bIsPausePlay;
    CDataCenter::instance()->pausePlay(!m_playing);
    m_playControl->setPlayState(!m_playing);
}

void CShowPictureWidget::SlotVideoTimeAddOneSecond()
{
    MediaPanelParts::stepOneSecond(m_playControl);
}

void CShowPictureWidget::slotEnlargeRate(float fRate)
{
    m_zoomRate = fRate;
    // At 100% or less the picture does not outgrow its fitted size, so dragging is on only above
    // 1.0.
    m_overlay->setDragEnabled(static_cast<double>(fRate) > 1.0);
    placePicture();
    rescalePicture();
}

// pos is an offset, not a target position. Both widgets move by the same amount to stay aligned,
// until the next placePicture() centres them again.
void CShowPictureWidget::slotMovePic(QPoint pos)
{
    m_picture->move(m_picture->pos() + pos);
    m_overlay->move(m_overlay->pos() + pos);
}

void CShowPictureWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    placePicture();
    rescalePicture();
    MediaPanelParts::layout(m_buttons, m_surface, m_playControl, w, h);
    m_zoomBar->setGeometry(0, h - 34, w, 34);
}

void CShowPictureWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    if (m_videoMode)
        m_playControl->show();
    m_zoomBar->setVisible(m_zoomBarAllowed);
}

void CShowPictureWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Both bars are hidden whatever the mode, so one shown before a switch of mode or permission
    // does not stay behind.
    m_playControl->hide();
    m_zoomBar->hide();
}
