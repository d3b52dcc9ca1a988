/*
 * Hosts the picture container of one side, sizes it to the pane and relays its signals upwards
 * unchanged. Loading a picture records the pane's size as the fitted size, resets the zoom rate
 * and places the container; a resize runs the same path again with the remembered path. Show and
 * hide events drive the keyboard grab, and key presses become signals or calls on the container.
 * The remaining setters hand their arguments straight to the container.
 */
#include "compare-marking/CContrastCutWidget.h"

#include "compare-marking/CContrastPictureWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"

#include "CIconPushButton.h"

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>
#include <new>

CContrastCutWidget::CContrastCutWidget(QWidget *parent)
    : QWidget(parent)
{
    // The pane filters its own events, which is how eventFilter gets to see its show and hide.
    installEventFilter(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(250, 252, 255, 255));
    setPalette(palette);

    // A failed allocation gives null here instead of an exception, so every later use of m_picture
    // has to check it first.
    m_picture = new (std::nothrow) CContrastPictureWidget(this);
    if (m_picture) {
        connect(m_picture, &CContrastPictureWidget::MarkSuccess, this, &CContrastCutWidget::MarkSuccess);
        connect(m_picture, &CContrastPictureWidget::DeleteAllMark, this, &CContrastCutWidget::DeleteAllMark);
        connect(m_picture, &CContrastPictureWidget::ChangeMark, this, &CContrastCutWidget::ChangeMark);
        connect(m_picture, &CContrastPictureWidget::SelectBGRect, this, &CContrastCutWidget::SelectBGRect);
        connect(m_picture, &CContrastPictureWidget::MoveBGMousePos, this, &CContrastCutWidget::MoveBGMousePos);
        connect(m_picture, &CContrastPictureWidget::SelectPGRect, this, &CContrastCutWidget::SelectPGRect);
        connect(m_picture, &CContrastPictureWidget::MovePGMousePos, this, &CContrastCutWidget::MovePGMousePos);
        connect(m_picture, &CContrastPictureWidget::ClearBGMark, this, &CContrastCutWidget::ClearBGMark);
    }

    // Both buttons are created after the picture container, which stacks them above it; created
    // earlier, they would be covered by the picture.
    m_previousButton = new Lumafold::CIconPushButton(this);
    m_previousButton->setObjectName(QStringLiteral("CatPrePicBtn"));
    m_previousButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/change_pre_pic.svg")));
    m_previousButton->setIconSize(QSize(kSideButtonWidth, kSideButtonHeight));
    connect(m_previousButton, &QPushButton::clicked, this, &CContrastCutWidget::signalCatPrePic);
    m_previousButton->showHoverCursor(true);

    m_nextButton = new Lumafold::CIconPushButton(this);
    m_nextButton->setObjectName(QStringLiteral("CatNextPicBtn"));
    m_nextButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/change_nexy_pic.svg")));
    m_nextButton->setIconSize(QSize(kSideButtonWidth, kSideButtonHeight));
    connect(m_nextButton, &QPushButton::clicked, this, &CContrastCutWidget::signalCatNextPic);
    m_nextButton->showHoverCursor(true);
}

bool CContrastCutWidget::showPicture(const std::string &path)
{
    if (!m_picture)
        return false;
    // The size at loading time becomes the base that placePicture multiplies by the zoom rate. A
    // picture set before the pane has its final size is fitted again by resizeEvent.
    m_fittedWidth = width();
    m_fittedHeight = height();
    m_picture->setPicture(path, m_fittedWidth, m_fittedHeight);
    return true;
}

void CContrastCutWidget::setPicturePath(std::string path)
{
    if (!showPicture(path))
        return;
    // Remembered so that resizeEvent can load the same file again at the new size.
    m_picturePath = path;
    resetEnlargeRate();
}

void CContrastCutWidget::setPicInfo(const _DownloadPicInfo_ &picInfo)
{
    if (!showPicture(picInfo.localPath))
        return;
    m_picturePath = picInfo.localPath;
    resetEnlargeRate();
    m_picture->setPicInfo(picInfo);
}

void CContrastCutWidget::resetEnlargeRate()
{
    // The signal goes out even when the rate was already 1, so listeners hear of each load and
    // each resize.
    m_enlargeRate = 1.0f;
    emit signalEnlargeRateChange(m_enlargeRate);
    placePicture();
}

void CContrastCutWidget::placePicture()
{
    if (!m_picture)
        return;
    const int zoomedWidth = static_cast<int>(static_cast<float>(m_fittedWidth) * m_enlargeRate);
    const int zoomedHeight = static_cast<int>(static_cast<float>(m_fittedHeight) * m_enlargeRate);
    // Half the spare room goes on each side. A container larger than the pane would get a negative
    // offset, which max turns into 0: a pane of 800 and a container of 1200 give -200, then 0.
    const int x = std::max(0, (width() - zoomedWidth) / 2);
    const int y = std::max(0, (height() - zoomedHeight) / 2);
    m_picture->setGeometry(x, y, zoomedWidth, zoomedHeight);
}

void CContrastCutWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    // Both buttons are centred vertically: in a pane 600 high they start at (600 - 60) / 2 = 270.
    m_previousButton->setGeometry(0, (h - kSideButtonHeight) / 2, kSideButtonWidth, kSideButtonHeight);
    m_nextButton->setGeometry(w - kSideButtonWidth, (h - kSideButtonHeight) / 2, kSideButtonWidth, kSideButtonHeight);
    // Refitting also undoes any shift made by SlotMovePicture, because placePicture sets the
    // position anew.
    if (showPicture(m_picturePath))
        resetEnlargeRate();
}

void CContrastCutWidget::SlotMovePicture(QPoint movePos)
{
    // The step is added to the present position, so successive moves add up until the container is
    // placed again.
    if (m_picture)
        m_picture->move(m_picture->pos() + movePos);
}

void CContrastCutWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys never travel on to the page: the pane holds the keyboard.
    event->accept();
    // The event is already accepted at this point, so a combination such as Ctrl+S does nothing
    // here and does not reach the parent either.
    if (event->modifiers() != Qt::NoModifier)
        return;
    switch (event->key()) {
    case Qt::Key_S:
        emit signalCatPrePic();
        break;
    case Qt::Key_D:
        emit signalCatNextPic();
        break;
    case Qt::Key_Z:
        if (m_picture)
            m_picture->selectNextMark();
        break;
    case Qt::Key_C:
        if (m_picture)
            m_picture->deleteCurMark();
        break;
    default:
        break;
    }
}

bool CContrastCutWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        AISignalStation *station = AISignalStation::instance();
        if (event->type() == QEvent::Show) {
            // Shown while locked, the pane neither grabs the keyboard nor registers as its owner.
            // Hiding undoes both steps without asking whether they were taken.
            if (CDataCenter::instance()->getLockState() == LOCK_STATE_UNLOCKED) {
                grabKeyboardFocus();
                station->setKeyboardOwner(this);
            }
        } else if (event->type() == QEvent::Hide) {
            releaseKeyboardFocus();
            station->setKeyboardOwner(nullptr);
        }
    }
    // The event is only observed: the base class result lets the pane go on to handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void CContrastCutWidget::grabKeyboardFocus()
{
    // Qt has one keyboard grabber at a time, so a grab by another widget ends this one.
    QWidget::grabKeyboard();
}

void CContrastCutWidget::releaseKeyboardFocus()
{
    QWidget::releaseKeyboard();
}

void CContrastCutWidget::setDataSetInfo(_DataSetVerInfo_ dataSet)
{
    m_dataSet = std::move(dataSet);
}

void CContrastCutWidget::setForegroundMode(bool foreground)
{
    if (m_picture)
        m_picture->setForegroundMode(foreground);
}

void CContrastCutWidget::setSelectRect(_MarkRect_ rect)
{
    if (m_picture)
        m_picture->setSelectRect(rect);
}

void CContrastCutWidget::setMousePos(float x, float y)
{
    if (m_picture)
        m_picture->setMousePos(x, y);
}

void CContrastCutWidget::clearSelectRect()
{
    if (m_picture)
        m_picture->clearSelectRect();
}

void CContrastCutWidget::setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tagInfo)
{
    if (m_picture)
        m_picture->setDataSetTagInfo(markType, tagInfo);
}

void CContrastCutWidget::clearMark()
{
    if (m_picture)
        m_picture->clearMark();
}

bool CContrastCutWidget::getMarkInfo(_DownloadPicInfo_ &picInfo, QString &message)
{
    // Without a container the answer is false, and picInfo and message stay untouched.
    return m_picture ? m_picture->getMarkInfo(picInfo, message) : false;
}
