#pragma once

#include "CheckDefine.h"
#include "ModelDefine.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The model check worker: uploads local pictures, picture pairs or videos
// (or names a platform data set), asks the platform to run a model version
// on them, waits for the outcome and reports one record per file. The facade
// fills its lists and (re)starts it; results leave only through the signals,
// never while the cancel flag is set.
//
// Modes: 1 start check (load the model), 2 pictures, pairs or check set,
// 3 video upload then video check, 4 video check of records already listed.
class CheckPicThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kStartRetryMs = 2000;
    static constexpr int kRetryMs = 1000;
    static constexpr long long kMaxPictureBytes = 4194304;  // 4 MiB

    explicit CheckPicThread(QObject* parent = nullptr);
    ~CheckPicThread() override;

    void setModelVer(_ModelVerInfo_& version);
    void setCheckList(std::vector<std::string>& paths, _ModelVerInfo_& version);
    void setCheckVideoList(std::vector<std::string> paths, _ModelVerInfo_& version);
    void addCheckList(std::vector<std::string>& paths, bool notRunning);
    void setContrastCheckList(std::vector<_ContrastCheckPicture_>& pairs, _ModelVerInfo_& version);
    void addContrastCheckList(std::vector<_ContrastCheckPicture_>& pairs);
    void clearCheckTask(int taskNo);
    void setCheckSetID(long checkSetId, _ModelVerInfo_& version);
    // Set: the run ends at its next test, sleeps end at once.
    void setCancel(bool cancel);
    bool isCancelled() const { return m_cancel.load(); }

    // The video tool; tests point it at a stand-in.
    void setKolvexProgram(const QString& program);
    // Pauses between retries and polls; tests shorten them.
    void setRetryDelays(int startRetryMs, int retryMs);

    // Reads the totals text of the video tool into `values` (six numbers) and
    // judges duration and resolution for the model kind.
    static bool judgeVideoLegal(int modelType, const std::string& totals, int* values, QString& message);

signals:
    void checkResult(CheckModelResult result);
    void startModelCheckSuccess(StartModelCheckResult result);
    void checkContrastResult(ContrastCheckResult result);
    void signalUploadCheckVideoResult(CheckVideoUploadResult result);

protected:
    void run() override;

private:
    enum class Verdict
    {
        Success,
        AutoMarking,
        NoResult,
        Cancelled
    };

    void startCheck();
    void checkNormalModel();
    void checkContrastModel();
    void checkSetCheckModel();
    void uploadVideos();
    void checkVideoModel();

    // The check request with its retry rules.
    Verdict verify(_ModelVerInfo_& version, const std::string& fileUrls, int checkType, int dataSetId,
                   QString& reply, std::string& jobId, std::string& message);
    // Polls a video check until it ends; false when cancelled.
    bool pollVideoResult(const std::string& jobId, _CheckModelResult_& record);
    void reportVerdict(Verdict verdict, const QString& reply, const std::string& jobId, _CheckModelResult_ record);

    bool uploadCheckFile(const std::string& path, std::string& url, std::string& message);
    bool upLoadCheckPicAPI(const std::string& path, std::string& url, std::string& message);
    bool upLoadVideoAPI(const std::string& videoPath, const std::string& coverPath, int* values, std::string& url,
                        std::string& message);
    bool encodeVideo(const std::string& source, const std::string& key, std::string& target);

    // Sleeps `ms` unless cancelled meanwhile; false when cancelled.
    bool pause(int ms);
    _ModelVerInfo_ cachedVersion() const;
    std::string workFolder() const;

    void emitCheckResult(const _CheckModelResult_& record);
    void emitContrastResult(const _ContrastCheckResult_& record);

    QMutex m_mutex;  // the lists and cursors below
    std::vector<std::string> m_picList;
    _ModelVerInfo_ m_modelVer;
    int m_mode = 1;
    std::atomic<bool> m_cancel{false};
    std::map<std::string, std::string> m_bgUrls;
    std::vector<_ContrastCheckPicture_> m_pairs;
    int m_isCheckSet = 0;
    long m_checkSetId = 0;
    std::vector<_CheckVideoUploadResult_> m_videos;
    size_t m_nextPicture = 0;  // first picture not yet checked
    size_t m_nextPair = 0;     // first pair not yet checked

    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    QString m_kolvexProgram;
    int m_startRetryMs = kStartRetryMs;
    int m_retryMs = kRetryMs;
};
