#pragma once

#include <QMetaType>

#include <list>
#include <string>
#include <vector>

// One upload request of the facade: a folder of media files or one mark
// file, with the target data set.
struct _UploadTaskInfo_
{
    int taskId = 0;            // 1 to 10000, given when the task is queued
    std::string markFilePath;  // annotation JSON file in a "Result" folder (UTF-8); empty for folders
    std::string picFolder;     // folder of the media files (UTF-8); empty for mark files
    int dataSetId = -1;
    int hasMark = 0;           // 1: the parser is chosen by data set kind; 0: plain material
    int dataSetType = 1;       // DATASET_TYPE
    int dataSetSubType = 1;    // DATASET_BIRD_TYPE
    std::string sceneId;       // image comparison mark tasks only
    // A zip package the parse task unpacks into `unpackFolder` (the folder
    // or one below it) before it parses the folder; empty when the folder
    // is already there. Unpacking takes seconds: never on the GUI thread.
    std::string packagePath;   // UTF-8
    std::string unpackFolder;  // UTF-8
};

// What the upload thread does after storing a job's file.
enum uploadKind
{
    UPLOAD_KIND_MATERIAL = 0,              // nothing more
    UPLOAD_KIND_BLEND_CLASSIFY = 1,        // two-level classification mark post
    UPLOAD_KIND_BLEND_DETECTION = 2,       // box mark post
    UPLOAD_KIND_BLEND_OF_BLEND = 3,        // box mark post with second and third levels
    UPLOAD_KIND_DETECTION = 4,             // box mark post
    UPLOAD_KIND_CLASSIFY_PICTURE = 5,      // nothing more
    UPLOAD_KIND_OCR = 6,                   // OCR mark post
    UPLOAD_KIND_BEHAVIOR_VIDEO = 7,        // nothing more
    UPLOAD_KIND_CLASSIFY_VIDEO = 8,        // nothing more
    UPLOAD_KIND_CONTRAST_PICTURE = 9,      // nothing more
    UPLOAD_KIND_MULTI_CLASSIFY = 10,       // nothing more
    UPLOAD_KIND_BEHAVIOR_MARK = 11,        // video behaviour mark post
    UPLOAD_KIND_CONTRAST_MARK = 12         // image comparison mark post
};

// Why a job failed; the client turns the number into its text. Only 1 and 15
// are retried by a re-upload.
enum UploadFailReason
{
    UPLOAD_FAIL_NONE = 0,
    UPLOAD_FAIL_NETWORK = 1,
    UPLOAD_FAIL_PIC_TOO_LARGE = 2,          // over 4 MiB
    UPLOAD_FAIL_PIC_RESOLUTION = 3,         // outside 32x32 to 4096x4096
    UPLOAD_FAIL_PIC_ALPHA = 4,              // 32-bit colour
    UPLOAD_FAIL_PIC_TYPE = 5,               // not jpeg, bmp or png
    UPLOAD_FAIL_PIC_NOT_EXIST = 6,
    UPLOAD_FAIL_PIC_READ = 7,               // cannot be opened or decoded
    UPLOAD_FAIL_CLASSIFY_NO_TAG = 8,
    UPLOAD_FAIL_MARK_REGION = 9,            // box under 8 pixels
    UPLOAD_FAIL_TAG_NOT_EXIST = 10,         // also OCR text not allowed
    UPLOAD_FAIL_MARK_POST = 11,
    UPLOAD_FAIL_VIDEO_PARSE = 12,
    UPLOAD_FAIL_VIDEO_CLASSIFY_NO_TAG = 13,
    UPLOAD_FAIL_QUADRILATERAL = 14,         // not clockwise or corners that coincide
    UPLOAD_FAIL_NO_POLICY = 15,
    UPLOAD_FAIL_VIDEO_ENCRYPT = 16,
    UPLOAD_FAIL_VIDEO_FRAME_INFO = 17,
    UPLOAD_FAIL_VIDEO_RESOLUTION = 18,      // outside 352x288 to 3264x2448
    UPLOAD_FAIL_MARK_TYPE = 19,             // box shape differs from the data set's
    UPLOAD_FAIL_PATH_CHARACTER = 20,        // "$", "%" or "&" in the path
    UPLOAD_FAIL_VIDEO_TYPE = 21,            // not mp4
    UPLOAD_FAIL_VIDEO_NOT_EXIST = 22,
    UPLOAD_FAIL_VIDEO_TOO_SHORT = 23,       // under 0.5 s
    UPLOAD_FAIL_VIDEO_INFO = 24,
    UPLOAD_FAIL_VIDEO_CONVERT = 25,
    UPLOAD_FAIL_VIDEO_CODEC = 26
};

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
    // A file of a zip package: the package's file name and the file's path
    // inside it ("pets.zip/cat/1.jpg"). The failed list names the file so,
    // not by `filePath`, its unpacked copy, which goes once the upload ends.
    // Empty for any other file.
    std::string packageEntry;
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
