#pragma once

#include "hub/singleton.h"

#include "TalveroCore.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class CWorkThread;

// The model kind whose workspace is open; any int is stored unchanged.
using ApplicationType = int;

enum ApplicationKind : int
{
    APPLICATION_NONE = -1,             // none chosen yet
    APPLICATION_SINGLE_CLASSIFY = 0,   // single-label image classification
    APPLICATION_DETECTION = 1,         // object detection
    APPLICATION_BLEND = 2,             // mixed (classification and detection)
    APPLICATION_MULTI_CLASSIFY = 3,    // multi-label image classification
    APPLICATION_BLEND_DETECTION = 4,   // mixed detection
    APPLICATION_OCR = 5,               // text recognition
    APPLICATION_VIDEO_CLASSIFY = 6,    // video classification
    APPLICATION_VIDEO_BEHAVIOR = 7,    // video behaviour analysis
    APPLICATION_IMAGE_CONTRAST = 8     // image comparison
};

// Idle-lock state.
using LockState = int;
enum LockStateValue : int
{
    LOCK_STATE_LOCKED = 1,    // the lock screen is shown
    LOCK_STATE_UNLOCKED = 2
};

// The client's one gateway to the core and the holder of client-wide state.
//
// It creates the core facade once at start-up (initCore) and releases it at
// exit (finitCore); in between every forwarder below calls the core's method
// of the same name with its arguments unchanged and returns its result (the
// mark savers first check the marks' tags, see there).
// Without a core object a forwarder calls nothing and writes none of its
// out-parameters: bool forwarders give false, the others return at once, and
// getUpdateToolPath gives "".
//
// State operations, initCore, finitCore and stopAllWorkThreads belong to the
// GUI thread. Forwarders add no locking of their own; a forwarder called
// from a worker relies on the core's guarding.
class CDataCenter : public singleton<CDataCenter>
{
    friend class singleton<CDataCenter>;

public:
    // ---- Lifecycle ----
    // True when a core object exists afterwards; a second call does not run
    // the core's Init again. A failed allocation gives false and may be
    // retried.
    bool initCore();
    void finitCore();
    TalveroCore *getCore() const { return m_core; }

    void setBigPicViewer(QWidget *viewer);
    QWidget *getBigPicViewer() const;

    // ---- Pages that own background work ----
    // Registration order is stop order. A CWorkThread removes itself when it
    // is destroyed, so stopAllWorkThreads never reaches a destroyed page.
    void addWorkThread(CWorkThread *owner);
    void removeWorkThread(CWorkThread *owner);
    void stopAllWorkThreads();
    int workThreadCount() const { return static_cast<int>(m_workThreads.size()); }

    // ---- Model kind ----
    static QString getDeployTypeName(int code);
    void setApplicationType(const ApplicationType &type);
    ApplicationType getApplicationType() const { return m_applicationType; }
    MODEL_TYPE getModelType() const;
    DATASET_TYPE getDataSetType() const;
    DATASET_BIRD_TYPE getDataSetBirdType() const;

    // The mapping itself, for callers that hold a kind of their own.
    static MODEL_TYPE modelTypeOf(ApplicationType type);
    static DATASET_BIRD_TYPE dataSetBirdTypeOf(ApplicationType type);

    // ---- Client-wide flags ----
    void setMainWindowMaximized(bool maximized) { m_mainWindowMaximized = maximized; }
    bool isMainWindowMaximized() const { return m_mainWindowMaximized; }
    void setCheckWayFlag(bool flag) { m_checkWayFlag = flag; }
    bool getCheckWayFlag() const { return m_checkWayFlag; }
    // The large-screen flag becomes 1 for widths above 1600 pixels.
    void setScreenWidth(int width) { m_largeScreen = width > kLargeScreenWidth ? 1 : 0; }
    int isLargeScreen() const { return m_largeScreen; }
    void setDataSetNature(int nature) { m_dataSetNature = nature; }
    int getDataSetNature() const { return m_dataSetNature; }

    // The four flags of the leave veto: while one is set, the screen that
    // would leave the page emits the matching Response signal of
    // AISignalStation instead of acting.
    void setCrumbConfirm(bool on) { m_crumbConfirm = on; }
    bool isCrumbConfirm() const { return m_crumbConfirm; }
    void setCloseConfirm(bool on) { m_closeConfirm = on; }
    bool isCloseConfirm() const { return m_closeConfirm; }
    void setNavigationConfirm(bool on) { m_navigationConfirm = on; }
    bool isNavigationConfirm() const { return m_navigationConfirm; }
    void setReturnConfirm(bool on) { m_returnConfirm = on; }
    bool isReturnConfirm() const { return m_returnConfirm; }

    void setLockState(int state) { m_lockState = state; }
    int getLockState() const { return m_lockState; }

    static constexpr int kLargeScreenWidth = 1600;

    // ---- Forwarders to the core ----

    // ---- Start-up and teardown ----
    void changeAccountAndExitClient();
    bool IsExistTaskRunning(std::string &message);

    // ---- Login and account ----
    bool loginAIPlateForm(_LoginParam_ param, _LoginInfo_ &info);
    void loginTest();
    void getCAPTCHA(std::string userName, bool refresh, QByteArray &picture);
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

    // ---- Models and versions ----
    void UpdateModelDstasetInfo();
    void updateModelList(MODEL_TYPE kind);
    void updateSingleModel(int modelId);
    void GetAllModelList(std::vector<_ModelInfo_> &models);
    void getModelList(MODEL_TYPE kind, std::vector<_ModelInfo_> &models);
    bool getModelByID(int modelId, _ModelInfo_ &model);
    bool getModelVerByID(int modelId, int versionId, _ModelVerInfo_ &version);
    void getModelVerSortByCreateTime(MODEL_TYPE kind, std::vector<_ModelVerInfo_> &versions);
    bool CreatModel(std::string name, MODEL_TYPE kind, std::string phone, std::string description, bool authorised, int &code, std::string &err);
    bool ModifyModel(int modelId, std::string name, std::string phone, std::string description, std::string &err);
    bool DelModel(int modelId, std::string &err);
    bool DelModelVer(int modelId, int versionId, std::string &err);
    bool EvaluateVideoModelAPI(_ModelVerInfo_ &version, _VideoModelEvaluateResult_ &result, std::string &err);
    bool GetCheckModelTagAPI(int versionId, std::vector<_BasicTag_> &tags, std::string &error);
    bool GetBlendModelTagAPI(int versionId, std::vector<_BlendOfBlendTag_> &tags, std::string &error);

    // ---- Data sets ----
    void getDataSetList(DATASET_TYPE type, DATASET_BIRD_TYPE subType, std::vector<_DataSetVerInfo_> &list, _DataSetNature_ nature);
    bool getDataSetByID(int id, _DataSetVerInfo_ &record);
    bool CreateDataSet(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType, _DataSetNature_ nature, _DataSetVerInfo_ &record, int &code, std::string &error);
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
    bool CreateBlendTag(int dataSetId, int subKind, std::string name, std::string parentTagId, std::string &newId, std::string &error);
    bool ModifyBlendTag(int dataSetId, int subKind, std::string newName, std::string detectionTagId, std::string tagId, std::string &error);
    bool DeleteBlendTag(int dataSetId, int subKind, std::string detectionTagId, std::string tagId, std::string &error);
    bool CreateBlendItem(int dataSetId, int subKind, std::string name, std::string detectionTagId, std::string parentTagId, std::string &newId, std::string &error);
    bool ModifyBlendItem(int dataSetId, int subKind, std::string newName, std::string detectionTagId, std::string parentTagId, std::string itemId, std::string &error);
    bool DeleteBlendItem(int dataSetId, int subKind, std::string detectionTagId, std::string parentTagId, std::string itemId, std::string &error);

    // ---- Pictures and marks ----
    bool startDownloadPic(_DownloadPicParam_ &request, int &taskId);
    bool downloadAssignedPositionPic(_DownloadPicParam_ &request, int &taskId);
    void stopDownloadPic();
    // The two mark savers read the data set's tags first and refuse, without
    // sending, marks that name a tag the set does not have now
    // (marktagcheck::refusalText as the error).
    bool MarkDataSetPic(int dataSetId, DATASET_TYPE kind, _DownloadPicInfo_ &picture, std::string &error);
    bool MarkMultiClassify(int dataSetId, std::string fileId, std::vector<_PicMarkInfo_> &marks, std::string &error);
    // The tags of a cached data set as the platform holds them now, for
    // pages that check the marks they write into a record themselves; false
    // when there is nothing to judge against (set unknown, read failed).
    bool readCurrentTags(int dataSetId, _DataSetTagInfo_ &tags);
    bool MarkContrastPic(int dataSetId, std::string fileId, std::string localPath, std::string labelItemId, std::string marksText);
    bool GetPicMarkInfoAPI(_DownloadPicInfo_ &picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind);
    bool GetPicMarkInfoExAPI(_DownloadPicInfo_ &picture);
    bool GetOCRPicMarkInfoAPI(_DownloadPicInfo_ &picture);
    bool GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_ &picture);

    // ---- Uploads ----
    bool uploadMaterialPic(_DataSetVerInfo_ dataSet, std::string zipPath, std::string &error);
    bool uploadTagUnderClassifyPic(_DataSetVerInfo_ dataSet, std::string tagName, std::string zipPath, IMAGE_TYPE role, std::string &error);
    bool uploadPictureMarkInfo(_DataSetVerInfo_ dataSet, std::string jsonPath, std::string &error);
    bool uploadContrastPictMark(_DataSetVerInfo_ dataSet, std::string sceneId, std::string markFilePath, std::string &error);
    bool createDataSetTagWithUpload(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType, _DataSetNature_ nature, std::string folder, int &dataSetId, int &code, std::string &error);
    bool createTagWithUpload(_DataSetVerInfo_ dataSet, std::string folder, std::string &error);
    bool uploadMarkExplainFile(int dataSetId, std::string filePath, std::string &error);
    void BatchUploadMarkFile(_DataSetVerInfo_ dataSet, std::string folder);
    bool queryUploadPicProcess(int &dataSetId, int &success, int &failed, int &total);
    bool queryUploadFailedPic(int dataSetId, std::vector<_UploadPicInfo_> &failed);
    bool reUploadFailedPic(int dataSetId, std::string &error);

    // ---- Downloads and exports ----
    bool DownloadModel(_ModelVerInfo_ &version, std::string &saveFolder, std::string &message);
    void CancelDownloadModel();
    bool ExportDataSetMark(_DataSetVerInfo_ dataSet, QString folder, QString &error);
    bool DownloadSinglePicture(_DownloadPicInfo_ &picture, QString &folder);

    // ---- Auto and smart marking ----
    bool StartCheckAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force, std::vector<_BasicTag_> &tags, ASSIGN_RESOURCE_RESULT &answer, std::string &error);
    bool StartBlendAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force, std::vector<_BlendOfBlendTag_> &tags, ASSIGN_RESOURCE_RESULT &answer, std::string &error);
    bool StopAutoMarkAPI(int dataSetId, std::string &error);
    bool OptAutoMarkResultAPI(int dataSetId, OptMarkResult operation, std::string &error);
    void StartPushDataSetAutoMarkProcess(int dataSetId);
    void ClosePushDataSetAutoMarkProcess();
    bool StartSemiAutoMarkAPI(int modelId, int dataSetId, std::string &error);
    bool StartSmartMark(SmartMarkType kind, int versionId, _DataSetVerInfo_ &record, _DataSetTagInfo_ &tags, std::string &error);
    bool QuerySmartMarkProcess(int dataSetId, _SmartMarkProcess_ &out, std::string &error);
    bool StopSmartMark(int dataSetId, SmartMarkType kind, StopActiveLearnType type, std::string &error);

    // ---- Training ----
    bool TrainSingleLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, std::vector<_BasicTag_> &tags, int &code, std::string &error, bool firstFlag, bool secondFlag);
    bool TrainTwoLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, std::vector<_ClassifyOfBlendTag_> &tags, int &code, std::string &error, bool smartTuning);
    bool TrainThreeLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, std::vector<_BlendOfBlendTag_> &tags, int &code, std::string &error, bool smartTuning);
    bool TrainOCRModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, int &code, std::string &error);
    bool StopTrainModel(int modelId, int versionId, std::string &error);
    void GetTrainRecord(std::vector<_ModelVerInfo_> &records);

    // ---- Checks ----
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
    bool AssignResource(_ModelVerInfo_ &version, ResourceType type, std::string purpose, bool force, ASSIGN_RESOURCE_RESULT &result, std::string &error);
    void SingleModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::string &serial);
    void MultiModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::vector<std::string> &serials);

    // ---- Video ----
    bool playVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, HWND window, _PlayVideoLocation_ position);
    bool getVideoCapture(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position);
    void pausePlay(bool pause);
    void jumpFramePlay(_PlayVideoLocation_ position);
    void stopPlay();
    bool GetVideoAllMark(int dataSetId, _VideoInfo_ video, std::map<int, _SingleFrameMark_> &marks, std::string &errorText);
    bool GetPlayVideoLocationAPI(int dataSetId, std::string videoId, int frameNo, _PlayVideoLocation_ &position);
    void GetDatasetVideoID(_DataSetVerInfo_ dataSet, std::vector<_VideoInfo_> &videos);
    bool MarkVideoBehavior(int dataSetId, std::string recordText, std::string &errorText);

    // ---- Annotation tool configuration and launch ----
    bool configTag(_DataSetTagInfo_ &tags, MARKTYPE shape, std::string &error);
    bool openMarquell();
    bool IsMarquellRunning();

    // ---- Misc ----
    void getPicVideoFliter(QString &pictureFilter, QString &videoFilter);

    // The same call with the nature last, as the data set pages write it;
    // the nature goes to the core in fourth place.
    bool CreateDataSet(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType, _DataSetVerInfo_ &record,
                       int &code, std::string &error, _DataSetNature_ nature);

private:
    CDataCenter() = default;
    ~CDataCenter() override = default;

    TalveroCore *m_core = nullptr;
    ApplicationType m_applicationType = APPLICATION_NONE;
    QPointer<QWidget> m_bigPicViewer;  // not owned
    int m_largeScreen = 0;
    bool m_mainWindowMaximized = false;
    bool m_checkWayFlag = false;
    int m_dataSetNature = 0;
    bool m_crumbConfirm = false;
    bool m_closeConfirm = false;
    bool m_navigationConfirm = false;
    bool m_returnConfirm = false;
    LockState m_lockState = LOCK_STATE_UNLOCKED;
    std::vector<CWorkThread *> m_workThreads;
};
