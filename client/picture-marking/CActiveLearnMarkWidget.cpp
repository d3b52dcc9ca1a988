/*
 * Lets the user mark one picture at a time for detection, mixed and OCR data sets, tying a drawing
 * pane, a side bar of marks and a row of tool buttons together. The host sets the mode first, then
 * the data set, then each picture, because the later steps read what the earlier ones stored. The
 * pane holds the marks while they are edited, and the side bar is refilled from it. Edits end in
 * setMarkChanged, which enables the buttons and, through CDataCenter, decides whether leaving the
 * page must be confirmed. Saving and starting active marking read the same changed state.
 */
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "ui_CActiveLearnMarkWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/MarkTagCheck.h"
#include "hub/ShowMessageTip.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "picture-marking/MarkSideBarItems.h"
#include "picture-marking/PictureMarkingResources.h"
#include "tags/MarkSideBar.h"

#include "picture-marking/ocr-cut/OcrRegionCut.h"

#include "CBaseDialog.h"
#include "CCheckMenu.h"
#include "CDialogWithBottom.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QAction>
#include <QStandardItemModel>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Shared prefix for the icons set here, so callers of pictureIcon pass a bare file name.
const char kMarkingPictures[] = ":/picture/Resources/picture/";

QIcon pictureIcon(const char *name)
{
    return QIcon(QString::fromLatin1(kMarkingPictures) + QString::fromLatin1(name));
}

// This text is also state: SlotSetPctureNoTarget and showMarksInSideBar compare the button's text
// with these two strings to learn whether the picture is set to no target. Setting any other text
// on that button would break both.
QString noTargetText()
{
    return QString::fromUtf8("设置为无目标");
}

QString cancelNoTargetText()
{
    return QString::fromUtf8("取消无目标");
}

// The two looks of the tool buttons; the mark button's sheet carries its own
// selector and, for the shape button, the colour of its drop-down arrow.
QString toolButtonSheet(const QString &name, bool selected, bool dropDown)
{
    // The selector matches by object name, so the sheet takes effect only on a button whose
    // objectName equals the given name.
    const QString selector = QStringLiteral("QPushButton#") + name;
    QString sheet;
    if (selected) {
        sheet = selector + QStringLiteral("{color:#3569F4;background-color:rgba(228,231, 243, 0.7);}") + selector
            + QStringLiteral(":hover{color:#3569F4;background-color:rgba(228,231, 243, 0.7);}") + selector
            + QStringLiteral(":pressed{color:#3569F4;background-color:rgba(228,231, 243, 0.7);}");
    } else {
        // The unselected look keeps its text colour under the mouse and changes only the
        // background, so hovering is not mistaken for being selected.
        sheet = selector + QStringLiteral("{color:rgba(0,0,0,0.70);background-color:none;}") + selector
            + QStringLiteral(":hover{color:rgba(0,0,0,0.70);background-color:rgba(228,231, 243, 0.7);}") + selector
            + QStringLiteral(":pressed{color:rgba(0,0,0,0.70);background-color:rgba(228,231, 243, 0.7);}");
    }
    if (dropDown) {
        // Qt style sheets write the namespace separator of a class name as two hyphens, so this
        // addresses Lumafold::CPushButton.
        sheet += QStringLiteral("Lumafold--CPushButton::menu-indicator{image: url(:/picture/Resources/picture/%1);}")
                     .arg(selected ? QStringLiteral("common_angle_down_blue.svg")
                                   : QStringLiteral("common_angle_down_black.svg"));
    }
    return sheet;
}

// Starting look of the shape button. In host mode 1 setToolState replaces it with a sheet that
// follows the current tool.
const char kMarkTypeButtonSheet[] =
    "QPushButton#ChangeMarkTypeBtn{color:#6e87bf;background-color:none;}"
    "QPushButton#ChangeMarkTypeBtn:hover{color:#6e87bf;background-color:none;}"
    "QPushButton#ChangeMarkTypeBtn:pressed{color:#6e87bf;background-color:none;}"
    "Lumafold--CPushButton::menu-indicator{image: url(:/picture/Resources/picture/common_angle_down_black.svg);}";

const char kLockButtonSheet[] =
    "QPushButton#LockTagBtn{color:#6e87bf;background-color:#ebf0fb;border-radius:2px;}"
    "QPushButton#LockTagBtn:hover{color:#6e87bf;background-color:#d9e4fb;border-radius:2px;}"
    "QPushButton#LockTagBtn:pressed{color:#6e87bf;background-color:#c7dcfb;border-radius:2px;}";

// These two kinds share set tags, the no-target button and the choice of shape by taggingMode. OCR
// sets are handled apart from them throughout the page.
bool isDetectionOrMixed(int kind)
{
    return kind == DATASET_DETECTION || kind == DATASET_BLEND;
}

}  // namespace

CActiveLearnMarkWidget::CActiveLearnMarkWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CActiveLearnMarkWidget)
{
    initPictureMarkingResources();
    m_ui->setupUi(this);
    initWidget();
}

CActiveLearnMarkWidget::~CActiveLearnMarkWidget()
{
    // The engine load runs on a pool thread, so the page waits for it before going away. If no
    // load was started this returns at once: a default-constructed QFuture counts as both finished
    // and canceled, and setDataSetInfo uses the latter to tell that it must start one.
    m_ocrEngineLoad.waitForFinished();
    // The ownership is given up only if it is still this page's, so that another page that has
    // taken the keyboard since keeps it.
    if (m_signalStation && m_signalStation->keyboardOwner() == this)
        m_signalStation->setKeyboardOwner(nullptr);
}

CActiveLearnCutPictureWidget *CActiveLearnMarkWidget::pane() const
{
    return m_ui->MarkPictureWidget;
}

MarkSideBar *CActiveLearnMarkWidget::sideBar() const
{
    return m_ui->MarkTagWidget;
}

Lumafold::CBaseDialog *CActiveLearnMarkWidget::detectionDialog() const
{
    return m_detectionDialog.data();
}

Lumafold::CBaseDialog *CActiveLearnMarkWidget::blendDialog() const
{
    return m_blendDialog.data();
}

Lumafold::CDialogWithBottom *CActiveLearnMarkWidget::ocrDialog() const
{
    return m_ocrDialog.data();
}

Lumafold::CDialogWithBottom *CActiveLearnMarkWidget::hintDialog() const
{
    return m_hintDialog.data();
}

QString CActiveLearnMarkWidget::ocrWorkFolder() const
{
    // Empty when no work folder exists or when it could not be created, so callers must test the
    // result before building paths on it.
    return m_ocrWorkFolder && m_ocrWorkFolder->isValid() ? m_ocrWorkFolder->path() : QString();
}

void CActiveLearnMarkWidget::grabKeyboardFocus()
{
    // While grabbed, all key events of the application go to this widget whichever one has the
    // focus, so each grab needs a matching release.
    QWidget::grabKeyboard();
}

void CActiveLearnMarkWidget::releaseKeyboardFocus()
{
    QWidget::releaseKeyboard();
}

// ---- Set-up -----------------------------------------------------------------------

void CActiveLearnMarkWidget::initWidget()
{
    // The side bar's index vectors and the tag record cross queued connections.
    qRegisterMetaType<QVector<int>>("QVector<int>&");
    qRegisterMetaType<_DataSetTagInfo_>("DataSetTagInfo");

    pane()->setPressCtrl(false);
    setMarkChanged(false);
    // The page filters its own events, so its eventFilter sees them before its ordinary event
    // handlers do.
    installEventFilter(this);

    createMarkTypeMenu();
    m_ui->ChangeMarkTypeBtn->SetDropListAutoShow(true);
    m_ui->ChangeMarkTypeBtn->setStyleSheet(QString::fromLatin1(kMarkTypeButtonSheet));

    Lumafold::CIconTextPushButton *lock = m_ui->LockTagBtn;
    lock->SetNormalIcon(QString::fromLatin1(kMarkingPictures) + QStringLiteral("ico_unclock.png"));
    lock->SetCheckedNormalIcon(QString::fromLatin1(kMarkingPictures) + QStringLiteral("ico_clock.png"));
    lock->setCheckable(true);
    // The name must match the selector in kLockButtonSheet, or the sheet has no effect.
    lock->setObjectName(QStringLiteral("LockTagBtn"));
    lock->setStyleSheet(QString::fromLatin1(kLockButtonSheet));
    lock->hide();

    const struct
    {
        QPushButton *button;
        const char *icon;
    } icons[] = {{m_ui->ClearMarkBtn, "Delete.svg"},          {m_ui->MoveBtn, "common_tool_selected_off.svg"},
                 {m_ui->EnlargeBtn, "common_enlarge.svg"},    {m_ui->ShrinkBtn, "common_narrow.svg"},
                 {m_ui->ResetBtn, "common_location_point.svg"}, {m_ui->MarkTipsBtn, "common_tag_document.svg"}};
    for (const auto &entry : icons) {
        entry.button->setIcon(pictureIcon(entry.icon));
        entry.button->setIconSize(QSize(24, 24));
    }
    // Icon and text fit the buttons' fixed width only with narrow padding.
    m_ui->ClearMarkBtn->setStyleSheet(QStringLiteral("QPushButton#ClearMarkBtn{padding: 0 4px;}"));
    m_ui->MarkTipsBtn->setStyleSheet(QStringLiteral("QPushButton#MarkTipsBtn{padding: 0 4px;}"));
    applyDeleteLook(false);
    // The casts give the braced list a single element type, which the loop needs when the form's
    // buttons are of different classes.
    for (Lumafold::CPushButton *button : {static_cast<Lumafold::CPushButton *>(m_ui->ClearMarkBtn),
                                          static_cast<Lumafold::CPushButton *>(m_ui->MoveBtn),
                                          static_cast<Lumafold::CPushButton *>(m_ui->EnlargeBtn),
                                          static_cast<Lumafold::CPushButton *>(m_ui->ShrinkBtn),
                                          static_cast<Lumafold::CPushButton *>(m_ui->ResetBtn),
                                          static_cast<Lumafold::CPushButton *>(m_ui->DeleteBtn)})
        button->showHoverCursor(true);

    connectSignals();

    m_ui->NewFunctionIntroduce->hide();
    m_ui->NewFunctionIntroduce->setMode(1);
    m_ui->ChangeMarkTypeBtn->setToolTip(QString::fromUtf8("标注方式"));
    m_ui->MarkBtn->setToolTip(QString::fromUtf8("标注"));
    m_ui->MoveBtn->setToolTip(QString::fromUtf8("选择"));
    m_ui->EnlargeBtn->setToolTip(QString::fromUtf8("放大"));
    m_ui->ShrinkBtn->setToolTip(QString::fromUtf8("缩小"));
    m_ui->ResetBtn->setToolTip(QString::fromUtf8("复位"));
}

void CActiveLearnMarkWidget::createMarkTypeMenu()
{
    // An existing menu means the work is done; a second pass would add another menu and connect
    // its actions again.
    if (m_ui->ChangeMarkTypeBtn->menu())
        return;
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it
    // along with itself.
    auto *menu = new Lumafold::CCheckMenu(m_ui->ChangeMarkTypeBtn);
    m_ui->ChangeMarkTypeBtn->setMenu(menu);
    QAction *rect = menu->addAction(pictureIcon("common_tool_retangle_nor.svg"), QString::fromUtf8("矩形"));
    QAction *quad = menu->addAction(pictureIcon("common_tool_quadrilateral_nor.svg"), QString::fromUtf8("四边形"));
    connect(rect, &QAction::triggered, this, &CActiveLearnMarkWidget::SlotSelectRect);
    connect(quad, &QAction::triggered, this, &CActiveLearnMarkWidget::SlotSelectQuadrilateral);
}

void CActiveLearnMarkWidget::connectSignals()
{
    Ui::CActiveLearnMarkWidget &ui = *m_ui;
    connect(ui.MarkTipsBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotMarkTips);
    connect(ui.LockTagBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotLockTag);
    connect(ui.MarkBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotClickMark);
    // This button reacts to the press, the moment at which a button with a menu opens it. The
    // shape picked from the menu arrives separately, through SlotSelectRect and
    // SlotSelectQuadrilateral.
    connect(ui.ChangeMarkTypeBtn, &QPushButton::pressed, this, &CActiveLearnMarkWidget::SlotClickMark);
    connect(ui.MoveBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotClickMove);
    connect(ui.EnlargeBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotClickEnlarge);
    connect(ui.ShrinkBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotClickShrink);
    connect(ui.ResetBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotClickReset);
    connect(ui.ClearMarkBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotClickClear);
    // The button's checked argument, always false, arrives as the offset 0.
    connect(ui.SaveBtn, &QPushButton::clicked, this, [this](bool checked) { SlotClickSave(checked ? 1 : 0); });
    connect(ui.DeleteBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotDeletePicture);

    CActiveLearnCutPictureWidget *picture = pane();
    connect(picture, &CActiveLearnCutPictureWidget::signalCatPrePic, this, &CActiveLearnMarkWidget::signalCatPrePic);
    connect(picture, &CActiveLearnCutPictureWidget::signalCatNextPic, this, &CActiveLearnMarkWidget::signalCatNextPic);
    connect(picture, &CActiveLearnCutPictureWidget::ChangeMark, this, &CActiveLearnMarkWidget::SlotChangeMark);
    connect(picture, &CActiveLearnCutPictureWidget::MarkSuccess, this, &CActiveLearnMarkWidget::SlotMarkSuccess);
    connect(picture, &CActiveLearnCutPictureWidget::SignalSelectTag, this, &CActiveLearnMarkWidget::SlotSelectTag);
    connect(picture, &CActiveLearnCutPictureWidget::DeleteAllMark, this, &CActiveLearnMarkWidget::SlotDeleteAllTag);
    connect(picture, &CActiveLearnCutPictureWidget::signalEnlargeRateChange, this,
            &CActiveLearnMarkWidget::SlotEnlargeRateChange);
    connect(picture, &CActiveLearnCutPictureWidget::signalChangeMarkMode, this,
            &CActiveLearnMarkWidget::SlotChangeMarkMode);
    connect(picture, &CActiveLearnCutPictureWidget::signalSelectHoverRegion, this,
            &CActiveLearnMarkWidget::SlotSelectHoverRegion);
    // The page connects to its own signal with a queued connection, so the guide opens from the
    // event loop after the emitting function has returned, not in the middle of it.
    connect(this, &CActiveLearnMarkWidget::ShowMarkToolUserGuide, this,
            &CActiveLearnMarkWidget::onShowChooseToolUserGuide, Qt::QueuedConnection);
    connect(this, &CActiveLearnMarkWidget::ShortCurtsGuidance, this, &CActiveLearnMarkWidget::onShortCurtsGuidance,
            Qt::QueuedConnection);

    if (!m_signalStation)
        m_signalStation = AISignalStation::instance();
    if (m_signalStation) {
        connect(m_signalStation, &AISignalStation::signalsDataSetCrumbResponse, this,
                &CActiveLearnMarkWidget::SlotDataSetCrumbResponse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalExeCloseResopnse, this,
                &CActiveLearnMarkWidget::SlotExeCloseResopnse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalNavigationResponse, this,
                &CActiveLearnMarkWidget::SlotNavigationResponse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalMainWidgetReturnResopnse, this,
                &CActiveLearnMarkWidget::SlotMainWidgetReturnResopnse, Qt::QueuedConnection);
        // Unlike the four queued connections above, this is a default one: when the signal is
        // emitted on this page's thread, the marks of the deleted tag are dropped before the emit
        // returns.
        connect(m_signalStation, &AISignalStation::tagDeleted, this, &CActiveLearnMarkWidget::dropDeletedTagMarks);
    }

    // The popup setting is read at each click, not once when the connection is made.
    connect(ui.NewFunctionIntroduce, &QPushButton::clicked, this,
            [this]() { onShowMarkToolUserGuide(CDataCenter::instance()->IsShowPopup(ShowMessageTip::kNewUserGuideKey)); });
    connect(ui.NoTargetBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotSetPctureNoTarget);

    MarkSideBar *bar = sideBar();
    // Hovering and selecting lead to the same slot. The bar's connections are queued, so the bar
    // has finished handling its own event before the page reacts, and their argument types must be
    // registered as in initWidget.
    connect(bar, &MarkSideBar::hover, this, &CActiveLearnMarkWidget::onSideBarSelect, Qt::QueuedConnection);
    connect(bar, &MarkSideBar::select, this, &CActiveLearnMarkWidget::onSideBarSelect, Qt::QueuedConnection);
    connect(bar, &MarkSideBar::leave, this, &CActiveLearnMarkWidget::onSideBarLeave, Qt::QueuedConnection);
    connect(bar, &MarkSideBar::Tagdelete, this, &CActiveLearnMarkWidget::deleteMarkByIndex, Qt::QueuedConnection);
    connect(bar, &MarkSideBar::rootTagDelete, this, &CActiveLearnMarkWidget::deleteMarksByIndex,
            Qt::QueuedConnection);

    connect(ui.showLabelText, &QCheckBox::stateChanged, this, &CActiveLearnMarkWidget::SlotShowTextChange);
}

// ---- Host operations ----------------------------------------------------------------

void CActiveLearnMarkWidget::setHostMode(int mode)
{
    // Mode 2 shows the clear, mark and save buttons; any other mode shows the shape button in
    // their place. The tool icons are not redrawn here, so the mode has to be set before
    // setDataSetInfo, which does that.
    m_hostMode = mode;
    m_tagLocked = false;
    const bool confirming = mode == 2;
    m_ui->ClearMarkBtn->setVisible(confirming);
    m_ui->MarkBtn->setVisible(confirming);
    m_ui->SaveBtn->setVisible(confirming);
    m_ui->ChangeMarkTypeBtn->setVisible(!confirming);
    m_ui->LockTagBtn->hide();
    // The changed state stays as it was, but the save button's rule depends on the mode and has to
    // be applied again.
    setMarkChanged(m_marksChanged);
}

void CActiveLearnMarkWidget::setTagEditable(bool editable)
{
    m_tagEditable = editable;
}

void CActiveLearnMarkWidget::resetPage()
{
    // The picture shown before is not the one opening: until that one is
    // shown the page has none, and its picture's buttons wait for it.
    m_picture = _DownloadPicInfo_();
    // Must come before setMarkChanged below, which reads it to disable the save and no-target
    // buttons.
    m_hasPicture = false;
    pane()->showPictureFile(QString());
    m_ui->showLabelText->setChecked(true);
    setMarkChanged(false);
    clearMarks();
    unlockTag();
}

void CActiveLearnMarkWidget::setShowPreMarks(bool show)
{
    pane()->setShowMark(show);
}

void CActiveLearnMarkWidget::clearMarks()
{
    // Neither the changed state nor the clear button is touched here, because the callers differ:
    // resetPage leaves the page unchanged, while SlotClickClear counts the clearing as an edit.
    pane()->clearMark();
    m_ui->NoTargetBtn->setText(noTargetText());
}

void CActiveLearnMarkWidget::setDataSetInfo(_DataSetVerInfo_ dataSet)
{
    takeKeyboard();
    sideBar()->clearSideBar();
    pane()->setPressKey(false);
    pane()->setPressCtrl(false);

    // Stored before the tool is set, because setToolState picks its button and icon from the kind
    // and the tagging mode of the set. The tool always starts as marking, even if the previous set
    // was left with the move tool.
    m_dataSet = dataSet;
    pane()->setToolType(1);
    setToolState(1);

    Ui::CActiveLearnMarkWidget &ui = *m_ui;
    ui.NewFunctionIntroduce->hide();
    ui.NoTargetBtn->show();
    ui.label->hide();
    ui.label_2->hide();
    ui.MarkExampleWidget->hide();
    const int kind = m_dataSet.dataSetType;
    if (isDetectionOrMixed(kind)) {
        readSetTags();
        pane()->setMarkType(m_dataSet.taggingMode);
        // The visibility is worked out again, although setHostMode did so already, because the OCR
        // branch below overrides it. Without this, a detection set opened after an OCR set would
        // keep the OCR buttons.
        const bool confirming = m_hostMode == 2;
        ui.ClearMarkBtn->setVisible(confirming);
        ui.MarkBtn->setVisible(confirming);
        ui.ChangeMarkTypeBtn->setVisible(!confirming);
        ui.MarkTipsBtn->setText(kind == DATASET_BLEND ? QString::fromUtf8("标注说明") : QString::fromUtf8("标注示例"));
        ui.MarkExampleWidget->show();
    } else if (kind == DATASET_OCR) {
        // OCR sets show the clear and mark buttons in every host mode, and since their boxes are
        // always quadrilaterals there is no shape button.
        ui.ClearMarkBtn->show();
        ui.MarkBtn->show();
        ui.ChangeMarkTypeBtn->hide();
        pane()->setMarkType(MARKTYPE_QUAD);
        ui.NoTargetBtn->hide();
        ui.label->show();
        ui.label_2->show();
        ui.MarkTipsBtn->setText(QString::fromUtf8("标注示例"));
        ui.MarkExampleWidget->show();
        // The first box's cut then need not wait for the engine to load.
        if (m_ocrEngineLoad.isCanceled())
            m_ocrEngineLoad = QtConcurrent::run(&ocrcut::loadEngine);
    }
    // The tool looks depend on which button carries the mark tool.
    setToolState(m_currentTool);
    ui.LockTagBtn->hide();
}

void CActiveLearnMarkWidget::readSetTags()
{
    if (m_dataSet.dataSetType == DATASET_BLEND && m_dataSet.hybridType == BIRD_TYPE_BLEND) {
        // The tree the page offers leaves out the set's "无目标" tag, which
        // no box is given by hand; the pane takes its id from the whole
        // tree first and keeps it through the reloads that follow.
        _DataSetTagInfo_ whole;
        CDataCenter::instance()->getBlendDataSetTag(m_dataSet, whole, false);
        pane()->setDataSetTagInfo(whole);
    }
    // Opening a set and the later retry in ensureSetTags both pass through this method, so the
    // pane gets the whole tree ahead of the offered one in either case.
    reloadTags();
}

void CActiveLearnMarkWidget::ensureSetTags()
{
    // Costs nothing once tags are there, so it can be called each time a chooser or manager is
    // about to open; only an empty tag record leads to another read.
    if (!isDetectionOrMixed(m_dataSet.dataSetType) || marktagcheck::hasTags(m_tagInfo))
        return;
    // The read when the set opened came back with nothing (the platform was
    // not reached then): the chooser and the manager the user opens now must
    // not offer an empty list until the set is opened again. Only the tags
    // change; the marks on the canvas, saved or not, stay as they are.
    readSetTags();
    pane()->refreshCurMarkTips();
}

void CActiveLearnMarkWidget::setPictureInfo(_DownloadPicInfo_ &picture)
{
    // The order matters: the pane must hold the marks before showMarksInSideBar reads them back,
    // and the no-target text must be right by then because it decides whether the bar stays empty.
    pane()->showPicture(picture);
    const int modelType = CDataCenter::instance()->getModelType();
    if (modelType == MODEL_DETECTION || modelType == MODEL_BLEND) {
        // A single no-target mark is enough, whatever else is in the list; an empty list gives
        // false and the button offers to set no target.
        const bool noTarget = std::any_of(picture.marks.begin(), picture.marks.end(), [](const _PicMark_ &mark) {
            return marksidebar::tagOf(mark).labelName == kNoTarget;
        });
        m_ui->NoTargetBtn->setText(noTarget ? cancelNoTargetText() : noTargetText());
    }
    showMarksInSideBar();
    m_picture = picture;
    m_hasPicture = true;
    m_ui->ClearMarkBtn->setEnabled(!picture.marks.empty());
    pane()->cancelMark();
    // Comes after the pane has been filled and m_hasPicture set: it wipes any change signalled
    // while loading and enables the buttons for the new picture.
    setMarkChanged(false);
    applyDeleteLook(picture.isDelete);
}

bool CActiveLearnMarkWidget::getMarkInfo(_DownloadPicInfo_ &picture, QString &error, bool checkTags)
{
    return pane()->getMarkInfo(picture, error, checkTags);
}

void CActiveLearnMarkWidget::saveAndStep(int offset)
{
    // Takes the same path as the save button, which passes the offset 0.
    SlotClickSave(offset);
}

void CActiveLearnMarkWidget::setDeletePending(bool pending)
{
    m_deletePending = pending;
    // A pending deletion holds the user on the page even when no mark has changed, so the
    // confirmations are worked out again at once.
    updateLeaveConfirm();
}

void CActiveLearnMarkWidget::startActiveMark()
{
    // A hidden page ignores the request entirely, without emitting the signal.
    if (!isVisible())
        return;
    // With nothing to save, active marking can begin straight away.
    if (!m_marksChanged) {
        emit SignalSkipActiveMark(m_dataSet.dataSetID);
        return;
    }
    // The marks are posted only if they could be read. When either step fails the method ends
    // without the signal, so active marking does not start over unsaved marks.
    if (!readMarksForSave() || !postPicture())
        return;
    emit SignalSkipActiveMark(m_dataSet.dataSetID);
}

// ---- Tools, zoom, no target, clear, delete ---------------------------------------------

void CActiveLearnMarkWidget::setToolState(int tool)
{
    // The selection in the side bar is dropped only on a real switch of tools; pressing the mark
    // button while already marking leaves it alone.
    if (tool != m_currentTool)
        sideBar()->setSideBarSelectState(QVector<int>(), QVector<int>());
    // Stored even for kinds that leave below, since SlotChangeMarkMode and the end of
    // setDataSetInfo read it.
    m_currentTool = tool;
    const int kind = m_dataSet.dataSetType;
    const bool ocr = kind == DATASET_OCR;
    if (!ocr && !isDetectionOrMixed(kind))
        return;
    // Tool 1 draws marks and tool 2 selects and moves; anything but 1 gets the look of the latter.
    const bool marking = tool == 1;
    // The shape button carries the mark tool only in host mode 1 and never for OCR; otherwise the
    // plain mark button does.
    const bool shapeButton = !ocr && m_hostMode == 1;
    QPushButton *markButton = shapeButton ? static_cast<QPushButton *>(m_ui->ChangeMarkTypeBtn)
                                          : static_cast<QPushButton *>(m_ui->MarkBtn);
    if (shapeButton)
        markButton->setFixedSize(64, 24);
    const bool quad = ocr || m_dataSet.taggingMode == MARKTYPE_QUAD;
    // For example, a detection set whose taggingMode is not MARKTYPE_QUAD gets
    // common_tool_retangle_nor.svg here under tool 2, while the move button below gets its "on"
    // icon. Exactly one of the two buttons looks selected.
    const char *shapeIcon = quad ? (marking ? "common_tool_quadrilateral_sel.svg" : "common_tool_quadrilateral_nor.svg")
                                 : (marking ? "common_tool_retangle_sel.svg" : "common_tool_retangle_nor.svg");
    markButton->setIcon(pictureIcon(shapeIcon));
    markButton->setIconSize(QSize(24, 24));
    markButton->setStyleSheet(toolButtonSheet(markButton->objectName(), marking, shapeButton));
    m_ui->MoveBtn->setIcon(pictureIcon(marking ? "common_tool_selected_off.svg" : "common_tool_selected_on.svg"));
    m_ui->MoveBtn->setIconSize(QSize(24, 24));
    m_ui->MoveBtn->setStyleSheet(toolButtonSheet(QStringLiteral("MoveBtn"), !marking, false));
}

void CActiveLearnMarkWidget::SlotClickMark()
{
    // The pane and the page each keep the tool, so every switch has to set both; setToolState
    // alone changes only the buttons and the side bar.
    pane()->setToolType(1);
    setToolState(1);
}

void CActiveLearnMarkWidget::SlotClickMove()
{
    pane()->setToolType(2);
    setToolState(2);
}

void CActiveLearnMarkWidget::SlotChangeMarkMode()
{
    // Flips between 1 and 2 at the pane's request, for example from 2 back to 1.
    const int tool = m_currentTool == 1 ? 2 : 1;
    pane()->setToolType(tool);
    setToolState(tool);
}

void CActiveLearnMarkWidget::SlotClickEnlarge()
{
    pane()->zoomPicture(true);
}

void CActiveLearnMarkWidget::SlotClickShrink()
{
    pane()->zoomPicture(false);
}

void CActiveLearnMarkWidget::SlotClickReset()
{
    pane()->resetZoom();
}

void CActiveLearnMarkWidget::SlotEnlargeRateChange(float fEnlargeRate)
{
    // Each button goes dead at its own limit: at 4.0 only shrinking is left, at 0.25 only
    // enlarging, and at 1.0 both work.
    m_ui->EnlargeBtn->setEnabled(fEnlargeRate < 4.0f);
    m_ui->ShrinkBtn->setEnabled(fEnlargeRate > 0.25f);
}

void CActiveLearnMarkWidget::setNoTargetState(bool on)
{
    pane()->setNoTarget(on);
    // No target is itself something that can be cleared, so the clear button comes on. Switching
    // it off leaves that button as it is, and both directions count as an unsaved change.
    if (on)
        m_ui->ClearMarkBtn->setEnabled(true);
    setMarkChanged(true);
}

// The side bar lists the pane's marks, but a picture without targets lists
// none: its one mark stands for the whole picture. It looks so when it
// opens, when the user sets it, and after every chooser closed over it.
void CActiveLearnMarkWidget::showMarksInSideBar()
{
    if (isDetectionOrMixed(m_dataSet.dataSetType) && m_ui->NoTargetBtn->text() == cancelNoTargetText()) {
        // An empty picture record makes the bar list nothing.
        refreshSideBar(_DownloadPicInfo_());
        return;
    }
    // The marks are read into a local record, so refreshing the bar never alters m_picture.
    _DownloadPicInfo_ shown;
    QString error;
    pane()->getMarkInfo(shown, error, false);
    refreshSideBar(shown);
}

void CActiveLearnMarkWidget::SlotSetPctureNoTarget()
{
    if (m_ui->NoTargetBtn->text() == noTargetText()) {
        setNoTargetState(true);
        // The text has to change before showMarksInSideBar, which reads it to decide that the bar
        // stays empty.
        m_ui->NoTargetBtn->setText(cancelNoTargetText());
        showMarksInSideBar();
        return;
    }
    setNoTargetState(false);
    m_ui->NoTargetBtn->setText(noTargetText());
    _DownloadPicInfo_ shown;
    QString error;
    // If the marks cannot be read, the failure is logged and the bar keeps its rows; the button's
    // text and the changed state have already been switched.
    if (!pane()->getMarkInfo(shown, error, false)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getPicMarkInfo failed: %s", error.toUtf8().constData());
        return;
    }
    refreshSideBar(shown);
}

void CActiveLearnMarkWidget::SlotClickClear()
{
    // Clearing also cancels a no-target setting, since clearMarks puts the button's text back.
    clearMarks();
    m_ui->ClearMarkBtn->setEnabled(false);
    // An emptied picture is an edit like any other, so the removal can be saved.
    setMarkChanged(true);
}

void CActiveLearnMarkWidget::applyDeleteLook(bool flagged)
{
    m_ui->DeleteBtn->setIcon(pictureIcon(flagged ? "common_clear_completed.svg" : "Delete.svg"));
    m_ui->DeleteBtn->setToolTip(flagged ? QString::fromUtf8("撤销删除图片") : QString::fromUtf8("删除图片"));
    m_ui->DeleteBtn->setIconSize(QSize(24, 24));
}

void CActiveLearnMarkWidget::SlotDeletePicture()
{
    // Only the page's copy of the flag flips, so a second click undoes the first. The marks'
    // changed state is untouched; the host learns of the flag through the signal and can hold the
    // user through setDeletePending.
    m_picture.isDelete = !m_picture.isDelete;
    applyDeleteLook(m_picture.isDelete);
    emit signalDeleteStateChange(QString::fromStdString(m_picture.fileID), m_picture.isDelete);
}

void CActiveLearnMarkWidget::SlotMarkSuccess()
{
    m_ui->ClearMarkBtn->setEnabled(true);
    setMarkChanged(true);
}

void CActiveLearnMarkWidget::SlotDeleteAllTag()
{
    // With no mark left there is nothing to clear, but losing the marks still has to be saved.
    m_ui->ClearMarkBtn->setEnabled(false);
    setMarkChanged(true);
}

void CActiveLearnMarkWidget::SlotChangeMark(bool bDeleteTag)
{
    setMarkChanged(true);
    // Other edits only set the changed state; a deletion also rebuilds the list, so that it does
    // not keep a row for the removed mark.
    if (bDeleteTag)
        showMarksInSideBar();
}

// ---- Changed state -------------------------------------------------------------------

void CActiveLearnMarkWidget::setMarkChanged(bool changed)
{
    m_marksChanged = changed;
    // Nothing can be saved without a picture. With one, host mode 1 also asks for a change, while
    // the other modes allow saving unchanged marks, as when confirming them. So an untouched
    // picture gives a disabled button in mode 1 and an enabled one in mode 2.
    m_ui->SaveBtn->setEnabled(m_hasPicture && (m_hostMode == 1 ? changed : true));
    m_ui->NoTargetBtn->setEnabled(m_hasPicture);
    updateLeaveConfirm();
}

void CActiveLearnMarkWidget::updateLeaveConfirm()
{
    // Either reason is enough: with no changed marks but a pending deletion, hold is true. Both
    // flags should be set through their setters, which end here; assigning them directly would
    // leave the confirmations out of date.
    const bool hold = m_marksChanged || m_deletePending;
    CDataCenter *center = CDataCenter::instance();
    // The four ways out (breadcrumb, close, navigation and return) get the same answer. The flags
    // live in the shared CDataCenter, so they must be cleared once nothing is unsaved, or they
    // would go on asking.
    center->setCrumbConfirm(hold);
    center->setCloseConfirm(hold);
    center->setNavigationConfirm(hold);
    center->setReturnConfirm(hold);
}

void CActiveLearnMarkWidget::showSuccessTip(const QString &text)
{
    ShowMessageTip::instance()->showMessage(Lumafold::MessageSuccess, text);
}

void CActiveLearnMarkWidget::showErrorTip(const QString &text)
{
    ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, text);
}
