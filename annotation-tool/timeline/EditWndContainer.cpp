/*
 * Connects the time-line scene with the play windows and the annotation store. UpdateFile turns a
 * file's media information into a slice and sets the media type and picture list;
 * On_UpdateCalibInfoList needs both to read the store's frame list, so it must come second. Single
 * edits then go through On_UpdateCalibInfoItem, and both pass m_frameList on to the scene. While
 * the timer runs, the cursor follows the host's frame; clicks go the other way, as seeks to the
 * host.
 */
#include "EditWndContainer.h"

#include "ui_EditWndContainer.h"

#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "EditTimePos.h"
#include "KeyModifiers.h"
#include "SliceView.h"

#include <QDebug>
#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>
#include <QWheelEvent>

#include <climits>

namespace {

constexpr int kFollowIntervalMs = 50;
// A picture sequence has no running time of its own, so it is given one: 200 pictures last 200 *
// 25 = 5000 ms.
constexpr int kSequenceMsPerPicture = 25;
constexpr int kMediaPicture = 1;
constexpr int kMediaVideo = 2;
constexpr int kMediaSequence = 3;

} // namespace

EditWndContainer::EditWndContainer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , ui(new Ui::EditWndContainerClass)
{
    ui->setupUi(this);
    Init();
}

// Must stay in this file, where the Ui class is complete; QScopedPointer cannot delete the type
// that the header only declares.
EditWndContainer::~EditWndContainer()
{
    if (m_followTimer != 0)
        killTimer(m_followTimer);
}

void EditWndContainer::Init()
{
    m_scene = new SliceScene(this);
    m_scene->m_sceneHeight = 60;
    m_view = new SliceView(m_scene, this);
    m_scene->setSceneRect(0, 0, 0, 60);
    m_view->setFixedHeight(60);
    ui->verticalLayout_2->addWidget(m_view);
    setStyleSheet(QStringLiteral("EditWndContainer{\n   background-color: rgb(160, 160, 164);\n   border-top: 1px solid rgb(95,95,95);\n   }"));
    m_view->setObjectName(QStringLiteral("m_pSliceView"));
    m_view->setStyleSheet(QStringLiteral("#m_pSliceView{\n\tborder: 0px;\n}"));
    // The play container deletes the frame's annotations before the time
    // line drops the frame from its list.
    const bool relayed = connect(m_scene, &SliceScene::Sig_DeleteFrameInfo, this, &EditWndContainer::Sig_DeleteFrameInfo);
    const bool dropped = connect(m_scene, &SliceScene::Sig_DeleteFrameInfo, this, &EditWndContainer::On_UpdateCalibInfoItem);
    if (!relayed || !dropped) {
        qDebug() << "EditWndContainer Connect Init 失败";
        qDebug() << "EditWndContainer Init 失败";
    } else {
        qDebug() << "EditWndContainer Init 成功";
    }
}

// Falls back to the shared store until SetCalibStore has been given one, or after it was given
// null.
CalibInfoManager *EditWndContainer::store() const
{
    return m_store ? m_store : CalibInfoManager::GetInstance();
}

QString EditWndContainer::TrackTitle() const
{
    return ui->label_2->text();
}

// The old pictures are dropped first, so a failed load leaves none behind. A failure after the
// store's answer still leaves the new media type and pictures set, but adds no slice to the scene.
void EditWndContainer::UpdateFile(const TimelineFile *file)
{
    m_pictures.clear();
    if (!file) {
        qDebug() << "时间线模块,EditWndContainer导入文件 UpdateFile 失败";
        return;
    }
    Brannock::clsMediaInfo media;
    if (!store()->GetMediaInfoByFilePath(file->entryPath, file->mediaPath, media))
        return;
    m_pictures = file->pictures;
    m_mediaType = file->mediaKind;

    SliceInfo info;
    // The cast comes before the multiplication, which is thus done in 64 bits; the result is cut
    // to the range of int further down.
    qint64 duration = qint64(media.FileTime) * 1000;
    qint64 frameCount = qint64(media.FrameNum);
    if (m_mediaType == kMediaSequence) {
        frameCount = m_pictures.size();
        duration = frameCount * kSequenceMsPerPicture;
    }
    info.duration = int(qBound<qint64>(0, duration, INT_MAX));
    info.frameCount = unsigned(qMax<qint64>(0, frameCount));
    // Whole milliseconds per frame, rounded down: 10000 ms and 300 frames give 33. It is 0 without
    // duration or frames, and also with more frames than milliseconds; such a file is turned away
    // below.
    info.frameInterval = info.duration != 0 && info.frameCount != 0 ? unsigned(info.duration) / info.frameCount : 0;
    info.startFrame = 0;
    info.endFrame = int(info.frameCount);
    info.startTime = 0;
    info.endTime = info.duration;
    if (m_mediaType == kMediaVideo) {
        info.type = Timeline::kSliceTypeVideo;
        ui->label_2->setText(QStringLiteral("视频"));
    } else if (m_mediaType == kMediaSequence) {
        info.type = Timeline::kSliceTypeSequence;
        ui->label_2->setText(QStringLiteral("序列"));
    } else {
        info.type = Timeline::kSliceTypeOther;
    }
    if (info.frameInterval == 0) {
        qDebug() << "时间线模块,EditWndContainer导入文件 UpdateFile 失败";
        return;
    }
    if (m_followTimer == 0)
        m_followTimer = startTimer(kFollowIntervalMs, Qt::CoarseTimer);
    m_scene->m_hidden = false;
    m_scene->AddSliceItem(info);
    m_scene->LayoutItems();
}

// Rebuilds the list from texts of the form "<frame>_<count>", or "<picture>_<count>" for a
// sequence. An empty key or path leaves the list empty, and the scene is still told, so old flags
// go away.
void EditWndContainer::On_UpdateCalibInfoList(QString strKey, QString strPath)
{
    m_frameList.clear();
    if (!strKey.isEmpty() && !strPath.isEmpty()) {
        const QStringList texts = store()->GetFrameList(strKey, strPath);
        for (const QString &text : texts) {
            // Split at the last underscore, since a picture name may contain some itself:
            // "img_01.png_3" gives "img_01.png" and 3. Without an underscore the count is 0.
            const int split = text.lastIndexOf(QLatin1Char('_'));
            const QString before = split < 0 ? text : text.left(split);
            const QString after = split < 0 ? QString() : text.mid(split + 1);
            if (m_mediaType == kMediaSequence) {
                // A sequence is flagged by picture index, so the name is made a full path and
                // searched for in m_pictures. Names not found there are skipped.
                const int index = m_pictures.indexOf(strKey + QLatin1Char('/') + before);
                if (index < 0)
                    continue;
                m_frameList.append({index, after.toInt()});
            } else {
                m_frameList.append({before.toInt(), after.toInt()});
            }
        }
    }
    m_scene->UpdateFrameFlags(m_frameList);
}

// Adds, recounts or removes one frame, and tells the scene only when something changed. With bDel
// set the count is not used. New frames go to the end, so m_frameList is not sorted by frame
// number.
void EditWndContainer::On_UpdateCalibInfoItem(ulong frame, int targetCount, bool bDel)
{
    const int key = int(frame);
    int found = -1;
    for (int i = 0; i < m_frameList.size(); ++i) {
        if (m_frameList.at(i).first == key) {
            found = i;
            break;
        }
    }
    // The canvas reports its frame at every edit: a move changes no flag.
    if (bDel ? found < 0 : (found >= 0 && m_frameList.at(found).second == targetCount))
        return;
    if (bDel) {
        m_frameList.removeAt(found);
    } else if (found >= 0) {
        m_frameList[found].second = targetCount;
    } else {
        m_frameList.append({key, targetCount});
    }
    m_scene->UpdateFrameFlags(m_frameList);
}

// Only asks the host to seek; the cursor is moved by timerEvent once the host reports the new
// frame. A click on the current frame causes no seek.
void EditWndContainer::SetCurFrameByMousePress(int nSetFrameNum)
{
    if (!m_host || nSetFrameNum == m_host->GetCurPlayFrame())
        return;
    m_host->SeekSelectedWnd(nSetFrameNum);
}

void EditWndContainer::On_KeyPress(int)
{
}

void EditWndContainer::On_KeyRelease(int)
{
}

QString EditWndContainer::GetPicturePath(int index) const
{
    return index >= 0 && index < m_pictures.size() ? m_pictures.at(index) : QString();
}

// Does nothing while the timer runs. Timer ID 0 stands for not following, here and in IsFollowing.
void EditWndContainer::StartFollowPlayer()
{
    if (m_followTimer == 0) {
        m_followTimer = startTimer(kFollowIntervalMs, Qt::CoarseTimer);
        m_scene->m_hidden = false;
    }
}

void EditWndContainer::StopFollowPlayer()
{
    m_scene->m_hidden = true;
    if (m_followTimer != 0)
        killTimer(m_followTimer);
    m_scene->SetCurFramePos(0);
    // Clearing the ID lets StartFollowPlayer or UpdateFile start a new timer and keeps the
    // destructor from killing an old one.
    m_followTimer = 0;
}

void EditWndContainer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_followTimer || m_followTimer == 0)
        return;
    if (!m_host)
        return;
    const int current = m_host->GetCurPlayFrame();
    // Without a cursor the shown frame counts as 0. The scene is touched only when the frame
    // differs, so the ticks cost little while playback is paused.
    const int shown = m_scene->Cursor() ? m_scene->Cursor()->m_frame : 0;
    if (current != shown)
        m_scene->SetCurFramePos(current);
}

void EditWndContainer::wheelEvent(QWheelEvent *event)
{
    if (!(TimelineKeyboardModifiers() & Qt::ControlModifier))
        return;
    // One usual wheel notch is 120 units. The limit stops zooming in only; zooming out always
    // passes, and so does a fine movement such as 60, which rounds to 0 steps.
    const int steps = event->angleDelta().y() / 120;
    if (steps > 0 && m_scene->m_limitZoomIn)
        return;
    m_view->ZoomByWheel(event);
}

// A plain QWidget subclass does not draw its style sheet background and border by itself; without
// this the colours set in Init would not show.
void EditWndContainer::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
