/*
 * Shows one item at a time from an opened list, either data set pictures and videos or pictures
 * under check, beside a side panel and above a thumbnail strip. showPicture and showCheckResults
 * replace the list, set m_viewKind and reset m_current to -1; then they, the arrows and the strip
 * all go through setVideoWidget, which ignores an index out of range or already shown. Thumbnail
 * paths travel through a pool job that shares only m_feed with the viewer, and a serial number
 * voids the jobs of earlier openings. Check results are kept by path, so they may arrive before or
 * after their picture is shown.
 */
#include "media-viewer/CPlayVideoWidget.h"

#include "hub/ClientConstants.h"

#include "media-viewer/CPlayVideoCheckWidget.h"
#include "media-viewer/CPlayVideoLabelWidget.h"
#include "media-viewer/CPlayVideoNoMarkWidget.h"
#include "media-viewer/CShowPictureWidget.h"
#include "media-viewer/MediaPanelParts.h"
#include "media-viewer/MediaViewerResources.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "hub/widgets/WidgetResources.h"

#include "CCheckBox.h"
#include "CIconPushButton.h"
#include "CTableView.h"
#include "Tarnet.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>
#include <set>

namespace {

const char kMaxIcon[] = ":/picture/Resources/picture/WindowMaxNum_white.svg";
const char kRestoreIcon[] = ":/picture/Resources/picture/common_window_restor_white.svg";

Lumafold::CIconPushButton *titleButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(24, 24);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(24, 24));
    button->showHoverCursor(true);
    MediaPanelParts::setDarkSurfaceFace(button);
    return button;
}

Lumafold::CIconPushButton *stepButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(72, 72);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(108, 108));
    button->showHoverCursor(true);
    MediaPanelParts::setDarkSurfaceFace(button);
    return button;
}

// The value counts tenths of a percent: 875 gives "87.5%" and 1000 gives "100%".
QString confidenceText(double tenths)
{
    return QStringLiteral("%1%2").arg(QString::number(tenths / 10.0), QStringLiteral("%"));
}

} // namespace

// Who a thumbnail job may still feed: the viewer while it lives, and only
// for the latest opening.
struct CPlayVideoWidget::ThumbnailFeed
{
    // Guards viewer. The destructor holds it while clearing the pointer, and a job holds it from
    // its check of the pointer until its call is posted.
    std::mutex mutex;
    CPlayVideoWidget *viewer = nullptr;
    // Raised by one at each opening on the viewer's side and read by the pool thread, hence
    // atomic. A job whose own number differs is out of date.
    std::atomic<int> serial{0};
};

// Everything a job needs, copied before it starts, so the pool thread never reads the viewer's
// lists while another opening replaces them.
struct CPlayVideoWidget::ThumbnailJob
{
    int serial = 0;
    QStringList paths;
    bool videos = false;
    std::vector<int> durations;
};

// buildForm must run before initUi, which connects and sets up the widgets that buildForm creates.
CPlayVideoWidget::CPlayVideoWidget(QWidget *parent)
    : QWidget(parent)
    , m_feed(std::make_shared<ThumbnailFeed>())
{
    m_feed->viewer = this;
    initMediaViewerResources();
    initWidgetResources();  // also WindowClose_white.svg
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    initUi();
    // The default folder dialog; setFolderChooser can put another function in its place.
    m_chooseFolder = [](QWidget *parent, const QString &caption, const QString &dir) {
        return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
    };
}

CPlayVideoWidget::~CPlayVideoWidget()
{
    // A thumbnail job still running finds no viewer to feed.
    std::lock_guard<std::mutex> lock(m_feed->mutex);
    m_feed->viewer = nullptr;
}

void CPlayVideoWidget::buildForm()
{
    setObjectName(QStringLiteral("CPlayVideoWidget"));
    resize(1280, 767);
    setStyleSheet(QStringLiteral("QWidget#CPlayVideoWidget\n{\n\tbackground-color: rgba(28, 29, 31, 0.96);\n}\n"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titleWidget"));
    title->setFixedHeight(36);
    title->setMinimumWidth(1280);
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(QStringLiteral("QWidget#titleWidget\n{\n\tbackground-color: rgba(0, 0, 0, 0.96);\n}"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setSpacing(8);
    titleRow->setContentsMargins(13, 6, 7, 6);
    m_nameLabel = new QLabel(title);
    m_nameLabel->setObjectName(QStringLiteral("videoNameLabel"));
    m_nameLabel->setMinimumSize(154, 24);
    m_nameLabel->setFixedHeight(24);
    titleRow->addWidget(m_nameLabel);
    titleRow->addItem(new QSpacerItem(999, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_minBtn = titleButton(title, "minBtn", ":/picture/Resources/picture/WindowMinumNum_white.svg");
    m_maxBtn = titleButton(title, "maxBtn", kMaxIcon);
    m_closeBtn = titleButton(title, "closeBtn", ":/picture/Resources/picture/WindowClose_white.svg");
    titleRow->addWidget(m_minBtn);
    titleRow->addWidget(m_maxBtn);
    titleRow->addWidget(m_closeBtn);
    // Item 1 is the spacer between name and buttons. It takes the spare width, which keeps the
    // three buttons at the right edge.
    titleRow->setStretch(1, 1);
    column->addWidget(title);
    column->addItem(new QSpacerItem(20, 74, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *middle = new QHBoxLayout;
    middle->setObjectName(QStringLiteral("horizontalLayout_3"));
    middle->setSpacing(0);
    middle->setContentsMargins(28, 0, 28, 0);
    m_preBtn = stepButton(this, "preBtn", ":/picture/Resources/picture/common_angle_left_sm_white.svg");
    m_display = new CShowPictureWidget(this);
    m_display->setObjectName(QStringLiteral("videoWidget"));
    m_display->setMinimumSize(798, 448);
    m_display->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Around a picture of another shape the viewer stays dark, not the
    // panel's usual white.
    QPalette dark = m_display->palette();
    dark.setColor(QPalette::Window, QColor(28, 29, 31));
    m_display->setPalette(dark);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumSize(282, 448);
    m_labelPanel = new CPlayVideoLabelWidget(m_stack);
    m_labelPanel->setObjectName(QStringLiteral("labelWidget"));
    m_noMarkPanel = new CPlayVideoNoMarkWidget(m_stack);
    m_noMarkPanel->setObjectName(QStringLiteral("noLabelWidget"));
    m_checkPanel = new CPlayVideoCheckWidget(m_stack);
    m_checkPanel->setObjectName(QStringLiteral("checkResultWidget"));
    // The order of these calls gives the pages their indexes, and the code selects them by
    // TagPage, NoTargetPage and CheckResultPage. Keep the order in step with those constants.
    m_stack->addWidget(m_labelPanel);
    m_stack->addWidget(m_noMarkPanel);
    m_stack->addWidget(m_checkPanel);
    m_nextBtn = stepButton(this, "nextBtn", ":/picture/Resources/picture/common_angle_right_sm_white.svg");
    middle->addWidget(m_preBtn);
    middle->addWidget(m_display, 1);
    middle->addWidget(m_stack);
    middle->addWidget(m_nextBtn);
    column->addLayout(middle, 1);
    column->addItem(new QSpacerItem(20, 74, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 16);
    m_strip = new ShareWidget::PCFilePreviewWidget(this);
    m_strip->setObjectName(QStringLiteral("videoFileWidget"));
    m_strip->setMinimumWidth(1144);
    m_strip->setFixedHeight(72);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_strip, 1);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(bottom);
}

void CPlayVideoWidget::initUi()
{
    connect(m_minBtn, &QPushButton::clicked, this, &CPlayVideoWidget::SlotTitleMin);
    connect(m_maxBtn, &QPushButton::clicked, this, &CPlayVideoWidget::SlotTitleMax);
    connect(m_closeBtn, &QPushButton::clicked, this, &CPlayVideoWidget::SlotTitleClose);

    // Replaces the object name given in buildForm, so a style rule or a child lookup has to use
    // this one.
    m_nameLabel->setObjectName(QStringLiteral("CatPicTitlePicNameLab"));
    m_nameLabel->setStyleSheet(
        QStringLiteral("background-color:rgb(0,0,0);color:white;font-family: Microsoft YaHei UI;font-size: 16px;"));
    m_nameLabel->setText(QString());
    QFont nameFont = m_nameLabel->font();
    nameFont.setPointSize(10);
    m_nameLabel->setFont(nameFont);

    connect(m_labelPanel, &CPlayVideoLabelWidget::signalSlectLabelIndex, this, &CPlayVideoWidget::SlotSlectLabelIndex);

    m_strip->setBadgesVisible(false);
    m_strip->setItemSize(128, 68, 8);
    m_strip->setLoadingPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    const QString failed = QStringLiteral(":/picture/Resources/picture/default_fail_s.png");
    m_strip->setFailPixmap(QPixmap(failed), failed);
    m_strip->setColorMode(1);
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &CPlayVideoWidget::SlotShowAppointIndexPicture);

    m_display->setMarkType(2);
    connect(m_preBtn, &QPushButton::clicked, this, &CPlayVideoWidget::SlotPrePic);
    connect(m_nextBtn, &QPushButton::clicked, this, &CPlayVideoWidget::SlotNextPic);
    m_display->setShowTagText(true);
    m_display->setToolsVisible(false, false, false);
    m_display->setKeepAspectRatio(true);
    connect(m_display, &CShowPictureWidget::signalDownloadPic, this, &CPlayVideoWidget::SlotDownloadPic);

    m_viewKind = DataSetItems;
    m_showText = true;
    Lumafold::CCheckBox *box = m_labelPanel->showTextCheckBox();
    // Set before stateChanged is connected, so this first tick does not run SlotShowTextChange;
    // m_showText is given the same value by hand above.
    box->setChecked(true);
    box->setText(QStringLiteral("显示标定框上的文字"));
    box->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size: 14px;color: rgba(255,255,255,0.70);"));
    QFont boxFont = box->font();
    boxFont.setPointSize(10);
    box->setFont(boxFont);
    connect(box, &QCheckBox::stateChanged, this, &CPlayVideoWidget::SlotShowTextChange);

    // Queued, so skipToMark, which hides the window, runs from the event loop and not in the
    // middle of the panel's own signal.
    connect(m_labelPanel, &CPlayVideoLabelWidget::skipBtnClicked, this, &CPlayVideoWidget::skipToMark,
            Qt::QueuedConnection);

    m_checkModel = new QStandardItemModel(this);
    m_checkPanel->resultTable()->setModel(m_checkModel);
    connect(m_checkPanel->resultTable(), &Lumafold::CAbstractItemView::signalMouseMove, this,
            &CPlayVideoWidget::SlotSelectCheckResult);
}

// ---- Opening -----------------------------------------------------------------

void CPlayVideoWidget::openOver(QWidget *client, const std::function<void()> &fill)
{
    // Only a hidden viewer is placed: centred over the client's window, or over the active window
    // without a client, or else on the primary screen. One that is already open stays where the
    // user moved it.
    if (!isVisible()) {
        QWidget *host = client ? client->window() : QApplication::activeWindow();
        QRect area;
        if (host && host != this && host->isVisible())
            area = host->frameGeometry();
        else if (QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        // The layout's minimum may still grow the window: settle it first.
        if (layout())
            layout()->activate();
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    show();
    raise();
    activateWindow();
    // Called after show(), so the content is filled into a window that is already visible, with
    // the wait cursor up until it returns.
    if (fill)
        fill();
    QApplication::restoreOverrideCursor();
}

// ---- Opening on data set items -----------------------------------------------

void CPlayVideoWidget::showPicture(_DataSetVerInfo_ dataSet, int index, const QList<_DownloadPicInfo_> &pictures)
{
    m_dataSet = std::move(dataSet);
    m_pictures.clear();
    m_videos.clear();
    m_checkPictures.clear();
    // Each opening forgets the page, so setPageInfo has to be called after showPicture to have an
    // effect on skipToMark.
    m_pageSize = -1;
    m_pageNumber = -1;

    // Must precede layOutSidePanel, which hides this frame again for behaviour videos. The other
    // kinds do not touch it and would otherwise inherit the hidden state of an earlier opening.
    m_labelPanel->setSkipFrameVisible(true);
    m_viewKind = DataSetItems;
    m_display->setMarkType(2);
    m_display->setToolsVisible(false, false, false);
    layOutSidePanel(static_cast<int>(CDataCenter::instance()->getDataSetType()));

    m_count = pictures.size();
    // Without this reset, opening a new list at the position last shown would look like a repeat
    // and leave the old item on screen.
    m_current = -1;
    m_strip->clearItems();
    m_strip->appendItems(m_count);
    // Shared until either side changes: opening a long list copies nothing.
    m_pictures = pictures;
    // Kept parallel to m_pictures: entry i is the video part of picture i, so one index serves
    // both lists.
    m_videos.reserve(static_cast<size_t>(m_count));
    for (const _DownloadPicInfo_ &picture : pictures)
        m_videos.push_back(picture.videoInfo);
    // The caller's index counts from 1, while the strip's setCurrentItem and setVideoWidget count
    // from 0: 3 opens the item at position 2. If the strip also reports the move through its
    // signal, the later of the two requests finds the item already current and does nothing.
    m_strip->setCurrentItem(index - 1);
    setVideoWidget(index - 1);
    startThumbnails();
}

// Lets skipToMark turn a position on the page into one in the whole list. While either value is
// -1, the position is passed on as it is.
void CPlayVideoWidget::setPageInfo(int pageSize, int pageNumber)
{
    m_pageSize = pageSize;
    m_pageNumber = pageNumber;
}

// Sets up panel, check box frame, tag texts and video mode for a data set kind. The choices are
// collected first and applied together after the switch; a kind not listed returns early and
// leaves the previous layout standing.
void CPlayVideoWidget::layOutSidePanel(int kind)
{
    bool panel = false;
    bool checkFrame = false;
    bool tagTexts = true;
    bool video = false;
    switch (kind) {
    case DATASET_MULTI_CLASSIFY:
        panel = true;
        break;
    case DATASET_SINGLE_CLASSIFY:
        break;
    case DATASET_DETECTION:
    case DATASET_BLEND:
    case DATASET_OCR:
        panel = true;
        checkFrame = true;
        // Only the kinds that offer the check box follow the user's choice, which carries over
        // from earlier openings. The others use a fixed value and leave m_showText alone.
        tagTexts = m_showText;
        break;
    case DATASET_IMAGE_CONTRAST:
        tagTexts = false;
        break;
    case DATASET_VIDEO_BEHAVIOR:
        panel = true;
        video = true;
        m_labelPanel->setSkipFrameVisible(false);
        break;
    case DATASET_VIDEO_CLASSIFY:
        video = true;
        break;
    default:
        return;
    }
    m_stack->setVisible(panel);
    if (panel)
        m_stack->setCurrentIndex(TagPage);
    m_labelPanel->setCheckFrameVisible(checkFrame);
    m_display->setShowTagText(tagTexts);
    m_display->setVideoMode(video);
}

// The one way to change the item on show. Check pictures are told apart by m_viewKind first, since
// the data centre's kind says nothing about which list is open.
void CPlayVideoWidget::setVideoWidget(int index)
{
    if (m_viewKind == CheckPictures) {
        showCheckPicture(index);
        return;
    }
    const int kind = static_cast<int>(CDataCenter::instance()->getDataSetType());
    if (kind == DATASET_VIDEO_BEHAVIOR || kind == DATASET_VIDEO_CLASSIFY)
        showVideoItem(index);
    else
        showPictureItem(index);
}

void CPlayVideoWidget::showVideoItem(int index)
{
    if (m_viewKind != DataSetItems || index < 0 || index >= static_cast<int>(m_videos.size()) || index == m_current)
        return;
    m_current = index;
    const _VideoInfo_ &video = m_videos[static_cast<size_t>(index)];
    m_nameLabel->setText(QString::fromStdString(video.fileName));
    CDataCenter *center = CDataCenter::instance();

    if (center->getDataSetType() == DATASET_VIDEO_BEHAVIOR) {
        // Collects the distinct tag names of the video's marks for the side panel, in the order
        // the frames are walked.
        m_frameMarks.clear();
        std::string error;
        center->GetVideoAllMark(m_dataSet.dataSetID, video, m_frameMarks, error);
        std::vector<std::string> names;
        std::set<std::string> seen;
        for (const auto &frame : m_frameMarks) {
            // Tested between frames only, so a frame begun below the limit still adds all its new
            // names and the list may end above it. setVideoTags applies its own limit to the rows.
            if (names.size() >= static_cast<size_t>(kMaxVideoTagNames))
                break;
            for (const VedioRectMarkInfo &mark : frame.second.marks) {
                // insert reports true only for a name not seen before. The set does the test, and
                // the vector keeps the order of first appearance, which the sorted set would lose.
                if (seen.insert(mark.tag.labelName).second)
                    names.push_back(mark.tag.labelName);
            }
        }
        m_labelPanel->setVideoTags(names);
    }

    const quintptr window = m_display->videoWindowId();
    m_display->playDataSetVideo(m_dataSet, video);
    _PlayVideoLocation_ position;
    center->GetPlayVideoLocationAPI(m_dataSet.dataSetID, video.id, 0, position);
    // A failure is only logged: title, tags and m_current already belong to the new video, so
    // asking for the same index again does not retry.
    if (!center->playVideo(m_dataSet, video, static_cast<HWND>(window), position))
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] play video failed", "CPlayVideoWidget::setVideoWidget",
                  __LINE__);
}

// Path and marks are set together for each picture, so the overlay and the tag list always
// describe the picture on show.
void CPlayVideoWidget::showPictureItem(int index)
{
    if (index < 0 || index >= m_pictures.size() || index == m_current)
        return;
    m_current = index;
    const _DownloadPicInfo_ &picture = m_pictures.at(index);
    m_nameLabel->setText(QString::fromStdString(picture.imgName));
    m_display->setPicturePath(picture.localPath);
    if (CDataCenter::instance()->getDataSetType() == DATASET_SINGLE_CLASSIFY) {
        // Single-label pictures show no marks; nor may the overlay keep those
        // of a picture of an earlier opening.
        m_display->setPicInfo(_DownloadPicInfo_());
        return;
    }
    m_display->setPicInfo(picture);
    m_labelPanel->setPicMarks(picture);
}

// ---- Stepping, title bar, moving --------------------------------------------------

void CPlayVideoWidget::SlotPrePic()
{
    // On the first item this asks for -1, which the range check behind setVideoWidget refuses, so
    // the picture stays.
    m_strip->setCurrentItem(m_current - 1);
    setVideoWidget(m_current - 1);
}

// The mirror of SlotPrePic: with five items and m_current at 4, index 5 is refused and the last
// item stays.
void CPlayVideoWidget::SlotNextPic()
{
    m_strip->setCurrentItem(m_current + 1);
    setVideoWidget(m_current + 1);
}

// The strip numbers its pages from 1 in this signal, so page 1 is index 0.
void CPlayVideoWidget::SlotShowAppointIndexPicture(int preIndex, int curindex)
{
    Q_UNUSED(preIndex);
    setVideoWidget(curindex - 1);
}

void CPlayVideoWidget::SlotTitleMin()
{
    if (!isMinimized())
        showMinimized();
}

// The icon shows what the next click will do: restore while maximized, maximize otherwise.
void CPlayVideoWidget::SlotTitleMax()
{
    if (windowState() == Qt::WindowMaximized) {
        m_maxBtn->setIcon(QIcon(QString::fromLatin1(kMaxIcon)));
        setWindowState(Qt::WindowNoState);
    } else {
        m_maxBtn->setIcon(QIcon(QString::fromLatin1(kRestoreIcon)));
        setWindowState(Qt::WindowMaximized);
    }
}

// The window is hidden and not destroyed, so playback has to be stopped explicitly. Lists, check
// results and the text choice stay in memory.
void CPlayVideoWidget::SlotTitleClose()
{
    CDataCenter::instance()->stopPlay();
    hide();
}

// Passes the side bar's selected and hovered mark indexes on to the display, for the three kinds
// whose panel has the check box frame. For other kinds the selection has no effect on the picture.
void CPlayVideoWidget::SlotSlectLabelIndex(QVector<int> &vecSelectIndex, QVector<int> &vecHoverRegion)
{
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    if (kind != DATASET_DETECTION && kind != DATASET_BLEND && kind != DATASET_OCR)
        return;
    m_display->setHoverRegions(std::vector<int>(vecSelectIndex.begin(), vecSelectIndex.end()),
                               std::vector<int>(vecHoverRegion.begin(), vecHoverRegion.end()));
}

// Remembers the choice as well as applying it, because layOutSidePanel reads it at the next
// opening.
void CPlayVideoWidget::SlotShowTextChange(int iState)
{
    m_showText = iState == Qt::Checked;
    m_display->setShowTagText(m_showText);
}

// The function must be callable: SlotDownloadPic calls it without a test, and it should return an
// empty string when the user cancels.
void CPlayVideoWidget::setFolderChooser(FolderChooser chooser)
{
    m_chooseFolder = std::move(chooser);
}

void CPlayVideoWidget::SlotDownloadPic()
{
    QString folder = m_chooseFolder(this, QStringLiteral("请选择图片保存路径..."), QStringLiteral("./"));
    if (folder.isEmpty())
        return;
    // m_pictures is empty while check pictures are open, so this range test also limits the
    // download to data set items.
    if (m_current >= 0 && m_current < m_pictures.size())
        CDataCenter::instance()->DownloadSinglePicture(m_pictures[m_current], folder);
}

// Emits the position of the current item for the marking view. With page size 20, page number 2
// and m_current 3 the result is 3 + 20 * 2 = 43, so both the page number and the position count
// from 0.
void CPlayVideoWidget::skipToMark()
{
    int index = m_current;
    if (m_pageSize != -1 && m_pageNumber != -1)
        index += m_pageSize * m_pageNumber;
    emit sigSkipToMarkWidget(index);
    hide();
}

// Whole seconds only: 3725400 ms becomes 3725 s, which splits into 3725 / 3600 = 1 hour, 62 % 60 =
// 2 minutes and 5 seconds. QTime holds less than 24 hours, so a longer duration gives an invalid
// time.
QTime CPlayVideoWidget::msToTime(int milliseconds)
{
    const int seconds = milliseconds / 1000;
    if (seconds == 0)
        return QTime(0, 0, 0);
    return QTime(seconds / 3600, seconds / 60 % 60, seconds % 60, 0);
}

// Starts a drag of the whole window, which is frameless and so has no system title bar to hold.
void CPlayVideoWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastPos = event->globalPos();
    }
    event->ignore();
}

void CPlayVideoWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Moves by the distance since the last event: from (100, 100) to (110, 95) shifts the
        // window by (10, -5). Screen positions are used because positions inside the window would
        // shift along with it.
        move(pos() + event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
    event->ignore();
}

void CPlayVideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}

// A QWidget subclass has to draw PE_Widget itself for a style sheet background to appear; without
// this the viewer's dark ground would be missing.
void CPlayVideoWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// ---- Thumbnails ------------------------------------------------------------------------

void CPlayVideoWidget::startThumbnails()
{
    ThumbnailJob job;
    // Raising the serial voids every earlier job, whether it is still waiting in the pool or has
    // already posted its call.
    job.serial = ++m_feed->serial;
    if (m_viewKind == CheckPictures) {
        for (const std::string &path : m_checkPictures)
            job.paths << QString::fromStdString(path);
    } else {
        for (const _DownloadPicInfo_ &picture : m_pictures)
            job.paths << QString::fromStdString(picture.localPath);
        job.videos = m_dataSet.dataSetType == DATASET_VIDEO_BEHAVIOR || m_dataSet.dataSetType == DATASET_VIDEO_CLASSIFY;
        for (const _VideoInfo_ &video : m_videos)
            job.durations.push_back(video.duration);
    }
    std::shared_ptr<ThumbnailFeed> feed = m_feed;
    // The lambda holds its own share of the feed, so mutex and serial outlive the viewer if the
    // job runs later than that.
    QThreadPool::globalInstance()->start([feed, job]() { loadThumbnails(feed, job); });
}

// Runs on a pool thread. It touches no widget there, but posts the finished map to the viewer's
// thread.
void CPlayVideoWidget::loadThumbnails(const std::shared_ptr<ThumbnailFeed> &feed, const ThumbnailJob &job)
{
    // The strip decodes only the items in view of a long list, on its own
    // thread; the job hands over the whole list at once.
    QMap<int, QString> paths;
    // The strip's map counts items from 1, so path 0 goes in under key 1.
    for (int i = 0; i < job.paths.size(); ++i)
        paths.insert(i + 1, job.paths.at(i));
    std::lock_guard<std::mutex> lock(feed->mutex);
    CPlayVideoWidget *viewer = feed->viewer;
    if (!viewer || feed->serial.load() != job.serial)
        return;
    // With the viewer as context, the call runs on its thread and Qt drops it if the viewer is
    // destroyed first. The lock is still held here, so the destructor cannot finish between the
    // check and the posting. The serial is tested again inside because another opening may come
    // before the call runs.
    QMetaObject::invokeMethod(
        viewer,
        [viewer, job, paths]() {
            if (viewer->m_feed->serial.load() != job.serial)
                return;  // a later opening owns the strip now
            viewer->m_strip->setImagesMap(paths);
            // The strip is reused between openings, so a picture list must remove the duration
            // texts of an earlier video list.
            if (!job.videos) {
                viewer->m_strip->clearDurations();
                return;
            }
            for (size_t i = 0; i < job.durations.size(); ++i)
                viewer->m_strip->setDurationText(msToTime(job.durations[i]), static_cast<int>(i) + 1);
        },
        Qt::QueuedConnection);
}

// ---- Check pictures -----------------------------------------------------------------

void CPlayVideoWidget::clearPicMarkMap()
{
    // showCheckResults does not empty this map, so old results would be shown again for the same
    // paths until the caller clears or replaces them.
    m_checkResults.clear();
}

void CPlayVideoWidget::setPicMarkMap(const std::map<std::string, std::vector<CheckResInfo>> &results)
{
    m_checkResults = results;
}

// Opens a list of check pictures by path. Unlike showPicture, index counts from 0 here. Results
// given through setPicMarkMap beforehand show at once; the others follow through setPicMarkInfo.
void CPlayVideoWidget::showCheckResults(int index, const std::vector<std::string> &paths)
{
    m_pictures.clear();
    m_videos.clear();
    m_checkPictures.clear();
    m_viewKind = CheckPictures;
    // The title names no check picture: it must not keep the name of an
    // item of an earlier opening.
    m_nameLabel->clear();
    m_display->setMarkType(1);
    m_display->setToolsVisible(false, false, false);
    m_stack->show();
    m_stack->setCurrentIndex(CheckResultPage);
    m_display->setVideoMode(false);

    m_checkPictures = paths;
    m_count = static_cast<int>(paths.size());
    m_current = -1;
    m_strip->clearItems();
    m_strip->appendItems(m_count);
    m_strip->setCurrentItem(index);
    setVideoWidget(index);
    startThumbnails();
}

// A path missing from the map means the check has not reported yet and gives the waiting row. A
// path with an empty list means nothing was found and gives the no-target page.
void CPlayVideoWidget::showCheckPicture(int index)
{
    if (index < 0 || index >= static_cast<int>(m_checkPictures.size()) || index == m_current)
        return;
    m_current = index;
    const std::string &path = m_checkPictures[static_cast<size_t>(index)];
    m_display->setPicturePath(path);
    const auto found = m_checkResults.find(path);
    if (found != m_checkResults.end())
        fillCheckResult(found->second);
    else
        initCheckResultTable();
}

// Stores one result as it arrives and redraws only if that very path is on show. Any other result
// waits in the map until showCheckPicture looks it up.
void CPlayVideoWidget::setPicMarkInfo(std::string path, const std::vector<CheckResInfo> &targets)
{
    m_checkResults[path] = targets;
    if (m_viewKind == CheckPictures && isVisible() && m_current >= 0
        && m_current < static_cast<int>(m_checkPictures.size())
        && m_checkPictures[static_cast<size_t>(m_current)] == path)
        fillCheckResult(m_checkResults[path]);
}

void CPlayVideoWidget::resetCheckTable()
{
    m_checkModel->clear();
    // clear() removes the columns and header texts along with the rows, so columns, titles, widths
    // and resize modes are set anew each time. The columns come first because the header calls
    // need existing sections. The widths, 200 + 80 = 280, fit the stack's minimum of 282.
    m_checkModel->insertColumns(0, 2);
    m_checkModel->setHeaderData(0, Qt::Horizontal, tr("校验结果"), Qt::EditRole);
    m_checkModel->setHeaderData(1, Qt::Horizontal, tr("置信度"), Qt::EditRole);
    Lumafold::CTableView *table = m_checkPanel->resultTable();
    table->setColumnWidth(0, 200);
    table->setColumnWidth(1, 80);
    table->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->header()->setSectionResizeMode(1, QHeaderView::Fixed);
}

// Fills one row per target in list order, so a row number is also the target's index;
// SlotSelectCheckResult depends on this.
void CPlayVideoWidget::fillCheckResult(const std::vector<CheckResInfo> &targets)
{
    if (m_checkModel && m_checkPanel->resultTable()) {
        resetCheckTable();
        if (targets.empty()) {
            m_stack->setCurrentIndex(NoTargetPage);
        } else {
            m_stack->setCurrentIndex(CheckResultPage);
            const bool multiLabel = CDataCenter::instance()->getDataSetType() == DATASET_MULTI_CLASSIFY;
            for (const CheckResInfo &target : targets) {
                QString tagText;
                QString confidence;
                if (target.isTarget) {
                    // For multi-label sets the confidence comes from the target's first class, or
                    // is "0%" without classes. The other kinds use the target's own value.
                    if (!multiLabel)
                        confidence = confidenceText(target.confidence);
                    else if (!target.classes.empty())
                        confidence = confidenceText(target.classes.front().attrConf);
                    else
                        confidence = QStringLiteral("%1%2").arg(0).arg(QStringLiteral("%"));
                    targetTagText(target, tagText);
                } else {
                    tagText = QString::fromStdString(target.message);
                }
                m_checkModel->appendRow({new QStandardItem(tagText), new QStandardItem(confidence)});
                if (!target.isTarget)
                    break;  // a message ends the list
            }
        }
    }
    // Runs for an empty list too, which takes the previous picture's targets off the display.
    m_display->setTargets(targets);
}

void CPlayVideoWidget::initCheckResultTable()
{
    if (!m_checkModel || !m_checkPanel->resultTable())
        return;
    resetCheckTable();
    // The waiting row must be seen: after a picture without targets the
    // no-target page would still say "暂无目标" while the check runs.
    m_stack->setCurrentIndex(CheckResultPage);
    m_checkModel->appendRow({new QStandardItem(QStringLiteral("正在校验中，请等待")), new QStandardItem(QString())});
    // The previous picture's targets must not stay drawn over this one while its check is pending.
    m_display->setTargets({});
}

// Writes the tag name followed by type and value for each class, repeating the tag name after
// every semicolon. Tag "car" with classes color/red and type/van gives
// "car>color>red;car>type>van". Empty type or value names are skipped, so they leave no doubled
// ">".
void CPlayVideoWidget::targetTagText(const CheckResInfo &target, QString &text)
{
    text = QString::fromStdString(target.tagName);
    const QString tagName = text;
    for (size_t i = 0; i < target.classes.size(); ++i) {
        const ClassInfo &entry = target.classes[i];
        for (const std::string &part : {entry.typeName, entry.valueName}) {
            const QString name = QString::fromStdString(part);
            if (text.isEmpty())
                text = name;
            else if (!name.isEmpty())
                text += QLatin1Char('>') + name;
        }
        if (i + 1 < target.classes.size()) {
            if (text.isEmpty())
                text = tagName;
            else
                text += QLatin1Char(';') + tagName;
        }
    }
}

// The row serves as the target index. It goes into the first list, which SlotSlectLabelIndex uses
// for selected marks, and the hover list stays empty.
void CPlayVideoWidget::SlotSelectCheckResult(QModelIndex index)
{
    m_display->setHoverRegions({index.row()}, {});
}
