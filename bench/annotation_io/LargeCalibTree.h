#pragma once

// The annotation record the annotation benchmarks write and read: one video
// channel of `frameCount` frames, five frame numbers apart, with
// `targetsPerFrame` rectangles each (and at most `targetLimit` in all when it
// is not negative). Points lie on a grid of 1/512 of the frame, and the first
// target of each frame carries a filled-in form. The same seed gives the
// same record.

#include "CalibInfo.h"

#include <cmath>
#include <random>
#include <string>

inline Brannock::clsCalibInfo largeCalibTree(int frameCount, int targetsPerFrame, int targetLimit = -1,
                                             unsigned seed = 7, const std::string &filePath = "/data/videos/bench.mp4")
{
    using namespace Brannock;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(0.0f, 1.0f);
    clsCalibInfo calib;
    calib.FormatVersion = "1.0";
    clsVideoChannel channel;
    channel.VideoChannelID = 0;
    channel.MediaInfo.MediaType = kMediaVideo;
    channel.MediaInfo.FilePath = filePath;
    channel.MediaInfo.FrameWidth = 1920;
    channel.MediaInfo.FrameHeight = 1080;
    int made = 0;
    for (int f = 0; f < frameCount && (targetLimit < 0 || made < targetLimit); ++f) {
        clsFrameInfo frame;
        frame.FrameNum = std::to_string(f * 5);
        frame.TimeStamp = f * 200;
        for (int t = 0; t < targetsPerFrame && (targetLimit < 0 || made < targetLimit); ++t, ++made) {
            clsTarget target;
            target.TargetID = t + 1;
            target.TargetType = 1;
            for (int v = 0; v < 4; ++v)
                target.Vertex.push_back({std::round(coordinate(random) * 512) / 512,
                                         std::round(coordinate(random) * 512) / 512});
            if (t == 0) {
                clsPropertyPage page;
                page.PropertyPageName = "vehicle";
                page.PropertyPageDescript = "car";
                page.IsDisplay = "1";
                clsTagGroup group;
                group.TagGroupName = "colour";
                clsTag tag;
                tag.TagName = "body";
                tag.SubTags.push_back({"red", "red body", "1"});
                group.Tags.push_back(tag);
                page.TagGroups.push_back(group);
                target.PropertyPages.push_back(page);
            }
            frame.mapTargets[target.TargetID] = target;
        }
        channel.VideoInfo.mapFrameInfos[clsFrameKey(frame.FrameNum, kMediaVideo)] = frame;
    }
    calib.VideoChannels.push_back(channel);
    return calib;
}
