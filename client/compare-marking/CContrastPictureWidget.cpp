/*
 * Shows one picture with two overlays of the same size on top, and passes calls and signals
 * between them and the owner. The mode set by setForegroundMode decides which overlay is visible
 * and which one receives rectangles and pointer positions, while the mark record always goes to
 * the mark overlay. The file is decoded once and kept, so that resizing scales the full picture
 * again instead of reading it anew.
 */
#include "compare-marking/CContrastPictureWidget.h"

#include "compare-marking/CContrastBGOverly.h"
#include "compare-marking/CContrastPGOverly.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

#include <new>


CContrastPictureWidget::CContrastPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    // The nothrow form gives null when memory runs out, which is why the methods test these
    // pointers before use. The children belong to this widget, and the later ones lie above the
    // earlier, so the overlays cover the label.
    m_pictureLabel = new (std::nothrow) QLabel(this);
    m_backgroundOverlay = new (std::nothrow) CContrastBGOverly(this);
    m_markOverlay = new (std::nothrow) CContrastPGOverly(this);
    // Signals are joined directly to signals of this widget, with separate ones for the two
    // overlays, so the owner can tell on which layer a rectangle or a pointer move arose.
    if (m_backgroundOverlay) {
        connect(m_backgroundOverlay, &CContrastBGOverly::SelectRect, this, &CContrastPictureWidget::SelectBGRect);
        connect(m_backgroundOverlay, &CContrastBGOverly::MoveMousePos, this, &CContrastPictureWidget::MoveBGMousePos);
    }
    if (m_markOverlay) {
        connect(m_markOverlay, &CContrastPGOverly::MarkSuccess, this, &CContrastPictureWidget::MarkSuccess);
        connect(m_markOverlay, &CContrastPGOverly::DeleteAllMark, this, &CContrastPictureWidget::DeleteAllMark);
        connect(m_markOverlay, &CContrastPGOverly::ChangeMark, this, &CContrastPictureWidget::ChangeMark);
        connect(m_markOverlay, &CContrastPGOverly::SelectRect, this, &CContrastPictureWidget::SelectPGRect);
        connect(m_markOverlay, &CContrastPGOverly::MoveMousePos, this, &CContrastPictureWidget::MovePGMousePos);
        connect(m_markOverlay, &CContrastPGOverly::ClearBGMark, this, &CContrastPictureWidget::ClearBGMark);
    }
}

// On entry width and height are the box to fit into, on success the size actually used: a 1920 x
// 1080 picture in a box of 800 x 600 returns 800 x 450. They stay unchanged when the path is empty
// or the picture cannot be decoded.
void CContrastPictureWidget::setPicture(std::string path, int &width, int &height)
{
    if (!m_pictureLabel || !m_backgroundOverlay || !m_markOverlay)
        return;
    if (path.empty()) {
        m_markOverlay->setPictureSize(0, 0);
        m_picturePath.clear();
        m_pictureLabel->setPixmap(QPixmap());
        return;
    }
    m_picturePath = path;
    const QImage picture = decodedPicture(path);
    if (picture.isNull()) {
        m_markOverlay->setPictureSize(0, 0);
        return;
    }
    // The overlay gets the size before scaling, because it measures the smallest allowed mark in
    // pixels of the picture.
    m_markOverlay->setPictureSize(picture.width(), picture.height());
    const QImage scaled = picture.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
    width = scaled.width();
    height = scaled.height();
    m_pictureLabel->resize(width, height);
    m_pictureLabel->setPixmap(QPixmap::fromImage(scaled));
}

// Holds the last picture decoded and reuses it while name, byte count and modification time match,
// so a file rewritten under the same name is read again when either of the latter differs. A
// failed read returns a null image and leaves the kept one in place.
QImage CContrastPictureWidget::decodedPicture(const std::string &path)
{
    const QString name = QString::fromUtf8(path.c_str());
    const QFileInfo info(name);
    if (!m_decoded.isNull() && name == m_decodedPath && info.size() == m_decodedBytes
        && info.lastModified() == m_decodedTime)
        return m_decoded;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    // The format is taken from the data, whatever the file's name says.
    const QImage picture = QImage::fromData(file.readAll());
    if (picture.isNull())
        return picture;
    m_decoded = picture;
    m_decodedPath = name;
    m_decodedBytes = info.size();
    m_decodedTime = info.lastModified();
    return m_decoded;
}

void CContrastPictureWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    if (m_pictureLabel) {
        m_pictureLabel->setGeometry(0, 0, w, h);
        const QImage picture = m_picturePath.empty() ? QImage() : decodedPicture(m_picturePath);
        if (!picture.isNull()) {
            // Stretches the picture over the whole label without keeping its proportions. Label
            // and overlays share one geometry, so a fraction of the overlay is the same fraction
            // of the picture; a margin would shift the marks.
            m_pictureLabel->setPixmap(QPixmap::fromImage(picture.scaled(m_pictureLabel->width(), m_pictureLabel->height(),
                                                                        Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        }
    }
    if (m_backgroundOverlay)
        m_backgroundOverlay->setGeometry(0, 0, w, h);
    if (m_markOverlay)
        m_markOverlay->setGeometry(0, 0, w, h);
}

void CContrastPictureWidget::setForegroundMode(bool foreground)
{
    m_foreground = foreground;
    if (m_backgroundOverlay)
        m_backgroundOverlay->setVisible(!foreground);
    if (m_markOverlay)
        m_markOverlay->setVisible(foreground);
}

// Goes to the overlay of the present mode, so setForegroundMode has to come first when the mode
// changes; setMousePos and clearSelectRect choose in the same way.
void CContrastPictureWidget::setSelectRect(_MarkRect_ rect)
{
    if (m_foreground) {
        if (m_markOverlay)
            m_markOverlay->setSelectRect(rect);
    } else if (m_backgroundOverlay) {
        m_backgroundOverlay->setSelectRect(rect);
    }
}

void CContrastPictureWidget::setMousePos(float x, float y)
{
    if (m_foreground) {
        if (m_markOverlay)
            m_markOverlay->setMousePos(x, y);
    } else if (m_backgroundOverlay) {
        m_backgroundOverlay->setMousePos(x, y);
    }
}

void CContrastPictureWidget::clearSelectRect()
{
    if (m_foreground) {
        if (m_markOverlay)
            m_markOverlay->clearSelectRect();
    } else if (m_backgroundOverlay) {
        m_backgroundOverlay->clearSelectRect();
    }
}

void CContrastPictureWidget::setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tagInfo)
{
    if (m_markOverlay)
        m_markOverlay->setDataSetTagInfo(markType, tagInfo);
}

// Reaches the mark overlay in either mode, as do the other record calls below, because that
// overlay holds the marks even while it is hidden.
void CContrastPictureWidget::setPicInfo(const _DownloadPicInfo_ &picInfo)
{
    if (m_markOverlay)
        m_markOverlay->setPicInfo(picInfo);
}

void CContrastPictureWidget::clearMark()
{
    if (m_markOverlay)
        m_markOverlay->clearMark();
}

// Without a mark overlay this returns false and leaves both the record and the message as they
// were.
bool CContrastPictureWidget::getMarkInfo(_DownloadPicInfo_ &picInfo, QString &message)
{
    return m_markOverlay ? m_markOverlay->getMarkInfo(picInfo, message) : false;
}

void CContrastPictureWidget::selectNextMark()
{
    if (m_markOverlay)
        m_markOverlay->selectNextMark();
}

void CContrastPictureWidget::deleteCurMark()
{
    if (m_markOverlay)
        m_markOverlay->deleteCurMark();
}
