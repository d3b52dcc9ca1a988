#pragma once

#include <QImage>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class CPlayControl;
class FileTask;
struct FileEntryInfo;
class SingleFileInfo;
struct VidoraFrameInfo;
namespace Brannock {
class clsMediaInfo;
}

// Loads the handed-over file tasks one at a time: classifies each path as
// picture, video or picture folder, probes it, makes its 96 x 64 thumbnail and
// registers it with the annotation store.
class FileTaskThread : public QThread
{
public:
    FileTaskThread();
    ~FileTaskThread() override;

    bool ProcessTask(FileTask *task);

    // A video waits this long for its first frame (tests shorten it).
    void SetFirstFrameWaitMs(int ms) { m_firstFrameWaitMs.store(ms); }

protected:
    void run() override;

private:
    bool ProbePicture(SingleFileInfo &media, Brannock::clsMediaInfo &mediaInfo);
    bool ProbeFolder(SingleFileInfo &media, Brannock::clsMediaInfo &mediaInfo);
    bool ProbeVideo(SingleFileInfo &media, Brannock::clsMediaInfo &mediaInfo);
    bool RegisterMediaInfo(FileEntryInfo &fileInfo, const Brannock::clsMediaInfo &mediaInfo);
    static void OnDecodedFrame(long port, char *data, long size, const VidoraFrameInfo *info, void *user);
    void SetWorkingPicture(const QImage &picture);

    // Made with the thread; decodes one video at a time, its frames arriving
    // on the player's own thread.
    std::unique_ptr<CPlayControl> m_player;
    std::atomic<int> m_firstFrameWaitMs{5000};

    // The thumbnail being made and whether a video frame may still replace
    // it: written by the player's thread, so both are under the lock.
    std::mutex m_pictureMutex;
    QImage m_workingPicture;
    bool m_bFirstFrame = false;
    bool m_bAcceptFrame = false;
    QByteArray m_rgbBuffer;
};
