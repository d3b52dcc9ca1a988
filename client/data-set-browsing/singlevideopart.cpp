/*
 * Shows one video as a tile with cover, wrapped name and a hover overlay carrying the duration. A
 * record comes in through one of the setVideoInfo overloads, which differ only in where the cover
 * comes from, and both end in applyRecord. Clicks on the labels or the overlay go out as signals
 * with the position from the stored record. The flags set by applyRecord decide whether hovering
 * shows the overlay, and resetVideoInfo takes them back.
 */
#include "data-set-browsing/singlevideopart.h"

#include "hub/widgets/HoverLook.h"

#include "data-set-browsing/BrowsingResources.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/ThumbnailFlow.h"
#include "data-set-browsing/ThumbnailPart.h"
#include "data-set-browsing/singleviewpart.h"
#include "hub/widgets/CVideoMaskWidget.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "Tarnet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTime>

using Lumafold::CLabel;
using Lumafold::CModalTipDialog;

namespace {

// Whole seconds only: 3725900 ms becomes 3725 s, then 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 =
// 5, so 01:02:05. Less than a second or a negative duration gives 00:00:00. From 86400000 ms on
// the hour is 24 or more, which QTime treats as invalid; durationText turns that into an empty
// string.
QTime durationTime(int milliseconds)
{
    const int seconds = milliseconds / 1000;
    if (seconds <= 0)
        return QTime(0, 0, 0);
    return QTime(seconds / 3600, (seconds / 60) % 60, seconds % 60, 0);
}

} // namespace

singlevideopart::singlevideopart(QWidget *parent)
    : QWidget(parent)
{
    initBrowsingResources();
    setObjectName(QStringLiteral("singlevideopart"));
    setWindowTitle(QStringLiteral("singlevideopart"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("backgroudframe"));
    grid->addWidget(frame, 0, 0);
    ThumbnailPart::buildLabels(frame, m_picLabel, m_nameLabel);
    m_picLabel->setStyleSheet(
        QStringLiteral("#piclabel\n{\nbackground-image: url(:/picture/Resources/picture/defaultPlot.png);\n}"));

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_SetWindowModality, false);
    ThumbnailPart::prepare(this);

    m_picLabel->setEnabled(true);
    connect(m_picLabel, &CLabel::SignalMouseClicked, this, &singlevideopart::slotsignalPartClicked);
    connect(m_nameLabel, &CLabel::SignalMouseClicked, this, &singlevideopart::slotsignalPartClicked);

    // While shown, the overlay lies on top of the picture label and takes its mouse clicks, so its
    // frame click is wired to the same slot as the labels.
    m_overlay = new CVideoMaskWidget(this);
    m_overlay->hide();
    connect(m_overlay, &CVideoMaskWidget::signalDelteBtnClicked, this, &singlevideopart::slotsignalDelteBtnClicked);
    connect(m_overlay, &CVideoMaskWidget::signalFrameClicked, this, &singlevideopart::slotsignalPartClicked);
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

singlevideopart::~singlevideopart() = default;

QString singlevideopart::durationText(int milliseconds)
{
    const QTime time = durationTime(milliseconds);
    return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString();
}

// Reads and scales the cover file on the calling thread; the overload with an image avoids that
// file access.
void singlevideopart::setVideoInfo(_DownloadPicInfo_ record)
{
    m_record = record;
    if (record.downloadFailed)
        showCoverFailure();
    else
        setLabelPic(QString::fromStdString(record.localPath));
    applyRecord(record);
}

void singlevideopart::setVideoInfo(_DownloadPicInfo_ record, const QImage &cover)
{
    m_record = record;
    // A failed download wins over a cover that was passed in. A null cover without a failure
    // leaves the label's present picture in place.
    if (record.downloadFailed)
        showCoverFailure();
    else if (!cover.isNull())
        showCover(cover);
    applyRecord(record);
}

void singlevideopart::showCoverFailure()
{
    // showCover turns scaling on, and a tile is used for one record after another. Without turning
    // it off here, the failure picture would be stretched to the label's size.
    m_picLabel->setScaledContents(false);
    ThumbnailPart::showLoadFailure(m_picLabel, QCoreApplication::translate("ThumbnailPart", "封面加载失败"));
}

void singlevideopart::applyRecord(const _DownloadPicInfo_ &record)
{
    setVideoName(QString::fromStdString(record.imgName));
    // An invalid time (24 hours or more) leaves the one shown before.
    m_overlay->setVideoTime(durationTime(record.videoInfo.duration));
    // The name decides whether the tile counts as holding a video: without one, hovering shows no
    // overlay. m_inUse becomes true even for an empty record, which is why resetVideoInfo clears
    // it afterwards.
    m_named = !record.imgName.empty();
    m_inUse = true;
    m_picLabel->show();
    m_nameLabel->show();
    update();
}

void singlevideopart::setLabelPic(const QString &path)
{
    if (path.isEmpty())
        return;
    // An unreadable file is logged and the label keeps what it showed; the name and duration are
    // still set by the caller.
    const QImage cover = ThumbnailFlow::loadScaled(path, singleviewpart::pictureSize());
    if (cover.isNull()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] setLabelPic load pic failed: %s", "singlevideopart::setLabelPic",
                  __LINE__, path.toUtf8().constData());
        return;
    }
    showCover(cover);
}

void singlevideopart::showCover(const QImage &cover)
{
    m_picLabel->setPixmap(QPixmap::fromImage(cover));
    m_picLabel->setScaledContents(true);
}

bool singlevideopart::hasCover() const
{
    return ThumbnailPart::hasPicture(m_picLabel);
}

void singlevideopart::setVideoName(const QString &name)
{
    m_name = name;
    setWrappedText(m_nameLabel, name);
    m_nameLabel->setToolTip(name);
}

QString singlevideopart::shownName() const
{
    return m_nameLabel->text();
}

void singlevideopart::setWrappedText(CLabel *label, const QString &text)
{
    ThumbnailPart::setWrappedText(label, text);
}

void singlevideopart::resetVideoInfo()
{
    // The position survives the reset, so a click on the emptied tile still reports the right
    // PicID.
    _DownloadPicInfo_ empty;
    empty.PicID = m_record.PicID;
    m_name.clear();
    // Runs the normal path to blank the name and duration, but that also marks the tile as in use.
    // The labels and both flags therefore have to be cleared after this call, not before it.
    setVideoInfo(empty);
    m_picLabel->clear();
    m_nameLabel->clear();
    m_named = false;
    m_inUse = false;
}

void singlevideopart::slotsignalPartClicked()
{
    emit signalPartClicked(m_record.PicID);
}

void singlevideopart::slotsignalDelteBtnClicked()
{
    // One dialog at most exists per tile: the previous one is deleted when the next is opened, and
    // deleting the initial null pointer does nothing.
    delete m_deleteDialog;
    m_deleteDialog = new CModalTipDialog(this);
    m_deleteDialog->setWindowModality(Qt::ApplicationModal);
    m_deleteDialog->setDialogModel(3);
    m_deleteDialog->SetConfirmBtnVisible(true);
    m_deleteDialog->SetConfirmBtnText(tr("确认"));
    m_deleteDialog->SetCancelBtnText(tr("取消"));
    m_deleteDialog->setContentText(tr("确认删除当前选中的视频？"));
    // The deletion signal comes straight from the confirm button, so receivers run while exec has
    // not yet returned. The result of exec is not used.
    connect(m_deleteDialog->GetConfirmBtn(), &QPushButton::clicked, this,
            [this]() { emit signalDeleteBtnClicked(m_record.PicID); });
    m_deleteDialog->setDialogSize(2);
    m_deleteDialog->setFixedSize(363, 168);
    m_deleteDialog->exec();
}

bool singlevideopart::event(QEvent *event)
{
    if (isEnabled() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const bool entering = event->type() == QEvent::Enter;
        ThumbnailPart::showHover(m_nameLabel, m_name, entering);
        if (entering && m_named) {
            // The geometry is taken anew on each entry, so the overlay follows the label after a
            // layout change. Raising it puts it above the sibling widgets.
            m_overlay->setGeometry(m_picLabel->geometry());
            m_overlay->show();
            m_overlay->raise();
        } else if (!entering) {
            m_overlay->hide();
        }
    }
    return QWidget::event(event);
}
