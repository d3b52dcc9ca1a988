#include "media-viewer/CShowPictureWidget.h"

#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CPictureOptWidget.h"
#include "media-viewer/MediaViewerResources.h"

#include "hub/CDataCenter.h"

#include "CIconPushButton.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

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

Lumafold::CIconPushButton *makeButton(QWidget *parent, const char *name, const char *icon, QSize iconSize)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(iconSize);
    button->showHoverCursor(true);
    return button;
}

} // namespace

CShowPictureWidget::CShowPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    initMediaViewerResources();
    m_picture = new QLabel(this);
    m_overlay = new COverlyWidget(this);
    m_largeBtn = makeButton(this, "CatLargePicBtn", ":/picture/Resources/picture/check_result_large_pic.svg",
                            QSize(30, 30));
    m_preBtn = makeButton(this, "CatPrePicBtn", ":/picture/Resources/picture/change_pre_pic.svg", QSize(32, 60));
    m_nextBtn = makeButton(this, "CatNextPicBtn", ":/picture/Resources/picture/change_nexy_pic.svg", QSize(32, 60));
    m_zoomBar = new CPictureOptWidget(this);
    m_zoomBar->hide();

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    connect(m_largeBtn, &QPushButton::clicked, this, &CShowPictureWidget::signalCatLargePic);
    connect(m_preBtn, &QPushButton::clicked, this, &CShowPictureWidget::signalCatPrePic);
    connect(m_nextBtn, &QPushButton::clicked, this, &CShowPictureWidget::signalCatNextPic);
    connect(m_overlay, &COverlyWidget::movePicWidget, this, &CShowPictureWidget::slotMovePic);
    connect(m_zoomBar, &CPictureOptWidget::signalDownloadPic, this, &CShowPictureWidget::signalDownloadPic);
    connect(m_zoomBar, &CPictureOptWidget::signalEnlargeRate, this, &CShowPictureWidget::slotEnlargeRate);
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
    if (checkPath && path == m_path)
        return;
    m_path = path;
    const QImage image = readPicture(m_path);
    QImage scaled;
    if (!image.isNull())
        scaled = image.scaled(width(), height(), m_keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                              Qt::FastTransformation);
    m_fittedWidth = scaled.width();
    m_fittedHeight = scaled.height();
    placePicture();
    m_picture->setPixmap(QPixmap::fromImage(scaled));
    m_overlay->setDragEnabled(false);
}

void CShowPictureWidget::placePicture()
{
    const int w = static_cast<int>(static_cast<float>(m_fittedWidth) * m_zoomRate);
    const int h = static_cast<int>(static_cast<float>(m_fittedHeight) * m_zoomRate);
    const QRect area((width() - w) / 2, (height() - h) / 2, w, h);
    m_picture->setGeometry(area);
    m_overlay->setGeometry(area);
}

void CShowPictureWidget::rescaleFromFile()
{
    const QImage image = readPicture(m_path);
    if (image.isNull() || m_picture->width() <= 0 || m_picture->height() <= 0) {
        m_picture->setPixmap(QPixmap());
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(
        image.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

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
    m_preBtn->setVisible(previous);
    m_nextBtn->setVisible(next);
    m_largeBtn->setVisible(largePicture);
}

void CShowPictureWidget::slotEnlargeRate(float fRate)
{
    m_zoomRate = fRate;
    m_overlay->setDragEnabled(static_cast<double>(fRate) > 1.0);
    placePicture();
    rescaleFromFile();
}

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
    rescaleFromFile();
    m_largeBtn->setGeometry(w - 38, 8, 30, 30);
    m_preBtn->setGeometry(0, (h - 60) / 2, 32, 60);
    m_nextBtn->setGeometry(w - 32, (h - 60) / 2, 32, 60);
    m_zoomBar->setGeometry(0, h - 34, w, 34);
}

void CShowPictureWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_zoomBar->setVisible(m_zoomBarAllowed);
}

void CShowPictureWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_zoomBar->hide();
}
