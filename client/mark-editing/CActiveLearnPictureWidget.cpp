#include "mark-editing/CActiveLearnPictureWidget.h"

#include "mark-editing/CActiveLearnMarkOverly.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

namespace {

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
    m_picture = new QLabel(this);
    m_overlay = new CActiveLearnMarkOverly(this);
    setMarkWidget(m_overlay);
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
    QSize size = pictureSize(path);
    if (!size.isValid() || !QFile::exists(path)) {
        m_overlay->setPictureSize(0, 0);
        m_picture->setPixmap(QPixmap());
        return;
    }
    size.scale(width, height, Qt::KeepAspectRatio);
    const QImage image = readScaled(path, size);
    if (image.isNull()) {
        m_overlay->setPictureSize(0, 0);
        m_picture->setPixmap(QPixmap());
        return;
    }
    width = size.width();
    height = size.height();
    m_picture->resize(size);
    m_overlay->setPictureSize(width, height);
    m_picture->setPixmap(QPixmap::fromImage(image));
}

void CActiveLearnPictureWidget::loadPictureFile(const std::string &path)
{
    if (!m_overlay)
        return;
    m_path = path;
    const QString file = QString::fromStdString(path);
    if (!QFile::exists(file)) {
        m_picture->setPixmap(QPixmap());
        m_overlay->clearMark();
        return;
    }
    const QImage image = readScaled(file, QSize());
    if (image.isNull())
        return;
    m_overlay->setPictureSize(image.width(), image.height());
    m_picture->resize(image.size());
    m_picture->setPixmap(QPixmap::fromImage(image));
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
    m_picture->setGeometry(0, 0, width(), height());
    const QString path = QString::fromStdString(m_path);
    if (!QFile::exists(path)) {
        m_picture->setPixmap(QPixmap());
    } else {
        const QImage image = readScaled(path, size());
        if (!image.isNull())
            m_picture->setPixmap(QPixmap::fromImage(image));
    }
    m_overlay->setGeometry(0, 0, width(), height());
}
