/*
 * Runs the page on which a video is marked frame by frame. setVideoInfo loads the saved marks into
 * m_store while frame pictures arrive one at a time through SlotGetVideoFrame; the first frame is
 * shown once both are there. The canvas holds the boxes of the shown frame only, so they must be
 * written back to m_store before another frame is shown or the video is saved, which
 * SlotShowPicture and saveVideoMark do. m_undo holds the states of the shown frame, and m_modified
 * decides whether leaving the page asks first.
 */
#include "video-marking/MarkVideoWidget.h"

#include "video-marking/MainMarkVideoWidget.h"
#include "video-marking/MarkVideo.h"
#include "video-marking/VideoMarkingResources.h"
#include "video-marking/videoSwitchWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DeletedTag.h"
#include "hub/MarkTagCheck.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AILabel.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "picture-marking/MarkChooserDialogs.h"
#include "picture-marking/MarkGuides.h"
#include "picture-marking/MarkTagRules.h"
#include "tags/singleVideoTagPopWidget.h"

#include "CBaseDialog.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kVideoInheritTip[] = "继承标注指将上一帧的所有标注复制到当前帧";
const char kVideoNoInheritTip[] = "上一帧没有标注、当前帧有标注或者设置为无目标标注时，无法继承上一帧标注";
const char kVideoToolBlue[] = "#3569F4";

// Widest a tool button grows to follow its text.
const int kToolButtonMaxWidth = 240;

// The tool bar's buttons are at least `width` wide and otherwise as wide as
// their picture and text need in the font they are drawn with, so that no
// label is cut (the Chinese font is wider than the one the widths were
// first chosen for).
Lumafold::CIconTextPushButton *videoToolButton(QWidget *parent, const char *name, const char *text, int width)
{
    auto *button = new Lumafold::CIconTextPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(24);
    button->setIconSize(QSize(24, 24));
    button->setExpand(true, width, kToolButtonMaxWidth);
    return button;
}

QString videoToolStyle(bool active)
{
    if (active)
        return QStringLiteral("QPushButton,QPushButton:hover,QPushButton:pressed{color:%1;"
                              "background-color:rgba(228,231,243,0.7);}")
            .arg(QLatin1String(kVideoToolBlue));
    return QStringLiteral("QPushButton{color:rgba(0,0,0,0.70);}");
}

}  // namespace

MarkVideoWidget::MarkVideoWidget(QWidget *parent)
    : QWidget(parent)
{
    initVideoMarkingResources();
    buildForm();
    m_ui.MarkWidget->setPreNextBtnVisible(true);
    m_ui.MarkWidget->setVideoMode(true);
    m_ui.MarkWidget->setPressCtrl(false);
    m_ui.PicFileWidget->setItemSize(83, 44, 7);
    m_ui.PicFileWidget->setLoadingPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    m_ui.PicFileWidget->setFailedPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_fail_s.png")),
                                        QString());
    // Qt needs these types registered to carry them through queued signals, as when an emitter
    // lives in another thread.
    qRegisterMetaType<BasicTag>("BasicTag");
    qRegisterMetaType<std::vector<VedioRectMarkInfo>>("vector<VedioRectMarkInfo>");
    qRegisterMetaType<BasicBehaviorTag>("BasicBehaviorTag");
    qRegisterMetaType<DataSetTagInfo>("DataSetTagInfo");
    qRegisterMetaType<VedioFrameInfo>("VedioFrameInfo");
    // Filters its own events, so that eventFilter sees the page being shown and hidden.
    installEventFilter(this);

    connect(m_ui.PicFileWidget, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &MarkVideoWidget::SlotShowPicture);
    if (TalveroCore *core = CDataCenter::instance()->getCore())
        connect(core, &TalveroCore::PraseVideoFrame, this, &MarkVideoWidget::SlotGetVideoFrame);
    MarkVideo *canvas = m_ui.MarkWidget;
    connect(canvas, &MarkVideo::signalCatPrePic, this, &MarkVideoWidget::SlotCatPrePic);
    connect(canvas, &MarkVideo::signalCatNextPic, this, &MarkVideoWidget::SlotCatNextPic);
    connect(m_ui.inheritMarkBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotInheritMark);
    connect(m_ui.ClearMarkBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotClearMark);
    connect(canvas, &MarkVideo::ChangeMark, this, &MarkVideoWidget::SlotChangeMark);
    connect(canvas, &MarkVideo::MarkSuccess, this, &MarkVideoWidget::SlotMarkSuccess);
    connect(canvas, &MarkVideo::DeleteAllMark, this, &MarkVideoWidget::SlotDeleteAllMark);
    connect(canvas, &MarkVideo::signalFrameMarkChange, this, &MarkVideoWidget::SlotFrameMarkChange);
    connect(canvas, &MarkVideo::signalDeleteMark, this, &MarkVideoWidget::SlotDeleteMark);
    connect(canvas, &MarkVideo::signalDeleteSelectRegion, this, &MarkVideoWidget::SlotDeleteSelectRegion);
    connect(canvas, &MarkVideo::selectTag, this, &MarkVideoWidget::SlotSelectTag);
    connect(canvas, &MarkVideo::signalChangeMarkMode, this, &MarkVideoWidget::SlotChangeMarkMode);
    connect(canvas, &MarkVideo::signalEnlargeRateChange, this, &MarkVideoWidget::SlotEnlargeRateChange);
    connect(m_ui.MarkBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotClickMark);
    connect(m_ui.MoveBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotClickMove);
    connect(m_ui.RevokeBtn, &QPushButton::clicked, this, &MarkVideoWidget::undoFrameMark);
    connect(m_ui.EnlargeBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotClickEnlarge);
    connect(m_ui.ShrinkBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotClickShrink);
    connect(m_ui.ResetBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotClickReset);
    connect(m_ui.shortCutPopBtn, &QPushButton::clicked, this, &MarkVideoWidget::onShortCurtsGuidance);
    connect(m_ui.SaveBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotSaveMark);
    connect(m_ui.SaveAllBtn, &QPushButton::clicked, this, &MarkVideoWidget::SlotSaveAllMark);
    m_ui.SaveBtn->hide();
    m_ui.SaveAllBtn->hide();
    m_ui.ModelTipsLabel->setToolTip(QString::fromUtf8(kVideoInheritTip));
    // Also clears the confirm flags kept in the data centre, not just m_modified.
    setModified(false);

    m_ui.MarkBtn->setToolTip(QString::fromUtf8("标注工具(T)"));
    m_ui.MoveBtn->setToolTip(QString::fromUtf8("选择工具(V)"));
    m_ui.RevokeBtn->setToolTip(QString::fromUtf8("撤销(ctrl+Z)"));
    m_ui.EnlargeBtn->setToolTip(QString::fromUtf8("放大工具(ctrl+鼠标上滚)"));
    m_ui.ShrinkBtn->setToolTip(QString::fromUtf8("缩小工具(ctrl+鼠标下滚)"));
    m_ui.ResetBtn->setToolTip(QString::fromUtf8("复位工具(ctrl+R)"));
    m_ui.RevokeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_reset.svg")));
    m_ui.EnlargeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_zoom_in.png")));
    m_ui.ShrinkBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_zoom_out.png")));
    m_ui.ResetBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_location_point.svg")));
    for (Lumafold::CIconTextPushButton *button :
         {m_ui.MoveBtn, m_ui.RevokeBtn, m_ui.EnlargeBtn, m_ui.ShrinkBtn, m_ui.ResetBtn})
        button->showHoverCursor(true);

    m_signalStation = AISignalStation::instance();
    if (m_signalStation) {
        // Queued, so the question about unsaved marks, which blocks in exec, opens after the
        // sender's own handler has returned.
        connect(m_signalStation, &AISignalStation::signalsDataSetCrumbResponse, this,
                &MarkVideoWidget::SlotDataSetCrumbResponse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalExeCloseResopnse, this,
                &MarkVideoWidget::SlotExeCloseResopnse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalNavigationResponse, this,
                &MarkVideoWidget::SlotNavigationResponse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalMainWidgetReturnResopnse, this,
                &MarkVideoWidget::SlotMainWidgetReturnResopnse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::tagDeleted, this, &MarkVideoWidget::dropDeletedTag);
    }
    // The indexes are only handed through; the handler below ignores them.
    connect(m_ui.switchWidget, &videoSwitchWidget::Clicked, this, [this]() { SlotChangeVideoIndex(-1, -1); },
            Qt::AutoConnection);
    // Queued so that switching the video does not start inside the click handler or save that
    // asked for it.
    connect(this, &MarkVideoWidget::signalChangeVideoRestlt, this,
            [this](bool saved, int, int) {
                if (saved)
                    emit signalChangeVideoFile();
            },
            Qt::QueuedConnection);
    // Sets tool, icons and styles together; setMarkBtnEnabled depends on the m_tool value set
    // here.
    SlotClickMark();
    setInheritEnabled(false);
    setMarkBtnEnabled(false);
    m_ui.ClearMarkBtn->setEnabled(false);
    // Measured again now that every button has its picture: setting an icon
    // does not make a button re-measure itself.
    for (Lumafold::CIconTextPushButton *button :
         {m_ui.MarkBtn, m_ui.MoveBtn, m_ui.RevokeBtn, m_ui.EnlargeBtn, m_ui.ShrinkBtn, m_ui.ResetBtn,
          m_ui.shortCutPopBtn, m_ui.ClearMarkBtn})
        button->setExpand(true, button->minimumWidth(), kToolButtonMaxWidth);
}

// The station must not keep a pointer to a destroyed page. The owner is cleared only if it is this
// page, so another page that has taken the keyboard since keeps it.
MarkVideoWidget::~MarkVideoWidget()
{
    if (m_signalStation && m_signalStation->keyboardOwner() == this)
        m_signalStation->setKeyboardOwner(nullptr);
}

// Builds the page from top to bottom: video switcher and frame strip, tool bar, canvas, then the
// inherit and save buttons. The canvas row takes the spare height. It must run before anything
// else touches m_ui.
void MarkVideoWidget::buildForm()
{
    setObjectName(QStringLiteral("MarkVideoWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_ui.switchWidget = new videoSwitchWidget(this);
    m_ui.switchWidget->setObjectName(QStringLiteral("switchWidget"));
    m_ui.switchWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ui.switchWidget->setFixedSize(160, 92);
    top->addWidget(m_ui.switchWidget);
    auto *stripColumn = new QVBoxLayout;
    stripColumn->setSpacing(4);
    auto *titles = new QHBoxLayout;
    titles->setSpacing(8);
    m_ui.label = new QLabel(QString::fromUtf8("帧画面"), this);
    m_ui.label->setObjectName(QStringLiteral("label"));
    m_ui.label->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size: 14px;color: rgba(0,0,0,0.90);"));
    m_ui.label_2 = new QLabel(
        QString::fromUtf8("请对运动对象进行连续帧标注，单个对象每帧只能标注一次。当出现新的对象时，请使用新的标注框。"), this);
    m_ui.label_2->setObjectName(QStringLiteral("label_2"));
    m_ui.label_2->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size: 12px;color: rgba(0,0,0,0.45);"));
    titles->addWidget(m_ui.label);
    titles->addWidget(m_ui.label_2, 1);
    stripColumn->addLayout(titles);
    m_ui.PicFileWidget = new ShareWidget::PCFilePreviewWidget(this);
    m_ui.PicFileWidget->setObjectName(QStringLiteral("PicFileWidget"));
    m_ui.PicFileWidget->setFixedHeight(48);
    m_ui.PicFileWidget->setShowStateIcons(true);
    stripColumn->addWidget(m_ui.PicFileWidget);
    stripColumn->addStretch(1);
    top->addLayout(stripColumn, 1);
    column->addLayout(top);

    m_ui.toolFrame = new QFrame(this);
    m_ui.toolFrame->setObjectName(QStringLiteral("toolFrame"));
    auto *tools = new QHBoxLayout(m_ui.toolFrame);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(8);
    m_ui.MarkBtn = videoToolButton(m_ui.toolFrame, "MarkBtn", "标注", 64);
    m_ui.MoveBtn = videoToolButton(m_ui.toolFrame, "MoveBtn", "选择", 64);
    m_ui.RevokeBtn = videoToolButton(m_ui.toolFrame, "RevokeBtn", "撤销", 64);
    m_ui.EnlargeBtn = videoToolButton(m_ui.toolFrame, "EnlargeBtn", "放大", 64);
    m_ui.ShrinkBtn = videoToolButton(m_ui.toolFrame, "ShrinkBtn", "缩小", 64);
    m_ui.ResetBtn = videoToolButton(m_ui.toolFrame, "ResetBtn", "复位", 64);
    m_ui.shortCutPopBtn = videoToolButton(m_ui.toolFrame, "shortCutPopBtn", "快捷键说明", 82);
    m_ui.ClearMarkBtn = videoToolButton(m_ui.toolFrame, "ClearMarkBtn", "清空标注框", 120);
    m_ui.ClearMarkBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete.svg")));
    for (QWidget *button : {static_cast<QWidget *>(m_ui.MarkBtn), static_cast<QWidget *>(m_ui.MoveBtn),
                            static_cast<QWidget *>(m_ui.RevokeBtn), static_cast<QWidget *>(m_ui.EnlargeBtn),
                            static_cast<QWidget *>(m_ui.ShrinkBtn), static_cast<QWidget *>(m_ui.ResetBtn),
                            static_cast<QWidget *>(m_ui.shortCutPopBtn)})
        tools->addWidget(button);
    tools->addStretch(1);
    tools->addWidget(m_ui.ClearMarkBtn);
    column->addWidget(m_ui.toolFrame);

    m_ui.MarkWidget = new MarkVideo(this);
    m_ui.MarkWidget->setObjectName(QStringLiteral("MarkWidget"));
    m_ui.MarkWidget->setStyleSheet(QStringLiteral("#MarkWidget{background-color:#1f2329;}"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    m_ui.MarkWidget->setAttribute(Qt::WA_StyledBackground, true);
    m_ui.MarkWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_ui.MarkWidget, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addStretch(1);
    m_ui.ModelTipsLabel = new AILabel(this);
    m_ui.ModelTipsLabel->setObjectName(QStringLiteral("ModelTipsLabel"));
    m_ui.ModelTipsLabel->setFixedSize(24, 24);
    m_ui.ModelTipsLabel->setPixmap(QIcon(QStringLiteral(":/picture/Resources/picture/TipsLabels.svg")).pixmap(24, 24));
    m_ui.inheritMarkBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("继承上一帧标注"), this);
    m_ui.inheritMarkBtn->setObjectName(QStringLiteral("inheritMarkBtn"));
    m_ui.inheritMarkBtn->setFixedSize(120, 32);
    m_ui.SaveAllBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("批量保存"), this);
    m_ui.SaveAllBtn->setObjectName(QStringLiteral("SaveAllBtn"));
    m_ui.SaveAllBtn->setFixedSize(96, 32);
    m_ui.SaveBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("保存"), this);
    m_ui.SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    m_ui.SaveBtn->setFixedSize(96, 32);
    bottom->addWidget(m_ui.ModelTipsLabel);
    bottom->addWidget(m_ui.inheritMarkBtn);
    bottom->addWidget(m_ui.SaveAllBtn);
    bottom->addWidget(m_ui.SaveBtn);
    column->addLayout(bottom);
}

// ---- Opening and frames ------------------------------------------------------------------

void MarkVideoWidget::setVideoInfo(const _DataSetVerInfo_ &dataSet, const _VideoInfo_ &video)
{
    // The number identifies this opening. A later call raises m_openings, and this call then stops
    // after its wait instead of mixing its marks into the newer video.
    const unsigned opening = ++m_openings;
    m_ui.MarkWidget->setPressCtrl(false);
    m_ui.PicFileWidget->scrollToStart();
    m_noTarget = false;
    // No frame is shown yet. clearVideoInfo leaves this field alone, so it has to be reset here.
    m_currentEntry = -1;
    m_dataSet = dataSet;
    m_video = video;
    clearVideoInfo();
    m_ui.MarkWidget->setMarkEnable(true);
    m_hasMarks = false;
    setMarkBtnEnabled(false);
    m_ui.ClearMarkBtn->setEnabled(false);
    m_entryCount = videomarking::entryCount(video.frameCount);
    m_ui.PicFileWidget->clearItems();
    m_ui.PicFileWidget->setTotalCount(m_entryCount);
    m_ui.PicFileWidget->setCurrentRow(0);

    CDataCenter *center = CDataCenter::instance();
    _PlayVideoLocation_ location;
    // The requests below wait with the events running: the user (or the
    // list) may open another video meanwhile, which then owns the page.
    center->GetPlayVideoLocationAPI(dataSet.dataSetID, video.id, 0, location);
    if (opening != m_openings)
        return;
    if (!center->getVideoCapture(dataSet, video, location))
        TARNET_LOG(TARNET_ERROR, kModule, "GetVideoCapture failed");
    // Only from here are frame pictures taken; clearVideoInfo switched this off so that pictures
    // still arriving for the former video are dropped.
    m_takesFrames = true;
    std::map<int, _SingleFrameMark_> marks;
    std::string error;
    const bool read = center->GetVideoAllMark(dataSet.dataSetID, video, marks, error);
    if (opening != m_openings)
        return;
    // Unreadable marks are reported and treated as none, so the video still opens.
    if (!read) {
        showSaveTip(QString::fromUtf8("获取标注信息失败"), false);
        marks.clear();
    }
    m_store.setFrameSize(video.frameWidth, video.frameHeight);
    m_store.load(marks);
    updateFrameBehaviorState();
    refreshTagInfo();

    const std::string noTargetId = noTargetTagId();
    // The platform's no-target entry reads back as one frame record: with
    // the one box of the no-target tag, or flagged as holding no target.
    const _SingleFrameMark_ *only = marks.size() == 1 ? &marks.begin()->second : nullptr;
    if (only
        && ((only->marks.size() == 1 && only->marks.front().tag.labelTagId == noTargetId)
            || (only->noTarget && only->marks.empty()))) {
        // The entry itself is dropped from the store, as it is a state of the whole video and not
        // a box to draw.
        m_noTarget = true;
        emit signalVideoNoTarget();
        m_store.clear();
    }
    _SingleFrameMark_ first;
    // Frame numbers start at 1, so this is the first strip entry.
    m_hasMarks = m_store.getFrameMarks(1, first);
    if (m_noTarget) {
        m_ui.MarkWidget->setNoTarget(true);
        setMarkBtnEnabled(false);
        m_ui.ClearMarkBtn->setEnabled(false);
    } else {
        m_ui.MarkWidget->setNoTarget(false);
        m_ui.ClearMarkBtn->setEnabled(m_hasMarks);
        m_ui.MarkWidget->setMarkEnable(true);
        m_ui.MarkWidget->setShownMarks(first);
        setMarkBtnEnabled(true);
    }
    // Comes after the canvas has been filled, so a change it may have reported meanwhile does not
    // count as the user's work.
    setModified(false);
    // Pairs with SlotGetVideoFrame: whichever comes last, the marks or the first picture, shows
    // the first frame. A picture that came earlier was kept in m_frames and is used now.
    m_boxesLoaded = true;
    if (!m_frames.empty())
        showFirstFrame();
}

// Returns the page to having no video: marks, pictures and strip are emptied, and the canvas is
// disabled until setVideoInfo enables it. Frame pictures are refused until m_takesFrames is set
// again.
void MarkVideoWidget::clearVideoInfo()
{
    m_store.clear();
    m_ui.MarkWidget->clearMarks();
    m_ui.MarkWidget->setMarkEnable(false);
    m_ui.MarkWidget->setNoTarget(false);
    m_noTarget = false;
    setInheritEnabled(false);
    m_hasMarks = false;
    m_ui.ClearMarkBtn->setEnabled(false);
    setMarkBtnEnabled(false);
    m_frames.clear();
    m_takesFrames = false;
    m_boxesLoaded = false;
    m_ui.MarkWidget->setCurMarkTag(_MarkLabel_(), -1);
    m_ui.PicFileWidget->clearItems();
    // An empty path cannot be opened, which blanks the picture and sets the canvas's image size to
    // 0x0.
    m_ui.MarkWidget->setFramePicture(QString());
}

// Empties the marks of all frames but keeps the video, its pictures and the strip, and leaves the
// canvas ready for new boxes.
void MarkVideoWidget::clearVideoMarks()
{
    m_store.clear();
    m_ui.MarkWidget->clearMarks();
    m_ui.MarkWidget->setMarkEnable(true);
    m_ui.MarkWidget->setNoTarget(false);
    m_hasMarks = false;
    m_ui.ClearMarkBtn->setEnabled(false);
}

void MarkVideoWidget::setSwitchVideoInfo(const _DownloadPicInfo_ &record)
{
    m_ui.switchWidget->setVideoFile(record);
}

// Takes the core's frame pictures in arrival order, so m_frames[i] belongs to strip entry i. That
// needs them to come in frame order.
void MarkVideoWidget::SlotGetVideoFrame(VedioFrameInfo stVedioFrameInfo)
{
    // A run must start with frame 1: after a switch, a late picture of the former video with frame
    // number 31, say, is dropped while m_frames is still empty.
    if (!m_takesFrames || (m_frames.empty() && stVedioFrameInfo.frameNo != 1))
        return;
    m_frames.push_back(stVedioFrameInfo);
    // With the marks still loading, the picture waits in m_frames and setVideoInfo shows it.
    if (m_frames.size() == 1 && m_boxesLoaded)
        showFirstFrame();
    m_ui.PicFileWidget->appendItemPicture(QString::fromUtf8(stVedioFrameInfo.picPath.c_str()));
}

void MarkVideoWidget::showFirstFrame()
{
    // SlotShowPicture counts entries from 1 and ignores its first argument.
    SlotShowPicture(-12, 1);
    m_ui.PicFileWidget->setCurrentRow(0);
}

// Reads the boxes from the canvas, including edits m_store has not received yet.
_SingleFrameMark_ MarkVideoWidget::shownMarks() const
{
    _SingleFrameMark_ marks;
    QString error;
    m_ui.MarkWidget->getShownMarks(marks, error);
    return marks;
}

// Reads a frame from m_store alone; for the shown frame this can be older than the canvas.
_SingleFrameMark_ MarkVideoWidget::storedMarks(int frame) const
{
    _SingleFrameMark_ marks;
    m_store.getFrameMarks(frame, marks);
    return marks;
}

// The top of m_undo is meant to be the state now on the canvas, so call this after a change, not
// before it.
void MarkVideoWidget::pushUndo()
{
    m_undo.push_back(shownMarks());
}

void MarkVideoWidget::setInheritEnabled(bool enabled)
{
    m_ui.inheritMarkBtn->setEnabled(enabled);
    m_ui.ModelTipsLabel->setToolTip(QString::fromUtf8(enabled ? kVideoInheritTip : kVideoNoInheritTip));
}

// Inheriting is offered for an empty frame whose previous entry has boxes. Both frames are judged
// by m_store, not by the canvas.
void MarkVideoWidget::refreshInheritFromStore()
{
    const _SingleFrameMark_ current = storedMarks(currentFrame());
    const _SingleFrameMark_ previous = storedMarks(currentFrame() - videomarking::kFrameStep);
    setInheritEnabled(current.marks.empty() && !previous.marks.empty() && !m_noTarget);
}

// Moves the page to strip entry curindex, counted from 1, so entry 1 is m_frames[0]. It first
// reads the boxes being left, then switches the picture, writes those boxes to m_store and loads
// the new frame's boxes. The strip's signal and the page's own calls both end here, and a repeated
// call for the shown entry does nothing.
void MarkVideoWidget::SlotShowPicture(int preIndex, int curindex)
{
    Q_UNUSED(preIndex);
    const int entry = curindex - 1;
    if (entry < 0 || entry >= static_cast<int>(m_frames.size())) {
        // The frame has not arrived: the selection goes back to the frame shown.
        if (m_currentEntry >= 0)
            m_ui.PicFileWidget->setCurrentRow(m_currentEntry);
        return;
    }
    if (entry == m_currentEntry)
        return;
    // Undo works within one frame; older steps would put another frame's boxes here.
    m_undo.clear();
    // Must be read before the canvas gets the new frame.
    const _SingleFrameMark_ leaving = shownMarks();
    // The boxes on screen belong to the frame shown, whatever the strip reports.
    const int leavingFrame = m_currentEntry >= 0 ? currentFrame() : -1;
    m_currentEntry = entry;
    m_ui.MarkWidget->setVedioFrameInfo(m_frames[static_cast<size_t>(entry)], m_dataSet.dataSetID);
    // In no-target state the canvas has no boxes, so nothing is written back; doing so would wipe
    // the boxes m_store keeps for the frame being left.
    if (m_noTarget) {
        m_ui.MarkWidget->setNoTarget(true);
        setMarkBtnEnabled(false);
        m_ui.ClearMarkBtn->setEnabled(false);
        emit signalCurPicChanged(true, std::vector<VedioRectMarkInfo>());
        emit sigMarkChanged();
        return;
    }
    m_ui.MarkWidget->setNoTarget(false);
    // Written before the two reads below: going one entry forward, the frame just left is the
    // previous frame, and its fresh boxes decide whether inheriting is offered.
    m_store.setFrameMarks(leavingFrame, leaving);
    const _SingleFrameMark_ current = storedMarks(currentFrame());
    const _SingleFrameMark_ previous = storedMarks(currentFrame() - videomarking::kFrameStep);
    m_ui.MarkWidget->setMarkEnable(true);
    setInheritEnabled(current.marks.empty() && !previous.marks.empty());
    m_ui.MarkWidget->setShownMarks(current);
    // The loaded state is the first undo step, the one undoFrameMark cannot go below.
    pushUndo();
    m_hasMarks = !current.marks.empty();
    m_ui.ClearMarkBtn->setEnabled(m_hasMarks);
    setMarkBtnEnabled(true);
    // Names are filled into a copy, so m_store is left as it was.
    std::vector<VedioRectMarkInfo> boxes = current.marks;
    fillTagNames(boxes);
    emit signalCurPicChanged(false, boxes);
    updateFrameBehaviorState();
    emit sigMarkChanged();
}

void MarkVideoWidget::SlotCatPrePic()
{
    if (m_currentEntry < 1 || m_currentEntry >= static_cast<int>(m_frames.size()))
        return;
    // Kept in a local because setCurrentRow may already move m_currentEntry through the strip's
    // signal; the direct call then finds the entry shown and returns. From entry 3, counted from
    // 0, the row becomes 2 and the argument counted from 1 is 3.
    const int current = m_currentEntry;
    m_ui.PicFileWidget->setCurrentRow(current - 1);
    SlotShowPicture(current + 1, current);
}

void MarkVideoWidget::SlotCatNextPic()
{
    // The cast to int matters: with no frames the bound becomes -1, while an unsigned size would
    // wrap to a huge number.
    if (m_currentEntry < 0 || m_currentEntry >= static_cast<int>(m_frames.size()) - 1)
        return;
    const int current = m_currentEntry;
    m_ui.PicFileWidget->setCurrentRow(current + 1);
    // From entry 3 the target is row 4, which SlotShowPicture knows as 5.
    SlotShowPicture(current + 1, current + 2);
}

// ---- Frame state -------------------------------------------------------------------------

void MarkVideoWidget::clearBadges()
{
    for (int row = 0; row < m_entryCount; ++row) {
        m_ui.PicFileWidget->setItemMarked(row, false);
        m_ui.PicFileWidget->setItemWarned(row, false);
    }
}

// Works out the badges for the whole strip. The shown boxes are passed in beside the store,
// because the store lags behind the canvas until the frame is left. Rows that the maps lack lose
// their badges, so no clearing is needed first.
void MarkVideoWidget::applyFrameStates(const _SingleFrameMark_ &shown)
{
    std::map<int, int> marked, shortEntries, shortIds;
    m_store.collectFrameStates(currentFrame(), shown, marked, shortEntries, shortIds);
    for (int row = 0; row < m_entryCount; ++row) {
        m_ui.PicFileWidget->setItemMarked(row, marked.count(row) > 0);
        m_ui.PicFileWidget->setItemWarned(row, shortEntries.count(row) > 0);
    }
    m_ui.MarkWidget->setWarnBehaviorIDs(shortIds);
}

// To be called after the boxes change, so that badges, canvas warnings and sigMarkChanged
// listeners follow. In no-target state the badges are taken away instead.
void MarkVideoWidget::updateFrameBehaviorState()
{
    if (m_noTarget) {
        clearBadges();
        emit sigMarkChanged();
        return;
    }
    applyFrameStates(shownMarks());
    emit sigMarkChanged();
}

// Replaces the canvas's boxes with those of the previous entry; m_store receives them when the
// frame is left or saved.
void MarkVideoWidget::SlotInheritMark()
{
    const _SingleFrameMark_ previous = storedMarks(currentFrame() - videomarking::kFrameStep);
    m_ui.MarkWidget->setShownMarks(previous);
    m_hasMarks = !previous.marks.empty();
    m_ui.ClearMarkBtn->setEnabled(m_hasMarks);
    setInheritEnabled(false);
    updateFrameBehaviorState();
    // Inherited boxes are unsaved work: leaving must ask.
    setModified(true);
}

void MarkVideoWidget::SlotClearMark()
{
    m_hasMarks = false;
    m_ui.ClearMarkBtn->setEnabled(false);
    setInheritEnabled(true);
    m_ui.MarkWidget->clearMarks();
    setModified(true);
    updateFrameBehaviorState();
    // The empty canvas becomes the newest undo step, so undo can bring the cleared boxes back.
    pushUndo();
}

void MarkVideoWidget::SlotChangeMark()
{
    setModified(true);
}

void MarkVideoWidget::SlotMarkSuccess()
{
    m_hasMarks = true;
    m_ui.ClearMarkBtn->setEnabled(true);
    setInheritEnabled(false);
    setModified(true);
}

void MarkVideoWidget::SlotDeleteAllMark()
{
    m_hasMarks = false;
    m_ui.ClearMarkBtn->setEnabled(false);
    m_ui.MarkWidget->setMarkEnable(true);
    refreshInheritFromStore();
    setModified(true);
}

void MarkVideoWidget::SlotFrameMarkChange()
{
    pushUndo();
}

// Drops the newest state and shows the one below it: with A, B and C stacked, C is removed and B
// shown. A single state stays, as there is nothing older to return to.
void MarkVideoWidget::undoFrameMark()
{
    if (m_undo.size() < 2)
        return;
    m_undo.pop_back();
    m_ui.MarkWidget->setShownMarks(m_undo.back());
    m_hasMarks = !m_undo.back().marks.empty();
    m_ui.ClearMarkBtn->setEnabled(m_hasMarks);
    updateFrameBehaviorState();
    // What undo brings back differs from what was saved.
    setModified(true);
}

// Switches the whole video between marked and no-target. Boxes survive the switch in m_store, so
// turning the state off shows them again.
void MarkVideoWidget::setVideoNoTarget(bool noTarget)
{
    if (noTarget == m_noTarget)
        return;
    setModified(true);
    m_undo.clear();
    // The canvas drops its boxes in no-target state; the store keeps them.
    if (noTarget)
        m_store.setFrameMarks(currentFrame(), shownMarks());
    // Set before refreshInheritFromStore, which reads it.
    m_noTarget = noTarget;
    if (noTarget)
        setInheritEnabled(false);
    else
        refreshInheritFromStore();
    m_ui.MarkWidget->setNoTarget(noTarget);
    if (noTarget) {
        setMarkBtnEnabled(false);
        m_ui.ClearMarkBtn->setEnabled(false);
        clearBadges();
    } else {
        setMarkBtnEnabled(true);
        m_ui.ClearMarkBtn->setEnabled(m_hasMarks);
        const _SingleFrameMark_ current = storedMarks(currentFrame());
        m_ui.MarkWidget->setShownMarks(current);
        applyFrameStates(current);
    }
    emit sigMarkChanged();
}

// ---- Tags and behaviours -----------------------------------------------------------------

std::string MarkVideoWidget::noTargetTagId() const
{
    // The last tag with that name wins; the id stays empty when there is none.
    std::string id;
    for (const BasicTag &tag : m_tags.basicTags) {
        if (tag.tagName == videomarking::kNoTargetName)
            id = tag.tagID;
    }
    return id;
}

// A tag id missing from m_tags leaves the box's name as it was.
void MarkVideoWidget::fillTagNames(std::vector<VedioRectMarkInfo> &boxes) const
{
    for (VedioRectMarkInfo &box : boxes) {
        const auto found = std::find_if(m_tags.basicTags.begin(), m_tags.basicTags.end(),
                                        [&](const BasicTag &tag) { return tag.tagID == box.tag.labelTagId; });
        if (found != m_tags.basicTags.end())
            box.tag.labelName = found->tagName;
    }
}

void MarkVideoWidget::fillTagNames(std::vector<BasicBehaviorTag> &rows) const
{
    for (BasicBehaviorTag &row : rows) {
        const auto found = std::find_if(m_tags.basicTags.begin(), m_tags.basicTags.end(),
                                        [&](const BasicTag &tag) { return tag.tagID == row.tag.tagID; });
        if (found != m_tags.basicTags.end())
            row.tag.tagName = found->tagName;
    }
}

// Reads the tags anew, then puts the remembered user order on them before the canvas gets them.
void MarkVideoWidget::refreshTagInfo()
{
    CDataCenter::instance()->getDataSetTag(m_dataSet, m_tags, false);
    onUpdateTagOrder(m_tagOrder, m_tags);
    // The canvas names the boxes after the data set's tags; the platform's
    // marks carry only the tag ids.
    m_ui.MarkWidget->setTagInfo(m_tags);
}

void MarkVideoWidget::onUpdateTagOrder(DataSetTagInfo &stTmpTag, DataSetTagInfo &stDestTag)
{
    // Video tags follow the detection rule: kept order first, new tags in front.
    const int kind = stDestTag.dataSetType;
    // The type is changed only for the merge and put back, because the tag list must keep the data
    // set's real type.
    stDestTag.dataSetType = DATASET_DETECTION;
    marktags::mergeTagOrder(DATASET_DETECTION, stTmpTag, stDestTag);
    stDestTag.dataSetType = kind;
}

// Only the order is remembered here; refreshTagInfo applies it to m_tags the next time it runs.
void MarkVideoWidget::onCheckTagOrderChanged(DataSetTagInfo TmpTag)
{
    m_tagOrder.basicTags = marktags::userOrderedDetectionTags(TmpTag.basicTags, m_tags.basicTags);
}

// Lists behaviours from m_store; boxes that are only on the canvas are missing until the frame is
// left.
void MarkVideoWidget::getAllBehaviors(std::vector<BasicBehaviorTag> &out)
{
    out.clear();
    int maxId = 0;
    m_store.listBehaviors(-100, out, maxId);
    fillTagNames(out);
}

// Lists the behaviours for the shown frame and reports the largest id, from which SlotSelectTag
// numbers a new box. In no-target state the list is empty and the id is -1.
void MarkVideoWidget::getCurFrameBehaviors(std::vector<BasicBehaviorTag> &out, int &maxBehaviorID)
{
    out.clear();
    if (m_noTarget) {
        maxBehaviorID = -1;
        return;
    }
    m_store.listBehaviors(currentFrame(), out, maxBehaviorID);
    fillTagNames(out);
    const _SingleFrameMark_ shown = shownMarks();
    for (BasicBehaviorTag &row : out) {
        const bool onCanvas = std::any_of(shown.marks.begin(), shown.marks.end(), [&](const VedioRectMarkInfo &box) {
            return box.behaviorId == row.behaviorId;
        });
        // The flag stays set only for behaviours without a box on this canvas, so one already
        // marked here does not count as merely near.
        if (row.nearCurrentFrame && onCanvas)
            row.nearCurrentFrame = false;
    }
}

// Opens the tag chooser for a box on the canvas. Its answers come back through SlotTagSelected and
// SlotCloseDialog, as show returns at once.
void MarkVideoWidget::SlotSelectTag(SelectTagType enSelectTagType, int iBehaviorID, QString qstrTagID)
{
    setModified(true);
    std::vector<BasicBehaviorTag> scratch;
    int largest = 0;
    getCurFrameBehaviors(scratch, largest);
    returnKeyboard();
    // Deleting a null pointer does nothing, so this also fits when no popup is open.
    delete m_popup.data();
    markchoosers::VideoDialog made = markchoosers::createVideoDialog(this, 481, 600);
    m_popup = made.dialog;
    connect(made.chooser, &singleVideoTagPopWidget::CloseBtnClicked, made.dialog, &QDialog::accept);
    connect(made.chooser, &singleVideoTagPopWidget::CloseBtnClicked, this, &MarkVideoWidget::SlotCloseDialog);
    connect(made.chooser, &singleVideoTagPopWidget::tagSelected, this, &MarkVideoWidget::SlotTagSelected);
    connect(made.chooser, &singleVideoTagPopWidget::tagOrderChange, this, &MarkVideoWidget::onCheckTagOrderChanged);
    // A new box gets the next number, e.g. 8 when the largest id is 7; a box being changed keeps
    // its own. Other cases use the largest id.
    int behaviorId = largest;
    if (enSelectTagType == SELECT_TAG_NEW_BOX)
        behaviorId = largest + 1;
    else if (enSelectTagType == SELECT_TAG_CHANGE_BOX)
        behaviorId = iBehaviorID;
    made.chooser->InitDtataSet(m_dataSet.dataSetID, m_tags, enSelectTagType, qstrTagID, 3, behaviorId);
    made.chooser->setTagEditable(false);
    made.dialog->show();
}

// Opens the same chooser for editing the tag list, with no box behind it: no tag is preselected
// and the behaviour id is -1. tagSelected stays unconnected, so choosing a tag here marks nothing.
void MarkVideoWidget::onShowPopTagMangerWidget()
{
    returnKeyboard();
    delete m_popup.data();
    markchoosers::VideoDialog made = markchoosers::createVideoDialog(this, 481, 600);
    m_popup = made.dialog;
    connect(made.chooser, &singleVideoTagPopWidget::CloseBtnClicked, made.dialog, &QDialog::accept);
    connect(made.chooser, &singleVideoTagPopWidget::CloseBtnClicked, this, &MarkVideoWidget::SlotCloseDialog);
    made.chooser->InitDtataSet(m_dataSet.dataSetID, m_tags, SELECT_TAG_NEW_BOX, QString(), 1, -1);
    made.chooser->setTagEditable(true);
    made.dialog->show();
}

// Ends either chooser. The tags are read again because they may have been edited, and a box that
// was drawn but got no tag is removed.
void MarkVideoWidget::SlotCloseDialog()
{
    takeKeyboard();
    refreshTagInfo();
    m_ui.MarkWidget->setTagInfo(m_tags);
    m_ui.MarkWidget->setSelectTagState(false);
    m_ui.MarkWidget->removeUntaggedCurMark();
}

void MarkVideoWidget::slotsCloseBtnClicked()
{
    m_ui.MarkWidget->setSelectTagState(false);
    m_ui.MarkWidget->removeUntaggedCurMark();
}

// Gives the chosen tag to the current box, then carries it to other frames: a new box can be
// copied to the following ones, and a changed box retags its whole behaviour in m_store.
void MarkVideoWidget::SlotTagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag, int BehaviorID,
                                      bool continousApply, SelectTagType enSelectTagType)
{
    Q_UNUSED(setID);
    m_ui.MarkWidget->setSelectTagState(false);
    _MarkLabel_ tag;
    tag.labelTagId = qstrTagID.toStdString();
    tag.labelName = particularBasicTag.tagName;
    // Comes before updateFrameBehaviorState and pushUndo, which read the box with its tag back
    // from the canvas.
    m_ui.MarkWidget->setCurMarkTag(tag, BehaviorID);
    if (enSelectTagType == SELECT_TAG_NEW_BOX && continousApply) {
        int kind = 0;
        _MarkRect_ rect;
        _MarkQuad_ quad;
        m_ui.MarkWidget->getCurMark(kind, rect, quad);
        VedioRectMarkInfo box;
        box.x1 = rect.x1;
        box.y1 = rect.y1;
        box.x2 = rect.x2;
        box.y2 = rect.y2;
        box.behaviorId = BehaviorID;
        box.tag = tag;
        // The box on the shown frame reaches m_store separately, from the canvas, when the frame
        // is left.
        m_store.addBoxToFollowingFrames(currentFrame(), videomarking::kFrameStep, m_video, box);
    } else if (enSelectTagType == SELECT_TAG_CHANGE_BOX) {
        m_store.retagBehavior(BehaviorID, tag.labelTagId);
    }
    refreshTagInfo();
    m_ui.MarkWidget->setTagInfo(m_tags);
    BasicBehaviorTag chosen;
    chosen.tag = particularBasicTag;
    chosen.behaviorId = BehaviorID;
    emit signalsAlreadySelectTag(chosen);
    updateFrameBehaviorState();
    pushUndo();
}

// Jumps to the earliest frame holding the behaviour and selects its box there.
void MarkVideoWidget::selectBehaviorMark(int behaviorId)
{
    std::vector<VideoFrameBox> boxes;
    m_store.getBehaviorBoxes(behaviorId, boxes);
    // -1 stands for no frame found yet; the loop takes the minimum, so the order of the boxes does
    // not matter.
    int first = -1;
    for (const VideoFrameBox &box : boxes)
        first = first < 0 ? box.frameNo : std::min(first, box.frameNo);
    // Integer division turns a frame number into a strip entry: were the step 5, frame 11 would be
    // entry 2.
    const int entry = first / videomarking::kFrameStep;
    if (entry != m_currentEntry) {
        m_undo.clear();
        m_ui.PicFileWidget->setCurrentRow(entry);
        SlotShowPicture(m_currentEntry + 1, entry + 1);
    }
    m_ui.MarkWidget->selectMarkByBehaviorID(behaviorId);
}

// An id of -1 removes all behaviours of the tag. Store and canvas must both drop the boxes,
// because any left on the canvas would be written back to m_store when the frame is left.
void MarkVideoWidget::removeBehaviorMarks(const BasicBehaviorTag &behavior)
{
    if (behavior.behaviorId == -1)
        m_store.deleteBehaviorsOfTag(behavior.tag.tagID);
    else
        m_store.deleteBehavior(behavior.behaviorId);
    setModified(true);
    m_ui.MarkWidget->removeShownBehavior(behavior.tag.tagID, behavior.behaviorId);
    updateFrameBehaviorState();
}

// Reacts to a tag deleted in some data set and does nothing unless that set is the open one.
void MarkVideoWidget::dropDeletedTag(const DeletedTag &tag)
{
    // Behaviours carry one-level tags only.
    if (tag.dataSetId < 0 || tag.dataSetId != m_dataSet.dataSetID || tag.tagId.empty() || !tag.setId.empty())
        return;
    m_store.deleteBehaviorsOfTag(tag.tagId);
    m_ui.MarkWidget->removeShownBehavior(tag.tagId, -1);
    // Undo steps hold their own copies of the boxes, so without this an undo could bring the
    // deleted tag back.
    for (_SingleFrameMark_ &step : m_undo) {
        step.marks.erase(std::remove_if(step.marks.begin(), step.marks.end(),
                                        [&tag](const VedioRectMarkInfo &box) { return tag.covers(box.tag); }),
                         step.marks.end());
    }
    m_hasMarks = !shownMarks().marks.empty();
    m_ui.ClearMarkBtn->setEnabled(m_hasMarks);
    updateFrameBehaviorState();
}

// Asks first, since deleting a box also removes its behaviour from later frames. show returns at
// once; the deletion runs only from the confirm button, and closing the dialog frees it.
void MarkVideoWidget::SlotDeleteSelectRegion()
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("deleteBoxDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->setContentTitle(QString::fromUtf8("确定删除标注框"));
    dialog->setContentText(QString::fromUtf8("删除标注框会同时删除该行为ID在后续帧的标注，确认删除？"));
    dialog->SetConfirmBtnText(QString::fromUtf8("删除"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this]() {
        m_ui.MarkWidget->deleteSelectMarks();
        updateFrameBehaviorState();
    });
    dialog->show();
}

// Carries a deletion on the canvas over to the frames in m_store, from the shown frame onward.
void MarkVideoWidget::SlotDeleteMark()
{
    QVector<int> ids;
    m_ui.MarkWidget->getDeletedBehaviorIDs(ids);
    m_store.cutBehaviorsFrom(currentFrame(), std::vector<int>(ids.begin(), ids.end()));
    updateFrameBehaviorState();
}

// ---- Keys, tools and zoom ----------------------------------------------------------------

void MarkVideoWidget::grabKeyboardFocus() { grabKeyboard(); }

void MarkVideoWidget::releaseKeyboardFocus() { releaseKeyboard(); }

// A grab draws the application's key presses to this page, so it is refused while the client is
// locked.
void MarkVideoWidget::takeKeyboard()
{
    if (CDataCenter::instance()->getLockState() != LOCK_STATE_UNLOCKED)
        return;
    grabKeyboardFocus();
    if (m_signalStation)
        m_signalStation->setKeyboardOwner(this);
}

// The counterpart of takeKeyboard. It is needed before a chooser opens and when the page is
// hidden, since the grab would keep keys from other widgets.
void MarkVideoWidget::returnKeyboard()
{
    releaseKeyboardFocus();
    if (m_signalStation)
        m_signalStation->setKeyboardOwner(nullptr);
}

// Ties the keyboard grab to visibility. m_hDrag is reset in both cases, because an H key released
// while the page is hidden is not seen here. Events are passed on, not consumed.
bool MarkVideoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Show) {
            takeKeyboard();
            m_hDrag = false;
        } else if (event->type() == QEvent::Hide) {
            returnKeyboard();
            m_hDrag = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Hands the canvas the behaviour ids of the entries before and after this one as the ids allowed
// in a paste. The ids are the map's keys, so one found in both entries counts once.
void MarkVideoWidget::pasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    std::map<int, int> allowed;
    for (int frame : {currentFrame() - videomarking::kFrameStep, currentFrame() + videomarking::kFrameStep}) {
        for (const VedioRectMarkInfo &box : storedMarks(frame).marks)
            allowed[box.behaviorId] = 1;
    }
    QString error;
    if (!m_ui.MarkWidget->pasteVideoMark(text, allowed, error))
        ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, error);
    updateFrameBehaviorState();
    pushUndo();
}

// Handles the page's shortcuts. Ctrl combinations are dealt with first and all return, so Ctrl+V
// pastes and does not also pick the move tool bound to plain V.
void MarkVideoWidget::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    MarkVideo *canvas = m_ui.MarkWidget;
    if (event->modifiers() & Qt::ControlModifier) {
        // The modifier state is copied on each key event, which is what lets MarkVideo tell a Ctrl
        // wheel from a plain one.
        canvas->setPressCtrl(true);
        TARNET_LOG(TARNET_INFO, kModule, "Press Ctrl");
        switch (event->key()) {
        case Qt::Key_C: {
            QString text, error;
            if (canvas->copyMark(text, error))
                QApplication::clipboard()->setText(text, QClipboard::Clipboard);
            else
                ShowMessageTip::instance()->showMessage(Lumafold::MessageFailure, error);
            return;
        }
        case Qt::Key_V:
            pasteFromClipboard();
            return;
        case Qt::Key_R:
            canvas->resetZoom();
            return;
        case Qt::Key_Z:
            undoFrameMark();
            return;
        default:
            break;
        }
        if (event->key() == Qt::Key_Plus)
            canvas->zoomStepCentred(true);
        else if (event->key() == Qt::Key_Minus)
            canvas->zoomStepCentred(false);
        return;
    }
    // Also repairs the state if the release of Ctrl went unseen, for example in another window.
    canvas->setPressCtrl(false);
    TARNET_LOG(TARNET_INFO, kModule, "Release Ctrl");
    switch (event->key()) {
    case Qt::Key_A:
    case Qt::Key_W:
    case Qt::Key_Up:
    case Qt::Key_Left:
        SlotCatPrePic();
        break;
    case Qt::Key_S:
    case Qt::Key_D:
    case Qt::Key_Down:
    case Qt::Key_Right:
        SlotCatNextPic();
        break;
    // No question is asked here, unlike in SlotDeleteSelectRegion.
    case Qt::Key_Delete:
        canvas->deleteSelectMarks();
        updateFrameBehaviorState();
        break;
    case Qt::Key_Escape:
        canvas->cancelMark();
        break;
    case Qt::Key_V:
        SlotClickMove();
        break;
    case Qt::Key_T:
        SlotClickMark();
        break;
    default:
        break;
    }
    // A held key repeats, so repeats are ignored and m_hDrag lets dragging start once per press.
    if (event->key() == Qt::Key_H && !event->isAutoRepeat() && !m_hDrag) {
        m_hDrag = true;
        canvas->setDragPicture(true);
    }
}

void MarkVideoWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // When Ctrl itself is released, Qt reports the modifiers as they are afterwards, so the flag
    // is cleared below. Releasing another key while Ctrl is down keeps it set.
    if (event->modifiers() & Qt::ControlModifier) {
        m_ui.MarkWidget->setPressCtrl(true);
        TARNET_LOG(TARNET_INFO, kModule, "Press Ctrl");
        return;
    }
    m_ui.MarkWidget->setPressCtrl(false);
    TARNET_LOG(TARNET_INFO, kModule, "Release Ctrl");
    if (event->key() == Qt::Key_H && !event->isAutoRepeat() && m_hDrag) {
        m_hDrag = false;
        m_ui.MarkWidget->setDragPicture(false);
    }
}

void MarkVideoWidget::SlotClickMark()
{
    m_ui.MarkWidget->setToolType(1);
    setToolStyle(1);
}

void MarkVideoWidget::SlotClickMove()
{
    m_ui.MarkWidget->setToolType(2);
    setToolStyle(2);
}

// Swaps mark tool 1 and move tool 2, e.g. on a right click on the frame.
void MarkVideoWidget::SlotChangeMarkMode()
{
    const int tool = m_tool == 1 ? 2 : 1;
    m_ui.MarkWidget->setToolType(tool);
    setToolStyle(tool);
}

// Remembers the tool in m_tool and shows it on both buttons; the canvas has to be told separately
// through setToolType. The mark icon depends on whether the data set is marked with rectangles.
void MarkVideoWidget::setToolStyle(int tool)
{
    m_tool = tool;
    const bool rect = m_dataSet.taggingMode == MARKTYPE_RECT;
    m_ui.MarkBtn->setStyleSheet(videoToolStyle(tool == 1));
    m_ui.MoveBtn->setStyleSheet(videoToolStyle(tool == 2));
    if (tool == 1) {
        m_ui.MarkBtn->setIcon(QIcon(rect ? QStringLiteral(":/picture/Resources/picture/mark_rect_select.svg")
                                         : QStringLiteral(":/picture/Resources/picture/mark_quadrilateral_select.png")));
        m_ui.MoveBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_tool_selected_off.svg")));
    } else {
        m_ui.MarkBtn->setIcon(QIcon(rect ? QStringLiteral(":/picture/Resources/picture/mark_rect_unselect.svg")
                                         : QStringLiteral(":/picture/Resources/picture/mark_quadrilateral_unselect.png")));
        m_ui.MoveBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_tool_selected_on.svg")));
    }
}

// Sets icon and colour, not the button's enabled flag. The enabled look follows m_tool, so the
// tool must be set before this is called.
void MarkVideoWidget::setMarkBtnEnabled(bool enabled)
{
    if (!enabled) {
        m_ui.MarkBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/mark_rect_unselect.svg")));
        m_ui.MarkBtn->setStyleSheet(QStringLiteral("color:black;"));
    } else if (m_tool == 1) {
        m_ui.MarkBtn->setStyleSheet(QStringLiteral("color:#3569F4;"));
        m_ui.MarkBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/mark_rect_select.png")));
    } else {
        m_ui.MarkBtn->setStyleSheet(QStringLiteral("color: rgba(0,0,0,0.70);"));
        m_ui.MarkBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/mark_rect_unselect.svg")));
    }
}

void MarkVideoWidget::SlotClickEnlarge() { m_ui.MarkWidget->zoomStep(true); }

void MarkVideoWidget::SlotClickShrink() { m_ui.MarkWidget->zoomStep(false); }

void MarkVideoWidget::SlotClickReset() { m_ui.MarkWidget->resetZoom(); }

// At 4 the enlarge button is off and at 0.25 the shrink button, matching the steps stepRate would
// refuse.
void MarkVideoWidget::SlotEnlargeRateChange(float fEnlargeRate)
{
    m_ui.EnlargeBtn->setEnabled(fEnlargeRate < MarkVideo::kMaxRate);
    m_ui.ShrinkBtn->setEnabled(fEnlargeRate > MarkVideo::kMinRate);
}

void MarkVideoWidget::onShortCurtsGuidance()
{
    QMap<QString, QString> shortcuts;
    CDataCenter::instance()->ReadVideoShortCutSet(shortcuts);
    delete m_popup.data();
    Lumafold::CPrimaryButton *finish = nullptr;
    Lumafold::CBaseDialog *dialog = markguides::createShortcutDialog(this, shortcuts, &finish);
    m_popup = dialog;
    if (finish) {
        finish->setText(QString::fromUtf8("结束快捷键介绍"));
        connect(finish, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    dialog->show();
}

// ---- Saving ------------------------------------------------------------------------------

void MarkVideoWidget::setModified(bool modified)
{
    // The four confirmations in the data centre, one for each way off the page, have to match
    // m_modified, so change the flag only through here.
    m_modified = modified;
    CDataCenter *center = CDataCenter::instance();
    center->setCrumbConfirm(modified);
    center->setCloseConfirm(modified);
    center->setNavigationConfirm(modified);
    center->setReturnConfirm(modified);
}

// Leaves m_modified and the messages to the callers, which act on the returned flag.
bool MarkVideoWidget::saveVideoMark(QString &error)
{
    // The shown frame's boxes reach m_store only when it is left, so without this the record would
    // lack the latest edits.
    m_store.setFrameMarks(currentFrame(), shownMarks());
    std::string noTargetId;
    if (m_noTarget) {
        // Read again, so that the id sent for no-target comes from the current tag list.
        refreshTagInfo();
        noTargetId = noTargetTagId();
    }
    // A behaviour naming a tag the set no longer has is refused before the
    // record is built, as every marking page refuses such a mark.
    _DataSetTagInfo_ current;
    // If the current tags cannot be read, the check is skipped and saving goes on.
    if (!m_noTarget && CDataCenter::instance()->readCurrentTags(m_dataSet.dataSetID, current)) {
        for (const std::string &id : m_store.markedTagIds()) {
            if (!marktagcheck::tagIdKnown(id, current)) {
                error = marktagcheck::refusalText();
                return false;
            }
        }
    }
    std::string record;
    if (!m_store.buildVideoMarkJson(m_video.id, videomarking::kFrameStep, m_tags.basicTags, record, error, m_noTarget,
                                    noTargetId))
        return false;
    std::string coreError;
    if (CDataCenter::instance()->MarkVideoBehavior(m_dataSet.dataSetID, record, coreError))
        return true;
    // The core's own text is preferred; the general network hint is for a failure without one.
    error = QString::fromStdString(coreError);
    if (error.isEmpty())
        error = QString::fromUtf8("请检查网络，稍后再试");
    return false;
}

void MarkVideoWidget::showSaveTip(const QString &text, bool success)
{
    auto *toast = new Lumafold::CNomalMessage(this);
    toast->setObjectName(QStringLiteral("videoMarkToast"));
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setFixedSize(320, 48);
    toast->setMsgText(QStringLiteral("%1").arg(text));
    toast->setState(success ? 0 : 1);
    // Screen coordinates of the middle of the page's top edge. On a page 1000 wide the toast, 320
    // wide, starts 500 - 160 = 340 from the left.
    const QPoint centre = mapToGlobal(QPoint(width() / 2, 0));
    toast->move(centre.x() - toast->width() / 2, centre.y());
    toast->show();
    m_toast = toast;
}

void MarkVideoWidget::showSaveFailure(const QString &error)
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("saveFailureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QString::fromUtf8("保存标注失败"));
    dialog->setContentTitle(QString::fromUtf8("保存标注失败"));
    dialog->setModal(false);
    dialog->setDialogModel(Lumafold::TipModelFailure);
    dialog->setContentText(error);
    dialog->show();
    m_failureDialog = dialog;
}

// m_modified is cleared only after a successful save, so after a failed one leaving still asks.
void MarkVideoWidget::SlotSaveMark()
{
    QString error;
    if (!saveVideoMark(error)) {
        showSaveFailure(error);
        return;
    }
    setModified(false);
    showSaveTip(QString::fromUtf8("保存成功"), true);
    emit signalSaveVideoMarkSucc();
}

void MarkVideoWidget::SlotSaveAllMark()
{
    // The batch button is never shown; it saves the open video, the only one
    // whose marks the page holds.
    SlotSaveMark();
}

// Saves unsaved marks without asking before the video changes; if that fails the page stays on
// this video. With nothing to save the result is reported as true as well, so listeners treat both
// cases alike.
void MarkVideoWidget::SlotChangeVideoIndex(int icurIndex, int ijumpIndex)
{
    if (!m_modified) {
        emit signalChangeVideoRestlt(true, icurIndex, ijumpIndex);
        return;
    }
    QString error;
    if (!saveVideoMark(error)) {
        showSaveFailure(error);
        return;
    }
    setModified(false);
    showSaveTip(QString::fromUtf8("保存成功"), true);
    emit signalChangeVideoRestlt(true, icurIndex, ijumpIndex);
}

// ---- Leaving -----------------------------------------------------------------------------

void MarkVideoWidget::askBeforeLeaving(bool closing, const std::function<void()> &leave)
{
    // Shows the question and waits for the answer in exec. Closing the client discards the marks;
    // otherwise they are saved first, and a failed save keeps the user here. Cancelling runs
    // neither handler, so the marks stay unsaved and the page stays open.
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("leaveDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    if (closing) {
        dialog->setContentTitle(QString::fromUtf8("是否关闭客户端"));
        dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
        dialog->setContentText(QString::fromUtf8("当前标注信息未保存，确定关闭客户端吗？"));
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, leave]() {
            // Cleared before leave, so the confirm flags are down when the leaving goes on.
            setModified(false);
            leave();
        });
    } else {
        dialog->setContentTitle(QString::fromUtf8("是否保存标注"));
        dialog->SetConfirmBtnText(QString::fromUtf8("保存并离开"));
        dialog->setContentText(QString::fromUtf8("当前标注信息未保存，确定离开吗？"));
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, leave]() {
            QString error;
            if (!saveVideoMark(error)) {
                showSaveFailure(error);
                return;
            }
            setModified(false);
            leave();
        });
    }
    dialog->exec();
    dialog->deleteLater();
}

void MarkVideoWidget::leaveOrAsk(bool closing, const std::function<void()> &leave)
{
    if (!m_modified)
        leave();
    else
        askBeforeLeaving(closing, leave);
}

void MarkVideoWidget::SlotDataSetCrumbResponse(int index)
{
    // A hidden page must not answer, or the request would be handled by a page the user is not on.
    if (!isVisible())
        return;
    m_crumbIndex = index;
    leaveOrAsk(false, [this]() { emit m_signalStation->signalContinueCrumbProcess(m_crumbIndex); });
}

void MarkVideoWidget::SlotExeCloseResopnse()
{
    if (!isVisible())
        return;
    leaveOrAsk(true, [this]() { emit m_signalStation->signalCloseEventProcess(); });
}

void MarkVideoWidget::SlotNavigationResponse(int preIndex, int Index)
{
    if (!isVisible())
        return;
    m_navigationFrom = preIndex;
    m_navigationTo = Index;
    leaveOrAsk(false, [this]() { emit m_signalStation->signalNavigationProcess(m_navigationFrom, m_navigationTo); });
}

void MarkVideoWidget::SlotMainWidgetReturnResopnse()
{
    if (!isVisible())
        return;
    leaveOrAsk(false, [this]() { emit m_signalStation->signalMainWidgetReturnaiProcess(); });
}

// Out of line: the header only declares the class these point to, and the
// pointer's conversion needs the whole class.
QDialog *MarkVideoWidget::popup() const
{
    return m_popup.data();
}

Lumafold::CNomalMessage *MarkVideoWidget::lastToast() const
{
    return m_toast.data();
}

Lumafold::CModalTipDialog *MarkVideoWidget::lastFailureDialog() const
{
    return m_failureDialog.data();
}
