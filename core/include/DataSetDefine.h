#pragma once

#include "CoreEnums.h"

#include <QMetaType>

#include <map>
#include <string>
#include <vector>

// One data set as the core caches it. Ids are 32-bit signed integers.
struct _DataSetVerInfo_
{
    std::string dataName;                              // "dataName"
    std::string createTime;                            // "createTime"
    DATASET_TYPE dataSetType = DATASET_SINGLE_CLASSIFY;  // the kind asked for
    DATASET_BIRD_TYPE hybridType = BIRD_TYPE_ONE_LEVEL;  // "hybridType" 1, 2 or 3
    int dataSetID = -1;                                // "id"
    int dataSetStatus = DATASET_READY_FEW_LABELS;      // DataSetReadyState; -1 when the reply has none
    int fileNum = 0;                                   // "imgNums", else "videoNums", else "fileNum"
    int labelImgNums = 0;                              // marked pictures with targets
    int labelNums = 0;                                 // tag count
    int uploadingCounts[3] = {0, 0, 0};                // running upload: succeeded, failed, total
    int uploadState = UPLOAD_STATE_NONE;               // DataSetUploadState
    int lastUploadCounts[3] = {0, 0, 0};               // last finished upload: succeeded, failed, total
    MARKTYPE taggingMode = MARKTYPE_RECT;              // mark shape
    _DataSetNature_ dataSetNature = DATASET_NATURE_TRAIN;  // the nature asked for
};

// Readiness and counts of one data set from a state page.
struct _DataSetState_
{
    int dataSetStatus = DATASET_READY_FEW_MARKED;
    int labelNums = 0;
    int fileNum = 0;
};

// One label, tag, item or image-comparison scene set of a data set.
struct _BasicTag_
{
    std::string tagName;     // the label's or tag's name
    std::string tagID;       // the platform's id, as text
    std::string createTime;  // "createTime"
    int fileNum = 0;         // files carrying the label
    int fgImgNum = 0;        // image comparison: foreground pictures of the scene set
    int bgImgNum = 0;        // image comparison: background pictures of the scene set
    int labelImgNum = 0;     // marked (foreground) pictures
    int noLabelImgNum = 0;   // image comparison: fgImgNum - labelImgNum
};

// A tag with the items under it.
struct _ClassifyOfBlendTag_ : _BasicTag_
{
    std::vector<_BasicTag_> items;
};

// A top tag of a three-level tree with its tags.
struct _BlendOfBlendTag_ : _BasicTag_
{
    std::vector<_ClassifyOfBlendTag_> tags;
};

// One item under a tag of a mixed data set.
struct _TagLabelItem_
{
    std::string labelName;
    std::string labelID;
    std::string parent;      // id of the tag the item belongs to
    std::string createTime;
};

// All tags of one data set.
struct _DataSetTagInfo_
{
    int dataSetType = DATASET_BLEND;              // DATASET_TYPE
    int hybridType = BIRD_TYPE_BLEND_DETECTION;   // DATASET_BIRD_TYPE
    std::vector<_BasicTag_> basicTags;            // one-level tags, labels, scene sets
    std::vector<_ClassifyOfBlendTag_> classifyTags;  // two-level tags
    std::vector<_BlendOfBlendTag_> blendTags;     // three-level tags

    void clearTags()
    {
        basicTags.clear();
        classifyTags.clear();
        blendTags.clear();
    }
};

// Counts of a data set's files by mark state.
struct _DataSetPicInfo_
{
    int validLabelFileNum = 0;   // marked with targets
    int noTagFileNum = 0;        // marked without targets
    int noLabelFileNum = 0;      // unmarked
    int waitConfirmFileNum = 0;  // waiting for confirmation of automatic marks
    int bgImgNum = 0;            // background pictures
    int fgImgNum = 0;            // foreground pictures
};

// Count of one label in a quality analysis, with its sub-label counts.
struct _QualityLabelStat_
{
    std::string name;
    int count = 0;
    std::map<std::string, int> subCounts;
};

// Quality analysis of one data set.
struct _DataSetQualityAnalysis_
{
    std::string createTime;
    int status = 1;             // 1 analysing, 2 never analysed, 3 finished
    int reserved = 0;           // not read by the screens
    _DataSetPicInfo_ picInfo;   // the data set's picture counts
    int totalTargetNum = 0;     // label statistics: total target count
    std::vector<_QualityLabelStat_> labelStats;
    std::map<std::string, int> imgResolution;  // "img_resolution"
    std::map<std::string, int> imgWh;          // "img_wh"
    std::map<std::string, int> objRatio;       // "obj_ratio"
    std::map<std::string, int> objWhRatio;     // "obj_wh_ratio"
    std::map<std::string, int> boxesDense;     // "boxesdense"
};

typedef _DataSetVerInfo_ DataSetVerInfo;
typedef _DataSetTagInfo_ DataSetTagInfo;
typedef _BasicTag_ BasicTag;

Q_DECLARE_METATYPE(_DataSetVerInfo_)
Q_DECLARE_METATYPE(_BasicTag_)
Q_DECLARE_METATYPE(_DataSetTagInfo_)
Q_DECLARE_METATYPE(_DataSetPicInfo_)
Q_DECLARE_METATYPE(_DataSetQualityAnalysis_)
