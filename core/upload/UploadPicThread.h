#pragma once

#include "UploadDefine.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <map>
#include <string>

// One worker of the upload pipeline: takes per-file jobs from the manager's
// queue, stores each file (enciphered) in object storage under a policy the
// platform issues, posts its marks, and reports it to the progress manager
// as uploaded or failed. The manager owns up to ten of them, all alike.
class UploadPicThread : public QThread
{
    Q_OBJECT
public:
    explicit UploadPicThread(QObject* parent = nullptr);
    ~UploadPicThread() override;

    void setThreadIndex(int index) { m_serial = index; }
    void setStop(bool stop) { m_stop = stop; }

    // Longest wait for one run of an outside program; past it the program is
    // killed and the run counts as failed. Shared by every thread.
    static void setProgramTimeoutMs(int ms);
    // The file encryptor that stores pictures in the platform's form; by
    // default "aes/aes" beside the core library.
    static void setEncryptorPath(const QString& path);
    static QString encryptorPath();
    // The video encryptor (Kolvex); by default "Kolvex/Kolvex" beside the
    // core library.
    static void setVideoEncryptorPath(const QString& path);
    static QString videoEncryptorPath();
    // Runs the encryptor on `source` into `destination` with `key`, up to
    // three times, each bounded by the program time-out; true when the
    // destination exists afterwards (the program writes it only complete).
    static bool encryptFile(const QString& source, const QString& destination, const std::string& key);

protected:
    void run() override;

private:
    // The folder of the core library: the programs it starts ship beside it.
    static QString libraryFolder();
    // One taken job to its report; false when the thread stopped on the way
    // (the job is then not reported).
    bool processJob(const _UploadPicInfo_& job);
    bool uploadPic(int dataSetId, const std::string& fileName, const std::string& filePath, std::string& fileId,
                   std::string& labelItemId, bool& ok);
    bool encodeUploadPic(const std::string& sourcePath, const std::string& name, _PolicyInfo_ policy,
                         std::string& fileId);
    // Starts `program` with an argument list (no shell) and waits for it,
    // at most the program time-out. True when it started and ended in time.
    static bool mySystem(const QString& program, const QStringList& arguments);
    QString temporaryPath(const std::string& extension) const;
    void removeTemporary(const QString& path);

    // Videos (UploadPicThreadVideo.cpp): inspection and conversion, the
    // encryption with its side files, the policies, and the registration.
    bool uploadVideoFile(std::string& videoId);
    bool encodeVideo(const std::string& sourcePath, const std::string& key, std::string& outputPath);
    bool judgeVideoLegal(const std::string& totals, int* facts, int& failReason);
    bool judgeVideoContainBFrame();
    void showMediaInfo(const void* mediaInfo);

    // Mark posts (UploadPicThreadMarks.cpp).
    void markPic(bool& posted, std::string& errorText);
    void makeCheckMarkBody();
    void makeOCRMarkBody();
    bool markVideoBehavior();
    bool markContrastPic();
    void findContrastFileId();
    void deleteUploadFile(int dataSetId, const std::string& unused, const std::string& fileId);

    _UploadPicInfo_ m_job;
    std::string m_fileId;
    std::string m_videoId;
    int m_serial = -1;
    std::string m_markBody;
    const int m_tries = 3;
    std::atomic<bool> m_stop{false};
    QString m_threadTag;
    std::map<std::string, std::string> m_videoKeys;
};
