#pragma once

#include "PictureDefine.h"

#include <QMetaType>

#include <string>
#include <vector>

// One box of a video frame.
struct VedioRectMarkInfo
{
    float x1 = 0.0f;            // corners as fractions of the frame, in the order drawn
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    int behaviorId = 0;
    _MarkLabel_ tag;            // behaviour tag: labelName and labelTagId
    bool spanComplete = false;  // the box's behaviour spans enough frames
};

// The marks of one video frame as the platform returns them.
struct _SingleFrameMark_
{
    int frameNo = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool noTarget = false;
    std::vector<VedioRectMarkInfo> marks;
};

// Key-frame position of a platform video.
struct _PlayVideoLocation_
{
    int id = -1;
    int videoId = -1;
    int offset = -1;          // byte position of the key frame in the stream file
    int relativeTime = -1;    // milliseconds
};

// One captured video frame.
struct _VedioFrameInfo_
{
    std::string picPath;  // "VideoFramePic/<n>.jpeg", relative to the program folder (UTF-8)
    int frameNo = 0;      // decoded-frame count, from 1
};

typedef _VedioFrameInfo_ VedioFrameInfo;

Q_DECLARE_METATYPE(VedioRectMarkInfo)
Q_DECLARE_METATYPE(_SingleFrameMark_)
Q_DECLARE_METATYPE(_PlayVideoLocation_)
Q_DECLARE_METATYPE(_VedioFrameInfo_)
