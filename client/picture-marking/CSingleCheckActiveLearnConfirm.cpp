#include "picture-marking/CSingleCheckActiveLearnConfirm.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DownloadedPictureList.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/MarkingTexts.h"
#include "picture-marking/PictureMarkingResources.h"

#include "CModalTipDialog.h"
#include "CPushButton.h"
#include "CSwitchControl.h"
#include "LumafoldGlobal.h"
#include "SmartMarkDefine.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

CSingleCheckActiveLearnConfirm::CSingleCheckActiveLearnConfirm(QWidget *parent)
    : QWidget(parent)
{
    initPictureMarkingResources();
    buildForm();
    m_markPage->setHostMode(2);
    m_markPage->setTagEditable(true);
    m_pictures = new DownloadedPictureList(this);
    m_pictures->attachStrip(m_strip);
    connectSignals();
    CDataCenter::instance()->addWorkThread(this);
}

CSingleCheckActiveLearnConfirm::~CSingleCheckActiveLearnConfirm()
{
    m_pictures->stopAndWait();
}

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
    top->setStretch(1, 1);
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
    m_strip = new ShareWidget::PCFilePreviewWidget(this);
    m_strip->setObjectName(QStringLiteral("PicFileWidget"));
    m_strip->setFixedHeight(76);
    m_strip->setItemLayout(128, 72, 8);
    m_strip->setLoadingPixmap(QPixmap(QString::fromLatin1(DownloadedPictureList::kLoadingPicture)));
    m_strip->setFailedPixmap(QPixmap(QString::fromLatin1(DownloadedPictureList::kFailedPicture)), QString());
    m_strip->setShowStateBadges(true);
    body->addWidget(m_strip);
    auto *marking = new QHBoxLayout;
    marking->setObjectName(QStringLiteral("horizontalLayout_2"));
    marking->setSpacing(0);
    marking->setContentsMargins(0, 0, 0, 0);
    m_markPage = new CActiveLearnMarkWidget(this);
    m_markPage->setObjectName(QStringLiteral("MarkWidget"));
    marking->addWidget(m_markPage, 1);
    body->addLayout(marking, 1);
    page->addLayout(body, 1);
}

void CSingleCheckActiveLearnConfirm::connectSignals()
{
    if (TalveroCore *core = CDataCenter::instance()->getCore())
        connect(core, &TalveroCore::downloadPicRes, this, &CSingleCheckActiveLearnConfirm::SlotDownloadPicRes,
                Qt::QueuedConnection);
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &CSingleCheckActiveLearnConfirm::SlotSelectPicture);
    connect(m_markPage, &CActiveLearnMarkWidget::signalCatPrePic, this,
            &CSingleCheckActiveLearnConfirm::SlotCutPrePicture);
    connect(m_markPage, &CActiveLearnMarkWidget::signalCatNextPic, this,
            &CSingleCheckActiveLearnConfirm::SlotCutNextPicture);
    connect(m_markPage, &CActiveLearnMarkWidget::signalSaveMarkSuccess, this,
            &CSingleCheckActiveLearnConfirm::SlotMarkPictureSuccess);
    connect(m_markPage, &CActiveLearnMarkWidget::signalChangeMarkType, this,
            &CSingleCheckActiveLearnConfirm::SlotChangeMarkType);
    connect(m_switch, &Lumafold::CSwitchControl::toggled, this, &CSingleCheckActiveLearnConfirm::SlotSwitchCtrlChange);
    connect(m_finishButton, &QPushButton::clicked, this, &CSingleCheckActiveLearnConfirm::SlotFinishMark);
    connect(m_confirmAllButton, &QPushButton::clicked, this, &CSingleCheckActiveLearnConfirm::SlotConfirmAllMark);
    connect(this, &CSingleCheckActiveLearnConfirm::SignalLoadCurPic, this,
            &CSingleCheckActiveLearnConfirm::SlotSelectPicture, Qt::QueuedConnection);
    connect(m_pictures, &DownloadedPictureList::openingPictureArrived, this, [this](int position) {
        m_currentIndex = -1;
        emit SignalLoadCurPic(-1, position);
    });
}

Lumafold::CModalTipDialog *CSingleCheckActiveLearnConfirm::finishPrompt() const
{
    return m_finishPrompt.data();
}

Lumafold::CModalTipDialog *CSingleCheckActiveLearnConfirm::confirmAllPrompt() const
{
    return m_confirmAllPrompt.data();
}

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
    if (!center->startDownloadPic(request, taskId)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not dowload pics");
        return false;
    }
    m_pictures->setTask(setID, taskId);
    TARNET_LOG(TARNET_ERROR, kModule, "start dowload pics");
    return true;
}

// ---- Worker ---------------------------------------------------------------------------

void CSingleCheckActiveLearnConfirm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pictures->startWorker();
}

void CSingleCheckActiveLearnConfirm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pictures->stopWorker();
}

void CSingleCheckActiveLearnConfirm::stopWork()
{
    m_pictures->stopAndWait();
}

void CSingleCheckActiveLearnConfirm::SlotDownloadPicRes(DownloadPicInfo stDownloadPicInfo)
{
    m_pictures->offer(stDownloadPicInfo);
}

// ---- Selecting, stepping, confirming ---------------------------------------------------------

void CSingleCheckActiveLearnConfirm::SlotSelectPicture(int preIndex, int curindex)
{
    if (preIndex != -1 && m_markPage->isMarkChanged()) {
        m_strip->setCurrentItem(m_currentIndex);
        m_markPage->saveAndStep(curindex > preIndex ? 1 : -1);
        return;
    }
    const int row = curindex - 1;
    if (row == m_currentIndex || row < 0 || row >= m_pictures->total())
        return;
    m_currentIndex = row;
    _DownloadPicInfo_ picture = m_pictures->pictureAt(curindex);
    m_markPage->setPictureInfo(picture);
    m_strip->setCurrentItem(m_currentIndex);
}

void CSingleCheckActiveLearnConfirm::SlotCutPrePicture()
{
    if (m_currentIndex > 0)
        SlotSelectPicture(m_currentIndex + 1, m_currentIndex);
}

void CSingleCheckActiveLearnConfirm::SlotCutNextPicture()
{
    if (m_currentIndex < m_pictures->total() - 1)
        SlotSelectPicture(m_currentIndex + 1, m_currentIndex + 2);
}

void CSingleCheckActiveLearnConfirm::SlotChangeMarkType(MARKTYPE enMarkType)
{
    m_dataSet.taggingMode = enMarkType;
}

void CSingleCheckActiveLearnConfirm::SlotSwitchCtrlChange(bool bCheck)
{
    Q_UNUSED(bCheck);
    m_markPage->setShowPreMarks(m_switch->isToggled());
}

void CSingleCheckActiveLearnConfirm::SlotMarkPictureSuccess(int ioffset)
{
    _DownloadPicInfo_ saved;
    QString error;
    m_markPage->getMarkInfo(saved, error, false);
    m_pictures->updateMarks(m_currentIndex + 1, saved.marks);
    if (ioffset < 0)
        SlotCutPrePicture();
    else
        SlotCutNextPicture();
    _DataSetPicInfo_ counts;
    // A count that could not be read is no reason to leave the confirmation.
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSet.dataSetID, counts)) {
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, coreFailureText(std::string()));
        return;
    }
    if (counts.waitConfirmFileNum < 1)
        leaveWhenConfirmed();
}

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
    if (progress.smartLabelType == SMART_MARK_BLEND_ACTIVE_LEARN || progress.smartLabelType == SMART_MARK_PRE_ANNOTATION)
        emit SignalFinishMark(m_dataSet.dataSetID, name);
    else
        emit SignalConfirmAllMark(m_dataSet.dataSetID, name);
}

// ---- End marking and confirm all ---------------------------------------------------------------

void CSingleCheckActiveLearnConfirm::askAndApply(QPointer<Lumafold::CModalTipDialog> &member, const char *text,
                                                 void (CSingleCheckActiveLearnConfirm::*action)())
{
    delete member.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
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
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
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
    std::string error;
    if (!CDataCenter::instance()->OptAutoMarkResultAPI(m_dataSet.dataSetID, operation, error)) {
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, coreFailureText(error));
        return;
    }
    leaveWhenConfirmed();
}
