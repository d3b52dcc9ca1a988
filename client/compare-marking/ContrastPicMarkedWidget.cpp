/*
 * Runs the page on which a foreground picture is marked next to a background picture for
 * reference. Choosing a scene set or a filter starts one download task; its results are sorted by
 * side into two picture lists, each feeding a strip, and the strip's current position decides
 * which picture the side's mark widget shows. Positions count from 1 and strip items from 0, so
 * the two are converted wherever they meet. Unsaved marks and pictures flagged for deletion must
 * be dealt with before the lists are emptied, which fixes the order of calls in the scene, filter
 * and leave handlers. Rectangles and pointer positions are passed between the two sides as they
 * change.
 */
#include "compare-marking/ContrastPicMarkedWidget.h"
#include "ui_ContrastPicMarkedWidget.h"

#include "compare-marking/CContrastMarkWidget.h"
#include "compare-marking/CompareMarkingResources.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DownloadedPictureList.h"
#include "hub/LeaveQuestion.h"
#include "hub/widgets/AILabel.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include "CBaseComboBox.h"
#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CIconDefaultPushButton.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// One key serves both directions: showContrastHint reads with it whether the hint may open, and
// the check box in showTipsDialog writes the answer under it.
const char *const ContrastPicMarkedWidget::kHintKey = "contrast_hint_tip";

namespace {

// Every %1 is replaced by the same object name in a single arg() call. The double dash is how a Qt
// style sheet writes the :: of a namespaced class.
const char *const kContrastFilterStyle =
    "Lumafold--CPushButton#%1{background-color: transparent; border-radius: 4px; border: none;"
    " font-family: \"Microsoft YaHei UI\"; font-size: 14px; color: #000000; font-weight: 300;"
    " text-align: center; line-height: 20px;}"
    "Lumafold--CPushButton#%1:hover{background-color: rgba(53,105,244,0.08); color: #3569F4; font-weight: 400;}"
    "Lumafold--CPushButton#%1:checked{background-color: rgba(53,105,244,0.08); color: #3569F4; font-weight: 400;}";
const char *const kContrastLoadingPicture = ":/picture/Resources/picture/default_vedio_B_s.png";
const char *const kContrastFailedPicture = ":/picture/Resources/picture/default_fail_s.png";
const char *const kContrastFullScreenIcon = ":/picture/Resources/picture/ico_fullscreen.png";
const char *const kContrastNormalScreenIcon = ":/picture/Resources/picture/ico_normalscreen.png";

} // namespace

ContrastPicMarkedWidget::ContrastPicMarkedWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::ContrastPicMarkedWidget)
{
    // Registers the pictures before setupUi and applyAppearance build icons and pixmaps from
    // ":/picture" paths; a path that is not registered yet would give an empty picture.
    initCompareMarkingResources();
    // A queued connection stores a copy of its arguments and finds their type by the name in the
    // signal's signature. downloadPicRes is connected queued and its slot takes a reference, hence
    // the name with the ampersand.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    m_ui->setupUi(this);
    // Half the default window cannot hold the hints above the pictures on
    // one line beside their buttons (the foreground's had a width one pixel
    // short of its text): each wraps onto the second line its 40 px row has
    // room for, in the colour and size its style sheet gives.
    m_ui->BackGroundLabel->setText(QString::fromUtf8("说明：选择一张背景图作为参考图，可在背景图中辅助绘制前景图中缺失目标。"));
    // Lifting the minimum and maximum width lets the layout make the labels narrower than their
    // text; word wrap alone would not help against a fixed width.
    for (QLabel *hint : {m_ui->BackGroundLabel, m_ui->ForeMarklabel}) {
        hint->setWordWrap(true);
        hint->setMinimumWidth(0);
        hint->setMaximumWidth(QWIDGETSIZE_MAX);
        hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // May be null, as may the signal station; makeConnections tests both before connecting and
    // sendGoAhead tests the station again.
    m_pCore = CDataCenter::instance()->getCore();
    m_pSignalStation = AISignalStation::instance();

    m_forePictures = new DownloadedPictureList(this);
    m_forePictures->attachStrip(m_ui->ForePicFileShowWidget);
    m_backPictures = new DownloadedPictureList(this);
    m_backPictures->attachStrip(m_ui->BackGroundPicFileWidget);
    // The first picture of each list is shown as soon as it arrives, whatever
    // arrived before it.
    connect(m_backPictures, &DownloadedPictureList::openingPictureArrived, this, [this](int position) {
        // Forgetting the shown position matters when position 1 of a new list arrives while 1 is
        // still on record: the show slot ignores a position equal to the current one. The -1 sent
        // as the previous position keeps its other equality test from stopping the call too.
        m_nCurBackIndex = -1;
        emit SignalLoadBGCurPic(-1, position);
    });
    connect(m_forePictures, &DownloadedPictureList::openingPictureArrived, this, [this](int position) {
        // Same reset as on the background side, so that the opening picture passes the checks in
        // slotsShowParticularForeIndexWidget.
        m_nCurForeIndex = -1;
        emit SignalLoadPGCurPic(-1, position);
    });

    // Comes before makeConnections, so signals set off while the strips, buttons and scene chooser
    // are being prepared do not reach the slots connected there.
    applyAppearance();
    makeConnections();
    CDataCenter::instance()->addWorkThread(this);
}

ContrastPicMarkedWidget::~ContrastPicMarkedWidget()
{
    // Both workers are waited for here, while the strips attached to their lists still exist; the
    // child widgets are destroyed only after this body has run.
    m_forePictures->stopAndWait();
    m_backPictures->stopAndWait();
    // The tips dialog stays allocated after it is closed, so one may be left over. If there is
    // none the pointer is null and delete does nothing.
    delete m_pTipsDialog.data();
}

// ---- Construction -----------------------------------------------------------------------------

void ContrastPicMarkedWidget::applyAppearance()
{
    m_ui->ContrastFullScreenBtn->setIcon(QIcon(QString::fromLatin1(kContrastFullScreenIcon)));
    m_ui->ContrastFullScreenBtn->setIconSize(QSize(24, 24));
    m_ui->ContrastFullScreenBtn->setText(QString::fromUtf8("全屏模式"));
    m_ui->SceneCombox->setListViewExpand(false, 480);

    // Both strips get the same look and start with placeholder items, so they are not empty before
    // a scene set is chosen. resetPictureList puts the same number back.
    for (ShareWidget::PCFilePreviewWidget *strip : {m_ui->BackGroundPicFileWidget, m_ui->ForePicFileShowWidget}) {
        strip->setItemSize(82, 48, 8);
        strip->setLoadingPixmap(QPixmap(QString::fromLatin1(kContrastLoadingPicture)));
        strip->setFailedPixmap(QPixmap(QString::fromLatin1(kContrastFailedPicture)), QString());
        strip->setShowMarkState(true);
        strip->addItems(kPlaceholderCount);
    }

    // Marks are saved from the foreground side alone, so the background side offers no save
    // button.
    m_ui->BackMarkWidget->getSaveBtn()->hide();
    m_ui->BackMarkWidget->setForeground(false);
    m_ui->ForeMarkWidget->setForeground(true);

    for (Lumafold::CPushButton *button : {m_ui->AllMarkBtn, m_ui->AlreadyMarkBtn, m_ui->NoMarkBtn}) {
        // The button's own object name goes into the selectors, which keeps the sheet from
        // matching other buttons of the same class.
        button->setStyleSheet(QString::fromUtf8(kContrastFilterStyle).arg(button->objectName()));
        button->setExpand(true, 68, 192);
        button->setLayoutExpand(true);
        button->setCheckable(true);
        // Auto-exclusive buttons under one parent behave like radio buttons: checking one unchecks
        // the others, and clicking the checked one leaves it checked. changeFilter relies on this
        // when it puts the old choice back.
        button->setAutoExclusive(true);
    }
    m_ui->AllMarkBtn->setChecked(true);
    m_ui->AllMarkBtn->setFocus();

    m_ui->pushButton_5->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/ContrastMark.svg")));
    m_ui->pushButton_5->setIconSize(QSize(24, 24));
    m_ui->pushButton_5->setStyleSheet(QStringLiteral(
        "QPushButton#pushButton_5{background-color: transparent; border: none; font-family: \"Microsoft YaHei UI\";"
        " font-size: 14px;"
        " color: #3569F4;}"));
    m_ui->ClearMarkBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    m_ui->ClearMarkBtn->setIconSize(QSize(24, 24));
    m_ui->MarkTipsShow->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/ico_info_16.png")));
    m_ui->MarkTipsShow->setIconSize(QSize(24, 24));
    m_ui->MarkTipsShow->setStyleSheet(QStringLiteral(
        "QPushButton#MarkTipsShow{background-color: transparent; font-family: \"Microsoft YaHei UI\"; font-size: 14px;"
        " color: #3569F4; border: none;}"));
    m_ui->MarkTipsShow->showHoverCursor(true);
}

// Connections without a type run directly, as part of the emitting call, when both ends live in
// the same thread. The leave handlers depend on that for signalMarkPicChange; the queued ones are
// delivered later from the receiver's event loop.
void ContrastPicMarkedWidget::makeConnections()
{
    CContrastMarkWidget *fore = m_ui->ForeMarkWidget;
    CContrastMarkWidget *back = m_ui->BackMarkWidget;
    // currentIndexChanged is overloaded, so the int form is picked explicitly. An index of -1,
    // sent when the chooser is emptied, becomes an empty text, which onSceneComboxTextChanged
    // copes with.
    connect(m_ui->SceneCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onSceneComboxTextChanged(m_ui->SceneCombox->itemText(index)); });
    // The background buttons drive their strip directly. The foreground ones go through slots of
    // this page, because the rectangle on the background has to be cleared before the strip moves.
    connect(back, &CContrastMarkWidget::SignalPrePic, m_ui->BackGroundPicFileWidget,
            &ShareWidget::PCFilePreviewWidget::prevBtnClicked);
    connect(back, &CContrastMarkWidget::SignalNextPic, m_ui->BackGroundPicFileWidget,
            &ShareWidget::PCFilePreviewWidget::nextBtnClicked);
    connect(fore, &CContrastMarkWidget::SignalPrePic, this, &ContrastPicMarkedWidget::slotForePrePic);
    connect(fore, &CContrastMarkWidget::SignalNextPic, this, &ContrastPicMarkedWidget::slotForeNextPic);
    connect(fore, &CContrastMarkWidget::SignalExistMark, this, &ContrastPicMarkedWidget::slotsExistMark);
    connect(fore, &CContrastMarkWidget::SignalSaveMarkSuccess, this, &ContrastPicMarkedWidget::slotsSaveMarkSuccess);
    connect(back, &CContrastMarkWidget::SelectBGRect, this, &ContrastPicMarkedWidget::slotsSelectBGRect);
    connect(back, &CContrastMarkWidget::MoveBGMousePos, this, &ContrastPicMarkedWidget::slotsMoveBGMousePos);
    connect(fore, &CContrastMarkWidget::SelectPGRect, this, &ContrastPicMarkedWidget::slotsSelectPGRect);
    connect(fore, &CContrastMarkWidget::MovePGMousePos, this, &ContrastPicMarkedWidget::slotsMovePGMousePos);
    connect(fore, &CContrastMarkWidget::ClearBGMark, this, &ContrastPicMarkedWidget::slotsClearBGMark);
    connect(m_ui->ClearMarkBtn, &QPushButton::clicked, this, &ContrastPicMarkedWidget::slotsClearMarkBtnClicked);
    connect(fore, &CContrastMarkWidget::signalDeleteStateChange, this,
            &ContrastPicMarkedWidget::onDeleteForeStateChange);
    connect(back, &CContrastMarkWidget::signalDeleteStateChange, this,
            &ContrastPicMarkedWidget::onDeleteBackStateChange);
    // Runs directly, so a leave handler that emits this signal gets control back only after the
    // deletion has been carried out.
    connect(this, &ContrastPicMarkedWidget::signalMarkPicChange, this, &ContrastPicMarkedWidget::delSelectedListPics);
    // A page change in the strip and the opening picture of a list end in the same show slot. Its
    // test against the current position drops the second of two reports for one picture.
    connect(m_ui->BackGroundPicFileWidget, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &ContrastPicMarkedWidget::slotsShowParticularBackIndexWidget);
    connect(m_ui->ForePicFileShowWidget, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &ContrastPicMarkedWidget::slotsShowParticularForeIndexWidget);
    connect(this, &ContrastPicMarkedWidget::SignalLoadBGCurPic, this,
            &ContrastPicMarkedWidget::slotsShowParticularBackIndexWidget);
    connect(this, &ContrastPicMarkedWidget::SignalLoadPGCurPic, this,
            &ContrastPicMarkedWidget::slotsShowParticularForeIndexWidget);
    connect(m_ui->ContrastFullScreenBtn, &QPushButton::clicked, this,
            &ContrastPicMarkedWidget::slotsFullScreenBtnClicked);
    if (m_pCore) {
        // Queued, so the slot and the lists' offer calls run in the page's thread whichever thread
        // emits the result.
        connect(m_pCore, &TalveroCore::downloadPicRes, this, &ContrastPicMarkedWidget::slotdownloadPicRes,
                Qt::QueuedConnection);
    }
    if (m_pSignalStation) {
        // Signal to signal: the station passes the request on from its event loop, not from inside
        // the click handler that is still rearranging the page.
        connect(this, &ContrastPicMarkedWidget::showFullConstrastMarkWidget, m_pSignalStation,
                &AISignalStation::showFullConstrastMarkWidget, Qt::QueuedConnection);
        // This and the next three are requests to leave the page. Each is answered through
        // answerLeaveRequest, and a go-ahead returns over the same station.
        connect(m_pSignalStation, &AISignalStation::signalsDataSetCrumbResponse, this,
                &ContrastPicMarkedWidget::SlotDataSetCrumbResponse, Qt::QueuedConnection);
        connect(m_pSignalStation, &AISignalStation::signalExeCloseResopnse, this,
                &ContrastPicMarkedWidget::SlotExeCloseResopnse, Qt::QueuedConnection);
        connect(m_pSignalStation, &AISignalStation::signalNavigationResponse, this,
                &ContrastPicMarkedWidget::SlotNavigationResponse, Qt::QueuedConnection);
        connect(m_pSignalStation, &AISignalStation::signalMainWidgetReturnResopnse, this,
                &ContrastPicMarkedWidget::SlotMainWidgetReturnResopnse, Qt::QueuedConnection);
    }
    connect(m_ui->AllMarkBtn, &QPushButton::clicked, this, &ContrastPicMarkedWidget::slotsshowALLbtnClicked);
    connect(m_ui->AlreadyMarkBtn, &QPushButton::clicked, this, &ContrastPicMarkedWidget::slotsshowMarkedPic);
    connect(m_ui->NoMarkBtn, &QPushButton::clicked, this, &ContrastPicMarkedWidget::slotsshowNeedMarkedPic);
    // The slot opens a dialog with exec(), which runs an event loop of its own. Queuing lets the
    // button finish handling its click first.
    connect(m_ui->MarkTipsShow, &QPushButton::clicked, this, &ContrastPicMarkedWidget::slotsPopUpTipsWidget,
            Qt::QueuedConnection);
    // The filter rules select by object name; polish again now that they are set.
    for (QPushButton *button : {m_ui->AllMarkBtn, m_ui->AlreadyMarkBtn, m_ui->NoMarkBtn}) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

// ---- Accessors --------------------------------------------------------------------------------

Lumafold::CBaseComboBox *ContrastPicMarkedWidget::sceneChooser() const
{
    return m_ui->SceneCombox;
}

CContrastMarkWidget *ContrastPicMarkedWidget::foreMarkWidget() const
{
    return m_ui->ForeMarkWidget;
}

CContrastMarkWidget *ContrastPicMarkedWidget::backMarkWidget() const
{
    return m_ui->BackMarkWidget;
}

ShareWidget::PCFilePreviewWidget *ContrastPicMarkedWidget::foreStrip() const
{
    return m_ui->ForePicFileShowWidget;
}

ShareWidget::PCFilePreviewWidget *ContrastPicMarkedWidget::backStrip() const
{
    return m_ui->BackGroundPicFileWidget;
}

// Maps a filter state to its button, the reverse of the three click slots: 1 is already marked, 2
// is not marked, and any other value, 0 included, means all.
QPushButton *ContrastPicMarkedWidget::filterButton(int state) const
{
    switch (state) {
    case 1:
        return m_ui->AlreadyMarkBtn;
    case 2:
        return m_ui->NoMarkBtn;
    default:
        return m_ui->AllMarkBtn;
    }
}

QPushButton *ContrastPicMarkedWidget::clearMarkButton() const
{
    return m_ui->ClearMarkBtn;
}

QPushButton *ContrastPicMarkedWidget::fullScreenButton() const
{
    return m_ui->ContrastFullScreenBtn;
}

QPushButton *ContrastPicMarkedWidget::helpButton() const
{
    return m_ui->MarkTipsShow;
}

// ---- Work ------------------------------------------------------------------------------------

void ContrastPicMarkedWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The workers run while the page is shown. Download results that arrive while it is hidden are
    // still offered to the lists, because slotdownloadPicRes does not look at visibility.
    m_forePictures->startWorker();
    m_backPictures->startWorker();
}

void ContrastPicMarkedWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_forePictures->stopWorker();
    m_backPictures->stopWorker();
}

void ContrastPicMarkedWidget::stopWork()
{
    // Uses the waiting form, as the destructor does, where hideEvent merely calls stopWorker.
    // Showing the page again starts the workers anew.
    m_forePictures->stopAndWait();
    m_backPictures->stopAndWait();
}

// ---- Opening a data set and a scene set ---------------------------------------------------------

void ContrastPicMarkedWidget::resetPictureList()
{
    // The running download is stopped before the lists it feeds are emptied. Deletion flags are
    // held by these lists, so onSceneComboxTextChanged and changeFilter call delSelectedListPics
    // before they come here.
    CDataCenter::instance()->stopDownloadPic();
    m_forePictures->clear();
    m_backPictures->clear();
    m_ui->BackGroundPicFileWidget->clearItems();
    m_ui->ForePicFileShowWidget->clearItems();
    m_ui->ForePicFileShowWidget->addItems(kPlaceholderCount);
    m_ui->BackGroundPicFileWidget->addItems(kPlaceholderCount);
    m_ui->BackMarkWidget->clearSelectRect();
    m_ui->ForeMarkWidget->resetMark();
    // Together with the two positions below, this forgets the shown pictures. A position left over
    // from the old list would make the show slots ignore the picture at the same position in the
    // new one.
    m_stCurForePicInfo = _DownloadPicInfo_();
    m_nCurForeIndex = -1;
    m_nCurBackIndex = -1;
    updateMarkNUmber();
}

bool ContrastPicMarkedWidget::setDataSetInfo(int setID)
{
    m_ui->BackMarkWidget->clearSelectRect();
    // Can hold this method up: the hint runs its own event loop and the new data set is set up
    // only after it is closed. Until then the page still works with the previous ids.
    showContrastHint();
    // The old data set's values go before the lookup, so an unknown id leaves an empty record here
    // and not the previous one.
    m_stDataSetInfo = _DataSetVerInfo_();
    m_nDataSetID = setID;
    m_vecSceneInfo.clear();
    m_stCurSceneInfo = _BasicTag_();
    // The change below does not run changeFilter: setChecked emits toggled, while the filter slots
    // listen to clicked.
    m_nForePicState = 0;
    // The shown filter follows the state it stands for.
    m_ui->AllMarkBtn->setChecked(true);

    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    if (!center->getDataSetByID(setID, record))
        return false;
    // The mark widget and m_stDataSetInfo must have the record before IintSceneCombox fills the
    // chooser, because filling it already selects the first scene set and starts its download.
    m_ui->ForeMarkWidget->setDataSetInfo(record);
    m_stDataSetInfo = record;
    // Emptying the chooser reports a change to an empty text. By then no index has a text, so the
    // previous name reads as empty too and onSceneComboxTextChanged returns at once.
    m_ui->SceneCombox->clear();
    _DataSetTagInfo_ tags;
    center->getDataSetTag(m_stDataSetInfo, tags, false);
    m_vecSceneInfo = tags.basicTags;
    IintSceneCombox(m_vecSceneInfo);
    return false;
}

void ContrastPicMarkedWidget::IintSceneCombox(const std::vector<_BasicTag_> &scenes)
{
    if (scenes.empty()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] can not get current modellist",
                  "ContrastPicMarkedWidget::IintSceneCombox", __LINE__);
        return;
    }
    // With no previous index the previous name is empty, so the first scene set counts as a change
    // even if it has the name of the one shown before.
    m_nPreSceneIndex = -1;
    for (const _BasicTag_ &scene : scenes) {
        const QString name = QString::fromStdString(scene.tagName);
        // Must come before addItem. The first item added to an empty combo box becomes current at
        // once, and the handler this triggers looks the name up in this map. The name is the key,
        // so scene sets need different names: insert replaces an entry that is already there.
        m_mapSceneInfo.insert(name, scene);
        m_ui->SceneCombox->addItem(name, QVariant());
    }
    if (m_ui->SceneCombox->count() > 0)
        m_ui->SceneCombox->setCurrentIndex(0);
}

// Switches the page to the scene set named Text, asking first when marks are unsaved. Example:
// index 0 "A" is shown and the user picks "B"; previous is "A", so the switch goes on. If the user
// refuses, setting index 0 again calls this with "A", which equals previous, and nothing more
// happens.
void ContrastPicMarkedWidget::onSceneComboxTextChanged(const QString &Text)
{
    const bool unsaved = m_ui->ForeMarkWidget->isMarkChanged();
    const QString previous = m_nPreSceneIndex >= 0 ? m_ui->SceneCombox->itemText(m_nPreSceneIndex) : QString();
    if (Text == previous)
        return;
    // Has to run while the lists still hold the flags. It also comes before the question, so the
    // flagged pictures are deleted even if the user then decides to stay.
    delSelectedListPics();
    if (unsaved) {
        if (!leavequestion::ask(this, QString::fromUtf8("是否切换场景集"),
                                QString::fromUtf8("当前标注信息未保存，确定切换场景集吗？"))) {
            // Back on the scene set shown; that change finds the same text
            // and does nothing.
            m_ui->SceneCombox->setCurrentIndex(m_nPreSceneIndex);
            return;
        }
        // The user gave the marks up; left set, the changed flag would make later steps save or
        // ask about them again.
        m_ui->ForeMarkWidget->setMarkChanged(false);
    }
    // Recorded only once the switch is settled, because the refusal above needs the old index to
    // go back to.
    m_nPreSceneIndex = m_ui->SceneCombox->currentIndex();
    if (Text.isEmpty())
        return;
    const auto found = m_mapSceneInfo.constFind(Text);
    if (found == m_mapSceneInfo.constEnd())
        return;
    m_stCurSceneInfo = found.value();
    showContrastPicInfo(m_stCurSceneInfo);
}

// Common start of a download for a scene set and a filter state. It empties the page first, so a
// failed start leaves empty lists and placeholder strips. The caller argument only names the
// calling method in the log.
bool ContrastPicMarkedWidget::requestPictures(const _BasicTag_ &scene, int state, const char *caller)
{
    resetPictureList();
    _DownloadPicParam_ request;
    request.dataSetID = m_nDataSetID;
    request.PicState = state;
    request.tagFilter = scene.tagID;
    request.labelText = scene.tagName;
    request.picKind = 3;
    // Until startDownloadPic fills in a new id, results of the previous task that are still queued
    // no longer match in slotdownloadPicRes.
    m_nTaskID = -1;
    if (!CDataCenter::instance()->startDownloadPic(request, m_nTaskID)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] can not dowload pics", caller, __LINE__);
        return false;
    }
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] start dowload pics", caller, __LINE__);
    // The lists can be told the task only now that its id is known.
    m_forePictures->setTask(m_stDataSetInfo.dataSetID, m_nTaskID);
    m_backPictures->setTask(m_stDataSetInfo.dataSetID, m_nTaskID);
    // Replaces the placeholders by one item per picture of the scene set, so 12 foreground
    // pictures give 12 items. With a count of 0 the placeholders from resetPictureList stay.
    if (scene.fgImgNum > 0) {
        m_ui->ForePicFileShowWidget->clearItems();
        m_ui->ForePicFileShowWidget->addItems(scene.fgImgNum);
    }
    if (scene.bgImgNum > 0) {
        m_ui->BackGroundPicFileWidget->clearItems();
        m_ui->BackGroundPicFileWidget->addItems(scene.bgImgNum);
    }
    return true;
}

bool ContrastPicMarkedWidget::showContrastPicInfo(const _BasicTag_ &scene)
{
    // State 0 is the unfiltered list, the one AllMarkBtn stands for.
    if (!requestPictures(scene, 0, "ContrastPicMarkedWidget::showContrastPicInfo"))
        return false;
    updateMarkNUmber();
    return true;
}

bool ContrastPicMarkedWidget::showContrastForePicInfo(const _BasicTag_ &scene, int state)
{
    // The counts do not depend on the filter.
    return requestPictures(scene, state, "ContrastPicMarkedWidget::showContrastForePicInfo");
}

// ---- Downloaded pictures -------------------------------------------------------------------------

void ContrastPicMarkedWidget::slotdownloadPicRes(DownloadPicInfo &localDownloadPicInfo)
{
    // Results are delivered queued, so some can arrive after the user has moved on. Both ids must
    // match; otherwise a picture of the earlier scene set or filter would land in the new lists.
    if (localDownloadPicInfo.dataSetID != m_stDataSetInfo.dataSetID || localDownloadPicInfo.taskId != m_nTaskID)
        return;
    // Type 1 belongs to the background and type 2 to the foreground; a result of another type is
    // dropped.
    if (localDownloadPicInfo.imgType == 1)
        m_backPictures->offer(localDownloadPicInfo);
    else if (localDownloadPicInfo.imgType == 2)
        m_forePictures->offer(localDownloadPicInfo);
}

_DownloadPicInfo_ ContrastPicMarkedWidget::getForePicInfo(int index) const
{
    return m_forePictures->pictureAt(index);
}

_DownloadPicInfo_ ContrastPicMarkedWidget::getBackPicInfo(int index) const
{
    return m_backPictures->pictureAt(index);
}

void ContrastPicMarkedWidget::updateForeMarkInfo(const std::vector<_PicMark_> &marks, int index)
{
    m_forePictures->updateMarks(index, marks);
}

// ---- Showing pictures -------------------------------------------------------------------------------

void ContrastPicMarkedWidget::slotsShowParticularBackIndexWidget(int pre_Index, int cur_Index)
{
    // Accepts positions 1 to total() and ignores a repeat of the current one. With 5 pictures, 0
    // and 6 are both refused, so callers may step past either end without checking.
    if (pre_Index == cur_Index || cur_Index == m_nCurBackIndex || cur_Index < 1
        || cur_Index > m_backPictures->total())
        return;
    m_nCurBackIndex = cur_Index;
    m_ui->BackMarkWidget->setPicInfo(getBackPicInfo(cur_Index));
}

// Shows the foreground picture at cur_Index after saving the marks of the one being left. Example:
// on picture 3 with unsaved marks the user picks 4. If saving works, 4 is shown and strip item 3
// becomes current; if it fails, the position returns to 3 and the strip to item 2.
void ContrastPicMarkedWidget::slotsShowParticularForeIndexWidget(int pre_Index, int cur_Index)
{
    if (pre_Index == cur_Index || cur_Index == m_nCurForeIndex || cur_Index < 1
        || cur_Index > m_forePictures->total())
        return;
    // Kept so that a failed save can restore it, since the new position is recorded before the
    // save is tried.
    const int shownIndex = m_nCurForeIndex;
    m_ui->BackMarkWidget->clearSelectRect();
    m_nCurForeIndex = cur_Index;
    // m_stCurForePicInfo must still describe the picture being left at this point, because the
    // save stores the marks under that record's PicID. Loading the new record first would file
    // them under the wrong picture.
    if (!saveLeftForePicture()) {
        // The user stays on the picture with the marks that did not go
        // through, still unsaved; only the strip goes back to it.
        m_nCurForeIndex = shownIndex;
        m_ui->ForePicFileShowWidget->setCurrentItem(shownIndex - 1);
        return;
    }
    // The position is already recorded, so if setCurrentItem below reports the move, the check at
    // the top of this method ends the second call.
    m_stCurForePicInfo = getForePicInfo(cur_Index);
    m_ui->ForeMarkWidget->setPicInfo(m_stCurForePicInfo);
    m_ui->ForePicFileShowWidget->setCurrentItem(cur_Index - 1);
}

// Returns true when the page may move on, either because nothing was changed or because the save
// went through. False means the marks are still unsaved and the caller must stay where it is.
bool ContrastPicMarkedWidget::saveLeftForePicture()
{
    if (!m_ui->ForeMarkWidget->isMarkChanged())
        return true;
    if (!m_ui->ForeMarkWidget->saveMark()) {
        showFailTip(QString::fromUtf8("图片保存失败"));
        return false;
    }
    showSuccessTip(QString::fromUtf8("图片保存成功"));
    // Copies the saved marks into the list and refreshes the counts, while the left picture's
    // record is still the current one.
    slots_ContrastMarkWidget_saveBtnClicked();
    return true;
}

void ContrastPicMarkedWidget::slotForePrePic()
{
    // The rectangle on the background belongs to the foreground picture being left, so it goes
    // before the strip moves.
    m_ui->BackMarkWidget->clearSelectRect();
    m_ui->ForePicFileShowWidget->prevBtnClicked();
}

void ContrastPicMarkedWidget::slotForeNextPic()
{
    m_ui->BackMarkWidget->clearSelectRect();
    m_ui->ForePicFileShowWidget->nextBtnClicked();
}

void ContrastPicMarkedWidget::slotsSaveMarkSuccess()
{
    // Must come before the step to the next picture, which replaces m_stCurForePicInfo and the
    // marks in the widget. On the last picture the step asks for a position above total() and is
    // ignored, so the page stays there.
    slots_ContrastMarkWidget_saveBtnClicked();
    slotsShowParticularForeIndexWidget(m_nCurForeIndex, m_nCurForeIndex + 1);
    showSuccessTip(QString::fromUtf8("图片保存成功"));
}

void ContrastPicMarkedWidget::slots_ContrastMarkWidget_saveBtnClicked()
{
    // Works on a copy of the current record that getMarkInfo fills from the widget. Writing the
    // marks back to the list matters because getForePicInfo reads from it: returning to the
    // picture would otherwise bring up the marks it had before the save.
    _DownloadPicInfo_ saved = m_stCurForePicInfo;
    m_ui->ForeMarkWidget->getMarkInfo(saved);
    updateForeMarkInfo(saved.marks, saved.PicID);
    updateMarkNUmber();
}

// Reads the counts of the current scene set afresh and writes them on the filter buttons. If the
// data set is not found, all three show 0 and the result is false.
bool ContrastPicMarkedWidget::updateMarkNUmber()
{
    int all = 0;
    int marked = 0;
    int unmarked = 0;
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    const bool found = center->getDataSetByID(m_stDataSetInfo.dataSetID, record);
    if (found) {
        m_stDataSetInfo = record;
        _DataSetPicInfo_ counts;
        center->GetContrastSencePicAPI(m_stDataSetInfo.dataSetID, m_stCurSceneInfo.tagID, counts);
        // Pictures saved without a tag count as marked, and those waiting for confirmation appear
        // in the total alone. With 5 labelled, 2 without tag, 3 unlabelled and 1 waiting, the
        // buttons show 11, 7 and 3, so the total can exceed the sum of the other two.
        marked = counts.validLabelFileNum + counts.noTagFileNum;
        unmarked = counts.noLabelFileNum;
        all = marked + unmarked + counts.waitConfirmFileNum;
    }
    m_ui->AllMarkBtn->setText(QString::fromUtf8("全部 (%1)").arg(all));
    m_ui->AlreadyMarkBtn->setText(QString::fromUtf8("已标注 (%1)").arg(marked));
    m_ui->NoMarkBtn->setText(QString::fromUtf8("未标注 (%1)").arg(unmarked));
    m_ui->AllMarkBtn->setFocus();
    return found;
}

// ---- Filters ------------------------------------------------------------------------------------------

void ContrastPicMarkedWidget::slotsshowALLbtnClicked()
{
    changeFilter(0);
}

void ContrastPicMarkedWidget::slotsshowMarkedPic()
{
    changeFilter(1);
}

void ContrastPicMarkedWidget::slotsshowNeedMarkedPic()
{
    changeFilter(2);
}

// Switches the foreground filter and downloads the list again for it. Clicking the filter already
// in force does nothing, which spares the reload.
void ContrastPicMarkedWidget::changeFilter(int state)
{
    if (m_nForePicState == state)
        return;
    // Unsaved marks go to the platform first, as when the user leaves the
    // picture; when that fails the filter stays as it was.
    if (!saveLeftForePicture()) {
        // The click has already checked the new button. Checking the old one unchecks it again
        // through auto-exclusion, and since setChecked does not emit clicked, this method is not
        // entered a second time.
        filterButton(m_nForePicState)->setChecked(true);
        return;
    }
    m_nForePicState = state;
    // The request that follows empties the lists, and the deletion flags go with them, so the
    // flagged pictures are deleted first.
    delSelectedListPics();
    showContrastForePicInfo(m_stCurSceneInfo, m_nForePicState);
}

// ---- Mirroring between the sides ------------------------------------------------------------------------

void ContrastPicMarkedWidget::slotsSelectBGRect(_MarkRect_ stRect)
{
    // This slot and the next three hand what one side reports straight to the widget of the other
    // side and keep nothing themselves.
    m_ui->ForeMarkWidget->setSelectRect(stRect);
}

void ContrastPicMarkedWidget::slotsMoveBGMousePos(MARK_POINT stPoint)
{
    m_ui->ForeMarkWidget->setMousePos(stPoint);
}

void ContrastPicMarkedWidget::slotsSelectPGRect(_MarkRect_ stRect)
{
    m_ui->BackMarkWidget->setSelectRect(stRect);
}

void ContrastPicMarkedWidget::slotsMovePGMousePos(MARK_POINT stPoint)
{
    m_ui->BackMarkWidget->setMousePos(stPoint);
}

void ContrastPicMarkedWidget::slotsClearBGMark()
{
    m_ui->BackMarkWidget->clearSelectRect();
}

void ContrastPicMarkedWidget::slotsExistMark(bool IsExist)
{
    // The button that clears all marks can be pressed only while the foreground widget reports
    // that it has some.
    m_ui->ClearMarkBtn->setEnabled(IsExist);
}

// ---- Full screen ------------------------------------------------------------------------------------------

void ContrastPicMarkedWidget::leaveFullScreen()
{
    // The slot toggles, so the test is needed: called in the normal layout it would enter full
    // screen.
    if (m_bFullScreen)
        slotsFullScreenBtnClicked();
}

void ContrastPicMarkedWidget::slotsFullScreenBtnClicked()
{
    // Flipped first, so that the signal and the branches below all go by the new state.
    m_bFullScreen = !m_bFullScreen;
    emit showFullConstrastMarkWidget(m_bFullScreen);
    if (m_bFullScreen) {
        m_ui->ContrastFullScreenBtn->setText(QString::fromUtf8("退出全屏"));
        m_ui->ContrastFullScreenBtn->setIcon(QIcon(QString::fromLatin1(kContrastNormalScreenIcon)));
        // setStretch takes the item's index, then its factor. In full screen, items 1 and 2 of
        // verticalLayout_2 get equal factors; in the normal layout item 2 goes back to 0 and
        // leaves the spare height to item 1.
        m_ui->horizontalLayout_9->setStretch(1, 2);
        m_ui->verticalLayout_2->setStretch(1, 1);
        m_ui->verticalLayout_2->setStretch(2, 1);
        m_ui->commandFrame->hide();
    } else {
        m_ui->ContrastFullScreenBtn->setText(QString::fromUtf8("全屏模式"));
        m_ui->ContrastFullScreenBtn->setIcon(QIcon(QString::fromLatin1(kContrastFullScreenIcon)));
        m_ui->horizontalLayout_9->setStretch(1, 1);
        m_ui->verticalLayout_2->setStretch(1, 1);
        m_ui->verticalLayout_2->setStretch(2, 0);
        m_ui->commandFrame->show();
    }
    m_ui->ContrastFullScreenBtn->setIconSize(QSize(24, 24));
}

// ---- Toasts ---------------------------------------------------------------------------------------------------

void ContrastPicMarkedWidget::showSuccessTip(const QString &message)
{
    showTip(message, 0);
}

void ContrastPicMarkedWidget::showFailTip(const QString &message)
{
    showTip(message, 1);
}

// Places the toast centred across the page, with its top edge at the middle of the scene chooser.
// State 0 is success and 1 is failure, as the two callers above pass them.
void ContrastPicMarkedWidget::showTip(const QString &message, int state)
{
    // One toast for the page, shown again for each message.
    if (!m_toast)
        m_toast = new Lumafold::CNomalMessage(this);
    // The size is fixed before the position is worked out, because half the width goes into it:
    // with the page centre at x = 960 the 320 px toast starts at 800.
    m_toast->setFixedSize(320, 48);
    const QPoint pageCentre = mapToGlobal(rect().center());
    const QPoint chooserCentre = m_ui->SceneCombox->mapToGlobal(m_ui->SceneCombox->rect().center());
    m_toast->move(pageCentre.x() - m_toast->width() / 2, chooserCentre.y());
    m_toast->setMsgText(message);
    m_toast->setState(state);
    m_toast->show();
}

// ---- Leaving the page --------------------------------------------------------------------------------------

void ContrastPicMarkedWidget::SlotDataSetCrumbResponse(int index)
{
    // The station's request reaches this page even while it is hidden, and a hidden page must not
    // answer for the one on show.
    if (!isVisible())
        return;
    // Flagged pictures on either side are deleted before the question about unsaved marks, so they
    // are gone even if the user then stays.
    if (m_ui->ForeMarkWidget->IsExistDeletePic() || m_ui->BackMarkWidget->IsExistDeletePic())
        emit signalMarkPicChange();
    // Kept because the go-ahead sends it back, and the question in between may take the user some
    // time.
    m_nCrumbIndex = index;
    answerLeaveRequest(LeaveRequest::Crumb);
}

void ContrastPicMarkedWidget::SlotExeCloseResopnse()
{
    if (!isVisible())
        return;
    if (m_ui->ForeMarkWidget->IsExistDeletePic() || m_ui->BackMarkWidget->IsExistDeletePic())
        emit signalMarkPicChange();
    answerLeaveRequest(LeaveRequest::Close);
}

void ContrastPicMarkedWidget::SlotNavigationResponse(int preIndex, int Index)
{
    if (!isVisible())
        return;
    // Both indexes are kept for sendGoAhead, which returns them unchanged with the navigation
    // signal.
    m_nNavPreIndex = preIndex;
    m_nNavIndex = Index;
    if (m_ui->ForeMarkWidget->IsExistDeletePic() || m_ui->BackMarkWidget->IsExistDeletePic())
        emit signalMarkPicChange();
    answerLeaveRequest(LeaveRequest::Navigation);
}

void ContrastPicMarkedWidget::SlotMainWidgetReturnResopnse()
{
    if (!isVisible())
        return;
    if (m_ui->ForeMarkWidget->IsExistDeletePic() || m_ui->BackMarkWidget->IsExistDeletePic())
        emit signalMarkPicChange();
    answerLeaveRequest(LeaveRequest::Return);
}

// Decides whether the user may leave. Without unsaved marks the go-ahead is sent at once;
// otherwise the user is asked, and a refusal sends nothing, so no signal tells the station to
// continue.
void ContrastPicMarkedWidget::answerLeaveRequest(LeaveRequest request)
{
    if (!m_ui->ForeMarkWidget->isMarkChanged()) {
        sendGoAhead(request);
        return;
    }
    if (!leavequestion::askLeaveWithUnsavedMarks(this, request == LeaveRequest::Close))
        return;
    // Leaving gives the marks up. With the flag cleared, the next request finds nothing unsaved
    // and does not ask again.
    m_ui->ForeMarkWidget->setMarkChanged(false);
    sendGoAhead(request);
}

// Emits the station signal that belongs to the request, with the arguments stored when it came in.
// Every kind of request needs its own case here, or it would get no answer.
void ContrastPicMarkedWidget::sendGoAhead(LeaveRequest request)
{
    if (!m_pSignalStation)
        return;
    switch (request) {
    case LeaveRequest::Crumb:
        emit m_pSignalStation->signalContinueCrumbProcess(m_nCrumbIndex);
        break;
    case LeaveRequest::Close:
        emit m_pSignalStation->signalCloseEventProcess();
        break;
    case LeaveRequest::Navigation:
        emit m_pSignalStation->signalNavigationProcess(m_nNavPreIndex, m_nNavIndex);
        break;
    case LeaveRequest::Return:
        emit m_pSignalStation->signalMainWidgetReturnaiProcess();
        break;
    }
}

// ---- Pictures marked for deletion -------------------------------------------------------------------------

void ContrastPicMarkedWidget::onDeleteForeStateChange(QString strPicID, bool bDelete)
{
    // The list returns the picture's position counted from 1, or 0 when it does not hold the id.
    // Position 3 is strip item 2; for 0 the strip is left alone.
    const int position = m_forePictures->setDeleteFlag(strPicID.toStdString(), bDelete);
    if (position > 0)
        m_ui->ForePicFileShowWidget->setItemDeleted(position - 1, bDelete);
    // Asked of the whole list and not taken from bDelete, because after one flag is removed other
    // pictures may still have theirs.
    m_ui->ForeMarkWidget->setExistDeletePic(hasForeDeletePic());
}

void ContrastPicMarkedWidget::onDeleteBackStateChange(QString strPicID, bool bDelete)
{
    // Works as on the foreground side, with the background's list, strip and widget.
    const int position = m_backPictures->setDeleteFlag(strPicID.toStdString(), bDelete);
    if (position > 0)
        m_ui->BackGroundPicFileWidget->setItemDeleted(position - 1, bDelete);
    m_ui->BackMarkWidget->setExistDeletePic(hasBackDeletePic());
}

bool ContrastPicMarkedWidget::hasForeDeletePic() const
{
    return m_forePictures->hasFlagged();
}

bool ContrastPicMarkedWidget::hasBackDeletePic() const
{
    return m_backPictures->hasFlagged();
}

// Deletes the flagged pictures of both lists from the data set. Scene and filter changes call it
// directly, and leave requests reach it through signalMarkPicChange. With both lists empty there
// can be no flags, so it returns early.
void ContrastPicMarkedWidget::delSelectedListPics()
{
    if (m_forePictures->isEmpty() && m_backPictures->isEmpty())
        return;
    std::vector<std::string> ids = m_forePictures->flaggedIds();
    const std::vector<std::string> backIds = m_backPictures->flaggedIds();
    ids.insert(ids.end(), backIds.begin(), backIds.end());
    // Receives the ids that were really deleted, so a partly failed run can be told apart picture
    // by picture. An id missing here keeps its flag in its list.
    std::vector<std::string> deleted;
    const DownloadedPictureList::DeletionResult result =
        DownloadedPictureList::deleteIds(m_stDataSetInfo.dataSetID, ids, kDeleteBatchSize,
                                         DownloadedPictureList::DeleteFunction(), &deleted);
    // Deleted on the platform: never sent again.
    for (const std::string &id : deleted) {
        // An id comes without its side. A result of 0 means the foreground list does not hold it,
        // and then the background list is tried.
        if (m_forePictures->setDeleteFlag(id, false) == 0)
            m_backPictures->setDeleteFlag(id, false);
    }
    if (result.failed()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DeleteDataSetFile failed: %s",
                  "ContrastPicMarkedWidget::delSelectedListPics", __LINE__, result.firstError.c_str());
        // The user sees the first error text that came back, or a general message when that text
        // is empty.
        showFailTip(result.firstError.empty() ? QString::fromUtf8("删除图片失败")
                                              : QString::fromStdString(result.firstError));
    }
    m_ui->ForeMarkWidget->setExistDeletePic(false);
    m_ui->BackMarkWidget->setExistDeletePic(false);
}

void ContrastPicMarkedWidget::slotsClearMarkBtnClicked()
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    // The dialog is opened with show(), so this method returns while it is still open. It deletes
    // itself when closed, and nobody else has to.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(5);
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnVisible(true);
    dialog->setContentTitle(QString());
    dialog->setModal(false);
    dialog->setContentText(QString::fromUtf8("确定删除当前图片的全部标注框吗？"));
    // Only confirming clears the marks; cancelling or closing the dialog leaves them alone.
    connect(dialog, &QDialog::accepted, m_ui->ForeMarkWidget, &CContrastMarkWidget::clearAllMark);
    m_clearMarksDialog = dialog;
    dialog->show();
}

// ---- Hint and help ----------------------------------------------------------------------------------------

void ContrastPicMarkedWidget::showContrastHint()
{
    // The automatic hint has the check box for turning it off; the help button opens the same
    // dialog without it, whatever was stored.
    if (CDataCenter::instance()->IsShowPopup(kHintKey))
        showTipsDialog(true);
}

void ContrastPicMarkedWidget::slotsPopUpTipsWidget()
{
    showTipsDialog(false);
}

void ContrastPicMarkedWidget::showTipsDialog(bool withCheckBox)
{
    // Closing the dialog does not delete it, so the previous one goes here and at most one exists
    // at a time.
    delete m_pTipsDialog.data();
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    // Stored before exec(), so that tipsDialog() and the destructor can reach the dialog while it
    // is open.
    m_pTipsDialog = dialog;
    dialog->setObjectName(QStringLiteral("XXXXialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("我知道了"));
    dialog->SetCancelBtnVisible(false);
    dialog->SetCloseBtnVisible(false);
    dialog->HideTitle();
    dialog->SetLineVisible(false);
    // The content below is 559 px high, which leaves 56 px of the dialog for the row with the
    // confirm button.
    dialog->setFixedSize(770, 615);
    if (QWidget *bottom = dialog->GetConfirmBtn()->parentWidget())
        bottom->setStyleSheet(QStringLiteral("border:none"));

    auto *content = new QWidget;
    content->setFixedSize(770, 559);

    auto *title = new AILabel(content);
    // The style sheets in this method select by object name, so a name and its # selector must be
    // changed together.
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFixedHeight(26);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title->setFullText(QString::fromUtf8("图像比对模型背景图辅助标注说明"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral(
        "#titleLabel{font-family: Microsoft YaHei UI; font-size: 18px;color: rgba(0,0,0,0.90);}"));
    auto *overview = new QLabel(content);
    overview->setObjectName(QStringLiteral("picshowLabel_1"));
    // 694 px is the content width less the side margins set on the outer layout: 770 - 38 - 38.
    // The example picture uses the same width.
    overview->setFixedSize(694, 102);
    overview->setStyleSheet(QStringLiteral(
        "#picshowLabel_1{image:url(':/picture/Resources/picture/img_intro_comparation_model.png');"
        "background-color:#F3F5FC; border-radius:2px;}"));
    auto *introduction = new AILabel(content);
    introduction->setObjectName(QStringLiteral("IntroduceLabel"));
    introduction->setFixedHeight(20);
    introduction->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    introduction->setFullText(
        QString::fromUtf8("如下所示，前景图的狗窝比背景图多了一个骨头装饰，需要在前景图中将骨头装饰的位置标注出来。"));
    introduction->setAlignment(Qt::AlignLeft | Qt::AlignHCenter);
    introduction->setStyleSheet(QStringLiteral(
        "#IntroduceLabel{font-family: Microsoft YaHei UI; font-size: 14px;color: rgba(0,0,0,0.70);}"));
    auto *example = new QLabel(content);
    example->setObjectName(QStringLiteral("picshowLabel"));
    example->setFixedSize(694, 229);
    example->setStyleSheet(QStringLiteral(
        "#picshowLabel{image:url(':/picture/Resources/picture/img_intro_comparation_model_2.png'); border:none;"
        " border-radius:2px;}"));

    // A box layout has a single spacing for all its items, so the different gaps need nested
    // layouts: 32 px under the title, 16 px between text and example, and 34 px between the two
    // groups.
    auto *first = new QVBoxLayout;
    first->setSpacing(32);
    first->setContentsMargins(0, 0, 0, 0);
    first->addWidget(title);
    first->addWidget(overview);
    auto *second = new QVBoxLayout;
    second->setSpacing(16);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(introduction);
    second->addWidget(example);
    second->setStretch(1, 1);
    auto *third = new QVBoxLayout;
    third->setSpacing(34);
    third->setContentsMargins(0, 0, 0, 0);
    third->addLayout(first);
    third->addLayout(second);
    auto *outer = new QVBoxLayout(content);
    outer->setSpacing(14);
    // The top margin, the fixed heights and the gaps add up to 504 of the 559 px. After the 14 px
    // spacing, 41 px are left for the check box.
    outer->setContentsMargins(38, 45, 38, 0);
    outer->addLayout(third);
    if (withCheckBox) {
        auto *box = new Lumafold::CCheckBox(content);
        box->setText(QString::fromUtf8("下次不再提示"));
        box->setChecked(false);
        // Stored at each change and not when the dialog is confirmed. Ticking the box stores
        // false, so the hint stays away next time; clearing it stores true again.
        connect(box, &QCheckBox::stateChanged, this, [](int state) {
            CDataCenter::instance()->SetPopupShowStatus(kHintKey, state != Qt::Checked);
        });
        outer->addWidget(box);
    }
    // The pictures and texts take the spare height, so the check box keeps its own.
    outer->setStretch(0, 1);
    dialog->SetContentWnd(content);
    // Returns only when the dialog is closed; setDataSetInfo waits here when the hint is shown.
    dialog->exec();
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
Lumafold::CDialogWithBottom *ContrastPicMarkedWidget::tipsDialog() const
{
    return m_pTipsDialog.data();
}

// Null until the first message, since showTip creates the toast on demand; afterwards the same
// object is used again.
Lumafold::CNomalMessage *ContrastPicMarkedWidget::toast() const
{
    return m_toast.data();
}

// Null before the dialog is first opened and again after it is closed, because the dialog deletes
// itself then; callers must test the result.
Lumafold::CModalTipDialog *ContrastPicMarkedWidget::clearMarksDialog() const
{
    return m_clearMarksDialog.data();
}
