/*
 * Fits a picture into the pane, zooms and moves it, and passes the overlay's mark signals on to
 * the page. m_fitWidth and m_fitHeight hold the size at rate 1, and the picture widget's geometry
 * is that size times m_zoomRate. Zooming goes through acceptStep(), which checks the limits and
 * reports the new rate; the caller then places the picture, centred or around the pointer. A new
 * picture or a resize updates the fit size first and then resets the zoom, because the placing
 * reads that size.
 */
#include "mark-editing/CActiveLearnCutPictureWidget.h"

#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "mark-editing/MarkEditingResources.h"
#include "mark-editing/MarkSwitchButtons.h"

#include "CIconPushButton.h"

#include <QPalette>

CActiveLearnCutPictureWidget::CActiveLearnCutPictureWidget(QWidget *parent)
    : QWidget(parent)
{
    initMarkEditingResources();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(250, 252, 255, 255));
    setPalette(palette);
    m_fitWidth = width();
    m_fitHeight = height();

    m_pictureWidget = new CActiveLearnPictureWidget(this);
    setMarkWidget(m_pictureWidget);
    CActiveLearnMarkOverly *overlay = m_pictureWidget->markOverly();
    connect(overlay, &CActiveLearnMarkOverly::MarkSuccess, this, &CActiveLearnCutPictureWidget::MarkSuccess);
    connect(overlay, &CActiveLearnMarkOverly::DeleteAllMark, this, &CActiveLearnCutPictureWidget::DeleteAllMark);
    connect(overlay, &CActiveLearnMarkOverly::SignalSelectTag, this, &CActiveLearnCutPictureWidget::SignalSelectTag);
    connect(overlay, &CActiveLearnMarkOverly::ChangeMark, this, &CActiveLearnCutPictureWidget::ChangeMark);
    connect(overlay, &CActiveLearnMarkOverly::movePicWidget, this, &CActiveLearnCutPictureWidget::SlotMovePicture);
    connect(overlay, &CActiveLearnMarkOverly::signalSelectHoverRegion, this,
            &CActiveLearnCutPictureWidget::signalSelectHoverRegion);
    connect(overlay, &CActiveLearnMarkOverly::signalSaveRegion, this, &CActiveLearnCutPictureWidget::signalSaveRegion);
    connect(m_pictureWidget, &CActiveLearnPictureWidget::signalChangeMarkMode, this,
            &CActiveLearnCutPictureWidget::signalChangeMarkMode);
    connect(m_pictureWidget, &CActiveLearnPictureWidget::signalChangeEnlargeRate, this,
            &CActiveLearnCutPictureWidget::SlotEnlargePicture);

    m_previous = createSwitchPictureButton(this, false);
    m_next = createSwitchPictureButton(this, true);
    connect(m_previous, &Lumafold::CIconPushButton::clicked, this, &CActiveLearnCutPictureWidget::signalCatPrePic);
    connect(m_next, &Lumafold::CIconPushButton::clicked, this, &CActiveLearnCutPictureWidget::signalCatNextPic);
}

void CActiveLearnCutPictureWidget::showPicture(const _DownloadPicInfo_ &info)
{
    if (!m_pictureWidget)
        return;
    m_fitWidth = width();
    m_fitHeight = height();
    m_info = info;
    m_pictureWidget->setPicInfo(m_info, m_fitWidth, m_fitHeight);
    resetZoom();
}

void CActiveLearnCutPictureWidget::showPictureFile(const QString &path)
{
    m_pictureWidget->loadPictureFile(path.toStdString());
}

void CActiveLearnCutPictureWidget::setShowMark(bool show)
{
    m_pictureWidget->setShowMark(show);
}

// A pane of 800 by 600 at rate 0.5 gives a picture of 400 by 300 at (200, 150). At rate 2 the
// offset would be negative and is held at 0, so the picture starts at the top left corner and runs
// out of the pane to the right and below.
void CActiveLearnCutPictureWidget::centrePicture()
{
    if (!m_pictureWidget)
        return;
    const int scaledWidth = static_cast<int>(static_cast<float>(m_fitWidth) * m_zoomRate);
    const int scaledHeight = static_cast<int>(static_cast<float>(m_fitHeight) * m_zoomRate);
    const int x = std::max(0, (width() - scaledWidth) / 2);
    const int y = std::max(0, (height() - scaledHeight) / 2);
    m_pictureWidget->setGeometry(x, y, scaledWidth, scaledHeight);
}

// Reports the rate even when it was 1 already, and drops an offset left by dragging.
void CActiveLearnCutPictureWidget::resetZoom()
{
    m_zoomRate = 1.0f;
    emit signalEnlargeRateChange(m_zoomRate);
    centrePicture();
}

// The rates are powers of two (0.25, 0.5, 1, 2, 4), which a float holds exactly, so the limits
// compare without rounding trouble. At 4 a further step would be 8: it is refused, and neither the
// rate nor the signal changes.
bool CActiveLearnCutPictureWidget::acceptStep(bool bEnlarge)
{
    const float rate = (bEnlarge ? 2.0f : 0.5f) * m_zoomRate;
    if (rate < 0.25f || rate > 4.0f)
        return false;
    m_zoomRate = rate;
    emit signalEnlargeRateChange(rate);
    return true;
}

void CActiveLearnCutPictureWidget::zoomPicture(bool bEnlarge)
{
    if (acceptStep(bEnlarge))
        centrePicture();
}

void CActiveLearnCutPictureWidget::SlotEnlargePicture(bool bEnlarge, int x, int y)
{
    // The order matters: acceptStep() changes the rate and emits, so it must not run while Ctrl is
    // up.
    if (!m_ctrlHeld || !acceptStep(bEnlarge) || !m_pictureWidget)
        return;
    // Keeps the point (x, y) of the picture where it is in the pane. With the picture at 50 and x
    // = 120 the point lies at 170. Doubling moves it to 240 within the picture, and 50 - 120 + 240
    // is 170 again; halving moves it to 60, and 50 + 60 + 60 is 170.
    QPoint at = m_pictureWidget->pos();
    if (bEnlarge)
        at -= QPoint(x, y);
    else
        at += QPoint(x / 2, y / 2);
    m_pictureWidget->setGeometry(at.x(), at.y(), static_cast<int>(static_cast<float>(m_fitWidth) * m_zoomRate),
                                 static_cast<int>(static_cast<float>(m_fitHeight) * m_zoomRate));
}

void CActiveLearnCutPictureWidget::SlotMovePicture(QPoint movePos)
{
    // The offset is relative to the present place and is not limited to the pane; the next
    // centring puts the picture back.
    m_pictureWidget->move(m_pictureWidget->pos() + movePos);
}

void CActiveLearnCutPictureWidget::setPressCtrl(bool held)
{
    // Kept here as well, because SlotEnlargePicture() zooms only while it is set; zoomPicture()
    // does not ask for it.
    m_ctrlHeld = held;
    if (m_pictureWidget)
        m_pictureWidget->setPressCtrl(held);
}

bool CActiveLearnCutPictureWidget::dropMarksUnder(const DeletedTag &tag)
{
    return m_pictureWidget && m_pictureWidget->markOverly() && m_pictureWidget->markOverly()->dropMarksUnder(tag);
}

void CActiveLearnCutPictureWidget::resizeEvent(QResizeEvent *)
{
    placeSwitchPictureButtons(m_previous, m_next, size());
    if (!m_pictureWidget)
        return;
    m_fitWidth = width();
    m_fitHeight = height();
    // The marks stay as edited; only a new picture or showing marks again
    // reloads them from the record.
    m_pictureWidget->refitPicture(m_fitWidth, m_fitHeight);
    resetZoom();
}
