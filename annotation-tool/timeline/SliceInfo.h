#pragma once

// The slice shown on the time line: thirteen integers copied by value into
// the scene, the ruler and every track item.
struct SliceInfo
{
    int type = 1;                  // 1 video, 5 picture sequence, 2 any other media
    unsigned frameInterval = 40;   // milliseconds per frame
    int duration = 0;              // milliseconds
    unsigned frameCount = 0;
    int startFrame = 0;            // always 0
    int endFrame = 0;              // the frame count
    int startTime = 0;             // milliseconds, always 0
    int endTime = 0;               // the duration
    int fixed[5] = {128, 128, 72, 3, 70}; // set by every producer, read nowhere
};

namespace Timeline {
constexpr double kLeftMargin = 7.0; // x of frame 0
constexpr int kRulerHeight = 24;
constexpr int kSliceTypeVideo = 1;
constexpr int kSliceTypeOther = 2;
constexpr int kSliceTypeSequence = 5;
} // namespace Timeline
