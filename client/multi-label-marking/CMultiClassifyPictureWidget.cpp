/*
 * Decodes a picture file once and shows it in a label at the size the widget has. loadPicture
 * fills m_picture, from which fitPicture computes sizes and showScaled makes the pixmap. The
 * canvas sets the widget's geometry afterwards, and resizeEvent redraws if the size differs.
 */
#include "multi-label-marking/CMultiClassifyPictureWidget.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

CMultiClassifyPictureWidget::CMultiClassifyPictureWidget(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("pictureLabel"));
}

CMultiClassifyPictureWidget::~CMultiClassifyPictureWidget() = default;

bool CMultiClassifyPictureWidget::loadPicture(const std::string &path, int *width, int *height)
{
    m_picturePath = path;
    // Dropped first, so a failed read cannot leave the previous picture behind.
    m_picture = QImage();
    if (!path.empty()) {
        QFile file(QString::fromUtf8(path.c_str()));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            file.close();
            m_picture = QImage::fromData(bytes);
        }
    }
    if (m_picture.isNull()) {
        m_label->clear();
        return false;
    }
    // Scaled pictures then go to the screen without a further conversion.
    if (m_picture.format() != QImage::Format_RGB32 && m_picture.format() != QImage::Format_ARGB32_Premultiplied)
        m_picture = m_picture.convertToFormat(m_picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                          : QImage::Format_RGB32);
    fitPicture(width, height);
    m_label->resize(*width, *height);
    // Drawn here because no resize event follows when the new picture fits to the size the widget
    // already has.
    showScaled(QSize(*width, *height));
    return true;
}

bool CMultiClassifyPictureWidget::fitPicture(int *width, int *height) const
{
    if (m_picture.isNull())
        return false;
    // Small pictures are enlarged too: 100x50 in a 1000x600 box gives 1000x500.
    const QSize fitted = m_picture.size().scaled(QSize(*width, *height), Qt::KeepAspectRatio);
    *width = fitted.width();
    *height = fitted.height();
    return true;
}

void CMultiClassifyPictureWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_label->setGeometry(0, 0, width(), height());
    if (m_picture.isNull())
        return;
    // Skips the scaling when loadPicture has already drawn this size.
    const QPixmap shown = m_label->pixmap(Qt::ReturnByValue);
    if (shown.size() != size())
        showScaled(size());
}

void CMultiClassifyPictureWidget::showScaled(const QSize &size)
{
    if (size.isEmpty()) {
        m_label->clear();
        return;
    }
    // The aspect ratio can be ignored because the size was fitted before.
    m_label->setPixmap(QPixmap::fromImage(m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}
