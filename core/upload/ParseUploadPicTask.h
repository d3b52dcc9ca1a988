#pragma once

#include "DataSetDefine.h"
#include "TalveroCoreExport.h"
#include "UploadDefine.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPictureCheckAhead;
class QJsonArray;
class QJsonObject;
class QJsonValue;
class QString;

// The upload pipeline's one parse thread: takes the queued upload tasks one
// at a time, looks up the data set and its tags, and turns each folder or
// mark file into one upload job per file, checked and queued for the upload
// threads. The parsers differ by data set kind; the steps they share (folder
// walk, file checks, frame entries, target geometry, tags) live here too.
class TALVEROCORE_EXPORT ParseUploadPicTask : public QThread
{
    Q_OBJECT

public:
    // The folders of a scene set package that hold its foreground and its
    // background pictures.
    static constexpr char kForegroundFolder[] = "前景图";
    static constexpr char kBackgroundFolder[] = "背景图";

    // The largest file of a package that an upload into a data set of this
    // kind takes: pictures up to their size limit; videos of any size.
    // Larger files of a package are not unpacked.
    static quint64 largestPackageFile(int dataSetType);

    explicit ParseUploadPicTask(QObject* parent = nullptr);
    ~ParseUploadPicTask() override;

    // Before the thread starts.
    void setFilters(const QStringList& picFilters, const QStringList& videoFilters);
    void setStop(bool stop);
    // How many threads check the pictures of a task ahead of the parse (0:
    // one per core this process may run on; below 0: none, the parse checks
    // each picture itself); before the thread starts.
    void setCheckThreads(int threads);
    bool isStopRequested() const { return m_stop.load(); }

    // One turn of the loop for one task, on the calling thread: register it,
    // fetch its tags, parse it, queue its jobs. A task that ends without jobs
    // to report (unreadable mark file, no parser for its kind, abandoned by a
    // stop) is ended with the progress manager at once.
    void parseTask(const _UploadTaskInfo_& task);

    // Folder walk: the folder's own matching files (name order, case
    // counts), then its sub-folders (name order ignoring case), down to three
    // levels below it; `files` gets name, folder, name, folder..., a file's
    // path being its folder (ending with "/") followed by its name.
    void getFolderFiles(int depth, int dataSetType, const QString& folder, QStringList* files) const;

protected:
    void run() override;

    // Where the tags come from: the platform's tag lists of the data set
    // (`labels` for the kinds that read one flat label list, `tags` for the
    // others), and a label added on the platform when a mark names one the
    // data set lacks. Overridden to parse marks against a given tag list.
    virtual void fetchTags(const _DataSetVerInfo_& record, std::vector<_BasicTag_>& labels, _DataSetTagInfo_& tags);
    virtual bool addLabel(const std::string& name, std::string& labelId);

private:
    // Unpacks the task's zip package into its folder (the folder removed
    // again when that fails or is stopped); false then. The files it holds
    // that were not unpacked (too large, damaged) go to m_leftOut.
    bool unpackPackage();
    // The parsers, chosen by data set kind.
    void parseNoMarkPic();
    void parseClassifyPic();
    void parseCheckPic();
    void parseCheckOfBlendkPic();
    void parseBlendOfBlendkPic();
    void parseClassifyOfBlendkPicEx();
    void parseOCRPic();
    void parseImageContrast();
    void parseVideoBehaviorMark();
    void parseImageContrastMark();

    // What the three box parsers differ in.
    struct BoxRules
    {
        const char* parserName;
        int uploadKind;
        bool blendTags;      // three-level lookups and sub-tags
        bool shapeAgreement;  // box shape must match the data set's mark type
        bool noTargetPage;   // "无目标" covers the whole picture
    };
    void parseBoxMarks(const BoxRules& rules);
    // The targets of one frame into `job.marks`; false ends at a failure.
    void readBoxTargets(const BoxRules& rules, const QJsonObject& frame, _UploadPicInfo_& job);
    void readOcrTargets(const QJsonObject& frame, _UploadPicInfo_& job);

    void getDataSetTagList();
    std::string getLabelID(const std::string& name) const;
    std::string getClassifyTagID(const std::string& name) const;
    std::string getClassifySubTagID(const std::string& tagName, const std::string& subTagName) const;
    std::string getBlendTagID(const std::string& name) const;
    std::string getBlendSubTagID(const std::string& name, const std::string& subName) const;
    std::string getBlendThirdTagID(const std::string& name, const std::string& subName,
                                   const std::string& thirdName) const;
    std::string getOrAddLabelID(const std::string& name);

    // Shared steps.
    void setTotal(int total);
    _UploadPicInfo_ newJob(int uploadKind) const;
    // A file of a package is queued with its name in the package.
    void queueJob(_UploadPicInfo_& job);
    // The name of a file of the task's package as the failed list gives it
    // ("pets.zip/cat/1.jpg"); empty for a file from anywhere else.
    std::string packageEntry(const std::string& filePath) const;
    // A file as the log lines of its checks name it: by its name in the
    // package, whose unpacked copy is gone when anyone reads the log, else by
    // its path; in the local code page.
    std::string loggedName(const std::string& filePath) const;
    bool checkPicture(_UploadPicInfo_& job, const char* parserName);
    // A file of the task's package that was not unpacked fails as the file
    // it stands for would: for the faults of its name first, else for the
    // reason it was left out.
    void failLeftOut(const std::string& path, bool& legal, int& reason, std::string& reasonText) const;
    // Start the picture checks of what the parser is about to take, in the
    // order it takes them: the frames of a mark file or the files of a walk
    // (name, folder, name, folder..., as getFolderFiles gives them).
    void checkFramesAhead(const QJsonArray& frames, const std::string& mediaFolder);
    void checkFilesAhead(const QStringList& files);
    bool checkVideo(_UploadPicInfo_& job, const char* parserName);
    void failTarget(_UploadPicInfo_& job, int reason, const char* parserName);
    // The mark file's frames; false (nothing to queue) when unreadable.
    bool readMarkFile(std::string& mediaFolder, QJsonArray& frames);
    // A frame element's "value" into `frame` and its picture's name and path
    // into the job; false without a "value" object. A name leaving the media
    // folder is refused and the job made illegal.
    bool frameEntry(const QJsonValue& element, const std::string& mediaFolder, _UploadPicInfo_& job,
                    QJsonObject& frame, const char* parserName);
    // Sub-folders of a folder, neither hidden nor system, name order ignoring case.
    QStringList subFolders(const QString& folder) const;
    // A folder's own matching files, name order (case counts).
    QStringList folderFiles(const QString& folder, const QStringList& filters) const;
    bool stopping() const { return m_stop.load(); }

    std::atomic<bool> m_stop{false};
    _UploadTaskInfo_ m_task;
    _DataSetVerInfo_ m_dataSetInfo;
    std::vector<_BasicTag_> m_labelList;
    std::vector<_ClassifyOfBlendTag_> m_classifyTagList;
    std::vector<_BlendOfBlendTag_> m_blendTagTree;
    QStringList m_picFilters;
    QStringList m_videoFilters;
    bool m_totalSet = false;
    std::unique_ptr<CPictureCheckAhead> m_checkAhead;
    // The files of the task's package that were not unpacked (too large for
    // an upload, or damaged), by their clean path in the unpacked folder,
    // where each stands as an empty file: the folder walk lists it where the
    // package holds it, and its check fails with the reason kept here.
    struct LeftOut
    {
        int reason = 0;
        const char* reasonText = "";
    };
    std::map<std::string, LeftOut> m_leftOut;
};
