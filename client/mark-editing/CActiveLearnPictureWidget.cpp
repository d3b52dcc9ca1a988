#include "mark-editing/CActiveLearnPictureWidget.h"

#include "mark-editing/CActiveLearnMarkOverly.h"

#include "hub/PoolTaskWait.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtConcurrent>

#include <algorithm>

namespace {

// The pane zooms up to four times the fitted size; more detail than that
// is never shown, so larger pictures are decoded at that size.
const int kMostZoom = 4;

// Reads the picture's size from its header; an invalid size when it cannot.
QSize pictureSize(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.size();
}

// Decodes the picture straight at the wanted size; large JPEG files are
// decoded at a reduced scale, so a zoom step does not decode every pixel.
QImage readScaled(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}

}  // namespace

CActiveLearnPictureWidget::CActiveLearnPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    m_overlay = new CActiveLearnMarkOverly(this);
    setMarkWidget(m_overlay);
    connect(&m_detailWatcher, &QFutureWatcher<QImage>::finished, this, [this] {
        // A decode for a picture no longer shown is dropped.
        if (detailDecodeIsCurrent() && m_detailWatcher.future().resultCount() > 0) {
            m_detail = m_detailWatcher.result();
            update();
        }
    });
}

CActiveLearnPictureWidget::~CActiveLearnPictureWidget()
{
    // Nobody sees these pictures any more: a decode the pool has not
    // started is dropped, never run on the GUI thread by the wait.
    PoolTaskWait::dropQueuedAndWait(m_fit);
    for (QFuture<QImage> &pending : m_pendingDetails)
        PoolTaskWait::dropQueuedAndWait(pending);
    PoolTaskWait::dropQueuedAndWait(m_detailWatcher);
}

void CActiveLearnPictureWidget::waitForDetail()
{
    finishFit();
    launchDetail();
    m_detailWatcher.waitForFinished();
    if (detailDecodeIsCurrent() && m_detail.isNull() && m_detailWatcher.future().resultCount() > 0) {
        m_detail = m_detailWatcher.result();
        update();
    }
}

void CActiveLearnPictureWidget::setPicInfo(const _DownloadPicInfo_ &info, int &width, int &height)
{
    if (!m_overlay)
        return;
    m_info = info;
    if (m_showMark)
        m_overlay->setPicInfo(m_info);
    else
        m_overlay->clearMark();
    m_path = info.localPath;
    refitPicture(width, height);
}

void CActiveLearnPictureWidget::refitPicture(int &width, int &height)
{
    const QString path = QString::fromStdString(m_path);
    const QSize natural = pictureSize(path);
    if (!natural.isValid() || !QFile::exists(path)) {
        m_overlay->setPictureSize(0, 0);
        clearImage();
        return;
    }
    QSize size = natural;
    size.scale(width, height, Qt::KeepAspectRatio);
    // A pane resize to the same fit needs no new decode.
    const bool decoding = !m_fitPath.isEmpty();
    if (decoding ? m_fitPath != path || m_fitSize != size : m_imagePath != path || m_image.size() != size) {
        dropFit();
        if (m_imagePath != path) {
            m_detail = QImage();
            m_detailPath.clear();
        }
        // Decoded off the GUI thread while the caller goes on (the marking
        // page refills its side bar meanwhile); taken before the next paint.
        m_fitPath = path;
        m_fitSize = size;
        m_fit = QtConcurrent::run([path, size] { return readScaled(path, size); });
    }
    width = size.width();
    height = size.height();
    m_displaySize = size;
    m_overlay->setPictureSize(width, height);
    if (natural.width() > size.width() || natural.height() > size.height())
        startDetail(path, size * kMostZoom);
    update();
}

void CActiveLearnPictureWidget::finishFit()
{
    if (m_fitPath.isEmpty())
        return;
    const QImage image = m_fit.result();
    const QString path = m_fitPath;
    m_fitPath.clear();
    m_fit = QFuture<QImage>();
    if (image.isNull()) {
        m_overlay->setPictureSize(0, 0);
        clearImage();
        return;
    }
    m_imagePath = path;
    m_image = image;
}

void CActiveLearnPictureWidget::dropFit()
{
    if (m_fitPath.isEmpty())
        return;
    if (m_fit.isRunning())
        m_pendingDetails.push_back(m_fit);
    m_fit = QFuture<QImage>();
    m_fitPath.clear();
}

void CActiveLearnPictureWidget::loadPictureFile(const std::string &path)
{
    if (!m_overlay)
        return;
    m_path = path;
    const QString file = QString::fromStdString(path);
    if (!QFile::exists(file)) {
        clearImage();
        m_overlay->clearMark();
        return;
    }
    const QImage image = readScaled(file, QSize());
    if (image.isNull())
        return;
    dropFit();
    m_overlay->setPictureSize(image.width(), image.height());
    m_imagePath = file;
    m_image = image;
    m_detail = QImage();
    m_detailPath.clear();
    m_displaySize = image.size();
    update();
}

void CActiveLearnPictureWidget::clearImage()
{
    dropFit();
    m_image = QImage();
    m_detail = QImage();
    m_imagePath.clear();
    m_detailPath.clear();
    m_displaySize = QSize();
    update();
}

void CActiveLearnPictureWidget::startDetail(const QString &path, const QSize &most)
{
    // The copy decoded for a smaller fit is too coarse after the pane grew.
    if (m_detailPath == path && m_detailMost.width() >= most.width() && m_detailMost.height() >= most.height())
        return;
    m_detailPath = path;
    m_detailMost = most;
    m_detail = QImage();
    // Decoded once the fitted picture has been painted: until then it would
    // take the cores from the fitted decode and from that paint.
    m_detailDue = true;
    ++m_detailGeneration;
}

bool CActiveLearnPictureWidget::detailDecodeIsCurrent() const
{
    return !m_detailPath.isEmpty() && !m_detailDue && m_launchedGeneration == m_detailGeneration;
}

void CActiveLearnPictureWidget::launchDetail()
{
    m_detailLaunchQueued = false;
    if (!m_detailDue || m_detailPath.isEmpty())
        return;
    m_detailDue = false;
    m_launchedGeneration = m_detailGeneration;
    // A decode still running for an earlier picture finishes unseen.
    if (m_detailWatcher.isRunning())
        m_pendingDetails.push_back(m_detailWatcher.future());
    m_pendingDetails.erase(std::remove_if(m_pendingDetails.begin(), m_pendingDetails.end(),
                                          [](const QFuture<QImage> &pending) { return pending.isFinished(); }),
                           m_pendingDetails.end());
    const QString path = m_detailPath;
    const QSize most = m_detailMost;
    m_detailWatcher.setFuture(QtConcurrent::run([path, most] {
        QImageReader reader(path);
        QSize size = reader.size();
        if (size.width() > most.width() || size.height() > most.height()) {
            size.scale(most, Qt::KeepAspectRatio);
            reader.setScaledSize(size);
        }
        const QImage image = reader.read();
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }));
}

void CActiveLearnPictureWidget::paintEvent(QPaintEvent *)
{
    finishFit();
    if (m_image.isNull() || m_displaySize.isEmpty())
        return;
    const bool zoomedIn = m_displaySize.width() > m_image.width() || m_displaySize.height() > m_image.height();
    const QImage &source = zoomedIn && !m_detail.isNull() ? m_detail : m_image;
    QPainter painter(this);
    // Only the exposed part is drawn, so a zoom step costs one visible screen.
    if (source.size() == m_displaySize) {
        painter.drawImage(QPoint(0, 0), source);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), m_displaySize), source);
    }
    if (m_detailDue && !m_detailLaunchQueued) {
        m_detailLaunchQueued = true;
        QMetaObject::invokeMethod(this, &CActiveLearnPictureWidget::launchDetail, Qt::QueuedConnection);
    }
}

void CActiveLearnPictureWidget::setShowMark(bool show)
{
    if (show == m_showMark)
        return;
    m_showMark = show;
    if (show)
        m_overlay->setPicInfo(m_info);
    else
        m_overlay->clearMark();
}

void CActiveLearnPictureWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit signalChangeMarkMode();
    QWidget::mousePressEvent(event);
}

void CActiveLearnPictureWidget::wheelEvent(QWheelEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit signalChangeEnlargeRate(event->angleDelta().y() > 0, at.x(), at.y());
}

void CActiveLearnPictureWidget::resizeEvent(QResizeEvent *)
{
    m_displaySize = size();
    m_overlay->setGeometry(0, 0, width(), height());
    update();
}
