/*
 * Combines one picture pane with its save and delete buttons and tracks whether the user may leave
 * without being asked. Signals from the pane are passed on or recorded as unsaved changes. That
 * state and the pending deletion set from outside meet in writeLeaveFlags, which merges all areas
 * into the four confirm flags of the data centre. Saving reads the marks back from the pane,
 * writes them as pixel text and clears the unsaved state only on success.
 */
#include "compare-marking/CContrastMarkWidget.h"
#include "ui_CContrastMarkWidget.h"

#include "compare-marking/CContrastCutWidget.h"
#include "compare-marking/CompareMarkingResources.h"
#include "hub/CDataCenter.h"

#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"

#include <QIcon>

#include <QSet>

#include <cstdio>

namespace {

// The areas that hold the user now (unsaved marks or a picture waiting for
// deletion). The page's two areas write the same leave flags; the flags
// follow all of them, so that the background area, which never has marks
// of its own to save, cannot clear what the foreground holds.
QSet<const CContrastMarkWidget *> &holdingAreas()
{
    // One set shared by all areas, created on first use. An area is in it at most once, however
    // often it reports.
    static QSet<const CContrastMarkWidget *> areas;
    return areas;
}

}  // namespace

CContrastMarkWidget::CContrastMarkWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CContrastMarkWidget)
{
    initCompareMarkingResources();
    m_ui->setupUi(this);
    setMarkChanged(false);
    m_ui->widget->setDataSetTagInfo(MARKTYPE_RECT, _DataSetTagInfo_());

    CContrastCutWidget *pane = m_ui->widget;
    connect(pane, &CContrastCutWidget::signalCatPrePic, this, &CContrastMarkWidget::SignalPrePic);
    connect(pane, &CContrastCutWidget::signalCatNextPic, this, &CContrastMarkWidget::SignalNextPic);
    connect(pane, &CContrastCutWidget::MarkSuccess, this, &CContrastMarkWidget::SlotMarkSuccess);
    connect(pane, &CContrastCutWidget::DeleteAllMark, this, &CContrastMarkWidget::SlotDeleteAllMark);
    connect(pane, &CContrastCutWidget::ChangeMark, this, &CContrastMarkWidget::SlotChangeMark);
    connect(pane, &CContrastCutWidget::SelectBGRect, this, &CContrastMarkWidget::SelectBGRect);
    connect(pane, &CContrastCutWidget::MoveBGMousePos, this, &CContrastMarkWidget::MoveBGMousePos);
    connect(pane, &CContrastCutWidget::SelectPGRect, this, &CContrastMarkWidget::SelectPGRect);
    connect(pane, &CContrastCutWidget::MovePGMousePos, this, &CContrastMarkWidget::MovePGMousePos);
    connect(pane, &CContrastCutWidget::ClearBGMark, this, &CContrastMarkWidget::ClearBGMark);
    connect(m_ui->SaveBtn, &QPushButton::clicked, this, &CContrastMarkWidget::SlotSaveMark);
    connect(m_ui->DeleteBtn, &QPushButton::clicked, this, &CContrastMarkWidget::SlotDeletePicture);
    m_ui->DeleteBtn->showHoverCursor(true);
}

CContrastMarkWidget::~CContrastMarkWidget()
{
    // A pointer left behind would keep the set from ever becoming empty, and every later write of
    // the flags would still hold the user.
    holdingAreas().remove(this);
}

// Scales the fractions to whole pixels, cutting off decimals, and joins the marks with commas. In
// a picture of 200 by 100, a mark from (0.25, 0.5) to (0.75, 1) becomes "50 50 150 100". No marks
// give an empty string.
std::string CContrastMarkWidget::buildMarksText(const std::vector<_PicMark_> &marks, int width, int height)
{
    std::string text;
    // Large enough for the longest piece: a comma, three spaces and four numbers of up to 11
    // characters make 48, plus the terminator.
    char piece[64];
    for (const _PicMark_ &mark : marks) {
        const int left = static_cast<int>(static_cast<float>(width) * mark.rect.x1);
        const int top = static_cast<int>(static_cast<float>(height) * mark.rect.y1);
        const int right = static_cast<int>(static_cast<float>(width) * mark.rect.x2);
        const int bottom = static_cast<int>(static_cast<float>(height) * mark.rect.y2);
        std::snprintf(piece, sizeof(piece), text.empty() ? "%d %d %d %d" : ",%d %d %d %d", left, top, right, bottom);
        text += piece;
    }
    return text;
}

CContrastCutWidget *CContrastMarkWidget::pane() const
{
    return m_ui->widget;
}

QPushButton *CContrastMarkWidget::deleteButton() const
{
    return m_ui->DeleteBtn;
}

QPushButton *CContrastMarkWidget::getSaveBtn() const
{
    return m_ui->SaveBtn;
}

void CContrastMarkWidget::setPicInfo(_DownloadPicInfo_ picInfo)
{
    m_picInfo = std::move(picInfo);
    m_ui->widget->setPicInfo(m_picInfo);
    // Done after the pane is filled, so a change reported during loading would not count as the
    // user's. A pending deletion is left alone, since it may concern another picture.
    setMarkChanged(false);
    emit SignalExistMark(!m_picInfo.marks.empty());
    showDeleteState();
}

void CContrastMarkWidget::getMarkInfo(_DownloadPicInfo_ &picInfo)
{
    // Fills the caller's record, not m_picInfo, and drops the message.
    QString message;
    m_ui->widget->getMarkInfo(picInfo, message);
}

bool CContrastMarkWidget::saveMark()
{
    QString message;
    // The pane's present marks go into m_picInfo first, because the text below is built from that
    // record. With no marks left, an empty text is still sent. The unsaved state is not touched
    // here; SlotSaveMark clears it.
    m_ui->widget->getMarkInfo(m_picInfo, message);
    const std::string marksText = buildMarksText(m_picInfo.marks, m_picInfo.width, m_picInfo.height);
    return CDataCenter::instance()->MarkContrastPic(m_picInfo.dataSetID, m_picInfo.fileID, m_picInfo.localPath,
                                                   m_picInfo.labelItemId, marksText);
}

void CContrastMarkWidget::resetMark()
{
    // Emptying the pane this way does not count as a change, unlike clearAllMark, which leaves the
    // removal to be saved.
    setMarkChanged(false);
    m_ui->widget->setPicturePath(std::string());
    m_ui->widget->clearMark();
}

void CContrastMarkWidget::clearAllMark()
{
    m_ui->widget->clearMark();
    setMarkChanged(true);
    emit SignalExistMark(false);
}

void CContrastMarkWidget::setMarkChanged(bool changed)
{
    m_markChanged = changed;
    // Only changed marks enable saving; a pending deletion holds the user but leaves this button
    // as it is.
    m_ui->SaveBtn->setEnabled(changed);
    writeLeaveFlags();
}

void CContrastMarkWidget::setExistDeletePic(bool IsEx)
{
    // SlotDeletePicture does not set this itself: it only signals the new state, and the owner
    // reports here whether any deletion is pending.
    m_deletePending = IsEx;
    writeLeaveFlags();
}

void CContrastMarkWidget::writeLeaveFlags()
{
    // If the foreground has unsaved marks and the background loads a picture, the background
    // removes only itself; one entry remains and the flags stay true.
    if (m_markChanged || m_deletePending)
        holdingAreas().insert(this);
    else
        holdingAreas().remove(this);
    const bool hold = !holdingAreas().isEmpty();
    CDataCenter *center = CDataCenter::instance();
    center->setCrumbConfirm(hold);
    center->setCloseConfirm(hold);
    center->setNavigationConfirm(hold);
    center->setReturnConfirm(hold);
}

void CContrastMarkWidget::setForeground(bool foreground)
{
    m_ui->widget->setForegroundMode(foreground);
}

void CContrastMarkWidget::setDataSetInfo(_DataSetVerInfo_ dataSet)
{
    m_ui->widget->setDataSetInfo(std::move(dataSet));
}

void CContrastMarkWidget::setSelectRect(_MarkRect_ rect)
{
    m_ui->widget->setSelectRect(rect);
}

void CContrastMarkWidget::setMousePos(MARK_POINT point)
{
    m_ui->widget->setMousePos(point.x, point.y);
}

void CContrastMarkWidget::clearSelectRect()
{
    m_ui->widget->clearSelectRect();
}

void CContrastMarkWidget::SlotSaveMark()
{
    if (saveMark()) {
        setMarkChanged(false);
        emit SignalSaveMarkSuccess();
        return;
    }
    // One failure dialog at a time, freed when it closes; the marks stay for
    // another try.
    if (m_saveFailedDialog)
        m_saveFailedDialog->close();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    // Closing deletes the dialog, so a plain pointer to it must not be kept beyond that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(1);
    dialog->setContentText(QString::fromUtf8("保存标注失败"));
    m_saveFailedDialog = dialog;
    // show returns at once, so this slot ends while the dialog is still open.
    dialog->show();
}

void CContrastMarkWidget::SlotMarkSuccess()
{
    setMarkChanged(true);
    emit SignalExistMark(true);
}

void CContrastMarkWidget::SlotDeleteAllMark()
{
    // Removing the last mark is itself an unsaved change: the stored marks remain until the empty
    // set is saved.
    setMarkChanged(true);
    emit SignalExistMark(false);
}

void CContrastMarkWidget::SlotChangeMark()
{
    // Editing a mark does not alter whether marks exist, so SignalExistMark is not sent.
    setMarkChanged(true);
}

void CContrastMarkWidget::SlotDeletePicture()
{
    // A second click takes the flag back. Nothing is deleted here; listeners learn the file ID and
    // the new state.
    m_picInfo.isDelete = !m_picInfo.isDelete;
    showDeleteState();
    emit signalDeleteStateChange(QString::fromStdString(m_picInfo.fileID), m_picInfo.isDelete);
}

void CContrastMarkWidget::showDeleteState()
{
    // Icon and tooltip show what the next click will do, so a flagged picture offers the undo.
    const bool flagged = m_picInfo.isDelete;
    m_ui->DeleteBtn->setIcon(QIcon(flagged ? QStringLiteral(":/picture/Resources/picture/common_clear_completed.svg")
                                           : QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    m_ui->DeleteBtn->setIconSize(QSize(24, 24));
    m_ui->DeleteBtn->setToolTip(flagged ? QString::fromUtf8("撤销删除图片") : QString::fromUtf8("删除图片"));
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
Lumafold::CModalTipDialog *CContrastMarkWidget::saveFailedDialog() const
{
    return m_saveFailedDialog.data();
}
