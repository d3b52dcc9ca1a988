/*
 * Cuts annotated targets out of pictures, picture folders and videos on a thread of its own. The
 * loop takes one task at a time and ProcessTask goes through its media in order: pictures are
 * loaded right here, while a video is played and its frames arrive through callbacks. Both ways
 * meet in HandleFrameLocked, which finds the frame in the task's record, saves the shots and
 * erases the entry, so an empty frame map means the work is finished. m_frameMutex guards the
 * current task and its record against the callbacks, and functions ending in Locked expect it to
 * be held.
 */
#include "CapTaskThread.h"

#include "CPlayControl.h"
#include "CapTask.h"
#include "CapTaskManager.h"
#include "CommonHelper.h"
#include "NonModalMessageBox.h"
#include "FileNameEscape.h"
#include "YuvToRGB.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Brannock;

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void ensureFolder(const QString &folder)
{
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
}

// A failed write does not fail the task (the other shots are still cut),
// but it is counted so the user hears of it.
bool savePicture(const QImage &picture, const QString &folder, const QString &fileName)
{
    ensureFolder(folder);
    const QString path = folder + QLatin1Char('/') + fileName;
    if (picture.save(path, "JPG"))
        return true;
    qWarning("screenshot %s cannot be written", qUtf8Printable(path));
    return false;
}

} // namespace

CapTaskThread::CapTaskThread() = default;

CapTaskThread::~CapTaskThread()
{
    requestInterruption();
    wait();
    // Before the members its frames are handled with.
    m_player.reset();
}

void CapTaskThread::run()
{
    // Interruption is noticed only between tasks, so a stop request waits until the task in work
    // has ended.
    while (!isInterruptionRequested()) {
        CapTaskManager *manager = CapTaskManager::GetInstance();
        CapTask *task = manager->TakeTask();
        if (!task) {
            QThread::msleep(200);
            continue;
        }
        if (ProcessTask(task)) {
            // The status is set before TaskDone makes the task visible to queries again. Only a
            // successful task gives up its record copy; a failed one keeps what is left of it.
            task->SetStatus(BaseTask::kStatusDone);
            task->ReleaseCalibInfo();
        } else {
            task->SetStatus(BaseTask::kStatusFailed);
        }
        manager->TaskDone(task);
    }
}

bool CapTaskThread::ProcessTask(CapTask *task)
{
    m_done = false;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // A task still set here means another one is in work, and its state must not be
        // overwritten.
        if (m_current || !task)
            return false;
        m_current = task;
        m_failedWrites = 0;
        m_firstFailedFolder.clear();
    }
    bool ok = true;
    for (const auto &media : task->GetFileInfo().media) {
        // One media at a time: a video plays to its end before the next starts.
        m_done = false;
        SelectChannel(media->strPlayPath.isEmpty() ? media->strMediaPath : media->strPlayPath);
        switch (media->nMediaType) {
        case 1:
            ok = CapturePicture(*media);
            break;
        case 2:
            ok = CaptureVideo(*media);
            break;
        case 3:
            ok = CaptureFolder(*media);
            break;
        default:
            ok = false; // a kind no play window shows
            break;
        }
        // CaptureVideo only starts the playing, so the wait happens here. It ends when the file
        // ends, when the record has no frames left, or when nothing was decoded for longer than
        // the silence limit. Each decoded frame restarts that limit, so it bounds a pause and not
        // the length of the video.
        if (ok && media->nMediaType == 2) {
            m_lastActivityMs = nowMs();
            while (!m_done) {
                if (nowMs() - m_lastActivityMs > m_silenceLimitMs) {
                    qDebug() << "CapTaskThread: no frame and no end from" << m_mediaPath;
                    ok = false;
                    break;
                }
                // A tenth of the limit, kept within 10 to 200 ms: a limit of 500 gives 50, one of
                // 30000 gives 200.
                QThread::msleep(std::min(200, std::max(10, m_silenceLimitMs / 10)));
            }
        }
        // Called without m_frameMutex, because a callback still under way needs it to finish.
        if (m_player)
            m_player->Close();
        // The first medium that fails ends the task; those after it are not cut.
        if (!ok)
            break;
    }
    // Once the task is cleared under the lock, a late callback finds no channel and saves nothing.
    // Failed writes are reported once per task and leave the result as it is.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_current = nullptr;
    if (m_failedWrites > 0)
        NonModalMessageBox::ShowMessage(QString::number(m_failedWrites) + QStringLiteral("张截图保存失败：")
                                        + m_firstFailedFolder);
    return ok;
}

void CapTaskThread::SelectChannel(const QString &playPath)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_channelIndex = 0;
    clsCalibInfo *record = m_current ? m_current->GetCalibInfo() : nullptr;
    if (!record)
        return;
    // The record holds its paths in the local 8-bit encoding, so each is converted before
    // comparing. Without a match channel 0 stays selected.
    for (std::size_t i = 0; i < record->VideoChannels.size(); ++i) {
        if (CommonHelper::FromLocal8Bit(record->VideoChannels[i].MediaInfo.FilePath) == playPath) {
            m_channelIndex = static_cast<int>(i);
            return;
        }
    }
}

clsVideoChannel *CapTaskThread::CurrentChannelLocked()
{
    clsCalibInfo *record = m_current ? m_current->GetCalibInfo() : nullptr;
    if (!record || record->VideoChannels.empty())
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(m_channelIndex) < record->VideoChannels.size()
                                  ? static_cast<std::size_t>(m_channelIndex)
                                  : 0;
    return &record->VideoChannels[index];
}

bool CapTaskThread::CapturePicture(const SingleFileInfo &media)
{
    QImage picture;
    // An unreadable single picture fails the task, whereas CaptureFolder skips such a picture and
    // goes on.
    if (!picture.load(media.strMediaPath))
        return false;
    picture = picture.convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return false;
    const bool ok = SavePictureShots(picture);
    m_done = true; // a single picture ends once it has been handled
    return ok;
}

bool CapTaskThread::CaptureFolder(const SingleFileInfo &media)
{
    for (const QString &path : media.lstPicturePaths) {
        QImage picture;
        if (!picture.load(path))
            continue;
        picture = picture.convertToFormat(QImage::Format_RGB888);
        if (picture.isNull())
            continue;
        SaveFolderPictureShots(picture, path);
    }
    m_done = true;
    return true;
}

bool CapTaskThread::CaptureVideo(const SingleFileInfo &media)
{
    if (!m_player)
        m_player = std::make_unique<CPlayControl>();
    m_mediaPath = media.strMediaPath;
    // The callbacks are set before the file is opened and played, so the first frame already
    // reaches them. The object itself travels along as pUser, since the callbacks are static.
    PlayCallbackInfo callbacks;
    callbacks.pDecCallBack = &CapTaskThread::DecCallBack;
    callbacks.pFileEndCallBack = &CapTaskThread::OnFileEnd;
    callbacks.pUser = this;
    if (!m_player->SetCallbackParam(&callbacks)) {
        qDebug() << "CapTaskThread: InitPlayControl Failed";
        return false;
    }
    if (!m_player->OpenLocalFile(&m_mediaPath)) {
        qDebug() << "CapTaskThread: OpenLocalFile Failed";
        return false;
    }
    if (!m_player->PlayNotSync()) {
        qDebug() << "CapTaskThread: Play Failed";
        return false;
    }
    return true;
}

void CapTaskThread::DecCallBack(long, char *data, long size, const VidoraFrameInfo *info, void *user)
{
    auto *self = static_cast<CapTaskThread *>(user);
    // Frames in another format are dropped before OnDecodedFrame and therefore do not restart the
    // silence limit.
    if (!self || !data || !info || size <= 0 || info->type != VIDORA4_T_YV12)
        return;
    self->OnDecodedFrame(reinterpret_cast<const unsigned char *>(data), size, info->width, info->height,
                         info->frameNum);
}

void CapTaskThread::OnFileEnd(long, void *user)
{
    auto *self = static_cast<CapTaskThread *>(user);
    if (!self)
        return;
    std::lock_guard<std::mutex> lock(self->m_frameMutex);
    self->m_done = true;
}

bool CapTaskThread::SavePictureShots(const QImage &picture)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    const QFileInfo info(m_current ? m_current->GetFileInfo().strPath : QString());
    // A single picture is looked up in the record as frame "0", and its shots go beside the task
    // entry's path.
    return HandleFrameLocked(Source::Picture, "0", info.path(), info.completeBaseName(), &picture, nullptr, 0,
                             picture.width(), picture.height());
}

bool CapTaskThread::SaveFolderPictureShots(const QImage &picture, const QString &picturePath)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    const QFileInfo info(picturePath);
    // Pictures of a folder are looked up by file name in the local 8-bit encoding, not by number,
    // and their shots go beside the picture itself.
    return HandleFrameLocked(Source::FolderPicture, CommonHelper::ToLocal8Bit(info.fileName()), info.path(),
                             info.completeBaseName(), &picture, nullptr, 0, picture.width(), picture.height());
}

bool CapTaskThread::OnDecodedFrame(const unsigned char *data, long size, int width, int height, int frameNumber)
{
    // Every frame that gets here counts as activity, also one without annotations, so a long
    // stretch of unannotated video does not run into the silence limit.
    m_lastActivityMs = nowMs();
    std::lock_guard<std::mutex> lock(m_frameMutex);
    const QFileInfo info(m_current ? m_current->GetFileInfo().strPath : QString());
    return HandleFrameLocked(Source::Video, std::to_string(frameNumber), info.path(), info.completeBaseName(),
                             nullptr, data, size, width, height);
}

// Returns false only when there is no channel or a video frame cannot be converted; a frame the
// record does not know is a success with nothing to save. With frames 10 and 25 in the record,
// frame 10 is saved and erased, then frame 25 empties the map and sets m_done, so the rest of the
// video need not play.
bool CapTaskThread::HandleFrameLocked(Source source, const std::string &identifier, const QString &mediaFolder,
                                      const QString &baseName, const QImage *picture, const unsigned char *data,
                                      long size, int width, int height)
{
    clsVideoChannel *channel = CurrentChannelLocked();
    if (!channel) {
        m_done = true;
        return false;
    }
    auto &frames = channel->VideoInfo.mapFrameInfos;
    const auto found = frames.find(clsFrameKey(identifier, channel->MediaInfo.MediaType));
    if (found == frames.end()) {
        // A record without any frames ends a video at its first decoded frame.
        if (frames.empty())
            m_done = true;
        return true;
    }
    const int mode = m_current->GetMode();
    const clsFrameInfo &frame = found->second;
    // As the entry stays in the map, the map does not become empty in this mode, and such a video
    // runs until the file end. In the other modes the entry is erased although it yields no shot.
    if (mode == CapTask::kModeAll && frame.mapTargets.empty())
        return true; // kept: nothing is saved for a frame without targets
    QImage converted;
    // Converting comes after the lookup, so frames without annotations cost no conversion. After a
    // failed conversion the entry stays in the map.
    if (source == Source::Video) {
        if (!ConvertFrame(data, size, width, height, converted))
            return false;
        picture = &converted;
    }
    SaveShotsLocked(source, frame, *picture, mediaFolder, baseName);
    // Erase only after saving: `frame` refers into this entry.
    frames.erase(found);
    if (frames.empty())
        m_done = true;
    return true;
}

void CapTaskThread::SaveShotsLocked(Source source, const clsFrameInfo &frame, const QImage &picture,
                                    const QString &mediaFolder, const QString &baseName)
{
    const bool video = source == Source::Video;
    // The frame number is read from the annotation file: a crafted one must
    // not name a place outside the media's "Cap" folder.
    const QString frameText = EscapeFileNamePart(CommonHelper::FromLocal8Bit(frame.FrameNum));
    auto save = [this](const QImage &shot, const QString &folder, const QString &fileName) {
        if (savePicture(shot, folder, fileName))
            return;
        // Only the first failing folder is kept for the message; later failures just raise the
        // count.
        if (m_failedWrites++ == 0)
            m_firstFailedFolder = folder;
    };
    switch (m_current->GetMode()) {
    case CapTask::kModeAll:
        // Frame 120 of "clip.mp4" becomes Cap/All/clip/120.jpg, and the picture "a.png" becomes
        // Cap/All/a/a.jpg.
        save(picture, mediaFolder + QStringLiteral("/Cap/All/") + baseName,
             (video ? frameText : baseName) + QStringLiteral(".jpg"));
        break;
    case CapTask::kModeTarget:
        for (const auto &entry : frame.mapTargets) {
            const QString folder = mediaFolder + QStringLiteral("/Cap/Target/") + baseName + QLatin1Char('/')
                                   + QString::number(entry.first);
            // The folder already names the medium and the target, so a picture can use 0 as its
            // frame number.
            const int frameNumber = video ? frameText.toInt() : 0;
            save(picture.copy(TargetCropRect(entry.second, picture.width(), picture.height())), folder,
                 MakeTargetShotName(frameNumber, entry.second) + QStringLiteral(".jpg"));
        }
        break;
    case CapTask::kModeClass:
        for (const auto &entry : frame.mapTargets) {
            const clsTarget &target = entry.second;
            // The class is the description of the first property page, so a target without pages
            // has no class folder and is left out.
            if (target.PropertyPages.empty())
                continue;
            const QString className
                = EscapeFileNamePart(CommonHelper::FromLocal8Bit(target.PropertyPages.front().PropertyPageDescript));
            // The target's number in the name keeps two targets of one class in the same frame
            // apart.
            const QString name = (video ? frameText : baseName) + QLatin1Char('_') + QString::number(entry.first);
            save(picture.copy(TargetCropRect(target, picture.width(), picture.height())),
                 mediaFolder + QStringLiteral("/Cap/Class/") + className, name + QStringLiteral(".jpg"));
        }
        break;
    default:
        break;
    }
}

// Joins the frame number, each page's description and its sub-tags with underscores, leaving out
// sub-tags marked as uncertain. Frame 120 with page "car" and sub-tags "red" and "不确定" gives
// "120_car_red"; a target without pages gives just "120".
QString CapTaskThread::MakeTargetShotName(int frameNumber, const clsTarget &target)
{
    static const std::string uncertain = CommonHelper::ToLocal8Bit(QStringLiteral("不确定"));
    QString name;
    for (const clsPropertyPage &page : target.PropertyPages) {
        name += EscapeFileNamePart(CommonHelper::FromLocal8Bit(page.PropertyPageDescript)) + QLatin1Char('_');
        for (const clsTagGroup &group : page.TagGroups) {
            for (const clsTag &tag : group.Tags) {
                for (const clsSubTag &subTag : tag.SubTags) {
                    if (subTag.SubTagDescript == uncertain)
                        continue;
                    name += EscapeFileNamePart(CommonHelper::FromLocal8Bit(subTag.SubTagDescript))
                            + QLatin1Char('_');
                }
            }
        }
    }
    if (name.isEmpty())
        return QString::number(frameNumber);
    // Each part was added with an underscore behind it, so the last one is cut off.
    name.chop(1);
    return QString::number(frameNumber) + QLatin1Char('_') + name;
}

QRect CapTaskThread::TargetCropRect(const clsTarget &target, int width, int height)
{
    // QImage::copy takes this null rectangle as the whole picture, so a target without vertices is
    // saved uncropped.
    if (target.Vertex.empty())
        return QRect();
    float minX = target.Vertex.front().fX;
    float maxX = minX;
    float minY = target.Vertex.front().fY;
    float maxY = minY;
    for (const clsVertex &vertex : target.Vertex) {
        minX = std::min(minX, vertex.fX);
        maxX = std::max(maxX, vertex.fX);
        minY = std::min(minY, vertex.fY);
        maxY = std::max(maxY, vertex.fY);
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Vertices are fractions of the picture size, and adding 0.5 before the cast rounds to the
    // nearest pixel. QRect includes both corner points, hence the -1: at width 1000, x from 0.25
    // to 0.5 gives left 250 and right 499, which is 250 pixels.
    const int left = static_cast<int>(w * minX + 0.5f);
    const int right = left + static_cast<int>((maxX - minX) * w + 0.5f) - 1;
    const int top = static_cast<int>(h * minY + 0.5f);
    const int bottom = top + static_cast<int>((maxY - minY) * h + 0.5f) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool CapTaskThread::ConvertFrame(const unsigned char *data, long size, int width, int height, QImage &picture)
{
    if (!data || size <= 0)
        return false;
    // m_rgbBuffer is shared by all frames, so this relies on the mutex that HandleFrameLocked's
    // callers hold. A null image counts as a failed conversion.
    picture = YuvToRGB::ToImage(data, static_cast<std::size_t>(size), width, height, m_rgbBuffer);
    return !picture.isNull();
}
