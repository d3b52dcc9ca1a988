/*
 * Turns a path into a media record, a thumbnail and a store entry on a worker thread. The run loop
 * polls the manager, and ProcessTask classifies the path, hands it to one of three probes and then
 * registers the result. The probes fill the media record and the store's media info, and leave the
 * thumbnail in m_workingPicture. For a video that picture comes from the player's thread, so it
 * and the two frame flags are shared under m_pictureMutex. A probe has to open the gate for frames
 * before playing and close it before the picture is read.
 */
#include "FileTaskThread.h"

#include "CPlayControl.h"
#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "FileTask.h"
#include "FileTaskManager.h"
#include "NonModalMessageBox.h"
#include "MarquellResources.h"
#include "YuvToRGB.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QSize kThumbSize(96, 64);

// Stretches to exactly 96 x 64 without keeping the proportions: a 1920 x 1080 frame (16:9) is
// squeezed to 3:2.
QImage thumbOf(const QImage &picture)
{
    return picture.scaled(kThumbSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The placeholder of a file that gave no picture.
QImage invalidThumb()
{
    InitMarquellResources();
    return thumbOf(QImage(QStringLiteral(":/Velistra/Resources/invalid.jpg")));
}

// Loads a picture by its content, else trying the formats a misnamed file
// may hold.
bool loadPicture(const QString &path, QImage &picture)
{
    if (picture.load(path))
        return true;
    for (const char *format : {"jpg", "bmp", "png"}) {
        if (picture.load(path, format))
            return true;
    }
    return false;
}

bool isPictureSuffix(const QString &suffix)
{
    static const QStringList suffixes = {"jpg", "png", "jpeg", "bmp", "JPG", "PNG", "JPRG", "BMP"};
    return suffixes.contains(suffix, Qt::CaseSensitive);
}

bool isVideoSuffix(const QString &suffix)
{
    // Compared exactly as listed, so "MP4" passes and "Mp4" does not.
    static const QStringList suffixes = {"mp4", "MP4", "korvane"};
    return suffixes.contains(suffix, Qt::CaseSensitive);
}

// The text after the last dot of the file name: "a.b.mp4" gives "mp4", while "clip" and "clip."
// both give an empty suffix, which is in neither list. Dots in folder names do not count.
QString suffixOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

FileTaskThread::FileTaskThread()
    : m_player(std::make_unique<CPlayControl>())
{
}

// run() uses the members, so it has to end before they go; a task in work is finished first.
// m_player is declared first and would otherwise be destroyed last, after the mutex and picture
// its callback uses.
FileTaskThread::~FileTaskThread()
{
    requestInterruption();
    wait();
    // Before the members its frames are written to.
    m_player.reset();
}

void FileTaskThread::run()
{
    while (!isInterruptionRequested()) {
        FileTaskManager *manager = FileTaskManager::GetInstance();
        FileTask *task = manager->TakeLoadingTask();
        if (!task) {
            QThread::msleep(100);
            continue;
        }
        // The status is set before the task is published, so whoever finds it in the done map
        // reads the final value. The thread does not touch the task after handing it over.
        task->SetStatus(ProcessTask(task) ? BaseTask::kStatusDone : BaseTask::kStatusFailed);
        manager->AddDoneTask(task);
        QThread::msleep(10);
    }
}

void FileTaskThread::SetWorkingPicture(const QImage &picture)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    m_workingPicture = picture;
}

bool FileTaskThread::ProcessTask(FileTask *task)
{
    FileEntryInfo *fileInfo = task->GetFileInfo();
    const QString path = fileInfo->strPath;
    if (path.isEmpty())
        return false;
    // Media copied in with the entry are dropped. The one record added below is the only one, and
    // a path refused before that point leaves the list empty.
    fileInfo->media.clear();
    CalibInfoManager *store = CalibInfoManager::GetInstance();
    store->ListBackupFiles(path);

    // Every probe starts from the placeholder, so a file that gives no
    // picture never shows the previous file's.
    SetWorkingPicture(invalidThumb());

    const QFileInfo info(path);
    enum { kNone, kPicture, kVideo, kFolder } kind = kNone;
    if (info.isFile()) {
        const QString suffix = suffixOf(path);
        if (isPictureSuffix(suffix)) {
            kind = kPicture;
        } else if (isVideoSuffix(suffix)) {
            kind = kVideo;
        } else {
            NonModalMessageBox::ShowMessage(info.fileName() + QStringLiteral("文件格式不支持"));
            return false;
        }
    } else if (info.isDir()) {
        kind = kFolder;
    } else {
        return false;
    }

    fileInfo->media.push_back(std::make_unique<SingleFileInfo>());
    SingleFileInfo &media = *fileInfo->media.back();
    media.strMediaPath = path;
    media.strPlayPath = path;
    Brannock::clsMediaInfo mediaInfo;
    // The -1 values mark what a probe has not filled in. A folder keeps them for frame width and
    // height, since ProbeFolder sets only path, time, count and type.
    mediaInfo.MediaType = -1;
    mediaInfo.FileTime = -1;
    mediaInfo.FrameNum = -1;
    mediaInfo.FrameWidth = -1;
    mediaInfo.FrameHeight = -1;
    mediaInfo.breakFrameNum = "0";

    bool probed = false;
    switch (kind) {
    case kPicture:
        probed = ProbePicture(media, mediaInfo);
        break;
    case kVideo:
        probed = ProbeVideo(media, mediaInfo);
        break;
    default:
        probed = ProbeFolder(media, mediaInfo);
        break;
    }
    if (!probed)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        // A deep copy taken under the lock gives the task pixels of its own, independent of the
        // working picture that the next task replaces.
        fileInfo->thumbnail = m_workingPicture.copy();
    }
    return RegisterMediaInfo(*fileInfo, mediaInfo);
}

// Cannot fail: an unreadable picture is still registered, with size 0 x 0 and the placeholder as
// its thumbnail, and its task counts as done.
bool FileTaskThread::ProbePicture(SingleFileInfo &media, Brannock::clsMediaInfo &mediaInfo)
{
    QImage picture;
    if (loadPicture(media.strMediaPath, picture)) {
        media.nWidth = picture.width();
        media.nHeight = picture.height();
        SetWorkingPicture(thumbOf(picture));
    } else {
        qDebug() << "图片无法打开" << media.strMediaPath;
        media.nWidth = 0;
        media.nHeight = 0;
        SetWorkingPicture(invalidThumb());
    }
    media.nMediaType = 1;
    mediaInfo.FilePath = CommonHelper::ToLocal8Bit(media.strMediaPath);
    mediaInfo.FileTime = 0;
    mediaInfo.FrameNum = 1;
    mediaInfo.FrameWidth = media.nWidth;
    mediaInfo.FrameHeight = media.nHeight;
    mediaInfo.MediaType = 1;
    return true;
}

bool FileTaskThread::ProbeFolder(SingleFileInfo &media, Brannock::clsMediaInfo &mediaInfo)
{
    const QDir folder(media.strMediaPath);
    if (!folder.exists())
        return false;
    QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) {
                                   // Lowered before the test, so "A.JPG" and "a.Jpg" are both
                                   // kept.
                                   const QString lower = name.toLower();
                                   return !(lower.endsWith(QLatin1String(".jpg"))
                                            || lower.endsWith(QLatin1String(".jpeg"))
                                            || lower.endsWith(QLatin1String(".bmp"))
                                            || lower.endsWith(QLatin1String(".png")));
                               }),
                names.end());
    if (names.isEmpty())
        return false;
    // Case-insensitive name order, as the pictures are listed on Windows.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Names that differ only in case would compare equal, so the plain comparison decides:
        // "A.jpg" comes before "a.jpg". This keeps the order, and with it the picture that
        // supplies the thumbnail, the same on each run.
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    QStringList pictures;
    for (const QString &name : qAsConst(names))
        pictures.append(QDir::fromNativeSeparators(folder.absoluteFilePath(name)));
    media.nMediaType = 3;
    media.lstPicturePaths = pictures;

    QImage first;
    // Only the first picture is opened; its size and thumbnail stand for the whole folder. Unlike
    // a single picture, an unreadable one here fails the task, even if later pictures would load.
    if (!loadPicture(pictures.first(), first)) {
        qDebug() << "图片无法打开" << pictures.first();
        return false;
    }
    media.nWidth = first.width();
    media.nHeight = first.height();
    SetWorkingPicture(thumbOf(first));
    mediaInfo.FilePath = CommonHelper::ToLocal8Bit(media.strMediaPath);
    mediaInfo.FileTime = 0;
    mediaInfo.FrameNum = pictures.size();
    mediaInfo.MediaType = 3;
    return true;
}

bool FileTaskThread::ProbeVideo(SingleFileInfo &media, Brannock::clsMediaInfo &mediaInfo)
{
    if (!m_player)
        return false;
    PlayCallbackInfo callbacks;
    callbacks.pDecCallBack = &FileTaskThread::OnDecodedFrame;
    callbacks.pUser = this;
    if (!m_player->SetCallbackParam(&callbacks) || !m_player->OpenThumbFile(media.strMediaPath))
        return false;
    {
        // The flags must be set before playing starts, because the callback can run on the
        // player's thread at once. Resetting them later could discard a first frame that had
        // already arrived.
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        m_bFirstFrame = false;
        m_bAcceptFrame = true;
    }
    if (!m_player->PlayNotSync()) {
        {
            std::lock_guard<std::mutex> lock(m_pictureMutex);
            m_bAcceptFrame = false;
        }
        m_player->Close();
        return false;
    }
    media.nMediaType = 2;
    // The player's own size is a fallback; the size of the first decoded frame replaces it below.
    m_player->GetImageSize(&media.nWidth, &media.nHeight);

    bool arrived = false;
    const int waitMs = m_firstFrameWaitMs.load();
    // With the default 5000 ms this makes up to 100 checks, 50 ms apart. The lock is released
    // before each sleep so that the callback can store its frame meanwhile.
    for (int waited = 0; waited < waitMs; waited += 50) {
        {
            std::lock_guard<std::mutex> lock(m_pictureMutex);
            arrived = m_bFirstFrame;
        }
        if (arrived)
            break;
        QThread::msleep(50);
    }
    {
        // A frame after the wait is ignored: the picture stays the placeholder.
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        m_bAcceptFrame = false;
        // Read again because a frame may have come between the last check and the closing of the
        // gate.
        arrived = m_bFirstFrame;
        if (arrived) {
            // The working picture is still the full frame here, so its size has to be taken before
            // the thumbnail replaces it.
            media.nWidth = m_workingPicture.width();
            media.nHeight = m_workingPicture.height();
            m_workingPicture = thumbOf(m_workingPicture);
        }
    }
    if (!arrived)
        qDebug() << "GetThumbThread::run() wait DecCallback";

    // A stream has no length of its own to tell.
    const bool fileOpen = m_player->Port() >= 0 && m_player->OpenMode() != 2;
    mediaInfo.FilePath = CommonHelper::ToLocal8Bit(media.strMediaPath);
    mediaInfo.FileTime = fileOpen ? static_cast<int>(m_player->GetFileTime()) : 0;
    mediaInfo.FrameNum = fileOpen ? static_cast<int>(m_player->GetFileTotalFrames()) : 0;
    mediaInfo.FrameWidth = media.nWidth;
    mediaInfo.FrameHeight = media.nHeight;
    mediaInfo.MediaType = 2;
    // A missing first frame does not fail the probe: the video is registered with the placeholder.
    // Once playing has started, only the result of closing the player decides.
    return m_player->Close();
}

// The decoded-frame callback, on the player's thread: keeps the first frame
// as the working picture while the probe waits for it.
void FileTaskThread::OnDecodedFrame(long, char *data, long size, const VidoraFrameInfo *info, void *user)
{
    auto *self = static_cast<FileTaskThread *>(user);
    if (!self || !data || !info || size <= 0 || info->type != VIDORA4_T_YV12 || info->width <= 0
        || info->height <= 0)
        return;
    // Held through the conversion too, which covers m_rgbBuffer and makes ProbeVideo see the
    // picture and its flag change together.
    std::lock_guard<std::mutex> lock(self->m_pictureMutex);
    if (self->m_bFirstFrame || !self->m_bAcceptFrame)
        return;
    const QImage frame = YuvToRGB::ToImage(reinterpret_cast<const unsigned char *>(data),
                                           static_cast<std::size_t>(size), info->width, info->height,
                                           self->m_rgbBuffer);
    // The flag stays unset after a failed conversion, so the next frame gets its turn.
    if (frame.isNull())
        return;
    self->m_workingPicture = frame;
    self->m_bFirstFrame = true;
}

// The store decides whether the path counts as annotated. If it loads existing annotations, their
// media info is refreshed and the task succeeds whatever the update does; otherwise a new record
// is set, and a failure there fails the task.
bool FileTaskThread::RegisterMediaInfo(FileEntryInfo &fileInfo, const Brannock::clsMediaInfo &mediaInfo)
{
    CalibInfoManager *store = CalibInfoManager::GetInstance();
    store->ListBackupFiles(fileInfo.strPath);
    if (store->LoadCalibInfo(fileInfo.strPath)) {
        fileInfo.bAnnotated = true;
        store->UpdateMediaInfo(fileInfo.strPath, mediaInfo);
        return true;
    }
    fileInfo.bAnnotated = false;
    return store->SetMediaInfo(fileInfo.strPath, mediaInfo);
}
