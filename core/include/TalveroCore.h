#pragma once

#include "CheckDefine.h"
#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "LoginDefine.h"
#include "ModelDefine.h"
#include "PictureDefine.h"
#include "SmartMarkDefine.h"
#include "TalveroCoreExport.h"
#include "UploadDefine.h"
#include "VideoDefine.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CheckPicThread;
class ExporeDataThread;
class CBinLoadThread;
class CAutoMarkProcessThread;
class ConfigMarquell;
class QJsonObject;
class QThreadPool;

// The client's only door into the core. One object, created and owned by the
// client's data centre; every method runs in the caller's thread, and methods
// that ask the platform block their caller until the reply or the time-out.
// Failures come back as false with a UTF-8 error text; results of background
// work come back only as the signals below.
//
// Ids are 32-bit signed integers throughout, as the platform sends them.
class TALVEROCORE_EXPORT TalveroCore : public QObject
{
    Q_OBJECT

public:
    explicit TalveroCore(QObject *parent = nullptr);
    ~TalveroCore() override;

    TalveroCore(const TalveroCore &) = delete;
    TalveroCore &operator=(const TalveroCore &) = delete;

    // Registers the records with Qt's meta-type system under the names that
    // signals and queued connections use. Safe to call more than once; the
    // constructor calls it.
    static void registerMetaTypes();

    // ---- Start-up and teardown ----
    void Init();
    void Finit();
    void changeAccountAndExitClient();
    bool IsExistTaskRunning(std::string &message);

    // ---- Login and account ----
    bool loginAIPlateForm(_LoginParam_ param, _LoginInfo_ &info);
    void loginTest();
    void getCAPTCHA(std::string userName, bool privateLogin, QByteArray &picture);
    void getLastLoginInfo(std::string &account, std::string &password);
    bool judgePwdCorrect(std::string &password);
    bool DecidePlatformVersion(_ClientVerInfo_ &version);
    void GetCurClientVersion(std::string &version);
    std::string getUpdateToolPath();

    // ---- Configuration and local state files ----
    void getClientConfig(_ClientConfigPrama_ &config);
    void setClientConfig(_ClientConfigPrama_ config);
    bool IsShowPopup(std::string key);
    void SetPopupShowStatus(std::string key, bool show);
    void ReadShortCutSet(QMap<QString, QString> &table);
    void ReadVideoShortCutSet(QMap<QString, QString> &table);
    // What the configuration store holds, for the screens that need it; any
    // thread. The platform's web address ("PlatAddr"), the program folder
    // (ending with "/") and the key the check result page's videos are
    // re-encoded with.
    static std::string platformAddress();
    static std::string programFolderPath();
    static std::string checkVideoKey();

    // ---- Models and versions ----
    void UpdateModelDstasetInfo();
    void updateModelList(MODEL_TYPE kind);
    void updateSingleModel(int modelId);
    void GetAllModelList(std::vector<_ModelInfo_> &models);
    void getModelList(MODEL_TYPE kind, std::vector<_ModelInfo_> &models);
    bool getModelByID(int modelId, _ModelInfo_ &model);
    bool getModelVerByID(int modelId, int versionId, _ModelVerInfo_ &version);
    void getModelVerSortByCreateTime(MODEL_TYPE kind, std::vector<_ModelVerInfo_> &versions);
    bool CreatModel(std::string name, MODEL_TYPE kind, std::string phone, std::string description, bool authorised,
                    int &code, std::string &err);
    bool ModifyModel(int modelId, std::string name, std::string phone, std::string description, std::string &err);
    bool DelModel(int modelId, std::string &err);
    bool DelModelVer(int modelId, int versionId, std::string &err);
    bool EvaluateVideoModelAPI(_ModelVerInfo_ &version, _VideoModelEvaluateResult_ &result, std::string &err);
    bool GetCheckModelTagAPI(int versionId, std::vector<_BasicTag_> &tags, std::string &error);
    bool GetBlendModelTagAPI(int versionId, std::vector<_BlendOfBlendTag_> &tags, std::string &error);

    // ---- Data sets ----
    void getDataSetList(DATASET_TYPE type, DATASET_BIRD_TYPE subType, std::vector<_DataSetVerInfo_> &list,
                        _DataSetNature_ nature);
    bool getDataSetByID(int id, _DataSetVerInfo_ &record);
    bool CreateDataSet(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType, _DataSetNature_ nature,
                       _DataSetVerInfo_ &record, int &code, std::string &error);
    bool ModifyDataSet(int id, std::string name, std::string &error);
    bool DeleteDataSet(int id, std::string &error);
    bool ModifyDateSetMarkTypeAPI(int id, MARKTYPE shape);
    bool GetDateSetPicInfoAPI(int dataSetId, _DataSetPicInfo_ &info);
    void GetContrastSencePicAPI(int dataSetId, std::string sceneId, _DataSetPicInfo_ &info);
    bool DeleteDataSetFile(int dataSetId, std::string ids, int count, std::string &error);
    void BatchDeleteFileByMarkFile(_DataSetVerInfo_ dataSet, std::string jsonPath);
    bool startDataSetQualityAnalysis(int dataSetId, std::string &error);
    bool queryQualityAnalysis(int dataSetId, _DataSetQualityAnalysis_ &analysis, std::string &error);

    // ---- Labels and tags ----
    void getDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform);
    void getBlendDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform);
    bool judgeLabelNameLegal(int dataSetId, std::string name, std::string &error);
    bool CreateCheckLabel(int dataSetId, std::string name, std::string &newId, std::string &error);
    bool ModifyCheckLabel(int dataSetId, std::string name, std::string labelId, std::string &error);
    bool DeleteCheckLabel(int dataSetId, std::string labelId, std::string &error);
    bool CreateClassifyTag(int dataSetId, std::string name, std::string &newId, std::string &error);
    bool ModifyClassifyTag(int dataSetId, std::string tagId, std::string newName, std::string &error);
    bool DeleteClassifyTag(int dataSetId, std::string tagId, std::string &error);
    bool CreateBlendTag(int dataSetId, int subKind, std::string name, std::string parentTagId, std::string &newId,
                        std::string &error);
    bool ModifyBlendTag(int dataSetId, int subKind, std::string newName, std::string detectionTagId,
                        std::string tagId, std::string &error);
    bool DeleteBlendTag(int dataSetId, int subKind, std::string detectionTagId, std::string tagId,
                        std::string &error);
    bool CreateBlendItem(int dataSetId, int subKind, std::string name, std::string detectionTagId,
                         std::string parentTagId, std::string &newId, std::string &error);
    bool ModifyBlendItem(int dataSetId, int subKind, std::string newName, std::string detectionTagId,
                         std::string parentTagId, std::string itemId, std::string &error);
    bool DeleteBlendItem(int dataSetId, int subKind, std::string detectionTagId, std::string parentTagId,
                         std::string itemId, std::string &error);

    // ---- Pictures and marks ----
    bool startDownloadPic(_DownloadPicParam_ &request, int &taskId);
    bool downloadAssignedPositionPic(_DownloadPicParam_ &request, int &taskId);
    void stopDownloadPic();
    bool MarkDataSetPic(int dataSetId, DATASET_TYPE kind, _DownloadPicInfo_ &picture, std::string &error);
    bool MarkMultiClassify(int dataSetId, std::string fileId, std::vector<_PicMarkInfo_> &marks,
                           std::string &error);
    bool MarkContrastPic(int dataSetId, std::string fileId, std::string localPath, std::string labelItemId,
                         std::string marksText);
    bool GetPicMarkInfoAPI(_DownloadPicInfo_ &picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind);
    bool GetPicMarkInfoExAPI(_DownloadPicInfo_ &picture);
    bool GetOCRPicMarkInfoAPI(_DownloadPicInfo_ &picture);
    bool GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_ &picture);

    // ---- Uploads ----
    bool uploadMaterialPic(_DataSetVerInfo_ dataSet, std::string zipPath, std::string &error);
    bool uploadTagUnderClassifyPic(_DataSetVerInfo_ dataSet, std::string tagName, std::string zipPath,
                                   IMAGE_TYPE role, std::string &error);
    bool uploadPictureMarkInfo(_DataSetVerInfo_ dataSet, std::string jsonPath, std::string &error);
    bool uploadContrastPictMark(_DataSetVerInfo_ dataSet, std::string sceneId, std::string markFilePath,
                                std::string &error);
    bool createDataSetTagWithUpload(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType,
                                    _DataSetNature_ nature, std::string folder, int &dataSetId, int &code,
                                    std::string &error);
    bool createTagWithUpload(_DataSetVerInfo_ dataSet, std::string folder, std::string &error);
    bool uploadMarkExplainFile(int dataSetId, std::string filePath, std::string &error);
    void BatchUploadMarkFile(_DataSetVerInfo_ dataSet, std::string folder);
    bool queryUploadPicProcess(int &dataSetId, int &success, int &failed, int &total);
    bool queryUploadFailedPic(int dataSetId, std::vector<_UploadPicInfo_> &failed);
    bool reUploadFailedPic(int dataSetId, std::string &error);

    // ---- Downloads and exports ----
    bool DownloadModel(_ModelVerInfo_ &version, std::string &saveFolder, std::string &message);
    // Ends the export started last: its report is dropped, its transfer and
    // packing stop and nothing of it stays in the chosen folder;
    // signalDownloadModelStopped follows when its job has ended.
    void CancelDownloadModel();
    bool ExportDataSetMark(_DataSetVerInfo_ dataSet, QString folder, QString &error);
    bool DownloadSinglePicture(_DownloadPicInfo_ &picture, QString &folder);

    // ---- Auto and smart marking ----
    bool StartCheckAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force,
                               std::vector<_BasicTag_> &tags, ASSIGN_RESOURCE_RESULT &answer, std::string &error);
    bool StartBlendAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force,
                               std::vector<_BlendOfBlendTag_> &tags, ASSIGN_RESOURCE_RESULT &answer,
                               std::string &error);
    bool StopAutoMarkAPI(int dataSetId, std::string &error);
    bool OptAutoMarkResultAPI(int dataSetId, OptMarkResult operation, std::string &error);
    void StartPushDataSetAutoMarkProcess(int dataSetId);
    void ClosePushDataSetAutoMarkProcess();
    bool StartSemiAutoMarkAPI(int modelId, int dataSetId, std::string &error);
    bool StartSmartMark(SmartMarkType kind, int versionId, _DataSetVerInfo_ &record, _DataSetTagInfo_ &tags,
                        std::string &error);
    bool QuerySmartMarkProcess(int dataSetId, _SmartMarkProcess_ &out, std::string &error);
    bool StopSmartMark(int dataSetId, SmartMarkType kind, StopActiveLearnType type, std::string &error);

    // ---- Training ----
    bool TrainSingleLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model,
                               _DataSetVerInfo_ &dataSet, std::vector<_BasicTag_> &tags, int &code,
                               std::string &error, bool firstFlag, bool secondFlag);
    bool TrainTwoLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet,
                            std::vector<_ClassifyOfBlendTag_> &tags, int &code, std::string &error, bool smartTuning);
    bool TrainThreeLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model,
                              _DataSetVerInfo_ &dataSet, std::vector<_BlendOfBlendTag_> &tags, int &code,
                              std::string &error, bool smartTuning);
    bool TrainOCRModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet,
                       int &code, std::string &error);
    bool StopTrainModel(int modelId, int versionId, std::string &error);
    void GetTrainRecord(std::vector<_ModelVerInfo_> &records);

    // ---- Checks ----
    bool startModelCheck(_ModelVerInfo_ &version, MODEL_STATE &state, std::string &message);
    void setModelCheckList(_ModelVerInfo_ &version, std::vector<std::string> &paths);
    void uploadCheckVideo(std::vector<std::string> paths, _ModelVerInfo_ &version);
    void addModelCheckList(std::vector<std::string> &paths);
    void setContrastCheckList(std::vector<_ContrastCheckPicture_> &pairs, _ModelVerInfo_ &version);
    void addContrastCheckList(std::vector<_ContrastCheckPicture_> &pairs);
    void clearCheckTask(int taskNumber);
    void setCheckSetID(int checkSetId, _ModelVerInfo_ &version);
    void cancelModelCheck();

    // ---- Publishing, resources and authorization ----
    bool IssueModel(_ModelVerInfo_ &version, bool force, ASSIGN_RESOURCE_RESULT &result, std::string &err);
    bool CancelResource(_ModelVerInfo_ &version, std::string &err);
    bool AssignResource(_ModelVerInfo_ &version, ResourceType type, std::string purpose, bool force,
                        ASSIGN_RESOURCE_RESULT &result, std::string &error);
    void SingleModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::string &serial);
    void MultiModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::vector<std::string> &serials);

    // ---- Video ----
    bool playVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, HWND window, _PlayVideoLocation_ position);
    bool getVideoCapture(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position);
    void pausePlay(bool pause);
    void jumpFramePlay(_PlayVideoLocation_ position);
    void stopPlay();
    bool GetVideoAllMark(int dataSetId, _VideoInfo_ video, std::map<int, _SingleFrameMark_> &marks,
                         std::string &errorText);
    bool GetPlayVideoLocationAPI(int dataSetId, std::string videoId, int frameNo, _PlayVideoLocation_ &position);
    void GetDatasetVideoID(_DataSetVerInfo_ dataSet, std::vector<_VideoInfo_> &videos);
    bool MarkVideoBehavior(int dataSetId, std::string recordText, std::string &errorText);

    // ---- Annotation tool configuration and launch ----
    bool configTag(_DataSetTagInfo_ &tags, MARKTYPE shape, std::string &error);
    bool openMarquell();
    bool IsMarquellRunning();

    // ---- Misc ----
    void getPicVideoFliter(QString &pictureFilter, QString &videoFilter);

signals:
    void downloadPicRes(DownloadPicInfo &picture);
    void uploadPicProcess(int lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess, bool bFinish);
    void checkResult(CheckModelResult result);
    void startModelCheckSuccess(StartModelCheckResult result);
    void checkContrastResult(ContrastCheckResult result);
    void signalUploadCheckVideoResult(CheckVideoUploadResult result);
    void signalDownloadModelFinish(bool ok, QString message);
    void signalDownloadModelStopped();
    void signalModelWarrantFinish(bool ok, QString message);
    void signalFinishExportData(bool IsSucc, QString msg);
    void PraseVideoFrame(VedioFrameInfo frame);
    void VideoTimeAddOneSecond();
    void signalVideoOver();
    void AutoMarkProcessSignal(SmartMarkProcess process);
    void MarkFilePathSignal(QString path);
    // The annotation tool's process ended, with or without an annotation
    // file (after MarkFilePathSignal when there is one).
    void MarquellFinishedSignal();

public slots:
    void SlotUploadPicProcess(int lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess);
    void SlotUploadPicFinished(int lDataSetID, int iFailed, int iSum, bool bUploadSuccess);

private:
    // The program folder (the configuration store's), ending with "/"; the
    // temporary folders and the local state files live below it.
    QString programFolder() const;
    void ClearTempFloder(const std::string &folderName);
    void removeTempFolder(const std::string &folderName);
    QString popupConfigPath() const;
    QString shortcutPath() const;
    std::string currentAccount() const;
    // Runs `job` on the jobs' pool, so that Finit and the destructor can wait
    // for every job that holds this object.
    void runJob(std::function<void()> job);
    void waitForJobs();
    void stopBinLoadThread();
    void createAutoMarkThread();
    // Stops the poller and waits for it; `destroy` also deletes it.
    void stopAutoMarkThread(bool destroy);
    void createConfigMarquell();
    // Posts a training body for `model` and records the versions it added.
    bool postTraining(const _ModelInfo_ &model, const QJsonObject &body, int &code, std::string &error);
    void stopConfigMarquell();
    // The upload pipeline: progress signals connected and name filters
    // handed over; stopped (queues emptied) on log-out and teardown.
    void startUploadPipeline();
    void stopUploadPipeline();
    // True, with its text, while uploads are queued.
    bool uploadsRunning(std::string &message);

    // Members in the order of the original layout; the four worker pointers
    // stay empty until the workers exist.
    CheckPicThread *m_checkPicThread = nullptr;
    ExporeDataThread *m_exportDataThread = nullptr;
    CBinLoadThread *m_binLoadThread = nullptr;
    std::string m_uploadPicEncodeFolder = "uploadPicEncode";
    std::string m_picFolder = "pic";
    std::string m_picDecodeFolder = "picDecode";
    std::string m_uploadPicFolder = "uploadPic";
    std::string m_videoFramePicFolder = "VideoFramePic";
    std::vector<std::pair<int, int>> m_trainedVersions;  // (model id, version id) of this run, newest last
    CAutoMarkProcessThread *m_autoMarkThread = nullptr;
    QStringList m_picNameFilters;
    QStringList m_videoNameFilters;
    QString m_picFilterText;
    QString m_videoFilterText;
    QMutex m_mutex;
    QFile m_outputFile;
    bool m_initialised = false;  // Init ran and Finit has not
    // Runs the jobs that hold this object, on threads of their own: a long
    // job (an export) never takes a thread of the shared pool, whose short
    // tasks the screens wait for, and Finit's wait never runs a job still
    // queued on the waiting (GUI) thread, as a wait on its future would.
    QThreadPool *m_jobPool = nullptr;
    ConfigMarquell *m_configMarquell = nullptr;  // the annotation tool's files and process; from Init to Finit
};
