#pragma once

#include "CoreEnums.h"

#include <QMetaType>

#include <string>
#include <vector>

// One trained model version (training record) as the core caches it.
// Ids are 32-bit signed integers, as the platform sends them.
struct _ModelVerInfo_
{
    std::string modelName;                   // the owning model's "modelName"
    int modelID = -1;                        // the owning model's id
    MODEL_TYPE modelType = MODEL_SINGLE_CLASSIFY;  // the owning model's kind
    int platform = 200;                      // deploy-target code: 1 cloud, 6 high-precision cloud, else devices
    int dataSetID = -1;                      // "dataSetId"; -1 when the platform gives none
    std::string dataSetName;                 // "dataSetName"
    int imgCount = 0;                        // "imgCount"
    MODELVER_TRAIN_STATE trainState = TRAIN_STATE_TRAINING;  // mapped from "trainModelStatus"
    int trainModelStatus = 0;                // "trainModelStatus" as sent
    std::string createTime;                  // "createTime", else "trainedTime"
    std::string trainingTime;                // "trainingTime" (completion time)
    std::string trainResult;                 // failure reason: "trainResult" after its first "="
    std::string extraText = "./";            // filled by no reply
    std::string taskId;                      // "taskId"
    std::string reportData;                  // "reportData": the evaluation report JSON text
    int versionID = -1;                      // "id"
    std::string version;                     // "version"
    int verifyStatus = 0;                    // "verifyStatus" (model kinds 1 to 4)
    int packageStatus = 0;                   // "packageStatus" (model kinds 1 to 4)
    int isLoad = -1;                         // "isLoad"
    int reservedState = 2;                   // read or written by no Part of the core
    int algType = 0;                         // "algType"
    int algVersion = 1;                      // "algVersion"
    std::string algorithmPackageId;          // "algorithmPackageId"
    std::string algorithmServiceId;          // "algorithmServiceId"
    int releaseUrlState = 2;                 // set together with releaseUrl
    std::string releaseUrl;                  // address of the publication
    int apiInfoState = 2;                    // set together with apiInfo
    std::string apiInfo;                     // platform address followed by "apiInfo"
    std::string seriesId;                    // "seriesId", sent with authorization requests
    int releaseStatus = 0;                   // 0 never published, 1 published, 2 taken offline
    MARKTYPE taggingMode = MARKTYPE_RECT;    // "taggingMode": 1 stays 1, any other number 2
};

// One model as the core caches it.
struct _ModelInfo_
{
    std::string modelName;                   // "modelName"
    MODEL_TYPE modelType = MODEL_SINGLE_CLASSIFY;
    int modelID = -1;                        // "id"
    std::string phone;                       // "phone"
    int versionNums = 0;                     // number of versions (the cached count after a refresh)
    std::string description;                 // "description"
    std::string createTime;                  // "createTime"
    bool authorized = false;                 // "authorizedType" 2
    std::vector<_ModelVerInfo_> versions;    // the model's versions
};

// The figures of one label of an evaluation report.
struct _EvaluateItem_
{
    std::string label;
    double score = 0.0;      // "f1_score" (classification) or "AP" (detection, video)
    double precision = 0.0;
    double recall = 0.0;
};

// One class of a multi-label or mixed classification report.
struct _EvaluateClass_ : _EvaluateItem_
{
    std::vector<_EvaluateItem_> attributes;  // one per numbered "attr_%d" of the class
};

// The evaluation report of one model version.
struct _VideoModelEvaluateResult_
{
    std::string evlReport;      // summary text ("evl_report")
    std::string clsEvlReport;   // mixed models: summary of the classification part
    double score1 = 0.0;        // main figure
    double score2 = 0.0;        // second figure
    double score3 = 0.0;        // third figure
    double score4 = 0.0;        // fourth figure
    std::vector<_EvaluateItem_> labelResults;
    std::vector<_EvaluateClass_> classResults;
};

// One chosen deployment target of a training, sent inside "algVersions".
struct _ApplyTypeValue_
{
    int platform = -1;  // deploy-target code: 1 cloud service, 6 high-precision cloud service
    int version = -1;   // on-device algorithm framework version
};

Q_DECLARE_METATYPE(_ModelVerInfo_)
Q_DECLARE_METATYPE(_ModelInfo_)
Q_DECLARE_METATYPE(_VideoModelEvaluateResult_)
Q_DECLARE_METATYPE(_ApplyTypeValue_)
