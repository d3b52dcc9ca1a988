#pragma once

#include <QMetaType>

#include <list>
#include <string>
#include <vector>

// A second-level tag id of an uploaded box and the third-level tag ids below it.
struct _UploadSubTagInfo_
{
    std::string tagId;
    std::vector<std::string> subTagIds;
};

// One box of an uploaded picture.
struct _UploadMarkInfo_
{
    std::string tagId;         // platform id of the box's (first-level) tag
    int targetType = 1;        // 1 rectangle, any other value quadrilateral
    std::string coordText;     // a quadrilateral's corners as eight pixel coordinates
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::vector<_UploadSubTagInfo_> subTags;
};

// Two-level classification mark of an uploaded mixed picture.
struct _UploadClassifyMarkInfo_
{
    std::string tagId;
    std::string itemId;
    std::string coordText;     // "0 0 <width> <height>"
};

// One OCR box of an uploaded picture.
struct _UploadOCRMarkInfo_
{
    std::string text;
    std::string coordText;     // four corners as eight pixel coordinates
};

// One box of one frame of an uploaded video.
struct _UploadVideoMarkInfo_
{
    int frameNo = 0;
    int targetId = 0;
    std::string coordText;     // eight normalised corner numbers
    std::string behaviorId;
};

// One upload job: one local file with everything needed to store it and post its marks.
// The failed-uploads list of a data set hands these to the client.
struct _UploadPicInfo_
{
    int taskId = 0;
    int frameStep = 0;
    int illegal = 0;           // 1 when the file or its marks were found unacceptable
    std::string filePath;      // full local path (UTF-8)
    std::string fileName;      // name shown in the failed-upload list
    int width = 0;
    int height = 0;
    int failReason = 0;        // UploadFailReason 0 to 26; 1 network and 15 no policy are retried
    int uploadKind = 0;
    int dataSetId = -1;
    int dataSetType = 1;       // DATASET_TYPE
    int imageType = 0;         // IMAGE_TYPE
    std::string sceneId;
    std::vector<_UploadMarkInfo_> marks;
    std::vector<_UploadClassifyMarkInfo_> classifyMarks;
    std::vector<_UploadOCRMarkInfo_> ocrMarks;
    std::list<_UploadVideoMarkInfo_> videoMarks;
};

// One upload policy: what the object-storage host needs to accept a form
// upload. Every field is named after its key in the policy reply.
struct _PolicyInfo_
{
    std::string host;       // storage host, with or without scheme
    std::string dir;        // folder of the stored object
    std::string filename;   // object name inside that folder
    std::string policy;     // encoded policy document
    std::string accessid;   // storage access key id
    std::string signature;  // the policy's signature
    std::string callback;   // encoded callback run by the storage service
    std::string key;        // encryption key of the file (not sent with the upload)
};

// Upload progress as it crosses threads (meta-type "UploadPicProcess").
struct _UploadPicProcess_
{
    bool uploadSuccess = false;  // the last processed file was uploaded
    bool finished = false;       // the task ended
    int dataSetId = 0;
    int success = 0;
    int failed = 0;
    int sum = 0;
};

typedef _UploadPicProcess_ UploadPicProcess;

typedef _PolicyInfo_ PolicyInfo;

Q_DECLARE_METATYPE(_PolicyInfo_)
Q_DECLARE_METATYPE(_UploadPicInfo_)
Q_DECLARE_METATYPE(_UploadPicProcess_)
