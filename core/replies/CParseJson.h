#pragma once

#include "CheckDefine.h"
#include "DataSetDefine.h"
#include "LoginDefine.h"
#include "ModelDefine.h"
#include "PictureDefine.h"
#include "SmartMarkDefine.h"
#include "UploadDefine.h"
#include "VideoDefine.h"
#include "TalveroCoreExport.h"
#include "replies/ChallengeCode.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <string>
#include <vector>

// The parsers of the platform's replies. Every reply is an envelope
// {"code": "<decimal>", "msg": "...", "data": ...}; every parser takes the
// reply bytes, the result code and the message (both out) and its own
// out-values, and follows the same steps:
//  1. a body that is not a JSON object writes nothing at all;
//  2. "code" only as a JSON string (decimal; other text gives 0) - only
//     parseResultCode also takes a JSON number;
//  3. "msg" only as a JSON string;
//  4. the payload and each of its keys only when present with the expected
//     JSON type; values already written stay written.
// Stateless; the one instance is created when the library loads.
class TALVEROCORE_EXPORT CParseJson
{
public:
    static CParseJson* getInstance();

    // ---- Envelope --------------------------------------------------------------
    void parseResultCode(QByteArray reply, int& code, QString& message);

    // ---- Login and token replies -------------------------------------------------
    void parsePlatVersion(QByteArray reply, int& code, QString& message, std::string& versionId);
    void parseOpenToken(QByteArray reply, int& code, QString& message, std::string& accessToken,
                        std::string& expireTime);
    void parseAKSKToken(QByteArray reply, int& code, QString& message, std::string& token);
    void parseLoginReply(QByteArray reply, int& code, QString& message, std::string& token, bool& showPrivacyAgt);
    void parsePrivateLoginReply(QByteArray reply, int& code, QString& message, std::string& accessToken);
    void parseChallengeCode(QByteArray reply, int& code, QString& message, _ChallengeCode_& challenge);
    void parseLoginVerifyCode(QByteArray reply, int& code, QString& message, std::string& verifyCode);
    void parsePrivacyAgreement(QByteArray reply, int& code, QString& message, bool& flag);

    // ---- Model, data set, label and mark replies --------------------------------

    // Models and versions
    // Appends one page of models of that kind; "page"."page" (text or number)
    // gives the page count, "page"."total" (a number) the total when asked for.
    void parseModelList(QByteArray reply, int& code, QString& message, int modelType, int& pageCount,
                        std::vector<_ModelInfo_>& models, int* total = nullptr);
    // Empties the model's versions, then reads the training records.
    void parseModelVerList(QByteArray reply, int& code, QString& message, _ModelInfo_& model);
    // "data"."id" as a number or a decimal text.
    void parseCreatedID(QByteArray reply, int& code, QString& message, int& id);
    void parseCreatedLabelID(QByteArray reply, int& code, QString& message, std::string& id);
    void parseLabelImgNum(QByteArray reply, int& code, QString& message, int& count);
    void parseAlgorithmServiceID(QByteArray reply, int& code, QString& message, std::string& serviceId);
    void parseTrainState(QByteArray reply, int& code, QString& message, int& status, std::string& trainingTime);
    void parseStatus(QByteArray reply, int& code, QString& message, int& status);
    void parseStatusList(QByteArray reply, int& code, QString& message, int& status);
    void parseTransformStatus(QByteArray reply, int& code, QString& message, int& status);
    void parsePackageStatus(QByteArray reply, int& code, QString& message, std::string& status);
    void parseStatusString(QByteArray reply, int& code, QString& message, std::string& status);

    // Data sets and labels
    // The page count and, when asked for, the total as parseModelList reads them.
    void parseDataSetList(QByteArray reply, int& code, QString& message, DATASET_TYPE dataSetType,
                          _DataSetNature_ nature, int& pageCount, std::vector<_DataSetVerInfo_>& dataSets,
                          int* total = nullptr);
    void parseDataSetPage(QByteArray reply, int& code, QString& message, int& pageCount,
                          std::map<int, _DataSetState_>& states, int* total = nullptr);
    // `unused` is not read; the page count and the total (when asked for)
    // are taken only as JSON numbers.
    void parseLabelList(QByteArray reply, int& code, QString& message, std::vector<_BasicTag_>& labels, int unused,
                        int& pageCount, int* total = nullptr);
    void parseTagLabelList(QByteArray reply, int& code, QString& message, std::vector<_TagLabelItem_>& items);

    // Release, evaluation and package replies
    void parseReleaseResult(QByteArray reply, int& code, QString& message, int& status, std::string& releaseUrl);
    // Collects the report texts of "data"."result" and hands them to the
    // reader of the version's model kind.
    void parseEvaluateReport(QByteArray reply, int& code, QString& message, const _ModelVerInfo_& version,
                             _VideoModelEvaluateResult_& report);
    void parseModelDownloadUrl(QByteArray reply, int& code, QString& message, QString& modelUrl, QJsonObject& data);
    void parseAlgorithmResources(QByteArray reply, int& code, QString& message, std::vector<std::string>& ids);

    // Evaluation report readers, one per model kind. Each text is logged, then
    // read as JSON: an array of report objects or one report object, where a
    // "report" member holding JSON text stands for the object it holds. A text
    // that is not a JSON array or object changes nothing.
    void parseClassifyEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);
    void parseMultiClassifyEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);
    void parseCheckEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);
    void parseBlendEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);
    void parseOCRAvargEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);
    void parseVideoEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);
    void parseContrastEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report);

    // ---- Tag statistics, pictures, videos, uploads, marking, quality, checks, delivery ----

    // Tag statistics, one parser per tree depth. A node's count is "fileNum",
    // else "imgNum" (the leaves of the three-level tree try "imgNum" first).
    // Only for kind 10 are the scene-set counts read.
    void parseTagStatistics(QByteArray reply, int& code, QString& message, DATASET_TYPE dataSetType,
                            std::vector<_BasicTag_>& tags);
    void parseSubTagStatistics(QByteArray reply, int& code, QString& message,
                               std::vector<_ClassifyOfBlendTag_>& tags);
    void parseBlendTagStatistics(QByteArray reply, int& code, QString& message,
                                 std::vector<_BlendOfBlendTag_>& tags);

    // Pictures and marks
    // One page of pictures appended; "page"."page" and "page"."total" only as numbers.
    void parsePicList(QByteArray reply, int& code, QString& message, _DataSetVerInfo_& dataSet,
                      std::vector<_DownloadPicInfo_>& pictures, int& total, int& pageCount);
    // The marks of one picture, as fractions of its width and height. False,
    // with no mark added, for a picture without a size or a list in which a
    // coordinate that its mark shape reads holds no number.
    bool parsePicMarkList(QByteArray reply, int& code, QString& message, _DownloadPicInfo_& picture,
                          DATASET_TYPE kind, DATASET_BIRD_TYPE subKind, MARKTYPE markType);
    // Reads the picture at `localPath` for its size, then the OCR boxes of "tagInfo".
    void parseOCRMarkInfo(QByteArray reply, int& code, QString& message, _DownloadPicInfo_& picture);

    // Videos and stored files
    void parsePlayVideoLocation(QByteArray reply, int& code, QString& message, _PlayVideoLocation_& location);
    void parseVideoList(QByteArray reply, int& code, QString& message, _DataSetVerInfo_ dataSet,
                        std::vector<_DownloadPicInfo_>& files, int& total, int& pageCount);
    // Empties the map, then groups the boxes of "data"."formData" by frame.
    void parseVideoMark(QByteArray reply, int& code, QString& message, _VideoInfo_ video,
                        std::map<int, _SingleFrameMark_>& marks);

    // Upload policies and the object-storage reply
    void parseUploadPolicy(QByteArray reply, int& code, QString& message, _PolicyInfo_& policy);
    void parseVideoUploadPolicy(QByteArray reply, int& code, QString& message, int& serviceFileId,
                                _PolicyInfo_& videoPolicy, _PolicyInfo_& coverPolicy);
    // The first text of "id", "imgUrl", "cloudUrl", "jobID" in "data", or "data" itself as text.
    void parseUploadResult(QByteArray reply, int& code, QString& message, std::string& reference);

    // Auto and smart marking
    void parseModelLabelList(QByteArray reply, int& code, QString& message, std::vector<_BasicTag_>& labels);
    void parseModelTagList(QByteArray reply, int& code, QString& message, std::vector<_BlendOfBlendTag_>& tags);
    void parseSmartMarkProcess(QByteArray reply, int& code, QString& message, _SmartMarkProcess_& progress);

    // Quality and mark states
    // True only when "data"."result" is a JSON text holding a non-empty array
    // whose every entry has a non-empty report ("diagnoseReport", a JSON text
    // of the distributions); code and message then come from the data object.
    bool parseQualityAnalysis(QByteArray reply, int& code, QString& message, _DataSetQualityAnalysis_& analysis);
    void parseDataSetPicInfo(QByteArray reply, int& code, QString& message, _DataSetPicInfo_& counts,
                             int dataSetType);

    // Model checks
    void parseCheckModelResult(QByteArray reply, int& code, QString& message, std::vector<_CheckTarget_>& targets);
    void parseCheckModelExResult(QByteArray reply, int& code, QString& message,
                                 std::vector<_CheckTarget_>& targets);
    void parseVideoVerifyResult(QByteArray reply, int& code, QString& message, int& jobState);

    // Delivery
    void parseModelLicense(QByteArray reply, int& code, QString& message, std::string& content);
    // Appends the latest version (update kind 0), then the earlier ones.
    void parseClientVerInfo(QByteArray reply, int& code, QString& message, std::vector<_ClientVerInfo_>& versions);

private:
    CParseJson() = default;
    CParseJson(const CParseJson&) = delete;
    CParseJson& operator=(const CParseJson&) = delete;
};
