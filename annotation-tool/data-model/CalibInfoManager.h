#pragma once

#include "CalibInfo.h"
#include "FrameTargetMap.h"
#include "StatisticsResult.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class SaveTaskQueue;

// The annotation store: the annotation record of every picture, video and
// picture folder the tool has open, keyed by its media path with forward
// slashes. Every operation takes the store's one lock (a leaf: nothing else is
// locked, no signal emitted and no other operation called while it is held),
// reports through its result and hands out copies, never references into a
// stored record.
//
// Channel ID -1 is the channel of the item itself; a play window uses its
// channel number. Operations that take a channel ID act on the first video
// channel in list order with that ID unless said otherwise. Frame texts are
// the frames' FrameNum texts: a video's frame number in decimal, a picture's
// name. Record texts are UTF-8 (GBK texts of Windows-made files are read as
// such, see CommonHelper::FromLocal8Bit).
class CalibInfoManager : public QObject
{
    Q_OBJECT

public:
    using CalibInfoPtr = std::shared_ptr<Brannock::clsCalibInfo>;

    // The process-wide store, made on first use (on the GUI thread, before any
    // task thread runs) and kept to the end of the process.
    static CalibInfoManager *GetInstance();

    // A store of its own (tests); the tool uses GetInstance.
    explicit CalibInfoManager(SaveTaskQueue *saveQueue = nullptr);
    ~CalibInfoManager() override;

    // The queue RequestSave hands its saves to; none refuses every save.
    void SetSaveTaskQueue(SaveTaskQueue *saveQueue);

    // ---- Whole records -----------------------------------------------------
    // Registers a record (shared with the caller; a new default one when
    // none is given). False when the path is already open.
    bool AddCalibInfo(QString mediaPath, CalibInfoPtr calibInfo);
    // Copies the open record of the path, looked up as given (separators not
    // turned), into *pCalibInfo.
    bool GetCalibInfo(QString mediaPath, Brannock::clsCalibInfo *pCalibInfo);
    // Closes the path (looked up as given). With keepForSave the record waits
    // in the closed-file map until the save thread has written it.
    bool RemoveCalibInfo(QString mediaPath, bool keepForSave);
    // Reads the item's annotation file ("Result/<name>.json", ResultPathOf)
    // into a new record and stores it, replacing an open one. An item that
    // is not open but waits in the closed-file map for its save is opened
    // with that record instead (the save then writes it as it stands). False,
    // the store unchanged, when there is no such file or it cannot be read.
    bool LoadCalibInfo(QString mediaPath);
    // Writes the open record of the path (or, when it is not open, the closed
    // one) with FormatVersion "1.0" to resultPath. With dropClosed, a closed
    // record of the path is forgotten after the write.
    bool WriteCalibInfo(QString mediaPath, QString resultPath, bool dropClosed);
    // Emits Sig_SetFileInfoAlreadyHasCalibInfoFlag, then queues a save of the
    // open path to resultPath, or, when that is empty, to its annotation file
    // (whose "Result" folder is made). False when the path is not open or the
    // queue refuses.
    bool RequestSave(QString mediaPath, QString resultPath);

    // The annotation file of a media path: "<folder>/Result/<complete base
    // name>.json" beside a file, "<folder>/Result/<folder name>.json" inside a
    // picture folder. A path that is neither gives an empty text unless
    // `anyAsFolder` is set, which reads it as a folder.
    static QString ResultPathOf(const QString &mediaPath, bool anyAsFolder);

    // ---- Channels, media and frames ------------------------------------------
    bool SetMediaInfo(QString mediaPath, const Brannock::clsMediaInfo &mediaInfo);
    bool UpdateMediaInfo(QString mediaPath, const Brannock::clsMediaInfo &mediaInfo);
    bool AddVideoChannel(QString mediaPath, int channelID, const Brannock::clsMediaInfo &mediaInfo);
    bool RemoveVideoChannel(QString mediaPath, int channelID);
    bool SetChannelMediaInfo(QString mediaPath, int channelID, const Brannock::clsMediaInfo &mediaInfo);
    bool GetMediaInfoByFilePath(QString mediaPath, QString filePath, Brannock::clsMediaInfo &mediaInfo);
    bool SetBasicConfig(QString mediaPath, int channelID, const Brannock::clsBasicConfig &basicConfig);
    bool GetBasicConfig(QString mediaPath, int channelID, Brannock::clsBasicConfig &basicConfig);
    bool GetFrameInfo(QString mediaPath, int channelID, QString frameText, Brannock::clsFrameInfo &frameInfo);
    // Stores the frame under its FrameNum and makes it the channel's break
    // frame; false for an empty FrameNum.
    bool SetFrameInfo(QString mediaPath, int channelID, const Brannock::clsFrameInfo &frameInfo);
    // True when the path is open, whether or not a frame was removed.
    bool RemoveFrameInfo(QString mediaPath, int channelID, QString frameText);
    bool GetFirstFrameInfo(QString mediaPath, int channelID, Brannock::clsFrameInfo &frameInfo);
    bool GetBreakFrameNum(QString mediaPath, int channelID, QString &frameText);
    // The first frame, in key order, that holds the target; empty when none.
    QString FindTargetFrame(QString mediaPath, int channelID, int targetID);

    // ---- Statistics ----------------------------------------------------------
    bool GetStatisticsRange(QString mediaPath, StatisticsResult &result);
    bool GetFileStatistics(QString mediaPath, StatisticsResult &result);
    bool GetChannelStatistics(QString mediaPath, int channelID, StatisticsResult &result);
    // Paths the store does not hold are passed over.
    bool GetFilesStatistics(QStringList mediaPaths, StatisticsResult &result);

    // ---- Frame and target queries --------------------------------------------
    bool GetChannelIDByFilePath(QString mediaPath, QString filePath, int &channelID);
    bool SetChannelIDByFilePath(QString mediaPath, QString filePath, int channelID);
    // The highest target ID in the channels with the ID; true with 0 when
    // there is none or the path is not open.
    bool GetMaxTargetID(QString mediaPath, int channelID, int &maxTargetID);
    // One more than the highest target ID of all open records; 1 when none.
    int GetNextTargetID();
    // Frames of the first channel with the ID that hold the target, between
    // two frame texts inclusive; "FIRSTFRAME" and "LASTFRAME" leave an end
    // open.
    unsigned int CountFramesWithTarget(QString mediaPath, int channelID, int targetID, QString firstFrame,
                                       QString lastFrame);
    bool GetTargetFrames(QString mediaPath, int channelID, QMap<int, QStringList> &targetFrames);

    // ---- Changes carried into other frames -----------------------------------
    bool ApplyTagToOtherFrames(QString mediaPath, int channelID, QString currentFrame,
                               const Brannock::clsTarget *pTarget, QPair<QString, QString> tag, bool laterFrames,
                               bool earlierFrames, FrameTargetMap &before, FrameTargetMap &after);
    bool CopyTargetToLaterFrames(QString mediaPath, int channelID, QString currentFrame,
                                 const Brannock::clsTarget *pTarget, FrameTargetMap &before, FrameTargetMap &after);
    // Removes the target from the later frames, and its ID from their frame
    // events; an event that this leaves without targets goes too.
    bool DeleteTargetInLaterFrames(QString mediaPath, int channelID, QString currentFrame, int targetID,
                                   FrameTargetMap &removed);

    // ---- Target edits across frames ------------------------------------------
    bool ModifyTargetID(QString mediaPath, int channelID, QString firstFrame, int oldID, int newID,
                        TargetIDChangeMap &changes);
    bool ReplayTargetIDChanges(QString mediaPath, int channelID, const TargetIDChangeMap *pChanges, bool backwards);
    bool ApplyTargetsToFrames(QString mediaPath, int channelID, const FrameTargetMap *pTargets);
    bool AddTargetsToFrames(QString mediaPath, int channelID, const FrameTargetMap *pTargets);
    bool RemoveTargetsFromFrames(QString mediaPath, int channelID, const FrameTargetMap *pTargets);

    // ---- Frame lists, tag pages and record copies ------------------------------
    // "<frame text>_<target count>" for each frame of the channels that show
    // the file.
    QStringList GetFrameList(QString mediaPath, QString channelFilePath);
    bool GetMainTagPage(QString mediaPath, int channelID, Brannock::clsPropertyPage &page);
    bool SetMainTagPage(QString mediaPath, int channelID, const Brannock::clsPropertyPage *pPage);
    bool SetFramePropertyPage(QString mediaPath, int channelID, QString frameText,
                              const Brannock::clsPropertyPage *pPage);
    bool CopyCalibInfoWithoutFrames(QString sourcePath, QString newKey);

    // ---- Backups and save-all ------------------------------------------------
    // Makes the media's backup folder and registers the backup numbers found
    // there (each once).
    void ListBackupFiles(QString mediaPath);
    // The path of the media's next backup file; deletes the oldest backup when
    // more than five are registered. Empty when the path is not open or its
    // name cannot name a backup.
    QString PrepareBackupPath(QString mediaPath);
    // The backup folder of a media path: "backup/<name>_<8 hex digits>" below
    // the program folder; empty when the name cannot name a backup.
    static QString BackupFolderOf(const QString &mediaPath);
    // Writes every open record, and every record still waiting for its save,
    // to its annotation file. Takes no lock.
    void SaveAllCalibInfo();
    // The crash save: the same under the store's lock, waiting at most
    // waitMs for it (the thread that failed may hold it for ever), then
    // without it.
    void SaveAllCalibInfoForCrash(int waitMs);
    // The same under the store's lock, for an orderly stop (SIGTERM) while
    // the save thread may still be working.
    void SaveAllCalibInfoLocked();

signals:
    void Sig_SetFileInfoAlreadyHasCalibInfoFlag(QString strFilePath, bool bIsHavingTargets, bool bFlag);

private:
    static QString NormalisePath(const QString &path);
    // The open record of a normalised key, or none; with the lock held.
    Brannock::clsCalibInfo *OpenRecordLocked(const QString &key) const;
    static bool ModifyTargetIDInFrame(Brannock::clsFrameInfo &frameInfo, int oldID, int newID,
                                      TargetIDChangeMap &changes);
    // Takes the lock and runs `edit` on the first channel with the ID of the
    // open path: false when the path is not open, true otherwise (also when
    // there is no such channel, and `edit` does not run).
    bool EditFirstChannel(const QString &mediaPath, int channelID,
                          const std::function<void(Brannock::clsVideoChannel &)> &edit);

    mutable std::mutex m_mutex;
    QMap<QString, CalibInfoPtr> m_openFiles;
    QMap<QString, CalibInfoPtr> m_closedFiles;
    QMap<QString, QList<int>> m_backupIndex; // backup folder name to backup numbers
    std::atomic<SaveTaskQueue *> m_saveQueue{nullptr};
};
