#pragma once

// Small record helpers that the store's operations share. Internal to the
// data model; every function expects the store's lock to be held by its
// caller where it touches a stored record.

#include "CalibInfo.h"
#include "CommonHelper.h"

#include <QString>

#include <cstdint>
#include <string>

namespace CalibStore {

inline Brannock::clsVideoChannel *FirstChannel(Brannock::clsCalibInfo &calibInfo, int channelID)
{
    for (Brannock::clsVideoChannel &channel : calibInfo.VideoChannels) {
        if (channel.VideoChannelID == channelID)
            return &channel;
    }
    return nullptr;
}

// A stored FrameNum read as the C library's atol reads it.
inline std::int64_t StoredFrameNumber(const std::string &frameNum)
{
    return Brannock::clsFrameKey::frameNumber(frameNum);
}

// A caller's frame text read whole as a decimal number; 0 when it is not one.
inline std::int64_t CallerFrameNumber(const QString &frameText)
{
    bool ok = false;
    const qlonglong value = frameText.toLongLong(&ok, 10);
    return ok ? value : 0;
}

inline Brannock::clsFrameKey KeyOf(const Brannock::clsVideoChannel &channel, const QString &frameText)
{
    return Brannock::clsFrameKey(CommonHelper::ToLocal8Bit(frameText), channel.MediaInfo.MediaType);
}

inline QString FrameTextOf(const Brannock::clsFrameInfo &frameInfo)
{
    return CommonHelper::FromLocal8Bit(frameInfo.FrameNum);
}

// Where a stored frame lies against the caller's current frame: below 0
// before it, 0 at it, above 0 after it. Videos compare by number, picture
// folders by the bytes of the texts (the order of the frame map itself).
inline int CompareWithCurrent(const Brannock::clsVideoChannel &channel, const std::string &storedFrameNum,
                              const QString &currentFrame)
{
    if (channel.MediaInfo.MediaType == Brannock::kMediaVideo) {
        const std::int64_t stored = StoredFrameNumber(storedFrameNum);
        const std::int64_t current = CallerFrameNumber(currentFrame);
        return stored < current ? -1 : (stored > current ? 1 : 0);
    }
    const int order = storedFrameNum.compare(CommonHelper::ToLocal8Bit(currentFrame));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Only videos and picture folders have frames before and after another.
inline bool HasFrameOrder(const Brannock::clsVideoChannel &channel)
{
    return channel.MediaInfo.MediaType == Brannock::kMediaVideo
           || channel.MediaInfo.MediaType == Brannock::kMediaPictureFolder;
}

} // namespace CalibStore
