/*
 * Shows the pictures of one data set by running a download task per page and feeding its results
 * to a flow widget. A task starts in showPicInfo or ReloadPicView; each result comes queued to
 * slotdownloadPicRes, is stored in the map and goes on through UpdateWidget to
 * updateshowPicWidget, which shows it if it lies on the current page. Paging and deletion lead
 * back to ReloadPicView. The task id, the first-result flag and the map tie these steps together,
 * so a new task has to renew them as a group.
 */
#include "eds/EDSViewDataSetPgae.h"

#include "eds/EdsResources.h"

#include "data-set-browsing/BrowsingActions.h"
#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/BrowsingToast.h"
#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CPartAlertMsg.h"
#include "CScrollArea.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Shared by the first request and the reloads, so that paging keeps to the same selection of
// pictures.
const int kUnmarkedState = 2;

} // namespace

// buildForm must run first, since initPage uses the buttons, the scroll area and the pager without
// null checks.
EDSViewDataSetPgae::EDSViewDataSetPgae(QWidget *parent)
    : QWidget(parent)
{
    initEdsResources();
    buildForm();
    initPage();
}

EDSViewDataSetPgae::~EDSViewDataSetPgae()
{
    // The child widgets are still alive in this body, because ~QWidget deletes them later; that is
    // why the scroll area can still be asked for its widget below.
    CDataCenter::instance()->stopDownloadPic();
    // Whichever of the two is not in the scroll area is not owned by it.
    if (m_scrollArea->widget() != m_emptyWidget)
        delete m_emptyWidget;
    if (m_scrollArea->widget() != m_PicshowWidget)
        delete m_PicshowWidget;
}

void EDSViewDataSetPgae::buildForm()
{
    setObjectName(QStringLiteral("EDSViewDataSetPgae"));
    resize(1060, 578);
    setStyleSheet(QString());
    setWindowTitle(QStringLiteral("EDSViewDataSetPgae"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QGridLayout;
    strip->setObjectName(QStringLiteral("gridLayout"));
    strip->setSpacing(6);
    // Keeps 52 pixels free at the top for the banner, which is in no layout and is placed by hand
    // in resizeEvent at a height of 32.
    strip->addItem(new QSpacerItem(120, 52, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    grid->addLayout(strip, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(8);
    grid->addLayout(column, 1, 0);
    auto *actions = new QHBoxLayout;
    actions->setObjectName(QStringLiteral("horizontalLayout_2"));
    actions->setSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(8);
    m_uploadBtn = new Lumafold::CIconTextPushButton(this);
    m_uploadBtn->setObjectName(QStringLiteral("UploadPicbtn"));
    m_uploadBtn->setFixedSize(120, 32);
    m_uploadBtn->setText(tr("上传图片"));
    m_setTipsBtn = new Lumafold::CIconTextPushButton(this);
    m_setTipsBtn->setObjectName(QStringLiteral("setTipsBtn"));
    m_setTipsBtn->setFixedSize(96, 32);
    m_setTipsBtn->setText(tr("设置标签"));
    buttons->addWidget(m_uploadBtn);
    buttons->addWidget(m_setTipsBtn);
    actions->addLayout(buttons);
    actions->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(actions);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    content->setGeometry(0, 0, 1056, 412);
    m_scrollArea->setWidget(content);
    column->addWidget(m_scrollArea, 1);
    m_pagectrl = new CAIPagingCtrl(this);
    m_pagectrl->setObjectName(QStringLiteral("pagectrl"));
    m_pagectrl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pagectrl->setMinimumSize(0, 56);
    m_pagectrl->setMaximumSize(16777215, 56);
    m_pagectrl->setFrameShape(QFrame::StyledPanel);
    m_pagectrl->setFrameShadow(QFrame::Raised);
    column->addWidget(m_pagectrl);
}

// UniqueConnection makes a repeated call harmless. Code that must change the pager quietly
// disconnects, makes the change and calls this again; a signal emitted in between posts nothing,
// so no late call follows even though the connection is queued.
void EDSViewDataSetPgae::connectPageNumber()
{
    connect(m_pagectrl, &CAIPagingCtrl::pageNumberChange, this, &EDSViewDataSetPgae::slotpageNumberChange,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

// The counterpart for the current page, reconnected by ReloadPicView after it has moved the pager
// itself.
void EDSViewDataSetPgae::connectCurrentPage()
{
    connect(m_pagectrl, &CAIPagingCtrl::currentChange, this, &EDSViewDataSetPgae::slotcurrentpageChange,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

void EDSViewDataSetPgae::initPage()
{
    // Queued connections look an argument type up by its name in the signal, reference sign
    // included. Without this registration Qt could not copy the record and would drop the call.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    qRegisterMetaType<QList<_DownloadPicInfo_>>("QList<DownloadPicInfo >");

    m_alertMsg = new Lumafold::CPartAlertMsg(this);
    m_alertMsg->setObjectName(QStringLiteral("m_alertMsg"));
    m_alertMsg->setState(3);
    m_alertMsg->setMsgText(tr("只展示未被标注的素材图片"));
    m_alertMsg->setCloseEable(true);

    m_setTipsBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/SetTag.svg")));
    m_setTipsBtn->setIconSize(QSize(24, 24));
    m_setTipsBtn->showHoverCursor(true);
    connect(m_setTipsBtn, &QPushButton::clicked, this, &EDSViewDataSetPgae::setTipsView);

    m_uploadBtn->setIconSize(QSize(36, 36));
    m_uploadBtn->showHoverCursor(true);
    m_uploadBtn->SetNormalIcon(QStringLiteral(":/picture/Resources/picture/uploadnormal.png"));
    m_uploadBtn->SetPressedIcon(QStringLiteral(":/picture/Resources/picture/uploadpressed.png"));
    m_uploadBtn->setStyleSheet(QStringLiteral("Lumafold--CIconTextPushButton#UploadPicbtn{font-family:Microsoft YaHei "
                                              "UI;font-weight:bold;font-size:14px;color:#3569F4;line-height:20px;}"));

    m_pagectrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_pagectrl->setPageSizeIndex(0);
    m_pagectrl->setPageSizes(0, BrowsingPaging::pageSizes());
    connectPageNumber();
    connectCurrentPage();

    // Queued, so a picture is handed on only after slotdownloadPicRes has finished setting up the
    // list and the pager.
    connect(this, &EDSViewDataSetPgae::UpdateWidget, this, &EDSViewDataSetPgae::updateshowPicWidget,
            Qt::QueuedConnection);

    // Created without a parent; setWidget on the next line makes the scroll area its owner.
    m_PicshowWidget = new PicFlowOutWidget;
    m_scrollArea->setWidget(m_PicshowWidget);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_PicshowWidget->setObjectName(QStringLiteral("m_PicshowWidget"));
    m_PicshowWidget->setAttribute(Qt::WA_StyledBackground);
    m_PicshowWidget->setStyleSheet(QStringLiteral("QWidget#m_PicshowWidget{background-color:#ffffff;}"));
    connect(m_PicshowWidget, &PicFlowOutWidget::signalPartClicked, this, &EDSViewDataSetPgae::slotssignalPartClicked);
    connect(m_PicshowWidget, &PicFlowOutWidget::signalDeleteBtnClicked, this,
            &EDSViewDataSetPgae::slotsDeleteBtnClicked);

    // Stays without a parent until it is first put into the scroll area, so the destructor has to
    // delete it if that never happens.
    if (!m_emptyWidget)
        m_emptyWidget = new EmptyReLoadPictureWidget;

    if (!m_core) {
        // initPage runs once, from the constructor, so the core must exist by then for results to
        // be connected. Queued delivery brings them to this widget's thread, whichever thread
        // emits them.
        m_core = CDataCenter::instance()->getCore();
        if (m_core)
            connect(m_core, &TalveroCore::downloadPicRes, this, &EDSViewDataSetPgae::slotdownloadPicRes,
                    Qt::QueuedConnection);
    }
    connect(m_uploadBtn, &QPushButton::clicked, this, &EDSViewDataSetPgae::slotshowTipDialog);
}

// Only stores the kind. The tag button follows it at the next showPicInfo, so set the kind first.
void EDSViewDataSetPgae::setDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType)
{
    m_dataSetType = dataSetType;
    m_dataSetBirdType = dataSetBirdType;
}

// Clears the page before reading the range, so that the request is made with the reset pager. The
// three values are kept even when false is returned, which lets reloadPage try again with them.
bool EDSViewDataSetPgae::showPicInfo(int setID, QString setTipsID, QString setName)
{
    clearPage();
    m_dataSetID = setID;
    m_setTipsID = setTipsID;
    m_setName = setName;
    if (!CDataCenter::instance()->getDataSetByID(setID, m_dataSetInfo))
        return false;
    DownloadPicParam request;
    request.dataSetID = setID;
    request.PicState = kUnmarkedState;
    // Tags can be set for the detection and blend kinds alone; the sub-kind plays no part.
    m_setTipsBtn->setVisible(m_dataSetType == DATASET_DETECTION || m_dataSetType == DATASET_BLEND);
    request.startIndex = BrowsingPaging::pageStart(m_pagectrl);
    request.endIndex = BrowsingPaging::pageEnd(m_pagectrl);
    if (!BrowsingPaging::startDownload(request, m_iTaskID, "EDSViewDataSetPgae::showPicInfo", this, m_scrollArea))
        return false;
    // Setting the flag after the start is early enough: results are queued and wait until control
    // returns to the event loop.
    m_firstResultPending = true;
    // The task is running in both cases. If the record says 0 files but a picture arrives after
    // all, slotdownloadPicRes sees m_picFlowShown false and swaps the flow widget back in.
    if (m_dataSetInfo.fileNum != 0) {
        // A plain setWidget would delete the panel being replaced, which a later switch needs
        // again.
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_PicshowWidget);
        m_picFlowShown = true;
    } else {
        m_emptyWidget->setTipText(tr("请上传图片压缩包"));
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_emptyWidget);
        m_picFlowShown = false;
    }
    return true;
}

// Leaves m_dataSetID, m_setTipsID and m_setName alone, because reloadPage and setTipsView read
// them after the clearing.
void EDSViewDataSetPgae::clearPage()
{
    m_picFlowShown = false;
    BrowsingPaging::stopList(m_picInfoMap, m_PicshowWidget);
    resetPaging();
    m_dataSetInfo = _DataSetVerInfo_();
}

// Starts over with a reset pager; ReloadPicView is the call that stays on the current page.
bool EDSViewDataSetPgae::reloadPage()
{
    return showPicInfo(m_dataSetID, m_setTipsID, m_setName);
}

void EDSViewDataSetPgae::resetPaging()
{
    BrowsingPaging::resetControl(m_pagectrl);
    // slotpageNumberChange passes pageSize() to the same call, so the 10 has to equal the page
    // size the pager has after its reset.
    m_PicshowWidget->updateShowPicNumber(10);
}

// Requests the current page again under a new task, first leaving a page that no longer exists. If
// the page starts at position 21 and a deletion leaves 20 records, 20 < 21 holds and clampPage
// chooses the page from the 20 that remain.
void EDSViewDataSetPgae::ReloadPicView()
{
    if (m_picInfoMap.size() < BrowsingPaging::pageStart(m_pagectrl)) {
        // With the slot connected, setCurrentPage would queue a second ReloadPicView on top of
        // this one.
        disconnect(m_pagectrl, &CAIPagingCtrl::currentChange, this, &EDSViewDataSetPgae::slotcurrentpageChange);
        m_pagectrl->setCurrentPage(
            BrowsingPaging::clampPage(m_picInfoMap.size(), m_pagectrl->pageSize(), m_pagectrl->currentPage()));
        connectCurrentPage();
    }
    DownloadPicParam request = BrowsingPaging::pageRequest(m_pagectrl, m_dataSetID, kUnmarkedState, m_setTipsID,
                                                           m_setName, QString(), QString());
    BrowsingPaging::stopList(m_picInfoMap, m_PicshowWidget);
    // The first result of the new task then rebuilds the map from its own total, which may have
    // changed since the last load.
    m_firstResultPending = true;
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] ReloadPicView:index from:%d ~ %d", "EDSViewDataSetPgae::ReloadPicView",
              __LINE__, request.startIndex, request.endIndex);
    BrowsingPaging::startDownload(request, m_iTaskID, "EDSViewDataSetPgae::ReloadPicView", this, m_scrollArea);
}

void EDSViewDataSetPgae::slotdownloadPicRes(DownloadPicInfo &info)
{
    // Results of an earlier task may still be in the queue when a new one starts: if m_iTaskID is
    // 8, a late result of task 7 ends here. A negative id means that no task has been started.
    if (info.dataSetID != m_dataSetInfo.dataSetID || info.taskId != m_iTaskID || m_iTaskID < 0)
        return;
    if (!m_picFlowShown) {
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_PicshowWidget);
        m_picFlowShown = true;
    }
    // The total is known only from a result, so the first one of each task sizes the list and fits
    // the pager to it.
    if (m_firstResultPending) {
        m_firstResultPending = false;
        m_picInfoMap.clear();
        BrowsingPaging::fillPlaceholders(m_picInfoMap, info.total);
        // A page size signal raised while the pager is fitted would lead to ReloadPicView, whose
        // first result would come back here and could repeat the cycle.
        disconnect(m_pagectrl, &CAIPagingCtrl::pageNumberChange, this, &EDSViewDataSetPgae::slotpageNumberChange);
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] currentt page number is: %d,iTaskID is:%d",
                  "EDSViewDataSetPgae::slotdownloadPicRes", __LINE__, m_picInfoMap.size(), m_iTaskID);
        int from = 0;
        int to = 0;
        // Shows the placeholders of the page at once, as this result is stored only further down;
        // the pictures then replace them one by one.
        if (BrowsingPaging::fitToList(m_pagectrl, m_picInfoMap.size(), from, to))
            showView(from, to, m_picInfoMap);
        connectPageNumber();
    }
    // The [] operator would insert an unknown position and so raise size(), which serves as the
    // length of the list.
    if (m_picInfoMap.contains(info.PicID)) {
        m_picInfoMap[info.PicID] = info;
        // The queued signal carries a copy, so the map may be cleared before the slot runs.
        emit UpdateWidget(m_picInfoMap[info.PicID]);
    }
}

// Looks at the pager again, since the user may have turned the page while the call was queued.
// With a page from 11 to 20 and 14 records, end is 14: position 14 is shown and 15 is not.
void EDSViewDataSetPgae::updateshowPicWidget(DownloadPicInfo &info)
{
    const int start = BrowsingPaging::pageStart(m_pagectrl);
    if (m_picInfoMap.size() < start)
        return;
    const int end = std::min(BrowsingPaging::pageEnd(m_pagectrl), m_picInfoMap.size());
    if (info.PicID >= start && info.PicID <= end)
        m_PicshowWidget->enqueuePicture(info);
}

// Does nothing if the page starts beyond the list; otherwise the new page begins at its top rather
// than at the old scroll position.
void EDSViewDataSetPgae::showView(int start, int end, QMap<int, DownloadPicInfo> &cache)
{
    if (!m_PicshowWidget || cache.size() < start)
        return;
    scrollToTop();
    m_PicshowWidget->excuteShowPicTask(BrowsingPaging::pageRecords(cache, start, end));
}

void EDSViewDataSetPgae::scrollToTop()
{
    m_scrollArea->verticalScrollBar()->setValue(0);
}

// The flow widget has to learn the new page size before the reload fills it.
void EDSViewDataSetPgae::slotpageNumberChange(int number)
{
    Q_UNUSED(number);
    m_PicshowWidget->updateShowPicNumber(m_pagectrl->pageSize());
    ReloadPicView();
}

void EDSViewDataSetPgae::slotcurrentpageChange(int cur, int pre)
{
    Q_UNUSED(cur);
    Q_UNUSED(pre);
    // The page numbers are not needed, because ReloadPicView reads the pager itself.
    ReloadPicView();
}

DownloadPicInfo EDSViewDataSetPgae::findCachedPicture(int position) const
{
    // An unknown position gives a default record and inserts nothing; slotsDeleteBtnClicked relies
    // on this with its test for an empty fileID.
    return m_picInfoMap.value(position);
}

// Leaves a gap, as later positions keep their keys. That lasts until the first result of the next
// task rebuilds the map.
void EDSViewDataSetPgae::removeCachedPicture(int position)
{
    m_picInfoMap.remove(position);
}

void EDSViewDataSetPgae::slotshowTipDialog()
{
    Lumafold::CModalTipDialog dialog(this);
    dialog.setObjectName(QStringLiteral("uploadTipDialog"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setDialogModel(5);
    dialog.SetConfirmBtnVisible(true);
    dialog.SetConfirmBtnText(tr("开始上传"));
    dialog.setContentTitle(tr("图片上传提示"));
    dialog.setContentText(tr("上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n2、图片最大为4096像素*"
                             "4096像素，最小为32像素*32像素;\n3、建议上传图片的宽高比为16：9;\n"));
    connect(dialog.GetConfirmBtn(), &QPushButton::clicked, this, &EDSViewDataSetPgae::slotShowUploadBtnClicked,
            Qt::UniqueConnection);
    // Blocks until the dialog closes; the confirm button's slot runs inside this call, while the
    // dialog still exists.
    dialog.exec();
}

// Both ways report a cancelled choice as an empty text, which the caller tests.
QString EDSViewDataSetPgae::chooseZip()
{
    if (m_chooser)
        return m_chooser(tr("选择图片文件"), QStringLiteral("*.zip"));
    return QFileDialog::getOpenFileName(this, tr("选择图片文件"), QString(), QStringLiteral("*.zip"));
}

void EDSViewDataSetPgae::slotShowUploadBtnClicked()
{
    const QString path = chooseZip();
    if (path.isEmpty()) {
        showErrInfo(tr("未选择图片zip包，上传图片失败"));
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s]",
                  "EDSViewDataSetPgae::slotShowUploadBtnClicked", __LINE__, "");
        return;
    }
    if (!m_zipStarter)
        m_zipStarter = new ZipUploadStarter(this);
    // The job gets its own copies and does not read the page's record, which clearPage may reset
    // in the meantime.
    const _DataSetVerInfo_ dataSet = m_dataSetInfo;
    const std::string zipPath = path.toStdString();
    m_zipStarter->start([dataSet, zipPath](TalveroCore &core, std::string &error) {
        return core.uploadMaterialPic(dataSet, zipPath, error);
    }, [this, path](bool started, const QString &error) {
        if (!started) {
            showErrInfo(error);
            tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s]",
                      "EDSViewDataSetPgae::slotShowUploadBtnClicked", __LINE__, path.toUtf8().constData());
            return;
        }
        auto *startedTip = new Lumafold::CModalTipDialog(this);
        startedTip->setObjectName(QStringLiteral("uploadStartedDialog"));
        startedTip->setAttribute(Qt::WA_DeleteOnClose);
        startedTip->setWindowModality(Qt::WindowModal);
        // Has to follow setWindowModality: setModal(false) resets the modality, so the notice ends
        // up non-modal and show() returns at once.
        startedTip->setModal(false);
        startedTip->setDialogModel(0);
        startedTip->setContentText(tr("已开始上传，仍会继续后台上传"));
        startedTip->show();
    });
}

void EDSViewDataSetPgae::showErrInfo(QString text)
{
    showBrowsingToast(this, m_scrollArea, tr("失败\n%1").arg(text), 1);
}

void EDSViewDataSetPgae::showSuccInfo(QString text)
{
    showBrowsingToast(this, m_scrollArea, text, 0);
}

void EDSViewDataSetPgae::slotssignalPartClicked(int PicID)
{
    if (m_picInfoMap.isEmpty())
        return;
    // values() lists the records by ascending position. With a page size of 10 and page 2, indexes
    // 20 to 29 are wanted; of 25 records, 20 to 24 are taken, and a PicID of 23 is passed on as 3.
    const QList<DownloadPicInfo> all = m_picInfoMap.values();
    _DataSetVerInfo_ record;
    CDataCenter::instance()->getDataSetByID(m_dataSetID, record);
    const int size = m_pagectrl->pageSize();
    const int page = m_pagectrl->currentPage();
    QList<DownloadPicInfo> shown;
    for (int i = size * page; i < size * (page + 1); ++i)
        if (i >= 0 && i < all.size())
            shown.append(all.at(i));
    BrowsingActions::openInViewer(record, PicID - size * page, shown);
}

void EDSViewDataSetPgae::slotsDeleteBtnClicked(int PicID)
{
    if (m_picInfoMap.isEmpty())
        return;
    const DownloadPicInfo record = findCachedPicture(PicID);
    // A placeholder names no file yet: there is nothing to delete.
    if (record.fileID.empty())
        return;
    std::string error;
    // The cache is touched only after the deletion has succeeded, so a failure leaves the list as
    // it was.
    if (!CDataCenter::instance()->DeleteDataSetFile(m_dataSetID, record.fileID, 1, error)) {
        showErrInfo(QString::fromUtf8(error.c_str()));
        return;
    }
    showSuccInfo(tr("删除成功"));
    // Must come before the reload, whose check for a vanished page counts the records in the map.
    removeCachedPicture(PicID);
    ReloadPicView();
}

void EDSViewDataSetPgae::setTipsView()
{
    clearPage();
    emit skiptToSetTipsViewWidget(m_dataSetID);
}

void EDSViewDataSetPgae::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The banner exists by the first resize event, because resize() on a hidden widget only leaves
    // the event pending. A width of 1060 gives a banner 1051 wide.
    m_alertMsg->setGeometry(0, 0, width() - 9, 32);
}
