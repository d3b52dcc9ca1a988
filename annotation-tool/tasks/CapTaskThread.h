#pragma once

#include "CalibInfo.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class CapTask;
class CPlayControl;
class SingleFileInfo;
struct VidoraFrameInfo;

// Runs the screenshot tasks one at a time. Pictures are loaded with Qt;
// videos are decoded by the player as fast as it can, each decoded frame
// matched against the annotated frames of the task's record copy. The media
// of a task are handled one after the other, a video to its end.
class CapTaskThread : public QThread
{
public:
    CapTaskThread();
    ~CapTaskThread() override;

    bool ProcessTask(CapTask *task);

    // A video that delivers neither a frame nor its end for this long fails
    // its task (tests shorten it).
    void SetSilenceLimitMs(int ms) { m_silenceLimitMs = ms; }

    // "<frame>_<page>_<sub-tags>" of a target (sub-tags meaning uncertain
    // left out), or the frame number alone for a target without pages.
    static QString MakeTargetShotName(int frameNumber, const Brannock::clsTarget &target);
    // The picture rectangle of the target's vertices; the null rectangle for
    // a target without vertices.
    static QRect TargetCropRect(const Brannock::clsTarget &target, int width, int height);

protected:
    void run() override;

private:
    bool CapturePicture(const SingleFileInfo &media);
    bool CaptureFolder(const SingleFileInfo &media);
    bool CaptureVideo(const SingleFileInfo &media);
    bool SavePictureShots(const QImage &picture);
    bool SaveFolderPictureShots(const QImage &picture, const QString &picturePath);
    bool OnDecodedFrame(const unsigned char *data, long size, int width, int height, int frameNumber);
    // The player's callbacks, on its own thread.
    static void DecCallBack(long port, char *data, long size, const VidoraFrameInfo *info, void *user);
    static void OnFileEnd(long port, void *user);
    bool ConvertFrame(const unsigned char *data, long size, int width, int height, QImage &picture);

    // Frame matching: with the frame lock held.
    enum class Source { Video, Picture, FolderPicture };
    Brannock::clsVideoChannel *CurrentChannelLocked();
    bool HandleFrameLocked(Source source, const std::string &identifier, const QString &mediaFolder,
                           const QString &baseName, const QImage *picture, const unsigned char *data, long size,
                           int width, int height);
    void SaveShotsLocked(Source source, const Brannock::clsFrameInfo &frame, const QImage &picture,
                         const QString &mediaFolder, const QString &baseName);
    void SelectChannel(const QString &playPath);

    std::unique_ptr<CPlayControl> m_player; // made for the first video, kept for later tasks
    int m_silenceLimitMs = 10000;

    std::mutex m_frameMutex;          // frame handlers, the record copy, the RGB buffer
    CapTask *m_current = nullptr;     // under the frame lock
    int m_channelIndex = 0;           // the channel the media is matched against
    QByteArray m_rgbBuffer;
    QString m_mediaPath;              // the video being played
    int m_failedWrites = 0;           // shots of the current task not written, under the frame lock
    QString m_firstFailedFolder;

    std::atomic<bool> m_done{false};
    std::atomic<qint64> m_lastActivityMs{0};
};
