/*
 * Lets the user go through automatically marked pictures, save them one by one, or accept or
 * reject all remaining results at once. showSetInfo resets the page and starts the download for
 * one data set; the base class then feeds the strip and steps between pictures. A single save and
 * the two buttons for everything both end in leaveWhenConfirmed, which emits the signal that
 * leaves the confirmation. Unsaved marks on the shown picture are stored before an operation on
 * all results is sent.
 */
#include "picture-marking/CSingleCheckActiveLearnConfirm.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DownloadedPictureList.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/MarkingTexts.h"

#include "CModalTipDialog.h"
#include "CPushButton.h"
#include "CSwitchControl.h"
#include "LumafoldGlobal.h"
#include "SmartMarkDefine.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CSingleCheckActiveLearnConfirm::CSingleCheckActiveLearnConfirm(QWidget *parent)
    : CMarkingPictureList(parent)
{
    // The order matters: buildForm places the strip and the page made here, connectSignals needs
    // the switch and buttons from buildForm, and connectParts comes after the form's own
    // connections.
    createParts(2, false);
    buildForm();
    connectSignals();
    connectParts();
}

CSingleCheckActiveLearnConfirm::~CSingleCheckActiveLearnConfirm() = default;

void CSingleCheckActiveLearnConfirm::buildForm()
{
    resize(735, 444);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CSingleCheckActiveLearnConfirm"));
    setWindowTitle(QStringLiteral("CSingleCheckActiveLearnConfirm"));

    auto *page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout_5"));
    page->setSpacing(6);
    page->setContentsMargins(11, 11, 11, 11);

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_3"));
    top->setSpacing(6);
    auto *caption = new QHBoxLayout;
    caption->setObjectName(QStringLiteral("horizontalLayout"));
    caption->setSpacing(6);
    m_switchLabel = new QLabel(QString::fromUtf8("显示预标注框"), this);
    m_switchLabel->setObjectName(QStringLiteral("label"));
    m_switch = new Lumafold::CSwitchControl(this);
    m_switch->setObjectName(QStringLiteral("switchctrl"));
    m_switch->setMinimumSize(48, 24);
    m_switch->setMaximumSize(48, 24);
    m_switch->setFrameShape(QFrame::StyledPanel);
    m_switch->setFrameShadow(QFrame::Raised);
    m_switch->setCloseOpenTime(0);
    caption->addWidget(m_switchLabel);
    caption->addWidget(m_switch);
    top->addLayout(caption);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Index 1 is the spacer. It takes the spare width, so the caption stays on the left and the
    // buttons on the right.
    top->setStretch(1, 1);
    // Each call adds its button to the row at once, so the order of the calls is the order on
    // screen.
    auto makeButton = [this, top](const char *name, const char *text) {
        auto *button = new Lumafold::CPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(96, 32);
        top->addWidget(button);
        return button;
    };
    m_finishButton = makeButton("FinishMarkBtn", "结束标注");
    m_confirmAllButton = makeButton("ConfirmMarkBtn", "一键确认");
    page->addLayout(top);

    auto *body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout_3"));
    body->setSpacing(13);
    body->addWidget(m_strip);
    auto *marking = new QHBoxLayout;
    marking->setObjectName(QStringLiteral("horizontalLayout_2"));
    marking->setSpacing(0);
    marking->setContentsMargins(0, 0, 0, 0);
    marking->addWidget(m_markPage, 1);
    // The marking page takes the height that is left over, while the strip keeps its fixed height.
    body->addLayout(marking, 1);
    page->addLayout(body, 1);
}

void CSingleCheckActiveLearnConfirm::connectSignals()
{
    connect(m_markPage, &CActiveLearnMarkWidget::signalSaveMarkSuccess, this,
            &CSingleCheckActiveLearnConfirm::SlotMarkPictureSuccess);
    connect(m_switch, &Lumafold::CSwitchControl::toggled, this, &CSingleCheckActiveLearnConfirm::SlotSwitchCtrlChange);
    connect(m_finishButton, &QPushButton::clicked, this, &CSingleCheckActiveLearnConfirm::SlotFinishMark);
    connect(m_confirmAllButton, &QPushButton::clicked, this, &CSingleCheckActiveLearnConfirm::SlotConfirmAllMark);
}

// Null before the first prompt and again once a closed prompt has been deleted, so callers must
// check it.
Lumafold::CModalTipDialog *CSingleCheckActiveLearnConfirm::finishPrompt() const
{
    return m_finishPrompt.data();
}

Lumafold::CModalTipDialog *CSingleCheckActiveLearnConfirm::confirmAllPrompt() const
{
    return m_confirmAllPrompt.data();
}

// Returns false when the application is neither detection nor blend, the set cannot be read, or
// the download does not start. The page has been reset by then, so a false result does not leave
// the former view in place.
bool CSingleCheckActiveLearnConfirm::showSetInfo(int setID, int picState)
{
    m_markPage->resetPage();
    CDataCenter *center = CDataCenter::instance();
    _SmartMarkProcess_ progress;
    std::string error;
    center->QuerySmartMarkProcess(setID, progress, error);
    // While a round of active learning runs, its tags must stay as they are.
    const bool learning = progress.smartLabelType == SMART_MARK_ACTIVE_LEARN && (progress.state == 0 || progress.state == 1);
    m_markPage->setTagEditable(!learning);
    m_switch->setToggle(true);
    // Set directly as well, so the page does not depend on the switch sending a signal when it was
    // already on.
    m_markPage->setShowPreMarks(true);
    m_markPage->clearMarks();

    const int application = center->getApplicationType();
    if (application != APPLICATION_DETECTION && application != APPLICATION_BLEND)
        return false;
    if (!center->getDataSetByID(setID, m_dataSet)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID error, DatasetID is %d", setID);
        return false;
    }
    m_markPage->setDataSetInfo(m_dataSet);
    // The old download is stopped before its pictures and thumbnails are cleared. The task id -1
    // holds the place until startDownloadPic has given the new one.
    center->stopDownloadPic();
    m_pictures->clear();
    m_pictures->setTask(setID, -1);
    m_pictures->setOpeningPosition(-1);
    m_strip->clearItems();

    _DownloadPicParam_ request;
    request.dataSetID = setID;
    request.PicState = picState;
    m_pictureState = picState;
    int taskId = -1;
    // On failure the list stays empty and keeps the task id -1.
    if (!center->startDownloadPic(request, taskId)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not dowload pics");
        return false;
    }
    m_pictures->setTask(setID, taskId);
    TARNET_LOG(TARNET_INFO, kModule, "start dowload pics");
    return true;
}

// ---- Confirming ----------------------------------------------------------------------

void CSingleCheckActiveLearnConfirm::SlotSwitchCtrlChange(bool bCheck)
{
    Q_UNUSED(bCheck);
    // The switch itself is asked, so the page follows its real state whatever the signal carried.
    m_markPage->setShowPreMarks(m_switch->isToggled());
}

void CSingleCheckActiveLearnConfirm::SlotMarkPictureSuccess(int ioffset)
{
    // Runs first in both cases: the stored record must get the saved marks even when the step is
    // left out.
    keepSavedMarksAndStep(ioffset);
    // Saved on the way to ending or confirming everything: that leaves.
    if (isStoringShownPicture())
        return;
    _DataSetPicInfo_ counts;
    // A count that could not be read is no reason to leave the confirmation.
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSet.dataSetID, counts)) {
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, coreFailureText(std::string()));
        return;
    }
    // With one picture still waiting the user stays; at 0 the picture just saved was the last and
    // the confirmation ends.
    if (counts.waitConfirmFileNum < 1)
        leaveWhenConfirmed();
}

// Reached after the last single save and after an operation on all results, so both leave in the
// same way.
void CSingleCheckActiveLearnConfirm::leaveWhenConfirmed()
{
    _SmartMarkProcess_ progress;
    std::string error;
    // The kind decides where the workspace goes next: only a kind read from
    // the platform may decide it.
    if (!CDataCenter::instance()->QuerySmartMarkProcess(m_dataSet.dataSetID, progress, error)) {
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, coreFailureText(error));
        return;
    }
    const QString name = QString::fromStdString(m_dataSet.dataName);
    // The kind of the smart marking picks the signal, not the button pressed: ending the marking
    // emits SignalConfirmAllMark too when the kind is neither of these two.
    if (progress.smartLabelType == SMART_MARK_BLEND_ACTIVE_LEARN || progress.smartLabelType == SMART_MARK_PRE_ANNOTATION)
        emit SignalFinishMark(m_dataSet.dataSetID, name);
    else
        emit SignalConfirmAllMark(m_dataSet.dataSetID, name);
}

// ---- End marking and confirm all ---------------------------------------------------------------

void CSingleCheckActiveLearnConfirm::askAndApply(QPointer<Lumafold::CModalTipDialog> &member, const char *text,
                                                 void (CSingleCheckActiveLearnConfirm::*action)())
{
    // At most one prompt per member exists: pressing the button again replaces the earlier one.
    // Deleting null on the first use does nothing.
    delete member.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    // A QPointer, so it turns null by itself when the dialog deletes itself after closing.
    member = dialog;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->setContentTitle(QString::fromUtf8("提示"));
    dialog->setContentText(QString::fromUtf8(text));
    // Only the confirmation is connected; either button closes the prompt.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, action);
    // Deferred, because the dialog is still inside its own signal when finished arrives; deleting
    // it right there would pull it away from under the running code.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Does not block. The caller returns at once, and the action runs later from the click, if it
    // is confirmed.
    dialog->show();
}

void CSingleCheckActiveLearnConfirm::SlotFinishMark()
{
    askAndApply(m_finishPrompt, "确定结束标注吗？", &CSingleCheckActiveLearnConfirm::finishMarking);
}

void CSingleCheckActiveLearnConfirm::SlotConfirmAllMark()
{
    askAndApply(m_confirmAllPrompt, "确定所有图片标注准确，一键确认？", &CSingleCheckActiveLearnConfirm::confirmAllMarks);
}

// Ending the marking rejects the automatic results that remain; confirmAllMarks differs only in
// accepting them.
void CSingleCheckActiveLearnConfirm::finishMarking()
{
    applyToAllResults(OPT_MARK_REJECT_ALL);
}

void CSingleCheckActiveLearnConfirm::confirmAllMarks()
{
    applyToAllResults(OPT_MARK_ACCEPT_ALL);
}

void CSingleCheckActiveLearnConfirm::applyToAllResults(OptMarkResult operation)
{
    // What the user changed on the shown picture is theirs, not the
    // automatic result: it is saved (confirming that picture) first.
    if (!storeShownPicture())
        return;
    // From here on the page holds no unsaved marks, as storeShownPicture returns true only then.
    std::string error;
    // When this is refused the user stays on the page with the reason shown; a picture saved just
    // before remains saved.
    if (!CDataCenter::instance()->OptAutoMarkResultAPI(m_dataSet.dataSetID, operation, error)) {
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, coreFailureText(error));
        return;
    }
    // No count is needed after an operation on everything. The save inside storeShownPicture did
    // not leave by itself, since SlotMarkPictureSuccess returns early during it, so the leaving
    // signal is not sent twice.
    leaveWhenConfirmed();
}
