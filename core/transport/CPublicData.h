#pragma once

#include "CCachedKinds.h"
#include "DataSetDefine.h"
#include "LoginDefine.h"
#include "ModelDefine.h"
#include "TalveroCoreExport.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The core's one configuration and login-state object: the two INI files, the
// platform address and gateway prefixes of every request URL, the login token,
// the saved account and password, the client options, code-page conversions,
// the program folder and a running number. The cached platform lists share
// this object and its mutex.
//
// Created by a static initialiser when the core library loads and never
// destroyed; getInstance() is never null.
class TALVEROCORE_EXPORT CPublicData
{
public:
    static CPublicData* getInstance();

    // A login's refresh sends about one request per model (its version list);
    // at a 40 ms round trip 32 at a time bring 500 models in well under a
    // second, where 12 took about two.
    static constexpr int kDefaultRefreshConcurrency = 32;

    // ---- Configuration -------------------------------------------------------

    // Reads "VAVare.dll" and "local/VUzevir.dll" below the program folder. Run
    // once by the facade's start-up, before any request; a second call reads
    // both files again and leaves the caches alone.
    void loadConfig();

    std::string getToken();
    void setToken(const std::string& token);

    std::string getPlatAddr();
    std::string getPlatGateWay();
    std::string getUserPlatGateWay();
    // Read from "VAVare.dll" at each call.
    std::string getClientServiceGateWay();
    std::string getClientVersion();
    // Read from "local/VUzevir.dll" at each call.
    std::string getUpdateToolPath();

    // Key of enciphered mark files, read and written ("MarkAesKey" in
    // "VAVare.dll", 16 bytes; the shipped key when absent).
    std::string getMarkFileKey();
    // Key with which the stream tool enciphers a check video that the video
    // check result page adds ("CheckVideoKey" in "VAVare.dll", 16 bytes; the
    // shipped key when absent).
    std::string getCheckVideoKey();

    std::string getAccount();
    // The password of the last successful login (or of the saved one), in
    // memory only; the idle lock and the re-login after a token expiry use it.
    std::string getPassword();
    void saveAccount(const std::string& account);
    // Keeps the password in memory and writes it, enciphered, to
    // "local/VUzevir.dll" only while "RememberPwd" is on; otherwise the saved
    // value is emptied.
    void savePassword(const std::string& password);

    std::string getAppKey();
    std::string getAppSecret();
    std::string getPrivatePlatAddr();
    std::string getPrivateCaptchaAddr();
    std::string getPrivateGateWay();
    void setPrivateServer(const std::string& address, int port);

    // Access key and secret key of the client's version check ("AccessKey",
    // "SecretKey" in "VAVare.dll"; shipped values when absent).
    std::string getAccessKey();
    std::string getSecretKey();
    // Extra certificate authorities for TLS ("CaFile" in "VAVare.dll", a path
    // absolute or relative to the program folder); empty when not set.
    std::string getCaFile();
    // How many requests of one cache refresh run at once ("RefreshConcurrency"
    // in "VAVare.dll", 32 when absent; 1 sends them one after another).
    int getRefreshConcurrency();

    void readClientConfig(_ClientConfigPrama_* config);
    // Writes "CloseWindowsExitClient" and "RememberPwd"; turning "remember"
    // off also empties the saved password, turning it on saves the one in
    // memory.
    void writeClientConfig(const _ClientConfigPrama_& config);

    // Folder of the running program, ending with "/".
    std::string getModulePath();
    // Points the store at another program folder (tests, portable set-ups);
    // empty returns to the executable's folder.
    void setModulePath(const std::string& folder);
    std::string configFilePath();  // "<program folder>VAVare.dll"
    std::string userFilePath();    // "<program folder>local/VUzevir.dll"

    int nextSerialNumber();

    // Code-page conversions. The local code page of this platform is UTF-8, so
    // the "ANSI" forms pass the text through.
    std::string utf8CharToAnsi(const char* text);
    std::string utf8ToAnsi(const std::string& text);
    std::string ansiToUtf8(const std::string& text);
    std::string ansiCharToUtf8(const char* text);
    std::string utf8CharToLatin1(const char* text);
    std::string latin1CharToUtf8(const char* text);

    std::string getSpareText();
    int getSpareNumber1();
    int getSpareNumber2();
    std::string getEmptyText();

    // The saved-password cipher: Base64(AES-128-ECB(Base64(password))).
    std::string encrypt(const std::string& plain);
    std::string decrypt(const std::string& cipherText);
    std::string base64Encode(const std::string& bytes);
    std::string base64Decode(const std::string& text);

    // SHA-256 of `length` bytes as 64 upper-case hex digits + NUL into `out`.
    char* sha256ToHex(const char* data, int64_t length, char* out);

    // ---- Platform list caches ------------------------------------------------
    // The models of each model type (with their versions) and the data sets of
    // each data-set type, in list order. Every operation holds the store's
    // mutex for its whole run and hands out deep copies only. Operations that
    // take an id visit the types in the order of getModelTypes() /
    // getDataSetTypes() and act on the first record with that id; records of
    // a type outside that order are stored but never found by id.

    // Models and versions
    void getModelTypes(std::vector<int>* types);
    void getModelListByType(int modelType, std::vector<_ModelInfo_>* models);
    void getAllModelList(std::vector<_ModelInfo_>* models);
    void setModelList(int modelType, std::vector<_ModelInfo_> models);
    bool getModelByID(int modelId, _ModelInfo_* model);
    bool getModelVerByID(int modelId, int versionId, _ModelVerInfo_* version);
    bool existModelName(std::string name, int modelType);
    // Inserts at the front of its type's list unless that list has its id.
    void addModel(_ModelInfo_ model);
    void deleteModel(int modelId);
    void deleteModelVer(int modelId, int versionId);
    // The first model of its type with its id takes its versions and count.
    void setModelVersions(_ModelInfo_ model);
    void modifyModel(int modelId, std::string name, std::string phone, std::string description);
    void updateTrainState(int modelId, int versionId, int state, std::string trainingTime);
    void setModelVerRelease(int modelId, int versionId, int state, std::string releaseUrl);
    void addModelVer(const _ModelVerInfo_& version);
    void setModelVerServiceId(int modelId, int versionId, std::string serviceId);
    void setModelVerPackageId(int modelId, int versionId, std::string packageId);
    void raiseModelVerVerifyStatus(int modelId, int versionId, int value);
    void raiseModelVerPackageStatus(int modelId, int versionId, int value);
    void setModelVerApiInfo(int modelId, int versionId, int state, std::string apiInfo);
    void setModelVerTrainStatus(int modelId, int versionId, int value);
    void setModelVerExtraText(int modelId, int versionId, std::string text);
    void setModelVerReleaseStatus(int modelId, int versionId, int value);

    // Data sets
    void getDataSetTypes(std::vector<int>* types);
    // Appends (without emptying) the data sets of that type and nature; for
    // type 3 only those of the hybrid type.
    void getDataSetList(int dataSetType, int hybridType, int nature, std::vector<_DataSetVerInfo_>* dataSets);
    void getDataSetsOfType(int dataSetType, std::vector<_DataSetVerInfo_>* dataSets);
    void setDataSetList(int dataSetType, std::vector<_DataSetVerInfo_> dataSets);
    // The upload pipeline's state and both count triples are known to this
    // client only: every record of `dataSets` whose id the cache of that type
    // holds with an upload state other than 1 (none) takes them from the
    // cached record.
    void keepDataSetUploads(int dataSetType, std::vector<_DataSetVerInfo_>* dataSets);
    // Reads of whole lists run side by side and end in any order. A read
    // takes its place with startDataSetListRead before its first request and
    // stores with it below: a list read before another read of the type had
    // started is dropped once that later read stored its list, so that a
    // data set the platform made meanwhile never leaves the cache again.
    std::uint64_t startDataSetListRead();
    // keepDataSetUploads, then that type's list becomes a copy of
    // `dataSets`, under one hold of the lock, so that an upload's change
    // cannot fall between the two and be lost; false (the cache kept) for a
    // list older than the one stored.
    bool setDataSetListKeepingUploads(int dataSetType, std::vector<_DataSetVerInfo_>* dataSets,
                                      std::uint64_t readStart);
    bool getDataSetByID(int dataSetId, _DataSetVerInfo_* dataSet);
    bool getDataSetByName(std::string name, int dataSetType, _DataSetVerInfo_* dataSet);
    bool existDataSetName(std::string name, int dataSetType);
    void addDataSet(_DataSetVerInfo_ dataSet);
    void modifyDataSet(int dataSetId, std::string name);
    void deleteDataSet(int dataSetId);
    void setDataSetUploadState(int dataSetId, int state);
    bool getDataSetUploadState(int dataSetId, int* state);
    void setDataSetPicCounts(int dataSetId, int success, int failed, int total);
    void updateDataSetPicCounts(int dataSetId, int success, int failed, int total);
    void increaseDataSetFileNum(int dataSetId);
    // Never below 0: deleting the last files leaves a count of 0.
    void decreaseDataSetFileNum(int dataSetId, int count);
    void setDataSetFileNum(int dataSetId, int count);
    int getDataSetFileNum(int dataSetId);
    void increaseLabelNum(int dataSetId);
    void decreaseLabelNum(int dataSetId);
    void setDataSetLabelNum(int dataSetId, int count);
    void setDataSetMarkType(int dataSetId, int markType);

private:
    CPublicData();
    CPublicData(const CPublicData&) = delete;
    CPublicData& operator=(const CPublicData&) = delete;

    std::string readUserValue(const char* key);
    void writeUserValue(const char* key, const std::string& value);
    std::string readConfigValue(const char* key);
    void writeSavedPassword(const std::string& password);

    // ---- Configuration state ---------------------------------------------------
    std::string m_aesKey;
    std::string m_markFileKey;  // guarded by m_mutex: the parse thread reads it
    std::string m_checkVideoKey;  // guarded by m_mutex: the re-encoding thread reads it
    std::string m_token;
    std::string m_platAddr;
    std::string m_platGateWay;
    std::string m_userPlatGateWay;
    std::string m_privatePlatAddr;
    std::string m_privateCaptchaAddr;
    std::string m_privateGateWay;
    std::string m_spareText;
    int m_spareNumber1 = 0;
    int m_spareNumber2 = 0;
    std::string m_account;
    std::string m_password;
    std::string m_appKey;
    std::string m_appSecret;
    std::string m_accessKey;
    std::string m_secretKey;
    std::string m_caFile;
    std::atomic<int> m_refreshConcurrency{kDefaultRefreshConcurrency};
    std::string m_modulePath;  // empty: the executable's folder
    std::atomic<int> m_serialNumber{1};
    bool m_clientEditions = false;
    bool m_privateMode = false;

    // Guards the token, account, password and the caches. Never held across
    // a file access or a request, and never while another lock is taken. A
    // std::mutex rather than a QMutex, so that ThreadSanitizer sees it.
    std::mutex m_mutex;

    // ---- Platform list caches state ---------------------------------------------
    using ModelKinds = CCachedKinds<_ModelInfo_, &_ModelInfo_::modelID>;
    using DataSetKinds = CCachedKinds<_DataSetVerInfo_, &_DataSetVerInfo_::dataSetID>;
    using ModelList = ModelKinds::List;
    using DataSetList = DataSetKinds::List;
    // Caller holds m_mutex.
    _ModelInfo_* findModelLocked(int modelId);
    _ModelVerInfo_* findModelVerLocked(int modelId, int versionId);
    _DataSetVerInfo_* findDataSetLocked(int dataSetId);
    void keepDataSetUploadsLocked(int dataSetType, std::vector<_DataSetVerInfo_>& dataSets);
    template <typename Change>
    void changeModelVer(int modelId, int versionId, Change change);
    template <typename Change>
    void changeDataSet(int dataSetId, Change change);

    ModelKinds m_modelCache;
    DataSetKinds m_dataSetCache;
    std::uint64_t m_dataSetListReads = 0;                  // places handed out by startDataSetListRead
    std::map<int, std::uint64_t> m_dataSetListStoredFrom;  // per type: the place of the read stored last
};
