#pragma once

#include "CoreEnums.h"

#include <QList>
#include <QMetaType>

#include <string>
#include <vector>

// One classification item of a mark (mixed and multi-label data sets).
struct _MarkLabelItem_
{
    std::string labelSetName;    // second-level name ("labelSetName")
    std::string labelTagSetId;   // second-level id ("labelTagSetId")
    std::string labelItemName;   // third-level name ("labelItemName")
    std::string labelTagItemId;  // third-level id ("labelTagItemId")
};

// The tag of one mark.
struct _MarkLabel_
{
    int startIndex = 0;          // OCR: index of the chosen text direction
    std::string labelName;       // tag name; for OCR boxes the text of the box
    std::string labelTagId;      // tag id
    std::vector<_MarkLabelItem_> labelItems;
};

// A point in picture-relative coordinates (0.0 to 1.0).
struct _MarkPoint_
{
    float x = 0.0f;
    float y = 0.0f;
};

// The rectangle form of a mark.
struct _MarkRect_
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    int behaviorId = -1;
    _MarkLabel_ markLabel;
    bool exists = false;
    bool current = false;
};

// The quadrilateral form of a mark.
struct _MarkQuad_
{
    _MarkPoint_ corners[4];
    int cornerCount = 0;
    int checkResult = 0;          // while drawn: 0 fine, 1 collinear corners, 2 not convex
    _MarkLabel_ markLabel;
    int behaviorId = -1;
    bool exists = false;
    bool current = false;
};

// One mark (box) of a picture.
struct _PicMark_
{
    _MarkLabel_ markLabel;
    MARKTYPE shape = MARKTYPE_RECT;
    _MarkRect_ rect;
    _MarkQuad_ quad;
    std::string coordText;             // coordinate text as the list reply gives it
    std::vector<_MarkPoint_> points;   // outline in picture-relative coordinates
    int reserved = 0;
};

// One multi-label mark: its items (tag set name and id, tag item name and id).
struct _PicMarkInfo_
{
    std::vector<_MarkLabelItem_> items;
};

// One platform video (one file of a data set).
struct _VideoInfo_
{
    std::string id;          // file id
    std::string key;         // decryption key of the stream
    std::string fileName;    // "fileName"
    std::string cloudUrl;    // address of the encrypted stream file
    int frameCount = 0;      // the six numbers of "videoInfo", in order
    int duration = 0;        // milliseconds
    int fileSize = 0;        // stream size in bytes
    int frameWidth = 0;
    int frameHeight = 0;
    int frameRate = 0;       // frames per second
};

// Request of a picture download, filled by the caller.
struct _DownloadPicParam_
{
    int dataSetID = -1;
    int PicState = 0;        // 0 all, 1 marked, 2 unmarked, 3 with targets, 4 no target, 7 waiting for confirmation
    std::string tagFilter;   // label ids to filter by (scene set id for image comparison); empty: no filter
    std::string labelText;   // label text carried by every delivered picture (scene set name)
    int picKind = 0;         // image comparison: 1 background, 2 foreground, 3 both interleaved
    int startIndex = -1;     // 1-based first wanted position; -1: the whole list
    int endIndex = -1;       // 1-based last wanted position, inclusive; -1: the whole list
    bool listFailures = false;  // deliver a picture whose file cannot be downloaded (flagged) rather than none
};

// One downloaded picture (or video entry) of a requested list.
struct _DownloadPicInfo_
{
    int PicID = 0;              // 1-based position in the requested list
    int dataSetID = -1;
    int taskId = -1;            // the download task the picture belongs to
    int total = 0;              // total of the requested list
    bool isDelete = false;      // set by a page that flags the picture for deletion
    std::string imgUrl;         // download address
    std::string fileID;         // the platform's id of the file
    std::string labelText;      // label text of the request
    std::string labelItemId;    // label item id (comparison pictures)
    std::string localPath;      // decrypted local file, or a placeholder resource
    std::string imgName;        // file name with extension
    std::string key;            // decryption key of the file
    _VideoInfo_ videoInfo;      // video entries only
    int width = 0;              // pixels
    int height = 0;             // pixels
    int markState = PIC_MARK_STATE_UNKNOWN;  // PicMarkState
    int imgType = 0;            // image comparison: 1 background, 2 foreground
    std::vector<_PicMark_> marks;
    bool multiSelect = false;   // multi-selection flag of the thumbnail lists
    bool downloadFailed = false;  // its file could not be downloaded: no local path (listFailures requests only)
};

typedef _DownloadPicInfo_ DownloadPicInfo;
typedef _DownloadPicParam_ DownloadPicParam;

Q_DECLARE_METATYPE(_DownloadPicParam_)
Q_DECLARE_METATYPE(_DownloadPicInfo_)
Q_DECLARE_METATYPE(QList<_DownloadPicInfo_>)
Q_DECLARE_METATYPE(_VideoInfo_)
Q_DECLARE_METATYPE(_PicMarkInfo_)
Q_DECLARE_METATYPE(_MarkLabel_)
