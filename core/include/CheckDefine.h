#pragma once

#include "CoreEnums.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// One classification property of a checked target.
struct _TargetProperty_
{
    std::string typeName;   // "typeName"
    int attrConf = -1;      // "attrConf"
    std::string valueName;  // "valueName"
};

// A corner of a checked target's box, in picture pixels.
struct _CheckPoint_
{
    float x = 0.0f;
    float y = 0.0f;
};

// One target that a single-picture model check found.
struct _CheckTarget_
{
    bool valid = true;                         // read by nothing in the core
    std::string targetId;                      // read by nothing in the core
    std::string name;                          // "name"
    int reserved = 1;                          // read by nothing in the core
    int confidence = 0;                        // "confidence"
    std::vector<_CheckPoint_> points;          // the four corners of "rect"
    std::vector<_TargetProperty_> properties;  // "properties" (mixed models)
};

// One background/foreground pair of an image-comparison check, filled by the client.
struct _ContrastCheckPicture_
{
    int taskNum = 0;            // number of the comparison task (scene page) of the pair
    std::string bgPicPath;      // local background picture path (UTF-8)
    std::string fgPicPath;      // local foreground picture path (UTF-8)
};

// The result of one checked file or of a check set.
struct _CheckModelResult_
{
    int modelType = MODEL_SINGLE_CLASSIFY;  // MODEL_TYPE of the model under check
    int isCheckSet = 0;         // 1 when the record is the result of a check set
    int state = 2;              // 2 the platform answered (or not at all), 1 refused with a message
    QString filePath;           // local picture or video path (empty for a check set)
    QString result;             // the platform's reply text, or the refusal text
    QStringList resultList;     // video models: the reply texts of the result polls
};

// Start of a model check.
struct _StartModelCheckResult_
{
    int modelID = -1;
    int versionID = -1;
    bool started = true;
    QString message;
};

// The result of one checked comparison pair.
struct _ContrastCheckResult_
{
    int taskNum = 0;
    std::string bgPicPath;
    std::string fgPicPath;
    std::string result;         // the platform's reply text (JSON); empty when no result came
};

// The result of uploading one local check video.
struct _CheckVideoUploadResult_
{
    int index = 0;              // 1-based position of the video in its list
    std::string fileName;       // the path as it was passed (UTF-8)
    std::string localPath;
    std::string coverPath;      // "picDecode/cover_<position from 0>.jpeg"
    std::string videoUrl;       // address of the uploaded video; empty when the upload failed
    std::string stateText;      // "上传成功", "上传失败" or "--"
    std::string message;        // "--" after a success, else the failure reason
    int sixthVideoValue = 0;    // the last of the six numbers the video conversion reports
};

typedef _CheckModelResult_ CheckModelResult;
typedef _StartModelCheckResult_ StartModelCheckResult;
typedef _ContrastCheckResult_ ContrastCheckResult;
typedef _CheckVideoUploadResult_ CheckVideoUploadResult;

Q_DECLARE_METATYPE(_ContrastCheckPicture_)
Q_DECLARE_METATYPE(_CheckModelResult_)
Q_DECLARE_METATYPE(_StartModelCheckResult_)
Q_DECLARE_METATYPE(_ContrastCheckResult_)
Q_DECLARE_METATYPE(_CheckVideoUploadResult_)
