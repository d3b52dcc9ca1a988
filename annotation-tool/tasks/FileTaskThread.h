#pragma once

#include "TaskVideoPort.h"

#include <QImage>
#include <QThread>

#include <atomic>
#include <mutex>

class FileTask;
struct FileEntryInfo;
class SingleFileInfo;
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
    void OnDecodedFrame(const unsigned char *data, long size, int width, int height);
    void SetWorkingPicture(const QImage &picture);

    TaskVideoPort m_player;
    std::atomic<int> m_firstFrameWaitMs{5000};

    // The thumbnail being made and whether a video frame may still replace
    // it: written by the player's thread, so both are under the lock.
    std::mutex m_pictureMutex;
    QImage m_workingPicture;
    bool m_bFirstFrame = false;
    bool m_bAcceptFrame = false;
    QByteArray m_rgbBuffer;
};
