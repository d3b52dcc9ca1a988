#pragma once

#include <QMetaType>
#include <QtGlobal>

// Enumerations shared by the core and the client. They travel as plain ints
// (requests, replies and stored files carry the numbers), so every value is
// given explicitly.

// Data set kind; the same codes as MODEL_TYPE.
enum DATASET_TYPE
{
    DATASET_MULTI_CLASSIFY = 0,   // multi-label classification
    DATASET_SINGLE_CLASSIFY = 1,  // single-label classification
    DATASET_DETECTION = 2,        // object detection
    DATASET_BLEND = 3,            // mixed
    DATASET_OCR = 4,              // OCR
    DATASET_IMAGE_CONTRAST = 10,  // image comparison
    DATASET_VIDEO_BEHAVIOR = 11,  // video behaviour analysis
    DATASET_VIDEO_CLASSIFY = 12   // video classification
};

// Model kind; the same codes as DATASET_TYPE.
enum MODEL_TYPE
{
    MODEL_MULTI_CLASSIFY = 0,
    MODEL_SINGLE_CLASSIFY = 1,
    MODEL_DETECTION = 2,
    MODEL_BLEND = 3,
    MODEL_OCR = 4,
    MODEL_IMAGE_CONTRAST = 10,
    MODEL_VIDEO_BEHAVIOR = 11,
    MODEL_VIDEO_CLASSIFY = 12
};

// Data set sub-kind ("hybridType").
enum DATASET_BIRD_TYPE
{
    BIRD_TYPE_NONE = 0,             // OCR, video and image comparison sets
    BIRD_TYPE_ONE_LEVEL = 1,        // single-label, multi-label, detection; with kind 3 classification under mixed
    BIRD_TYPE_BLEND_DETECTION = 2,  // mixed detection (flat detection tags)
    BIRD_TYPE_BLEND = 3             // mixed with a three-level tag tree
};

// Nature of a data set, sent as "subDataSetType".
enum _DataSetNature_
{
    DATASET_NATURE_TRAIN = 0,  // "训练集"
    DATASET_NATURE_CHECK = 1   // "校验集"
};

// Mark shape of a data set ("taggingMode").
enum MARKTYPE
{
    MARKTYPE_RECT = 1,  // rectangle
    MARKTYPE_QUAD = 2   // quadrilateral
};

// State of a model version.
enum MODELVER_TRAIN_STATE
{
    TRAIN_STATE_INIT = 0,
    TRAIN_STATE_TRAINING = 1,
    TRAIN_STATE_STOPPED = 2,
    TRAIN_STATE_FAILED = 3,
    TRAIN_STATE_FINISHED = 4
};

// Answer of a resource-bound request.
enum ASSIGN_RESOURCE_RESULT
{
    ASSIGN_RESOURCE_FAILED = 0,    // refused
    ASSIGN_RESOURCE_OCCUPIED = 1,  // occupied; a forced repeat may take it
    ASSIGN_RESOURCE_SUCCESS = 2    // assigned
};

// Role of the files of a per-tag or scene-set upload.
enum IMAGE_TYPE
{
    IMAGE_TYPE_NORMAL = 0,      // plain pictures or videos of a classification tag
    IMAGE_TYPE_BACKGROUND = 1,  // background pictures of an image comparison set
    IMAGE_TYPE_FOREGROUND = 2   // foreground pictures of an image comparison set
};

// Operation on all automatic marks of a data set, sent as "confirmType".
enum OptMarkResult
{
    OPT_MARK_ACCEPT_ALL = 1,
    OPT_MARK_REJECT_ALL = 2
};

// Upload state kept per cached data set.
enum DataSetUploadState
{
    UPLOAD_STATE_NONE = 1,
    UPLOAD_STATE_UPLOADING = 2,
    UPLOAD_STATE_FINISHED_WITH_FAILURES = 3,
    UPLOAD_STATE_FINISHED = 4,
    UPLOAD_STATE_WAIT_REUPLOAD = 5,
    // Finished, and a zip package of the upload could not be unpacked at
    // all: nothing of it was uploaded ("图片解压失败").
    UPLOAD_STATE_UNPACK_FAILED = 6
};

// Mark state of one picture in a list (from "isTag").
enum PicMarkState
{
    PIC_MARK_STATE_UNKNOWN = 0,
    PIC_MARK_STATE_UNMARKED = 2,
    PIC_MARK_STATE_MARKED = 3,
    PIC_MARK_STATE_WAIT_CONFIRM = 7
};

// Readiness of a data set ("dataSetStatus").
enum DataSetReadyState
{
    DATASET_READY_UNKNOWN = -1,          // "未知"
    DATASET_READY = 1,                   // "准备就绪"
    DATASET_READY_FEW_LABELS = 2,        // "标签数不足"
    DATASET_READY_FEW_PICTURES = 3,      // "图片数不足"
    DATASET_READY_FEW_MARKED = 4         // "有目标标注图片数不足"
};

// Kind of a smart-marking run, sent as "smartLabelType".
enum SmartMarkType
{
    SMART_MARK_BLEND_ACTIVE_LEARN = 1,  // active learning of a mixed data set
    SMART_MARK_PRE_ANNOTATION = 2,      // marking with a trained model version
    SMART_MARK_ACTIVE_LEARN = 3         // active learning (detection)
};

// Sent as "taskType" when active learning of kind 3 is stopped.
enum StopActiveLearnType
{
    STOP_ACTIVE_LEARN_BEFORE_CONFIRM = 1,
    STOP_ACTIVE_LEARN_AFTER_CONFIRM = 2
};

// Kind of compute resource asked of the platform.
enum ResourceType
{
    RESOURCE_TYPE_CHECK = 1
};

// Out-parameter of TalveroCore::startModelCheck: the state the check page shows.
enum MODEL_STATE
{
    MODEL_STATE_NONE = 0,
    MODEL_STATE_TRAINING = 1,
    MODEL_STATE_NOT_CHECKABLE = 4
};

// Native window handle that the video player renders into.
typedef quintptr HWND;

Q_DECLARE_METATYPE(DATASET_TYPE)
Q_DECLARE_METATYPE(MODEL_TYPE)
Q_DECLARE_METATYPE(DATASET_BIRD_TYPE)
Q_DECLARE_METATYPE(_DataSetNature_)
Q_DECLARE_METATYPE(MARKTYPE)
Q_DECLARE_METATYPE(MODELVER_TRAIN_STATE)
Q_DECLARE_METATYPE(ASSIGN_RESOURCE_RESULT)
Q_DECLARE_METATYPE(SmartMarkType)
