#pragma once

// Records the video behaviour marking screens hand between the marking page,
// its store and the list page's side bar.

#include "DataSetDefine.h"
#include "VideoDefine.h"

#include <QMetaType>

#include <vector>

// One behaviour of the open video as a row of the behaviour side bar.
struct BasicBehaviorTag
{
    BasicTag tag;                   // the behaviour's tag (name filled in by the page)
    int behaviorId = -1;
    bool nearCurrentFrame = false;  // a box in the previous or next sampled frame
    bool spanComplete = false;      // at least 4 boxes
    bool inCurrentFrame = false;    // a box in the frame the list was made for
};

Q_DECLARE_METATYPE(BasicBehaviorTag)
Q_DECLARE_METATYPE(std::vector<VedioRectMarkInfo>)

namespace videomarking {
// The strip samples every 5th frame: entry i (from 0) is frame 5 * i + 1.
constexpr int kFrameStep = 5;
// A behaviour needs boxes on this many sampled frames to train on.
constexpr int kMinBehaviorSpan = 4;
// The name of the data set tag that marks a whole video as holding no target.
constexpr char kNoTargetName[] = "无目标";
inline int frameOfEntry(int entry) { return kFrameStep * entry + 1; }
inline int entryOfFrame(int frame) { return (frame - 1) / kFrameStep; }
// Strip entries of a video of `frames` frames.
inline int entryCount(int frames) { return frames / kFrameStep + (frames % kFrameStep >= 1 ? 1 : 0); }
}  // namespace videomarking
