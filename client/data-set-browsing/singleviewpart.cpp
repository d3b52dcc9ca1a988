/*
 * Shows one picture as a tile with its wrapped name, a mark state badge, a hover overlay and, in
 * multi-select mode, a selection mask. Both setPicInfo overloads store the record, choose the
 * picture and end in applyRecord, which updates the name, badge and mask. m_loaded and
 * m_multiSelect then decide which of the two masks may appear. User actions leave as signals with
 * the stored PicID, and resetPicInfo empties the tile while keeping that position.
 */
#include "data-set-browsing/singleviewpart.h"

#include "hub/widgets/HoverLook.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/ThumbnailFlow.h"
#include "data-set-browsing/ThumbnailPart.h"

#include "hub/widgets/CPictureMaskWidget.h"
#include "hub/widgets/CSelectMaskWidget.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "Tarnet.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPixmap>

using Lumafold::CLabel;
using Lumafold::CModalTipDialog;

singleviewpart::singleviewpart(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("singleviewpart"));
    setWindowTitle(QStringLiteral("singleviewpart"));
    setStyleSheet(QStringLiteral("border-radius:2px;"));
    ThumbnailPart::prepare(this);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QFrame(this);
    grid->addWidget(inner, 0, 0);
    ThumbnailPart::buildLabels(inner, m_picLabel, m_nameLabel);
    m_picLabel->setAlignment(Qt::AlignCenter);
    connect(m_picLabel, &CLabel::SignalMouseClicked, this, &singleviewpart::slotsignalPartClicked);
    connect(m_nameLabel, &CLabel::SignalMouseClicked, this, &singleviewpart::slotsignalPartClicked);

    m_badge = new CLabel(this);
    m_badge->setObjectName(QStringLiteral("singleviewpartLabel"));
    // The badge ends flush with the right edge of the picture: 192 + 56 = 248, the width from
    // pictureSize. A change of one needs a change of the other.
    m_badge->setGeometry(192, 8, 56, 20);
    m_badge->setStyleSheet(QStringLiteral(
        "Lumafold--CLabel#singleviewpartLabel{border-top-left-radius:2px;border-bottom-left-radius:2px;"
        "background-color:red;}"));
    m_badge->hide();

    inner->setStyleSheet(QStringLiteral("border-image:none;"));

    // When shown, this mask covers the picture label and takes its clicks, so its frame click
    // leads to the same slot as the labels.
    m_hover = new CPictureMaskWidget(this);
    m_hover->hide();
    connect(m_hover, &CPictureMaskWidget::signalDelteBtnClicked, this, &singleviewpart::slotsignalDelteBtnClicked);
    connect(m_hover, &CPictureMaskWidget::signalFrameClicked, this, &singleviewpart::slotsignalPartClicked);
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

singleviewpart::~singleviewpart() = default;

// Shared beyond this class: the video tiles scale their covers to this size and the video flow
// passes it to its base, so a change here alters those too.
QSize singleviewpart::pictureSize()
{
    return QSize(248, 132);
}

QImage singleviewpart::loadThumbnail(const QString &path)
{
    return ThumbnailFlow::loadScaled(path, pictureSize());
}

// Loads the file on the calling thread. After a failed download the local path is not tried at
// all.
void singleviewpart::setPicInfo(_DownloadPicInfo_ record)
{
    m_record = record;
    if (record.downloadFailed)
        ThumbnailPart::showLoadFailure(m_picLabel, ThumbnailPart::loadFailureText());
    else
        setLabelPic(QString::fromStdString(record.localPath));
    applyRecord(record);
}

void singleviewpart::setPicInfo(_DownloadPicInfo_ record, const QImage &picture)
{
    m_record = record;
    if (record.downloadFailed)
        ThumbnailPart::showLoadFailure(m_picLabel, ThumbnailPart::loadFailureText());
    else if (!picture.isNull())
        showImage(picture);
    applyRecord(record);
}

void singleviewpart::applyRecord(const _DownloadPicInfo_ &record)
{
    setPicName(QString::fromStdString(record.imgName));
    // Has to be set before showMarkState and setMultiSelectMode below, since both steps depend on
    // it. A record without a name counts as not loaded: its mark state is replaced by unknown,
    // which hides the badge, and it gets no selection mask.
    m_loaded = !record.imgName.empty();
    m_occupied = true;
    showMarkState(m_loaded ? record.markState : PIC_MARK_STATE_UNKNOWN);
    m_picLabel->show();
    m_nameLabel->show();
    setMultiSelectMode(record.multiSelect);
}

// States other than marked, waiting for confirmation and unmarked hide the badge, so a tile given
// a new record does not keep the old one's badge.
void singleviewpart::showMarkState(int state)
{
    const char *text = nullptr;
    const char *colour = nullptr;
    switch (state) {
    case PIC_MARK_STATE_MARKED:
        text = "   已标注";
        colour = "#3569f4";
        break;
    case PIC_MARK_STATE_WAIT_CONFIRM:
        text = "   待确认";
        colour = "#f44735";
        break;
    case PIC_MARK_STATE_UNMARKED:
        text = "   未标注";
        colour = "#f48735";
        break;
    default:
        m_badge->hide();
        return;
    }
    const QString sheet = QStringLiteral("Lumafold--CLabel#singleviewpartLabel{border-top-left-radius:2px;"
                                         "border-bottom-left-radius:10px;background-color:%1;color:white;"
                                         "font-size:12px;padding-top:1px;}")
                              .arg(QLatin1String(colour));
    // Setting a sheet polishes the badge again, even the same sheet: a page
    // of pictures in one state sets it once.
    if (m_badge->styleSheet() != sheet)
        m_badge->setStyleSheet(sheet);
    m_badge->setText(QString::fromUtf8(text));
    m_badge->show();
    m_badge->raise();
}

QString singleviewpart::markStateText() const
{
    // isHidden tests the badge's own hidden flag, not whether it is on screen, so the text is also
    // reported while the page around it is not shown. Trimming removes the leading spaces that
    // showMarkState puts before the text.
    return m_badge->isHidden() ? QString() : m_badge->text().trimmed();
}

void singleviewpart::setLabelPic(const QString &path)
{
    if (path.isEmpty())
        return;
    // A file that cannot be read is logged and the label keeps its present content.
    const QImage image = loadThumbnail(path);
    if (image.isNull()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] load picture failed, %s", "singleviewpart::setLabelPic",
                  __LINE__, path.toUtf8().constData());
        return;
    }
    showImage(image);
}

void singleviewpart::showImage(const QImage &picture)
{
    m_picLabel->clear();
    m_picLabel->setPixmap(QPixmap::fromImage(picture));
}

void singleviewpart::setPicName(const QString &name)
{
    m_name = name;
    setElidedText(m_nameLabel, name);
    m_nameLabel->setToolTip(name);
}

QString singleviewpart::shownName() const
{
    return m_nameLabel->text();
}

bool singleviewpart::hasPicture() const
{
    return ThumbnailPart::hasPicture(m_picLabel);
}

void singleviewpart::setElidedText(CLabel *label, const QString &text)
{
    // The name label is the only one broken into lines.
    if (label)
        ThumbnailPart::setWrappedText(m_nameLabel, text);
}

// Breaks the text into lines no wider than width; nothing is cut off. With 10 pixels per character
// and a width of 35, "abcdefgh" takes three characters per line, as four would need 40, and gives
// "abc", "def" and "gh" joined by line breaks. The rest of the text is handled by recursion.
QString singleviewpart::elideText(const QFontMetrics &metrics, const QString &text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Starting at 1 makes each call use up at least one character, so the recursion ends even if
    // the width is smaller than a single character.
    int length = 1;
    while (length < text.size() && metrics.horizontalAdvance(text.left(length + 1)) <= width)
        ++length;
    if (length >= text.size())
        return text;
    return text.left(length) + QLatin1Char('\n') + elideText(metrics, text.mid(length), width);
}

void singleviewpart::resetPicInfo()
{
    // The position is kept, because clicks on the emptied tile still report it.
    _DownloadPicInfo_ empty;
    empty.PicID = m_record.PicID;
    m_name.clear();
    // applyRecord marks the tile as occupied again, so the labels and flags are cleared only after
    // this call.
    setPicInfo(empty);
    m_picLabel->clear();
    m_nameLabel->clear();
    m_badge->hide();
    // The mask is touched only if it already exists, so emptying a page does not create masks.
    // Unselecting it keeps the old choice from showing up on the next picture.
    if (m_selectMask) {
        m_selectMask->setSelected(false);
        m_selectMask->hide();
    }
    m_loaded = false;
    m_multiSelect = false;
    m_occupied = false;
}

// Creates the mask on first need and keeps it for the life of the tile; later calls return at
// once, so callers may use it repeatedly.
void singleviewpart::ensureSelectMask()
{
    if (m_selectMask)
        return;
    m_selectMask = new CSelectMaskWidget(this);
    m_selectMask->setGeometry(m_picLabel->geometry());
    connect(m_selectMask, &CSelectMaskWidget::signalMouseButtonPress, this, &singleviewpart::slotsDeleteSelected,
            Qt::UniqueConnection);
}

void singleviewpart::setMultiSelectMode(bool on)
{
    m_multiSelect = on;
    // No mask yet is a mask hidden and not selected: it is made when first
    // shown, not when a page is emptied.
    if (!on && !m_selectMask)
        return;
    ensureSelectMask();
    // The mask needs both the mode and a loaded picture. If either is missing, the selection is
    // dropped along with the mask, while a call with both present leaves an existing selection
    // alone.
    if (on && m_loaded) {
        m_selectMask->show();
        m_selectMask->raise();
    } else {
        m_selectMask->setSelected(false);
        m_selectMask->hide();
    }
}

void singleviewpart::setChecked(bool selected)
{
    ensureSelectMask();
    // Ignored outside multi-select mode or on a tile without a picture, so neither the mask nor
    // the receivers see a selection that cannot apply.
    if (!m_multiSelect || !m_loaded)
        return;
    m_selectMask->setSelected(selected);
    // A selection made by code is reported through the same slot as one made on the mask, so
    // receivers get signalMultiDeleteChoosed with the position here too.
    slotsDeleteSelected(selected);
}

void singleviewpart::slotsDeleteSelected(bool IsSelected)
{
    if (m_multiSelect && m_loaded)
        emit signalMultiDeleteChoosed(IsSelected, m_record.PicID);
}

void singleviewpart::slotsignalPartClicked()
{
    emit signalPartClicked(m_record.PicID);
}

void singleviewpart::slotsignalDelteBtnClicked()
{
    delete m_deleteDialog;
    m_deleteDialog = new CModalTipDialog(this);
    m_deleteDialog->setWindowModality(Qt::ApplicationModal);
    m_deleteDialog->setDialogModel(5);
    m_deleteDialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    m_deleteDialog->SetConfirmBtnVisible(true);
    m_deleteDialog->SetConfirmBtnText(tr("确认"));
    m_deleteDialog->setContentTitle(tr("警告"));
    m_deleteDialog->setContentText(tr("确认删除当前选中的图片？"));
    m_deleteDialog->setDialogSize(2);
    m_deleteDialog->setFixedSize(363, 168);
    // Copied before exec, which runs its own event loop: this tile may be given another record
    // while the dialog is open, and the signal must name the picture the user was asked about.
    const int picID = m_record.PicID;
    // Only a result of 1 deletes; closing the dialog with another result emits nothing.
    if (m_deleteDialog->exec() == 1)
        emit signalDeleteBtnClicked(picID);
}

bool singleviewpart::event(QEvent *event)
{
    if (isEnabled() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const bool entering = event->type() == QEvent::Enter;
        ThumbnailPart::showHover(m_nameLabel, m_name, entering);
        // In multi-select mode the selection mask occupies the picture, so the hover mask with its
        // delete button stays away. Leaving hides it without checking the mode, so a mode switched
        // on during hovering does not leave it behind.
        if (entering && m_loaded && !m_multiSelect) {
            m_hover->setGeometry(m_picLabel->geometry());
            m_hover->show();
            m_hover->raise();
        } else if (!entering) {
            m_hover->hide();
        }
    }
    return QFrame::event(event);
}
