#include "picture-marking/CActiveLearnMarkWidget.h"
#include "ui_CActiveLearnMarkWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "picture-marking/MarkChooserDialogs.h"
#include "picture-marking/MarkGuides.h"
#include "picture-marking/MarkPageKeys.h"
#include "picture-marking/MarkSideBarItems.h"
#include "picture-marking/MarkTagRules.h"
#include "picture-marking/MarkingTexts.h"
#include "picture-marking/PictureMarkingResources.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/MarkSideBar.h"
#include "tags/singleTagPopWidget.h"

#include "picture-marking/ocr-cut/OcrRegionCut.h"

#include "CBaseDialog.h"
#include "CCheckMenu.h"
#include "CDialogWithBottom.h"
#include "CLinkButton.h"
#include "CModalTipDialog.h"
#include "CPopoverDialog.h"
#include "CPrimaryButton.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMovie>
#include <QStandardItemModel>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

const char kMarkingPictures[] = ":/picture/Resources/picture/";

QIcon pictureIcon(const char *name)
{
    return QIcon(QString::fromLatin1(kMarkingPictures) + QString::fromLatin1(name));
}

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
    const QString selector = QStringLiteral("QPushButton#") + name;
    QString sheet;
    if (selected) {
        sheet = selector + QStringLiteral("{color:#3569F4;background-color:rgba(228,231, 243, 0.7);}") + selector
            + QStringLiteral(":hover{color:#3569F4;background-color:rgba(228,231, 243, 0.7);}") + selector
            + QStringLiteral(":pressed{color:#3569F4;background-color:rgba(228,231, 243, 0.7);}");
    } else {
        sheet = selector + QStringLiteral("{color:rgba(0,0,0,0.70);background-color:none;}") + selector
            + QStringLiteral(":hover{color:rgba(0,0,0,0.70);background-color:rgba(228,231, 243, 0.7);}") + selector
            + QStringLiteral(":pressed{color:rgba(0,0,0,0.70);background-color:rgba(228,231, 243, 0.7);}");
    }
    if (dropDown) {
        sheet += QStringLiteral("Lumafold--CPushButton::menu-indicator{image: url(:/picture/Resources/picture/%1);}")
                     .arg(selected ? QStringLiteral("common_angle_down_blue.svg")
                                   : QStringLiteral("common_angle_down_black.svg"));
    }
    return sheet;
}

const char kMarkTypeButtonSheet[] =
    "QPushButton#ChangeMarkTypeBtn{color:#6e87bf;background-color:none;}"
    "QPushButton#ChangeMarkTypeBtn:hover{color:#6e87bf;background-color:none;}"
    "QPushButton#ChangeMarkTypeBtn:pressed{color:#6e87bf;background-color:none;}"
    "Lumafold--CPushButton::menu-indicator{image: url(:/picture/Resources/picture/common_angle_down_black.svg);}";

const char kLockButtonSheet[] =
    "QPushButton#LockTagBtn{color:#6e87bf;background-color:#ebf0fb;border-radius:2px;}"
    "QPushButton#LockTagBtn:hover{color:#6e87bf;background-color:#d9e4fb;border-radius:2px;}"
    "QPushButton#LockTagBtn:pressed{color:#6e87bf;background-color:#c7dcfb;border-radius:2px;}";

bool isDetectionOrMixed(int kind)
{
    return kind == DATASET_DETECTION || kind == DATASET_BLEND;
}

// A question of the page: window-modal, both buttons, the warning look.
Lumafold::CModalTipDialog *createQuestion(QWidget *parent, const char *title, const char *text, const char *confirm,
                                          const char *cancel)
{
    auto *dialog = new Lumafold::CModalTipDialog(parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8(confirm));
    dialog->SetCancelBtnText(QString::fromUtf8(cancel));
    dialog->setContentTitle(QString::fromUtf8(title));
    dialog->setContentText(QString::fromUtf8(text));
    return dialog;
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
    m_ocrEngineLoad.waitForFinished();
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
    return m_ocrWorkFolder && m_ocrWorkFolder->isValid() ? m_ocrWorkFolder->path() : QString();
}

void CActiveLearnMarkWidget::grabKeyboardFocus()
{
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
    installEventFilter(this);

    createMarkTypeMenu();
    m_ui->ChangeMarkTypeBtn->SetDropListAutoShow(true);
    m_ui->ChangeMarkTypeBtn->setStyleSheet(QString::fromLatin1(kMarkTypeButtonSheet));

    Lumafold::CIconTextPushButton *lock = m_ui->LockTagBtn;
    lock->SetNormalIcon(QString::fromLatin1(kMarkingPictures) + QStringLiteral("ico_unclock.png"));
    lock->SetCheckedNormalIcon(QString::fromLatin1(kMarkingPictures) + QStringLiteral("ico_clock.png"));
    lock->setCheckable(true);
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
    if (m_ui->ChangeMarkTypeBtn->menu())
        return;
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
    }

    connect(ui.NewFunctionIntroduce, &QPushButton::clicked, this,
            [this]() { onShowMarkToolUserGuide(CDataCenter::instance()->IsShowPopup(ShowMessageTip::kNewUserGuideKey)); });
    connect(ui.NoTargetBtn, &QPushButton::clicked, this, &CActiveLearnMarkWidget::SlotSetPctureNoTarget);

    MarkSideBar *bar = sideBar();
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
    m_hostMode = mode;
    m_tagLocked = false;
    const bool confirming = mode == 2;
    m_ui->ClearMarkBtn->setVisible(confirming);
    m_ui->MarkBtn->setVisible(confirming);
    m_ui->SaveBtn->setVisible(confirming);
    m_ui->ChangeMarkTypeBtn->setVisible(!confirming);
    m_ui->LockTagBtn->hide();
    setMarkChanged(m_marksChanged);
}

void CActiveLearnMarkWidget::setTagEditable(bool editable)
{
    m_tagEditable = editable;
}

void CActiveLearnMarkWidget::resetPage()
{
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
    pane()->clearMark();
    m_ui->NoTargetBtn->setText(noTargetText());
}

void CActiveLearnMarkWidget::setDataSetInfo(_DataSetVerInfo_ dataSet)
{
    takeKeyboard();
    sideBar()->clearSideBar();
    pane()->setPressKey(false);
    pane()->setPressCtrl(false);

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
        CDataCenter::instance()->getDataSetTag(m_dataSet, m_tagInfo, false);
        pane()->setDataSetTagInfo(m_tagInfo);
        pane()->setMarkType(m_dataSet.taggingMode);
        const bool confirming = m_hostMode == 2;
        ui.ClearMarkBtn->setVisible(confirming);
        ui.MarkBtn->setVisible(confirming);
        ui.ChangeMarkTypeBtn->setVisible(!confirming);
        ui.MarkTipsBtn->setText(kind == DATASET_BLEND ? QString::fromUtf8("标注说明") : QString::fromUtf8("标注示例"));
        ui.MarkExampleWidget->show();
    } else if (kind == DATASET_OCR) {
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

void CActiveLearnMarkWidget::setPictureInfo(_DownloadPicInfo_ &picture)
{
    pane()->showPicture(picture);
    bool noTarget = false;
    const int modelType = CDataCenter::instance()->getModelType();
    if (modelType == MODEL_DETECTION || modelType == MODEL_BLEND) {
        for (const _PicMark_ &mark : picture.marks) {
            if (marksidebar::tagOf(mark).labelName == kNoTarget) {
                noTarget = true;
                break;
            }
        }
        m_ui->NoTargetBtn->setText(noTarget ? cancelNoTargetText() : noTargetText());
        if (noTarget)
            refreshSideBar(_DownloadPicInfo_());
    }
    if (!noTarget) {
        _DownloadPicInfo_ shown;
        QString error;
        pane()->getMarkInfo(shown, error, false);
        refreshSideBar(shown);
    }
    m_picture = picture;
    m_ui->ClearMarkBtn->setEnabled(!picture.marks.empty());
    pane()->cancelMark();
    setMarkChanged(false);
    applyDeleteLook(picture.isDelete);
}

bool CActiveLearnMarkWidget::getMarkInfo(_DownloadPicInfo_ &picture, QString &error, bool checkTags)
{
    return pane()->getMarkInfo(picture, error, checkTags);
}

void CActiveLearnMarkWidget::saveAndStep(int offset)
{
    SlotClickSave(offset);
}

void CActiveLearnMarkWidget::setDeletePending(bool pending)
{
    m_deletePending = pending;
    updateLeaveConfirm();
}

void CActiveLearnMarkWidget::startActiveMark()
{
    if (!isVisible())
        return;
    if (!m_marksChanged) {
        emit SignalSkipActiveMark(m_dataSet.dataSetID);
        return;
    }
    if (!readMarksForSave())
        return;
    std::string error;
    if (!CDataCenter::instance()->MarkDataSetPic(m_dataSet.dataSetID, m_dataSet.dataSetType, m_picture, error)) {
        showErrorTip(coreFailureText(error));
        return;
    }
    setMarkChanged(false);
    emit SignalSkipActiveMark(m_dataSet.dataSetID);
}

// ---- Tools, zoom, no target, clear, delete ---------------------------------------------

void CActiveLearnMarkWidget::setToolState(int tool)
{
    if (tool != m_currentTool)
        sideBar()->setSideBarSelectState(QVector<int>(), QVector<int>());
    m_currentTool = tool;
    const int kind = m_dataSet.dataSetType;
    const bool ocr = kind == DATASET_OCR;
    if (!ocr && !isDetectionOrMixed(kind))
        return;
    const bool marking = tool == 1;
    const bool shapeButton = !ocr && m_hostMode == 1;
    QPushButton *markButton = shapeButton ? static_cast<QPushButton *>(m_ui->ChangeMarkTypeBtn)
                                          : static_cast<QPushButton *>(m_ui->MarkBtn);
    if (shapeButton)
        markButton->setFixedSize(64, 24);
    const bool quad = ocr || m_dataSet.taggingMode == MARKTYPE_QUAD;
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
    m_ui->EnlargeBtn->setEnabled(fEnlargeRate < 4.0f);
    m_ui->ShrinkBtn->setEnabled(fEnlargeRate > 0.25f);
}

void CActiveLearnMarkWidget::setNoTargetState(bool on)
{
    pane()->setNoTarget(on);
    if (on)
        m_ui->ClearMarkBtn->setEnabled(true);
    setMarkChanged(true);
}

void CActiveLearnMarkWidget::SlotSetPctureNoTarget()
{
    if (m_ui->NoTargetBtn->text() == noTargetText()) {
        setNoTargetState(true);
        m_ui->NoTargetBtn->setText(cancelNoTargetText());
        refreshSideBar(_DownloadPicInfo_());
        return;
    }
    setNoTargetState(false);
    m_ui->NoTargetBtn->setText(noTargetText());
    _DownloadPicInfo_ shown;
    QString error;
    if (!pane()->getMarkInfo(shown, error, false)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getPicMarkInfo failed: %s", error.toUtf8().constData());
        return;
    }
    refreshSideBar(shown);
}

void CActiveLearnMarkWidget::SlotClickClear()
{
    clearMarks();
    m_ui->ClearMarkBtn->setEnabled(false);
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
    m_ui->ClearMarkBtn->setEnabled(false);
    setMarkChanged(true);
}

void CActiveLearnMarkWidget::SlotChangeMark(bool bDeleteTag)
{
    setMarkChanged(true);
    if (!bDeleteTag)
        return;
    _DownloadPicInfo_ shown;
    QString error;
    pane()->getMarkInfo(shown, error, false);
    refreshSideBar(shown);
}

// ---- Changed state -------------------------------------------------------------------

void CActiveLearnMarkWidget::setMarkChanged(bool changed)
{
    m_marksChanged = changed;
    m_ui->SaveBtn->setEnabled(m_hostMode == 1 ? changed : true);
    updateLeaveConfirm();
}

void CActiveLearnMarkWidget::updateLeaveConfirm()
{
    const bool hold = m_marksChanged || m_deletePending;
    CDataCenter *center = CDataCenter::instance();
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

// ---- Saving --------------------------------------------------------------------------

bool CActiveLearnMarkWidget::readMarksForSave()
{
    QString error;
    const int application = CDataCenter::instance()->getApplicationType();
    if (application == APPLICATION_DETECTION || application == APPLICATION_BLEND) {
        if (!pane()->getMarkInfo(m_picture, error, true)) {
            showErrorTip(error);
            return false;
        }
        return true;
    }
    if (application == APPLICATION_OCR) {
        pane()->getMarkInfo(m_picture, error, false);
        return true;
    }
    return false;
}

void CActiveLearnMarkWidget::postMarks(int offset)
{
    std::string error;
    if (!CDataCenter::instance()->MarkDataSetPic(m_dataSet.dataSetID, m_dataSet.dataSetType, m_picture, error)) {
        showErrorTip(coreFailureText(error));
        return;
    }
    setMarkChanged(false);
    emit signalSaveMarkSuccess(offset);
    showSuccessTip(QString::fromUtf8("保存标注成功"));
}

void CActiveLearnMarkWidget::SlotClickSave(int iOffset)
{
    const int application = CDataCenter::instance()->getApplicationType();
    const bool empty = pane()->isMarkEmpty();
    if (empty && (application == APPLICATION_DETECTION || application == APPLICATION_BLEND)) {
        Lumafold::CModalTipDialog *dialog =
            createQuestion(this, "设置图片状态", "当前图片没有任何标注，请选择设置为无目标或者未标注", "设置为无目标",
                           "设置为未标注");
        dialog->setObjectName(QStringLiteral("emptyPictureDialog"));
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, iOffset]() {
            pane()->setNoTarget(true);
            QString error;
            pane()->getMarkInfo(m_picture, error, true);
            postMarks(iOffset);
        });
        connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, [this, iOffset]() {
            QString error;
            pane()->getMarkInfo(m_picture, error, true);
            m_picture.marks.clear();
            postMarks(iOffset);
        });
        giveUpKeyboard();
        dialog->exec();
        if (isVisible())
            takeKeyboard();
        dialog->deleteLater();
        return;
    }
    if (application != APPLICATION_DETECTION && application != APPLICATION_BLEND && application != APPLICATION_OCR) {
        showErrorTip(QString::fromUtf8("类型不支持"));
        return;
    }
    // The posted marks are exactly the pane's (or the no-target entry, or none).
    if (readMarksForSave())
        postMarks(iOffset);
}

// ---- Tag locking ---------------------------------------------------------------------

void CActiveLearnMarkWidget::lockTag(const _BasicTag_ &tag)
{
    if (m_hostMode != 1)
        return;
    m_lockedTag = _MarkLabel_();
    m_lockedTag.labelName = tag.tagName;
    m_lockedTag.labelTagId = tag.tagID;
    const QString text = QString::fromUtf8("已锁定:") + QString::fromStdString(tag.tagName);
    m_ui->LockTagBtn->show();
    m_ui->LockTagBtn->setText(text);
    m_ui->LockTagBtn->setToolTip(text);
    m_ui->LockTagBtn->setChecked(true);
    m_tagLocked = true;
}

void CActiveLearnMarkWidget::unlockTag()
{
    m_ui->LockTagBtn->hide();
    m_ui->LockTagBtn->setChecked(false);
    m_tagLocked = false;
    m_lockedTag = _MarkLabel_();
}

void CActiveLearnMarkWidget::refreshLockedTag()
{
    if (m_hostMode == 2)
        return;
    const int application = CDataCenter::instance()->getApplicationType();
    const _BasicTag_ *found = nullptr;
    if (application == APPLICATION_DETECTION)
        found = marktags::findDetectionTag(m_tagInfo, m_lockedTag.labelTagId);
    else if (application == APPLICATION_BLEND)
        found = marktags::findFirstLevelTag(m_tagInfo, m_lockedTag.labelTagId);
    if (!found) {
        unlockTag();
        return;
    }
    if (found->tagName != m_lockedTag.labelName) {
        m_lockedTag.labelName = found->tagName;
        m_ui->LockTagBtn->setText(QString::fromUtf8("已锁定:") + QString::fromStdString(found->tagName));
    }
}

void CActiveLearnMarkWidget::SlotLockTag(bool bChecked)
{
    Q_UNUSED(bChecked);
    unlockTag();
}

void CActiveLearnMarkWidget::SlotlsTagLoacked(BasicTag particularBasicTag, bool IsLocked)
{
    if (IsLocked)
        lockTag(particularBasicTag);
    else
        unlockTag();
}

// ---- Side bar ------------------------------------------------------------------------

QStandardItemModel &CActiveLearnMarkWidget::ensureSideBarModel()
{
    if (!m_sideBarModel)
        m_sideBarModel.reset(new QStandardItemModel);
    return *m_sideBarModel;
}

void CActiveLearnMarkWidget::refreshSideBar(const _DownloadPicInfo_ &picture)
{
    if (CDataCenter::instance()->getModelType() == MODEL_BLEND)
        fillBlendMarkSideBar(picture);
    else
        fillMarkSideBar(picture);
}

void CActiveLearnMarkWidget::fillMarkSideBar(const _DownloadPicInfo_ &picture)
{
    QStandardItemModel &model = ensureSideBarModel();
    marksidebar::fillMarkItems(model, picture.marks, m_tagInfo, m_dataSet.dataSetType, m_dataSet.hybridType);
    sideBar()->initSideBarItems(&model, -1);
}

void CActiveLearnMarkWidget::fillBlendMarkSideBar(const _DownloadPicInfo_ &picture)
{
    QStandardItemModel &model = ensureSideBarModel();
    marksidebar::fillBlendMarkItems(model, picture.marks, m_tagInfo, m_dataSet.dataSetType, m_dataSet.hybridType);
    sideBar()->initSideBarItems(&model, -1);
}

void CActiveLearnMarkWidget::onSideBarSelect(QVector<int> &selected, QVector<int> &highlighted)
{
    if (!m_sideBarModel)
        return;
    QVector<int> chosen = selected;
    QVector<int> pointed = highlighted;
    pane()->setSelectMarks(chosen, pointed);
}

void CActiveLearnMarkWidget::onSideBarLeave()
{
    QVector<int> none;
    QVector<int> noneHighlighted;
    pane()->setSelectMarks(none, noneHighlighted);
}

void CActiveLearnMarkWidget::deleteMarkByIndex(int index)
{
    pane()->deleteMarkByIndex(index);
}

void CActiveLearnMarkWidget::deleteMarksByIndex(QVector<int> &indices)
{
    QVector<int> marks = indices;
    pane()->deleteMarksByIndex(marks);
}

void CActiveLearnMarkWidget::SlotSelectHoverRegion()
{
    QVector<int> selected;
    QVector<int> highlighted;
    pane()->getSelectMarks(selected, highlighted);
    sideBar()->setSideBarSelectState(selected, highlighted);
}

// ---- Tag choice --------------------------------------------------------------------------

void CActiveLearnMarkWidget::reloadTags()
{
    CDataCenter::instance()->getDataSetTag(m_dataSet, m_tagInfo, false);
    pane()->setDataSetTagInfo(m_tagInfo);
}

void CActiveLearnMarkWidget::finishTagChoice()
{
    _DownloadPicInfo_ shown;
    QString error;
    pane()->getMarkInfo(shown, error, false);
    refreshSideBar(shown);
}

void CActiveLearnMarkWidget::SlotSelectTag()
{
    if (m_tagLocked) {
        pane()->setSelectMarkTag(m_lockedTag);
        pane()->setSelectTagState(false);
        finishTagChoice();
        return;
    }
    giveUpKeyboard();
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_DETECTION:
        openDetectionChooser();
        break;
    case APPLICATION_BLEND:
        openBlendChooser();
        break;
    case APPLICATION_OCR:
        openOcrDialog();
        break;
    default:
        break;
    }
}

void CActiveLearnMarkWidget::openDetectionChooser()
{
    delete m_detectionDialog.data();
    const markchoosers::DetectionDialog made = markchoosers::createDetectionDialog(this, 481, 660);
    m_detectionDialog = made.dialog;
    singleTagPopWidget *chooser = made.chooser;
    connect(chooser, &TagChooserBase::CloseBtnClicked, made.dialog, &QWidget::hide);
    connect(chooser, &TagChooserBase::CloseBtnClicked, this, &CActiveLearnMarkWidget::SlotCloseDialog);
    connect(chooser, &singleTagPopWidget::tagSelected, this, &CActiveLearnMarkWidget::SlotCheckTagSelected);
    connect(chooser, &TagChooserBase::tagLocked, this, &CActiveLearnMarkWidget::SlotlsTagLoacked);
    connect(chooser, &TagChooserBase::tagOrderChange, this, &CActiveLearnMarkWidget::onCheckTagOrderChanged);
    made.dialog->show();
    chooser->InitDtataSet(m_dataSet.dataSetID, m_tagInfo, 3);
    chooser->setTagEditable(m_tagEditable);
}

void CActiveLearnMarkWidget::openBlendChooser()
{
    delete m_blendDialog.data();
    const markchoosers::BlendDialog made = markchoosers::createBlendDialog(this, 906, 651);
    m_blendDialog = made.dialog;
    BlendMarkTagPopWidget *chooser = made.chooser;
    int shape = 0;
    _MarkRect_ rect;
    _MarkQuad_ quad;
    pane()->getCurMark(shape, rect, quad);
    const _MarkLabel_ tag = shape == MARKTYPE_RECT ? rect.markLabel : quad.markLabel;
    made.dialog->show();
    if (tag.labelTagId.empty())
        chooser->showParticularTagInfo(m_dataSet.dataSetID, m_tagInfo, 2);
    else
        chooser->showParMarkedTagInfo(m_dataSet.dataSetID, tag, m_tagInfo);
    connect(chooser, &BlendMarkTagPopWidget::closeDialog, made.dialog, &QWidget::hide);
    connect(chooser, &BlendMarkTagPopWidget::signalsSelectPictureTag, this,
            &CActiveLearnMarkWidget::SlotBlendTagSelected);
    connect(chooser, &BlendMarkTagPopWidget::closeDialog, this, &CActiveLearnMarkWidget::SlotCloseDialog);
    connect(chooser, &BlendMarkTagPopWidget::onTagOrderChanged, this,
            [this](QString &id) { onBlendTagOrderChanged(id); });
}

bool CActiveLearnMarkWidget::transSelectArea(std::vector<std::string> &paths, std::vector<int> &orientations,
                                             QString &text)
{
    paths.clear();
    orientations.clear();
    int shape = 0;
    _MarkRect_ rect;
    _MarkQuad_ quad;
    pane()->getCurMark(shape, rect, quad);
    if (shape == MARKTYPE_RECT) {
        TARNET_LOG(TARNET_ERROR, kModule, "marktype is not quadrilateral");
        return false;
    }
    text = QString::fromStdString(quad.markLabel.labelName);
    // The work pictures stay in a folder of this page that only the user
    // can read, removed with the page.
    if (!m_ocrWorkFolder)
        m_ocrWorkFolder.reset(new QTemporaryDir);
    if (!m_ocrWorkFolder->isValid()) {
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] select region failed", "ocr_catch.jpeg");
        return false;
    }
    ocrcut::Point corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = ocrcut::Point{quad.corners[i].x, quad.corners[i].y};
    const ocrcut::Result cut =
        ocrcut::cutTextRegion(m_picture.localPath, corners, m_ocrWorkFolder->path().toStdString(), kCutFill);
    switch (cut.status) {
    case ocrcut::Status::Ok:
        break;
    case ocrcut::Status::EngineMissing:
        TARNET_LOG(TARNET_ERROR, kModule, "ocr cut engine unavailable");
        return false;
    case ocrcut::Status::PictureUnreadable:
        TARNET_LOG(TARNET_ERROR, kModule, "read[%s] picture failed", m_picture.localPath.c_str());
        return false;
    case ocrcut::Status::EmptyRegion:
        TARNET_LOG(TARNET_ERROR, kModule, "select region is empty");
        return false;
    case ocrcut::Status::RegionNotSaved:
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] select region failed", "ocr_catch.jpeg");
        return false;
    case ocrcut::Status::RotationNotSaved:
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] trans image failed", cut.failedFile.c_str());
        return false;
    case ocrcut::Status::CornersNotSaved:
        TARNET_LOG(TARNET_ERROR, kModule, "save[%s] deleteBlackArea image failed", cut.failedFile.c_str());
        return false;
    case ocrcut::Status::CornersNotFilled:
        TARNET_LOG(TARNET_ERROR, kModule, "deleteBlackArea[%s] failed", cut.failedFile.c_str());
        return false;
    }
    for (const ocrcut::Picture &picture : cut.pictures) {
        paths.push_back(picture.path);
        orientations.push_back(picture.orientation);
    }
    return true;
}

void CActiveLearnMarkWidget::leaveTagChoice()
{
    pane()->removeUntaggedCurMark();
    pane()->setSelectTagState(false);
    takeKeyboard();
    finishTagChoice();
}

void CActiveLearnMarkWidget::openOcrDialog()
{
    std::vector<std::string> paths;
    std::vector<int> orientations;
    QString text;
    bool cut = false;
    for (int attempt = 0; attempt < kOcrCutAttempts && !cut; ++attempt)
        cut = transSelectArea(paths, orientations, text);
    if (!cut) {
        TARNET_LOG(TARNET_ERROR, kModule, "ocr transSelectArea failed");
        // The new box cannot get a text: it goes, and the page is usable again.
        leaveTagChoice();
        return;
    }

    delete m_ocrDialog.data();
    const markchoosers::OcrDialog made = markchoosers::createOcrDialog(this);
    Lumafold::CDialogWithBottom *dialog = made.dialog;
    QCRDirectionChooseWidget *chooser = made.chooser;
    m_ocrDialog = dialog;
    QList<QImage *> images;
    for (const std::string &path : paths)
        images.append(new QImage(QString::fromStdString(path)));

    QPushButton *confirm = dialog->GetConfirmBtn();
    const auto cancelled = std::make_shared<bool>(false);
    connect(chooser, &QCRDirectionChooseWidget::closeDialog, dialog, &QWidget::hide);
    connect(confirm, &QPushButton::clicked, chooser, &QCRDirectionChooseWidget::slotsConfirmBtnClicked,
            Qt::QueuedConnection);
    connect(chooser, &QCRDirectionChooseWidget::signalConfirmBtnEnabled, confirm, [confirm](bool enabled) {
        if (confirm->isEnabled() != enabled)
            confirm->setEnabled(enabled);
    });
    connect(chooser, &QCRDirectionChooseWidget::particularImageSelected, this, &CActiveLearnMarkWidget::SlotMarkOCR);
    connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, [this, cancelled]() {
        *cancelled = true;
        SlotCloseDialog();
    });
    chooser->initChoices(images, orientations, text);
    qDeleteAll(images);
    dialog->exec();
    // Closed without either button (Escape): the same as cancelling.
    if (dialog->result() == QDialog::Rejected && !*cancelled)
        SlotCloseDialog();
}

void CActiveLearnMarkWidget::SlotCheckTagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag)
{
    Q_UNUSED(setID);
    Q_UNUSED(qstrTagID);
    takeKeyboard();
    pane()->setSelectTagState(false);
    reloadTags();
    refreshLockedTag();
    _MarkLabel_ tag;
    tag.labelName = particularBasicTag.tagName;
    tag.labelTagId = particularBasicTag.tagID;
    pane()->setSelectMarkTag(tag);
    finishTagChoice();
}

void CActiveLearnMarkWidget::SlotBlendTagSelected(_MarkLabel_ markInfo)
{
    takeKeyboard();
    pane()->setSelectTagState(false);
    reloadTags();
    pane()->setSelectMarkTag(markInfo);
    finishTagChoice();
}

void CActiveLearnMarkWidget::SlotMarkOCR(int Index, QString strText)
{
    takeKeyboard();
    pane()->setSelectTagState(false);
    _MarkLabel_ tag;
    tag.startIndex = Index;
    tag.labelName = strText.toUtf8().toStdString();
    pane()->setSelectMarkTag(tag);
    finishTagChoice();
}

void CActiveLearnMarkWidget::SlotCloseDialog()
{
    takeKeyboard();
    pane()->removeUntaggedCurMark();
    pane()->setSelectTagState(false);
    CDataCenter::instance()->getDataSetTag(m_dataSet, m_tagInfo, false);
    onUpdateTagOrder(m_orderedTagInfo, m_tagInfo);
    pane()->setDataSetTagInfo(m_tagInfo);
    pane()->refreshCurMarkTips();
    refreshLockedTag();
    finishTagChoice();
}

void CActiveLearnMarkWidget::onCheckTagOrderChanged(DataSetTagInfo TmpTag)
{
    if (m_dataSet.dataSetType != DATASET_DETECTION)
        return;
    m_orderedTagInfo.basicTags = marktags::userOrderedDetectionTags(TmpTag.basicTags, m_tagInfo.basicTags);
}

void CActiveLearnMarkWidget::onBlendTagOrderChanged(QString qstrTagID)
{
    std::vector<_BlendOfBlendTag_> tree = m_tagInfo.blendTags;
    marktags::moveBlendTagToFront(tree, qstrTagID.toUtf8().toStdString());
    m_tagInfo.blendTags = tree;
    m_orderedTagInfo.blendTags = tree;
}

void CActiveLearnMarkWidget::onUpdateTagOrder(DataSetTagInfo &stOrgTag, DataSetTagInfo &stDestTag)
{
    marktags::mergeTagOrder(m_dataSet.dataSetType, stOrgTag, stDestTag);
}

void CActiveLearnMarkWidget::switchMarkShape(MARKTYPE shape)
{
    if (m_dataSet.taggingMode == shape)
        return;
    if (!CDataCenter::instance()->ModifyDateSetMarkTypeAPI(m_dataSet.dataSetID, shape)) {
        showErrorTip(QString::fromUtf8("修改标注方式失败，只有当数据集下没有已标注和待确认图片时，才能修改标注方式"));
        return;
    }
    m_dataSet.taggingMode = shape;
    pane()->setMarkType(shape);
    clearMarks();
    pane()->setToolType(m_currentTool);
    setToolState(m_currentTool);
    emit signalChangeMarkType(shape);
}

void CActiveLearnMarkWidget::SlotSelectRect()
{
    switchMarkShape(MARKTYPE_RECT);
}

void CActiveLearnMarkWidget::SlotSelectQuadrilateral()
{
    switchMarkShape(MARKTYPE_QUAD);
}

void CActiveLearnMarkWidget::SlotShowTextChange(int iState)
{
    Q_UNUSED(iState);
    pane()->setShowMarkText(m_ui->showLabelText->checkState() == Qt::Checked);
}

// ---- Leaving with unsaved marks -------------------------------------------------------

bool CActiveLearnMarkWidget::saveMarksOnLeave(QString &error)
{
    const int application = CDataCenter::instance()->getApplicationType();
    if (application == APPLICATION_DETECTION || application == APPLICATION_BLEND) {
        if (!pane()->getMarkInfo(m_picture, error, true))
            return false;
    } else if (application == APPLICATION_OCR) {
        pane()->getMarkInfo(m_picture, error, false);
    } else {
        return true;
    }
    std::string failure;
    if (CDataCenter::instance()->MarkDataSetPic(m_dataSet.dataSetID, m_dataSet.dataSetType, m_picture, failure))
        return true;
    error = coreFailureText(failure);
    return false;
}

void CActiveLearnMarkWidget::continueLeave(LeaveRequest request)
{
    AISignalStation *station = AISignalStation::instance();
    switch (request) {
    case LeaveRequest::Crumb:
        emit station->signalContinueCrumbProcess(m_pendingCrumbIndex);
        break;
    case LeaveRequest::Close:
        emit station->signalCloseEventProcess();
        break;
    case LeaveRequest::Navigation:
        emit station->signalNavigationProcess(m_pendingNavigationFrom, m_pendingNavigationTo);
        break;
    case LeaveRequest::Return:
        emit station->signalMainWidgetReturnaiProcess();
        break;
    }
}

void CActiveLearnMarkWidget::answerLeaveRequest(LeaveRequest request)
{
    if (!m_marksChanged) {
        continueLeave(request);
        return;
    }
    Lumafold::CModalTipDialog *dialog =
        createQuestion(this, "标注未保存", "当前标注信息未保存，是否需要保存？", "保存", "不保存");
    dialog->setObjectName(QStringLiteral("leavePromptDialog"));
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, request]() {
        QString error;
        if (!saveMarksOnLeave(error)) {
            showErrorTip(error);
            return;
        }
        setMarkChanged(false);
        continueLeave(request);
    });
    connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, [this, request]() {
        setMarkChanged(false);
        continueLeave(request);
    });
    giveUpKeyboard();
    dialog->exec();
    if (isVisible())
        takeKeyboard();
    dialog->deleteLater();
}

void CActiveLearnMarkWidget::SlotDataSetCrumbResponse(int index)
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    m_pendingCrumbIndex = index;
    answerLeaveRequest(LeaveRequest::Crumb);
}

void CActiveLearnMarkWidget::SlotExeCloseResopnse()
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    answerLeaveRequest(LeaveRequest::Close);
}

void CActiveLearnMarkWidget::SlotNavigationResponse(int preIndex, int Index)
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    m_pendingNavigationFrom = preIndex;
    m_pendingNavigationTo = Index;
    answerLeaveRequest(LeaveRequest::Navigation);
}

void CActiveLearnMarkWidget::SlotMainWidgetReturnResopnse()
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    answerLeaveRequest(LeaveRequest::Return);
}

// ---- Keyboard ------------------------------------------------------------------------------

void CActiveLearnMarkWidget::takeKeyboard()
{
    if (CDataCenter::instance()->getLockState() != LOCK_STATE_UNLOCKED)
        return;
    grabKeyboardFocus();
    if (m_signalStation)
        m_signalStation->setKeyboardOwner(this);
}

void CActiveLearnMarkWidget::giveUpKeyboard()
{
    releaseKeyboardFocus();
    if (m_signalStation && m_signalStation->keyboardOwner() == this)
        m_signalStation->setKeyboardOwner(nullptr);
}

void CActiveLearnMarkWidget::sendModifierState(Qt::KeyboardModifiers modifiers)
{
    const markkeys::Case keyCase = markkeys::caseOf(modifiers);
    if (keyCase == markkeys::Case::Ctrl)
        TARNET_LOG(TARNET_INFO, kModule, "Press Ctrl");
    else
        TARNET_LOG(TARNET_INFO, kModule, "Release Ctrl");
    pane()->setPressCtrl(keyCase == markkeys::Case::Ctrl);
    pane()->setPressKey(keyCase == markkeys::Case::Shift);
}

void CActiveLearnMarkWidget::keyPressEvent(QKeyEvent *event)
{
    sendModifierState(event->modifiers());
    QClipboard *clipboard = QGuiApplication::clipboard();
    QString error;
    switch (markkeys::pressAction(event->key(), event->modifiers())) {
    case markkeys::Action::CopyMarks: {
        QString text;
        if (!pane()->copyMark(text, error))
            showErrorTip(error);
        else if (clipboard)
            clipboard->setText(text, QClipboard::Clipboard);
        break;
    }
    case markkeys::Action::PasteMarks:
        if (clipboard && !pane()->pasteMark(clipboard->text(QClipboard::Clipboard), error))
            showErrorTip(error);
        break;
    case markkeys::Action::ResetZoom:
        pane()->resetZoom();
        break;
    case markkeys::Action::PreviousPicture:
        emit signalCatPrePic();
        break;
    case markkeys::Action::NextPicture:
        emit signalCatNextPic();
        break;
    case markkeys::Action::DeleteSelected:
        pane()->deleteSelectMarks();
        break;
    case markkeys::Action::CancelDrawing:
        pane()->cancelMark();
        break;
    case markkeys::Action::SelectTool:
        SlotClickMove();
        break;
    case markkeys::Action::MarkTool:
        SlotClickMark();
        break;
    case markkeys::Action::None:
        break;
    }
    if (markkeys::isHandKey(event->key(), event->modifiers(), event->isAutoRepeat()) && !m_handMode) {
        m_handMode = true;
        pane()->setDragPicture(true);
    }
    event->accept();
}

void CActiveLearnMarkWidget::keyReleaseEvent(QKeyEvent *event)
{
    sendModifierState(event->modifiers());
    if (markkeys::isHandKey(event->key(), event->modifiers(), event->isAutoRepeat()) && m_handMode) {
        m_handMode = false;
        pane()->setDragPicture(false);
    }
    event->accept();
}

bool CActiveLearnMarkWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        if (event->type() == QEvent::Show)
            takeKeyboard();
        else
            giveUpKeyboard();
        pane()->setPressCtrl(false);
        m_handMode = false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Instructions, tour and tag manager ------------------------------------------------------

void CActiveLearnMarkWidget::SlotMarkTips()
{
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_OCR:
        slotShowOCRHintTips();
        break;
    case APPLICATION_BLEND:
        slotShowBlendHintTips();
        break;
    case APPLICATION_DETECTION:
        slotShowCheckHintTips();
        break;
    default:
        break;
    }
}

void CActiveLearnMarkWidget::slotShowBlendHintTips()
{
    delete m_hintDialog.data();
    m_hintDialog = markguides::createInstructionDialog(this, markguides::Instruction::Blend);
    m_hintDialog->exec();
}

void CActiveLearnMarkWidget::slotShowOCRHintTips()
{
    delete m_hintDialog.data();
    m_hintDialog = markguides::createInstructionDialog(this, markguides::Instruction::Ocr);
    m_hintDialog->exec();
}

void CActiveLearnMarkWidget::slotShowCheckHintTips()
{
    if (CDataCenter::instance()->getApplicationType() != APPLICATION_DETECTION)
        return;
    delete m_hintDialog.data();
    m_hintDialog = markguides::createInstructionDialog(this, markguides::Instruction::Detection);
    m_hintDialog->show();
}

void CActiveLearnMarkWidget::runTourStep(QWidget *anchor, int step, void (CActiveLearnMarkWidget::*handOn)(bool),
                                         bool IsCheckable)
{
    // A hidden anchor skips the step: the next one follows at once.
    if (anchor->isHidden()) {
        emit(this->*handOn)(IsCheckable);
        return;
    }
    const markguides::TourPopover tour =
        markguides::createTourPopover(anchor, static_cast<markguides::TourStep>(step));
    const std::unique_ptr<Lumafold::CPopoverDialog> owner(tour.dialog);
    connect(tour.nextButton, &QPushButton::clicked, this, [this, tour, handOn, IsCheckable]() {
        tour.movie->stop();
        emit(this->*handOn)(IsCheckable);
        tour.dialog->accept();
    });
    connect(tour.endButton, &QPushButton::clicked, this, [this, tour]() {
        tour.movie->stop();
        m_ui->NewFunctionIntroduce->show();
        tour.dialog->reject();
    });
    tour.dialog->exec();
}

void CActiveLearnMarkWidget::onShowMarkToolUserGuide(bool IsCheckable)
{
    QWidget *anchor = m_dataSet.dataSetType == DATASET_OCR ? static_cast<QWidget *>(m_ui->MarkBtn)
                                                           : static_cast<QWidget *>(m_ui->ChangeMarkTypeBtn);
    runTourStep(anchor, static_cast<int>(markguides::TourStep::MarkTool), &CActiveLearnMarkWidget::ShowMarkToolUserGuide,
                IsCheckable);
}

void CActiveLearnMarkWidget::onShowChooseToolUserGuide(bool IsCheckable)
{
    runTourStep(m_ui->MoveBtn, static_cast<int>(markguides::TourStep::SelectTool),
                &CActiveLearnMarkWidget::ShortCurtsGuidance, IsCheckable);
}

void CActiveLearnMarkWidget::onShortCurtsGuidance(bool IsCheckable)
{
    QMap<QString, QString> shortcuts;
    CDataCenter::instance()->ReadShortCutSet(shortcuts);
    delete m_detectionDialog.data();
    Lumafold::CPrimaryButton *finish = nullptr;
    Lumafold::CBaseDialog *dialog = markguides::createShortcutDialog(this, shortcuts, &finish);
    m_detectionDialog = dialog;
    connect(finish, &QPushButton::clicked, this, [this, IsCheckable]() {
        m_ui->NewFunctionIntroduce->hide();
        CDataCenter::instance()->SetPopupShowStatus(ShowMessageTip::kNewUserGuideKey, IsCheckable);
        if (m_detectionDialog)
            m_detectionDialog->reject();
    });
    dialog->show();
}

void CActiveLearnMarkWidget::onShowPopTagMangerWidget()
{
    giveUpKeyboard();
    const int application = CDataCenter::instance()->getApplicationType();
    if (application == APPLICATION_DETECTION) {
        delete m_detectionDialog.data();
        const markchoosers::DetectionDialog made = markchoosers::createDetectionDialog(this, 481, 660);
        m_detectionDialog = made.dialog;
        connect(made.chooser, &TagChooserBase::CloseBtnClicked, made.dialog, &QDialog::accept);
        connect(made.chooser, &TagChooserBase::CloseBtnClicked, this, &CActiveLearnMarkWidget::SlotCloseDialog);
        made.chooser->InitDtataSet(m_dataSet.dataSetID, m_tagInfo, 1);
        made.chooser->setTagEditable(m_tagEditable);
        made.dialog->show();
    } else if (application == APPLICATION_BLEND) {
        delete m_blendDialog.data();
        const markchoosers::BlendDialog made = markchoosers::createBlendDialog(this, 906, 534);
        m_blendDialog = made.dialog;
        made.chooser->showParticularTagInfo(m_dataSet.dataSetID, m_tagInfo, 1);
        connect(made.chooser, &BlendMarkTagPopWidget::closeDialog, made.dialog, &QWidget::hide);
        connect(made.chooser, &BlendMarkTagPopWidget::closeDialog, this, &CActiveLearnMarkWidget::SlotCloseDialog);
        made.dialog->exec();
    }
}
