/*
 * Shows one video frame with its mark canvas and lets the user zoom and pan it. MarkVideo owns the
 * visible area and a MarkVideoFrame that it moves and resizes; that frame keeps a picture label
 * and the canvas at its own full size. Mark calls run down from MarkVideo through the frame to the
 * canvas, and the canvas's signals climb back the same way. A picture is first fitted into the
 * area, the zoom rate is then applied to the fitted size, and the resize event that follows makes
 * the frame scale the picture file anew.
 */
#include "video-marking/MarkVideo.h"

#include "video-marking/MainMarkVideoWidget.h"

#include "CIconPushButton.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

// ---- MarkVideoFrame --------------------------------------------------------------------

MarkVideoFrame::MarkVideoFrame(QWidget *parent)
    : QWidget(parent)
{
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("framePictureLabel"));
    // Created after the label, so Qt stacks the canvas above the picture and its boxes are drawn
    // over it.
    m_canvas = new MainMarkVideoWidget(this);
    setMarkWidget(m_canvas);
    connect(m_canvas, &MainMarkVideoWidget::ChangeMark, this, &MarkVideoFrame::ChangeMark);
    connect(m_canvas, &MainMarkVideoWidget::MarkSuccess, this, &MarkVideoFrame::MarkSuccess);
    connect(m_canvas, &MainMarkVideoWidget::DeleteAllMark, this, &MarkVideoFrame::DeleteAllMark);
    connect(m_canvas, &MainMarkVideoWidget::selectTag, this, &MarkVideoFrame::selectTag);
    connect(m_canvas, &MainMarkVideoWidget::movePicWidget, this, &MarkVideoFrame::movePicWidget);
    connect(m_canvas, &MainMarkVideoWidget::signalFrameMarkChange, this, &MarkVideoFrame::signalFrameMarkChange);
    connect(m_canvas, &MainMarkVideoWidget::signalDeleteMark, this, &MarkVideoFrame::signalDeleteMark);
    connect(m_canvas, &MainMarkVideoWidget::signalDeleteSelectRegion, this, &MarkVideoFrame::signalDeleteSelectRegion);
}

MarkVideoFrame::~MarkVideoFrame() = default;

void MarkVideoFrame::setTagInfo(const _DataSetTagInfo_ &info) { m_canvas->setTagInfo(info); }
void MarkVideoFrame::setVideoMode(bool on) { m_canvas->setVideoMode(on); }
void MarkVideoFrame::setMarkEnable(bool on) { m_canvas->setMarkEnable(on); }
void MarkVideoFrame::setVedioFrameInfo(const VedioFrameInfo &info, long lDataSetID)
{
    m_canvas->setVedioFrameInfo(info, lDataSetID);
}
void MarkVideoFrame::setShownMarks(const _SingleFrameMark_ &marks) { m_canvas->setShownMarks(marks); }
void MarkVideoFrame::setCurMarkTag(const _MarkLabel_ &tag, int behaviourNo) { m_canvas->setCurMarkTag(tag, behaviourNo); }
bool MarkVideoFrame::getShownMarks(_SingleFrameMark_ &marks, QString &error) const
{
    return m_canvas ? m_canvas->getShownMarks(marks, error) : false;
}
void MarkVideoFrame::removeShownBehavior(const std::string &tagID, int behaviourNo)
{
    m_canvas->removeShownBehavior(tagID, behaviourNo);
}
void MarkVideoFrame::setImageSize(int width, int height) { m_canvas->setImageSize(width, height); }
void MarkVideoFrame::setToolType(int tool) { m_canvas->setToolType(tool); }
void MarkVideoFrame::setMarkType(MARKTYPE type) { m_canvas->setMarkType(type); }
void MarkVideoFrame::clearMark() { m_canvas->clearMark(); }
void MarkVideoFrame::setNoTarget(bool on) { m_canvas->setNoTarget(on); }
void MarkVideoFrame::setSelectTagState(bool open) { m_canvas->setSelectTagState(open); }

// Reads the file, reports its true pixel size to the canvas and fits it into *width x *height,
// keeping the aspect ratio. Both pointers must be valid. On success they receive the fitted size,
// e.g. a 1920x1080 picture in an 800x600 box gives 800x450; on failure they keep the box.
bool MarkVideoFrame::showPicture(const std::string &path, int *width, int *height, bool reload)
{
    m_path = path;
    QFile file(QString::fromUtf8(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        // A reload that cannot open the file leaves the canvas's image size as it was; a first
        // load drops it to zero.
        if (!reload) {
            m_pictureWidth = 0;
            m_pictureHeight = 0;
            m_canvas->setImageSize(0, 0);
        }
        m_label->setPixmap(QPixmap());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QImage image;
    if (!image.loadFromData(bytes)) {
        // A picture that does not decode must not leave the previous frame on
        // screen under the new frame's boxes: nothing can be marked on it.
        m_pictureWidth = 0;
        m_pictureHeight = 0;
        m_canvas->setImageSize(0, 0);
        m_label->setPixmap(QPixmap());
        return false;
    }
    m_pictureWidth = image.width();
    m_pictureHeight = image.height();
    m_canvas->setImageSize(m_pictureWidth, m_pictureHeight);
    const QImage scaled = image.scaled(*width, *height, Qt::KeepAspectRatio, Qt::FastTransformation);
    *width = scaled.width();
    *height = scaled.height();
    m_label->resize(scaled.size());
    m_label->setPixmap(QPixmap::fromImage(scaled));
    return true;
}

bool MarkVideoFrame::loadPicture(const std::string &path, int *width, int *height)
{
    return showPicture(path, width, height, false);
}

bool MarkVideoFrame::reloadPicture(const std::string &path, int *width, int *height)
{
    return showPicture(path, width, height, true);
}

// The canvas covers the whole frame, so a press gets here when the canvas leaves it unaccepted.
// The right button asks the page to swap its tools.
void MarkVideoFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit signalChangeMarkMode();
    QWidget::mousePressEvent(event);
}

void MarkVideoFrame::wheelEvent(QWheelEvent *event)
{
    // The position is relative to this frame, not to the area around it;
    // MarkVideo::SlotEnlargePicture relies on that to keep the point under the cursor in place.
    emit signalChangeEnlargeRate(event->angleDelta().y() > 0, event->position().toPoint().x(),
                                 event->position().toPoint().y());
}

// Runs when a zoom step changes this widget's size. Scaling starts from the file again, so
// enlarging after shrinking does not magnify an already reduced picture.
void MarkVideoFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_label->setGeometry(0, 0, width(), height());
    QFile file(QString::fromUtf8(m_path.c_str()));
    if (!m_path.empty() && file.open(QIODevice::ReadOnly)) {
        QImage image;
        // The frame already has the fitted proportions, give or take a cut-off pixel, so the ratio
        // is ignored to fill label and canvas to the same edges. If decoding fails the label keeps
        // what it shows.
        if (image.loadFromData(file.readAll()) && width() > 0 && height() > 0)
            m_label->setPixmap(QPixmap::fromImage(image.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    m_canvas->setGeometry(0, 0, width(), height());
}

// ---- MarkVideo -----------------------------------------------------------------------

MarkVideo::MarkVideo(QWidget *parent)
    : QWidget(parent)
{
    m_holder = new MarkVideoFrame(this);
    setMarkWidget(m_holder);
    // The buttons come after the holder and so stay on top of the picture when it is zoomed past
    // the area's edges.
    m_prevBtn = new Lumafold::CIconPushButton(this);
    m_prevBtn->setObjectName(QStringLiteral("CatPrePicBtn"));
    m_prevBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/change_pre_pic.svg")));
    m_prevBtn->setIconSize(QSize(32, 60));
    m_prevBtn->setToolTip(QString::fromUtf8("查看上一帧(W/A)"));
    m_nextBtn = new Lumafold::CIconPushButton(this);
    m_nextBtn->setObjectName(QStringLiteral("CatNextPicBtn"));
    m_nextBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/change_nexy_pic.svg")));
    m_nextBtn->setIconSize(QSize(32, 60));
    m_nextBtn->setToolTip(QString::fromUtf8("查看下一帧(S/D)"));
    connect(m_prevBtn, &QPushButton::clicked, this, &MarkVideo::signalCatPrePic);
    connect(m_nextBtn, &QPushButton::clicked, this, &MarkVideo::signalCatNextPic);
    connect(m_holder, &MarkVideoFrame::movePicWidget, this, &MarkVideo::SlotMovePicture);
    connect(m_holder, &MarkVideoFrame::signalChangeEnlargeRate, this, &MarkVideo::SlotEnlargePicture);
    connect(m_holder, &MarkVideoFrame::ChangeMark, this, &MarkVideo::ChangeMark);
    connect(m_holder, &MarkVideoFrame::MarkSuccess, this, &MarkVideo::MarkSuccess);
    connect(m_holder, &MarkVideoFrame::DeleteAllMark, this, &MarkVideo::DeleteAllMark);
    connect(m_holder, &MarkVideoFrame::selectTag, this, &MarkVideo::selectTag);
    connect(m_holder, &MarkVideoFrame::signalChangeMarkMode, this, &MarkVideo::signalChangeMarkMode);
    connect(m_holder, &MarkVideoFrame::signalFrameMarkChange, this, &MarkVideo::signalFrameMarkChange);
    connect(m_holder, &MarkVideoFrame::signalDeleteMark, this, &MarkVideo::signalDeleteMark);
    connect(m_holder, &MarkVideoFrame::signalDeleteSelectRegion, this, &MarkVideo::signalDeleteSelectRegion);
}

MarkVideo::~MarkVideo() = default;

MainMarkVideoWidget *MarkVideo::canvas() const { return m_holder->canvas(); }

void MarkVideo::setTagInfo(const _DataSetTagInfo_ &info) { m_holder->setTagInfo(info); }
void MarkVideo::setVideoMode(bool on) { m_holder->setVideoMode(on); }
void MarkVideo::setMarkEnable(bool on) { m_holder->setMarkEnable(on); }
void MarkVideo::setShownMarks(const _SingleFrameMark_ &marks) { m_holder->setShownMarks(marks); }
void MarkVideo::setCurMarkTag(const _MarkLabel_ &tag, int behaviourNo) { m_holder->setCurMarkTag(tag, behaviourNo); }
bool MarkVideo::getShownMarks(_SingleFrameMark_ &marks, QString &error) const
{
    m_holder->getShownMarks(marks, error);
    return true;
}
void MarkVideo::removeShownBehavior(const std::string &tagID, int behaviourNo)
{
    m_holder->removeShownBehavior(tagID, behaviourNo);
}
void MarkVideo::clearMarks() { m_holder->clearMark(); }
void MarkVideo::setToolType(int tool) { m_holder->setToolType(tool); }
void MarkVideo::setMarkType(MARKTYPE type) { m_holder->setMarkType(type); }
void MarkVideo::setNoTarget(bool on) { m_holder->setNoTarget(on); }
void MarkVideo::setSelectTagState(bool open) { m_holder->setSelectTagState(open); }
// Kept here as well, because the frame's wheel signal does not say whether Ctrl was down.
void MarkVideo::setPressCtrl(bool held)
{
    m_ctrlHeld = held;
    m_holder->setPressCtrl(held);
}

void MarkVideo::setVedioFrameInfo(const VedioFrameInfo &info, long lDataSetID)
{
    m_holder->setVedioFrameInfo(info, lDataSetID);
    setFramePicture(QString::fromUtf8(info.picPath.c_str()));
}

// The fitted size starts as the whole area and loadPicture narrows it on success. If no picture
// can be loaded, the holder fills the area.
void MarkVideo::setFramePicture(const QString &path)
{
    m_path = path;
    m_fittedWidth = width();
    m_fittedHeight = height();
    m_holder->loadPicture(path.toUtf8().toStdString(), &m_fittedWidth, &m_fittedHeight);
    resetZoom();
}

void MarkVideo::setPreNextBtnVisible(bool visible)
{
    m_prevBtn->setVisible(visible);
    m_nextBtn->setVisible(visible);
}

// Fractions are cut off: a fitted 801x451 at rate 0.5 becomes 400x225.
QSize MarkVideo::zoomedSize() const
{
    return QSize(static_cast<int>(m_fittedWidth * m_rate), static_cast<int>(m_fittedHeight * m_rate));
}

// Centres a picture smaller than the area and pins a larger one to the top-left corner, as the
// offset may not go below zero: an area 800 wide and a picture 1600 wide give x = 0, not -400.
void MarkVideo::centre()
{
    const QSize size = zoomedSize();
    const int x = std::max(0, (width() - size.width()) / 2);
    const int y = std::max(0, (height() - size.height()) / 2);
    m_holder->setGeometry(x, y, size.width(), size.height());
}

void MarkVideo::resetZoom()
{
    m_rate = 1.0f;
    emit signalEnlargeRateChange(1.0f);
    centre();
}

// Doubles or halves the rate unless that leaves the range from kMinRate to kMaxRate, and leaves
// placing the holder to the caller. The rates reachable from 1 are 0.25, 0.5, 1, 2 and 4; all are
// exact in a float, so the limits compare exactly.
bool MarkVideo::stepRate(bool bEnlarge)
{
    const float rate = bEnlarge ? m_rate * 2.0f : m_rate * 0.5f;
    if (rate < kMinRate || rate > kMaxRate)
        return false;
    m_rate = rate;
    emit signalEnlargeRateChange(rate);
    return true;
}

void MarkVideo::zoomStep(bool bEnlarge)
{
    if (stepRate(bEnlarge))
        centre();
}

// Keeps the middle of the picture in the middle of the area, even when the picture is larger and
// its corner goes negative.
void MarkVideo::zoomStepCentred(bool bEnlarge)
{
    if (!stepRate(bEnlarge))
        return;
    const QSize size = zoomedSize();
    m_holder->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

// Zooms about the cursor while Ctrl is held. Doubling moves the picture point under the cursor
// from x to 2x within the holder, so the holder shifts left by x; halving moves it to x/2, so the
// holder shifts right by x/2. With the holder at 100 and x = 50, zooming in puts the holder at 50
// and the point at 50 + 100 = 150, where it was.
void MarkVideo::SlotEnlargePicture(bool bEnlarge, int x, int y)
{
    // Ctrl is tested first, because stepRate already changes the rate and signals it.
    if (!m_ctrlHeld || !stepRate(bEnlarge))
        return;
    const QPoint from = m_holder->pos();
    const QPoint to = bEnlarge ? QPoint(from.x() - x, from.y() - y) : QPoint(from.x() + x / 2, from.y() + y / 2);
    const QSize size = zoomedSize();
    m_holder->setGeometry(to.x(), to.y(), size.width(), size.height());
}

// The offset adds to the current position and is not clamped; the next centre call discards the
// panning.
void MarkVideo::SlotMovePicture(QPoint movePos)
{
    m_holder->move(m_holder->pos() + movePos);
}

// Fits the picture to the new area, which ends any zoom and panning.
void MarkVideo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_fittedWidth = width();
    m_fittedHeight = height();
    m_holder->reloadPicture(m_path.toUtf8().toStdString(), &m_fittedWidth, &m_fittedHeight);
    resetZoom();
    m_prevBtn->setGeometry(0, (height() - 60) / 2, 32, 60);
    m_nextBtn->setGeometry(width() - 32, (height() - 60) / 2, 32, 60);
}
