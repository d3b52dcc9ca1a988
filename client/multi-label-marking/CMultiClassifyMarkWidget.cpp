/*
 * Holds the picture being marked, shows it on the canvas and passes the user's wishes on as
 * signals: step, save, flag for deletion. The marks themselves come from outside through
 * saveMarks, which joins them with the ids of the held picture. Two flags, m_changed and
 * m_tagsUnsaved, decide whether leaving needs a word first; writeLeaveFlags copies them into
 * CDataCenter. A leave request then arrives from AISignalStation at one of four slots, runs
 * through takeLeaveRequest, and goes on only when the matching process signal is emitted back
 * through the station.
 */
#include "multi-label-marking/CMultiClassifyMarkWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/LeaveQuestion.h"
#include "multi-label-marking/CMultiClassifyCutWidget.h"
#include "picture-marking/MarkingTexts.h"

#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "LumafoldGlobal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CMultiClassifyMarkWidget::CMultiClassifyMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_signalStation = AISignalStation::instance();
    // The leave requests are queued, so a slot that opens a question runs from the event loop,
    // after the code that emitted the request has returned.
    connect(m_signalStation, &AISignalStation::signalsDataSetCrumbResponse, this,
            &CMultiClassifyMarkWidget::SlotDataSetCrumbResponse, Qt::QueuedConnection);
    connect(m_signalStation, &AISignalStation::signalExeCloseResopnse, this,
            &CMultiClassifyMarkWidget::SlotExeCloseResopnse, Qt::QueuedConnection);
    connect(m_signalStation, &AISignalStation::signalNavigationResponse, this,
            &CMultiClassifyMarkWidget::SlotNavigationResponse, Qt::QueuedConnection);
    connect(m_signalStation, &AISignalStation::signalMainWidgetReturnResopnse, this,
            &CMultiClassifyMarkWidget::SlotMainWidgetReturnResopnse, Qt::QueuedConnection);
    connect(m_saveButton, &QPushButton::clicked, this, &CMultiClassifyMarkWidget::SlotSaveMark);
    connect(m_deleteButton, &QPushButton::clicked, this, &CMultiClassifyMarkWidget::SlotDeletePicture);
    m_deleteButton->showHoverCursor(true);
    // The canvas only asks for a step; the signals are handed on unchanged, and the listener is
    // expected to answer with setPictureInfo.
    connect(m_canvas, &CMultiClassifyCutWidget::signalCatPrePic, this, &CMultiClassifyMarkWidget::SignalPrePicture);
    connect(m_canvas, &CMultiClassifyCutWidget::signalCatNextPic, this, &CMultiClassifyMarkWidget::SignalNextPicture);
}

CMultiClassifyMarkWidget::~CMultiClassifyMarkWidget() = default;

void CMultiClassifyMarkWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CMultiClassifyMarkWidget"));
    setWindowTitle(QStringLiteral("CMultiClassifyMarkWidget"));
    resize(362, 173);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("MarkToolWidget"));
    tools->setAttribute(Qt::WA_StyledBackground, true);
    tools->setStyleSheet(QStringLiteral("#MarkToolWidget{background-color: rgb(243, 245, 252);}"));
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->setSpacing(0);
    toolRow->setContentsMargins(12, 3, 0, 3);
    m_deleteButton = new Lumafold::CIconPushButton(tools);
    m_deleteButton->setObjectName(QStringLiteral("DeleteBtn"));
    m_deleteButton->setFixedSize(24, 24);
    // Neither this button nor the save button takes the focus, so a click leaves the keyboard
    // where it was.
    m_deleteButton->setFocusPolicy(Qt::NoFocus);
    toolRow->addWidget(m_deleteButton);
    toolRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(tools);

    m_canvas = new CMultiClassifyCutWidget(this);
    m_canvas->setObjectName(QStringLiteral("widget"));
    m_canvas->setMinimumSize(0, 0);
    column->addWidget(m_canvas, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    // A margin of -1 counts as not set, so Qt chooses the two side margins.
    bottom->setContentsMargins(-1, 15, -1, 40);
    bottom->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *filler = new QWidget(this);
    filler->setObjectName(QStringLiteral("widget_2"));
    filler->setMinimumSize(0, 14);
    bottom->addWidget(filler);
    m_saveButton = new Lumafold::CPrimaryButton(QString::fromUtf8("保存"), this);
    m_saveButton->setObjectName(QStringLiteral("SaveBtn"));
    m_saveButton->setFixedSize(96, 32);
    m_saveButton->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(m_saveButton);
    column->addLayout(bottom);
}

// The record is kept as a copy, since saveMarks and SlotDeletePicture later need its ids. It must
// be stored before showDeleteState, which reads the deletion flag from it.
void CMultiClassifyMarkWidget::setPictureInfo(_DownloadPicInfo_ info)
{
    m_picture = info;
    m_canvas->showPicture(m_picture);
    showDeleteState();
}

void CMultiClassifyMarkWidget::showDeleteState()
{
    const bool flagged = m_picture.isDelete;
    m_deleteButton->setIcon(QIcon(flagged ? QStringLiteral(":/picture/Resources/picture/common_clear_completed.svg")
                                          : QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    m_deleteButton->setIconSize(QSize(24, 24));
    m_deleteButton->setToolTip(QString::fromUtf8(flagged ? "撤销删除图片" : "删除图片"));
}

// Flips the flag in the held copy only; no file or record is deleted here. The listener gets the
// picture id with the new state and has to report pending deletions back through setChanged,
// because m_changed is not touched here.
void CMultiClassifyMarkWidget::SlotDeletePicture()
{
    m_picture.isDelete = !m_picture.isDelete;
    showDeleteState();
    emit signalDeleteStateChange(QString::fromUtf8(m_picture.fileID.c_str()), m_picture.isDelete);
}

void CMultiClassifyMarkWidget::SlotSaveMark()
{
    emit SignalClickSaveMark();
}

// Both ids come from m_picture, so the marks must belong to the picture set last. On false the tip
// is already on screen and the caller need not report the error again.
bool CMultiClassifyMarkWidget::saveMarks(std::vector<_PicMarkInfo_> &marks)
{
    std::string error;
    if (CDataCenter::instance()->MarkMultiClassify(m_picture.dataSetID, m_picture.fileID, marks, error))
        return true;
    // One tip at a time: a new refusal replaces the tip of the last.
    delete m_errorTip;
    // The tip deletes itself when closed and the QPointer then turns null, so the delete above is
    // harmless for a tip the user has already closed. It is not modal: saveMarks returns while it
    // is still open.
    m_errorTip = new Lumafold::CModalTipDialog(this);
    m_errorTip->setAttribute(Qt::WA_DeleteOnClose);
    m_errorTip->setModal(false);
    m_errorTip->setDialogModel(Lumafold::TipModelFailure);
    m_errorTip->setContentText(coreFailureText(error));
    m_errorTip->show();
    return false;
}

// Empties the canvas only. m_picture keeps the last record until the next setPictureInfo.
void CMultiClassifyMarkWidget::clearPicture()
{
    m_canvas->showPicturePath(std::string());
}

void CMultiClassifyMarkWidget::grabMarkKeyboard()
{
    m_canvas->grabMarkKeyboard();
}

void CMultiClassifyMarkWidget::releaseMarkKeyboard()
{
    m_canvas->releaseMarkKeyboard();
}

void CMultiClassifyMarkWidget::setChanged(bool changed)
{
    m_changed = changed;
    writeLeaveFlags();
}

void CMultiClassifyMarkWidget::setTagsUnsaved(bool unsaved)
{
    m_tagsUnsaved = unsaved;
    writeLeaveFlags();
}

// Either reason is enough to hold the client. With flagged pictures and unsaved tags, saving the
// tags leaves the four flags set, and they fall only when setChanged(false) follows.
void CMultiClassifyMarkWidget::writeLeaveFlags()
{
    const bool hold = m_changed || m_tagsUnsaved;
    CDataCenter *center = CDataCenter::instance();
    center->setCrumbConfirm(hold);
    center->setCloseConfirm(hold);
    center->setNavigationConfirm(hold);
    center->setReturnConfirm(hold);
}

// A hidden page must not answer, or it would let the client go on for a page the user is not on.
bool CMultiClassifyMarkWidget::takeLeaveRequest(bool closing)
{
    if (!isVisible())
        return false;
    if (m_tagsUnsaved) {
        // "取消" leaves the request unanswered: the shell stays where it is.
        if (!leavequestion::askLeaveWithUnsavedMarks(this, closing))
            return false;
        // The listener drops its tags first, then the flag falls. The confirm flags stay set if
        // m_changed still holds.
        emit signalUnsavedTagsDropped();
        setTagsUnsaved(false);
    }
    // Emitted before the caller sends the process signal, so a directly connected listener has
    // finished with the flagged pictures when the client moves on.
    if (m_changed)
        emit signalPageChange();
    return true;
}

void CMultiClassifyMarkWidget::SlotDataSetCrumbResponse(int index)
{
    if (takeLeaveRequest(false))
        emit m_signalStation->signalContinueCrumbProcess(index);
}

// Closing the client passes true, which selects the question asked for closing; the other three
// slots pass false.
void CMultiClassifyMarkWidget::SlotExeCloseResopnse()
{
    if (takeLeaveRequest(true))
        emit m_signalStation->signalCloseEventProcess();
}

void CMultiClassifyMarkWidget::SlotNavigationResponse(int preIndex, int Index)
{
    if (takeLeaveRequest(false))
        emit m_signalStation->signalNavigationProcess(preIndex, Index);
}

void CMultiClassifyMarkWidget::SlotMainWidgetReturnResopnse()
{
    if (takeLeaveRequest(false))
        emit m_signalStation->signalMainWidgetReturnaiProcess();
}

Lumafold::CModalTipDialog *CMultiClassifyMarkWidget::errorTip() const
{
    return m_errorTip;
}
