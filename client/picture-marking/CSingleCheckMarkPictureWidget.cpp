#include "picture-marking/CSingleCheckMarkPictureWidget.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DownloadedPictureList.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/MarkingTexts.h"

#include "CPushButton.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The filter button of a picture state, by application type.
int filterButtonOfState(int application, int picState)
{
    if (application == APPLICATION_OCR) {
        switch (picState) {
        case 1:
            return 1;
        case 2:
            return 2;
        default:
            return 0;
        }
    }
    switch (picState) {
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

CSingleCheckMarkPictureWidget::CSingleCheckMarkPictureWidget(QWidget *parent)
    : CMarkingPictureList(parent)
{
    createParts(1, true);
    buildForm();
    connectSignals();
    connectParts();
}

CSingleCheckMarkPictureWidget::~CSingleCheckMarkPictureWidget() = default;

void CSingleCheckMarkPictureWidget::buildForm()
{
    resize(979, 209);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CSingleCheckMarkPictureWidget"));
    setWindowTitle(QStringLiteral("CSingleCheckMarkPictureWidget"));

    auto *page = new QVBoxLayout(this);
    page->setObjectName(QStringLiteral("verticalLayout_3"));
    page->setSpacing(12);
    page->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(12);
    m_filters = new CAIRadioGroup(this);
    m_filters->setObjectName(QStringLiteral("m_TableTitleFrame"));
    // As wide as its buttons: a wider frame shows an empty box after them.
    m_filters->setFixedHeight(32);
    m_filters->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_filters->setFrameShape(QFrame::StyledPanel);
    m_filters->setFrameShadow(QFrame::Raised);
    top->addWidget(m_filters);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto makeButton = [this, top](const char *name, const char *text, const char *icon) {
        auto *button = new Lumafold::CPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(96, 32);
        button->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/") + QLatin1String(icon)));
        button->setIconSize(QSize(24, 24));
        // Icon and text fit the fixed width only with narrow padding.
        button->setStyleSheet(QStringLiteral("QPushButton#%1{padding: 0 6px;}").arg(QLatin1String(name)));
        top->addWidget(button);
        return button;
    };
    m_tagManagerButton = makeButton("TagPopManger", "标签管理", "ico_set._black.svg");
    m_activeLearnButton = makeButton("ActiveLearnBtn", "智能标注", "common_auto_tag.svg");
    page->addLayout(top);

    page->addWidget(m_strip);

    auto *marking = new QHBoxLayout;
    marking->setObjectName(QStringLiteral("horizontalLayout"));
    marking->setSpacing(13);
    marking->setContentsMargins(0, 3, 0, 0);
    marking->addWidget(m_markPage, 1);
    page->addLayout(marking, 1);

    for (const char *text : {"全部", "有目标标注", "无目标标注", "未标注"})
        m_filters->setButtons(QString::fromUtf8(text));
    m_filters->setChecked(0);
}

void CSingleCheckMarkPictureWidget::connectSignals()
{
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::ItemviewRangeChanged, this,
            &CSingleCheckMarkPictureWidget::onDownLoadPicFromParIndex);
    connect(m_activeLearnButton, &QPushButton::clicked, this, &CSingleCheckMarkPictureWidget::SlotClickActiveMark);
    connect(m_markPage, &CActiveLearnMarkWidget::signalSaveMarkSuccess, this,
            &CSingleCheckMarkPictureWidget::SlotMarkPictureSuccess);
    connect(m_markPage, &CActiveLearnMarkWidget::SignalSkipActiveMark, this,
            &CSingleCheckMarkPictureWidget::SignalSkipActiveMark);
    connect(m_markPage, &CActiveLearnMarkWidget::signalDeleteStateChange, this,
            &CSingleCheckMarkPictureWidget::onDeleteStateChange);
    connect(m_markPage, &CActiveLearnMarkWidget::signalPageChange, this,
            &CSingleCheckMarkPictureWidget::delSelectedListPics);
    connect(m_tagManagerButton, &QPushButton::clicked, m_markPage, &CActiveLearnMarkWidget::onShowPopTagMangerWidget);
    connect(m_filters, &CAIRadioGroup::buttonClicked, this, &CSingleCheckMarkPictureWidget::onFilterButtonClicked,
            Qt::QueuedConnection);
    connect(this, &CSingleCheckMarkPictureWidget::signshowTips, this, &CSingleCheckMarkPictureWidget::onPopMarkTipshow,
            Qt::QueuedConnection);
    connect(ShowMessageTip::instance(), &ShowMessageTip::NextMarkGuideStep, m_markPage,
            &CActiveLearnMarkWidget::onShowMarkToolUserGuide,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

// ---- Opening -------------------------------------------------------------------------

bool CSingleCheckMarkPictureWidget::showSetInfo(int setID, int picState)
{
    return openDataSet(setID, -1, -1, picState, false);
}

bool CSingleCheckMarkPictureWidget::showSetInfo(int setID, int position, int endIndex, int picState)
{
    return openDataSet(setID, position, endIndex, picState, true);
}

void CSingleCheckMarkPictureWidget::updateTagButton()
{
    m_tagManagerButton->setVisible(CDataCenter::instance()->getDataSetType() != DATASET_OCR);
}

bool CSingleCheckMarkPictureWidget::openDataSet(int setID, int position, int endIndex, int picState,
                                                bool atPosition)
{
    // Positions of the filter count from 0 here and from 1 at the core.
    const int opening = atPosition ? std::max(0, position) : -1;
    m_pictures->setOpeningPosition(opening);
    m_markPage->resetPage();
    updateTagButton();
    CDataCenter *center = CDataCenter::instance();
    const int application = center->getApplicationType();
    if (!m_hintShown)
        emit signshowTips(application);
    if (application != APPLICATION_DETECTION && application != APPLICATION_BLEND && application != APPLICATION_OCR)
        return false;
    if (!center->getDataSetByID(setID, m_dataSet)) {
        m_activeLearnButton->hide();
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID error, DatasetID is %d", setID);
        return false;
    }
    m_filters->setChecked(filterButtonOfState(application, picState));
    m_activeLearnButton->setVisible(m_dataSet.dataSetNature != DATASET_NATURE_CHECK
                                    && application != APPLICATION_OCR);
    m_markPage->setDataSetInfo(m_dataSet);

    _DownloadPicParam_ request;
    request.dataSetID = setID;
    request.PicState = picState;
    if (atPosition) {
        request.startIndex = opening + 1;
        request.endIndex = endIndex;
    }
    m_pictureState = picState;
    int taskId = -1;
    const bool started = atPosition ? center->downloadAssignedPositionPic(request, taskId)
                                    : center->startDownloadPic(request, taskId);
    m_pictures->setTask(setID, started ? taskId : -1);
    if (!started) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not dowload pics");
        return false;
    }
    TARNET_LOG(TARNET_INFO, kModule, "start dowload pics");
    updateMarkNUmber();
    return true;
}

void CSingleCheckMarkPictureWidget::resetList()
{
    m_hintShown = false;
    stopAndClear();
}

void CSingleCheckMarkPictureWidget::reloadCurrentFilter()
{
    switchFilter(m_dataSet.dataSetID, m_pictureState);
}

void CSingleCheckMarkPictureWidget::stopAndClear()
{
    CDataCenter::instance()->stopDownloadPic();
    m_pictures->clear();
    m_pictures->setTask(m_dataSet.dataSetID, -1);
    m_strip->clearItems();
    m_pictures->setOpeningPosition(-1);
    updateMarkNUmber();
}

void CSingleCheckMarkPictureWidget::switchFilter(int setID, int picState)
{
    CDataCenter::instance()->stopDownloadPic();
    m_pictures->setTask(setID, -1);
    m_strip->clearItems();
    m_pictures->setOpeningPosition(-1);
    // Flagged pictures go before the list is rebuilt without them.
    delSelectedListPics();
    stopAndClear();
    showSetInfo(setID, picState);
}

// ---- Saving and stepping -----------------------------------------------------------

void CSingleCheckMarkPictureWidget::SlotMarkPictureSuccess(int ioffset)
{
    keepSavedMarksAndStep(ioffset);
    updateMarkNUmber();
}

void CSingleCheckMarkPictureWidget::SlotClickActiveMark()
{
    // Smart marking leaves the picture like every other way out.
    if (!isVisible() || !storeShownPicture())
        return;
    m_markPage->startActiveMark();
}

void CSingleCheckMarkPictureWidget::onDownLoadPicFromParIndex(int BeginIndex, int EndIndex)
{
    Q_UNUSED(EndIndex);
    m_markPage->setDataSetInfo(m_dataSet);
    m_pictures->restartDownloadAt(m_dataSet.dataSetID, m_pictureState, BeginIndex);
}

// ---- Filters and counts --------------------------------------------------------------------

bool CSingleCheckMarkPictureWidget::updateMarkNUmber()
{
    const bool ocr = CDataCenter::instance()->getApplicationType() == APPLICATION_OCR;
    m_filters->updateBorderStyle(3, ocr);
    _DataSetPicInfo_ counts;
    // A page emptied before any data set was shown has no counts to ask for.
    const bool opened = m_dataSet.dataSetID >= 0;
    const bool read = opened && CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSet.dataSetID, counts);
    if (opened && !read) {
        TARNET_LOG(TARNET_ERROR, kModule, "GetDateSetPicInfoAPI error,lDataSetID is %d", m_dataSet.dataSetID);
        counts = _DataSetPicInfo_();
    }
    const int marked = counts.validLabelFileNum;
    const int noTarget = counts.noTagFileNum;
    const int unmarked = counts.noLabelFileNum;
    const int waiting = counts.waitConfirmFileNum;
    const QString pattern = QStringLiteral("%1(%2)");
    if (ocr) {
        m_filters->setButtonText(0, pattern.arg(QString::fromUtf8("全部")).arg(marked + unmarked + waiting));
        m_filters->setButtonText(1, pattern.arg(QString::fromUtf8("已标注")).arg(marked));
        m_filters->setButtonText(2, pattern.arg(QString::fromUtf8("未标注")).arg(unmarked));
    } else {
        m_filters->setButtonText(0, pattern.arg(QString::fromUtf8("全部")).arg(marked + noTarget + unmarked + waiting));
        m_filters->setButtonText(1, pattern.arg(QString::fromUtf8("有目标标注")).arg(marked));
        m_filters->setButtonText(2, pattern.arg(QString::fromUtf8("无目标标注")).arg(noTarget));
        m_filters->setButtonText(3, pattern.arg(QString::fromUtf8("未标注")).arg(unmarked));
    }
    return read;
}

void CSingleCheckMarkPictureWidget::onFilterButtonClicked(int id)
{
    if (id != m_filters->checkedId())
        return;
    switch (id) {
    case 0:
        SlotShowAllPicture();
        break;
    case 1:
        SlotShowMarkPicture();
        break;
    case 2:
        SlotShowNoTargetPicture();
        break;
    case 3:
        SlotShowNoMarkPicture();
        break;
    default:
        break;
    }
}

void CSingleCheckMarkPictureWidget::showFilter(int picState)
{
    if (m_pictureState == picState)
        return;
    // The list is rebuilt without the shown picture: its unsaved marks are
    // saved first, and a refused save keeps the filter (and the marks).
    if (!storeShownPicture()) {
        m_filters->setChecked(filterButtonOfState(CDataCenter::instance()->getApplicationType(), m_pictureState));
        return;
    }
    m_pictureState = picState;
    switchFilter(m_dataSet.dataSetID, picState);
}

void CSingleCheckMarkPictureWidget::SlotShowAllPicture()
{
    showFilter(0);
}

void CSingleCheckMarkPictureWidget::SlotShowMarkPicture()
{
    showFilter(CDataCenter::instance()->getApplicationType() == APPLICATION_OCR ? 1 : 3);
}

void CSingleCheckMarkPictureWidget::SlotShowNoTargetPicture()
{
    showFilter(CDataCenter::instance()->getApplicationType() == APPLICATION_OCR ? 2 : 4);
}

void CSingleCheckMarkPictureWidget::SlotShowNoMarkPicture()
{
    showFilter(2);
}

// ---- Deleting ---------------------------------------------------------------------------------

void CSingleCheckMarkPictureWidget::onDeleteStateChange(QString strPicID, bool bDelete)
{
    const int position = m_pictures->setDeleteFlag(strPicID.toStdString(), bDelete);
    if (position > 0)
        m_strip->setItemDeleteMark(position - 1, bDelete);
    m_markPage->setDeletePending(IsExistDeletePic());
}

void CSingleCheckMarkPictureWidget::delSelectedListPics()
{
    if (m_pictures->isEmpty())
        return;
    const DownloadedPictureList::DeletionResult result = m_pictures->deleteFlagged(m_dataSet.dataSetID);
    if (result.failed())
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, coreFailureText(result.firstError));
    // Pictures whose deletion failed stay flagged for the next attempt, but
    // never hold the user on the page.
    m_markPage->setDeletePending(false);
}

void CSingleCheckMarkPictureWidget::getDelLists(QList<std::string> &delList)
{
    delList.clear();
    for (const std::string &id : m_pictures->flaggedIds())
        delList.append(id);
}

bool CSingleCheckMarkPictureWidget::IsExistDeletePic()
{
    return m_pictures->hasFlagged();
}

// ---- One-time hints ----------------------------------------------------------------------------

void CSingleCheckMarkPictureWidget::onPopMarkTipshow(int currentSelectType)
{
    ShowMessageTip *tips = ShowMessageTip::instance();
    switch (currentSelectType) {
    case APPLICATION_DETECTION:
        tips->showNewUserGuideTip(this);
        tips->showManualMarkTypeHintTip(this);
        break;
    case APPLICATION_BLEND:
        tips->showNewUserGuideTip(this);
        tips->showBlendHintTip(this);
        break;
    case APPLICATION_OCR:
        tips->showNewUserGuideTip(this);
        tips->showOCRHintTip(this);
        break;
    default:
        break;
    }
    m_hintShown = true;
}
