// Frame and target queries that span the frames of a channel.

#include "CalibInfoManager.h"

#include "CalibStoreDetail.h"
#include "CommonHelper.h"

#include <algorithm>

using namespace Brannock;
using CalibStore::FirstChannel;

namespace {

// A range end that equals its marker exactly, case included, leaves that side of the range in
// CountFramesWithTarget open.
const QString kFirstFrameMarker = QStringLiteral("FIRSTFRAME");
const QString kLastFrameMarker = QStringLiteral("LASTFRAME");

// Whether a stored frame lies before the caller's first frame or after the
// caller's last, by the rule of CountFramesWithTarget: videos by number,
// picture folders as Qt texts.
int compareForCount(const clsVideoChannel &channel, const clsFrameInfo &frame, const QString &frameText)
{
    if (channel.MediaInfo.MediaType == kMediaVideo) {
        const std::int64_t stored = CalibStore::StoredFrameNumber(frame.FrameNum);
        // By number, a stored "007" and a caller's "7" are the same frame.
        const std::int64_t given = CalibStore::CallerFrameNumber(frameText);
        return stored < given ? -1 : (stored > given ? 1 : 0);
    }
    // This is a case-sensitive text order, so "10" lies before "9", while "009" lies before "010".
    const int order = CalibStore::FrameTextOf(frame).compare(frameText);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Raises the running maximum passed in, so callers can chain channels. Targets are sorted by ID,
// so the last key of each frame is enough: starting from 4, frames with IDs {1, 7} and {3} give 7.
int highestTargetID(const clsVideoChannel &channel, int highest)
{
    for (const auto &entry : channel.VideoInfo.mapFrameInfos) {
        const auto &targets = entry.second.mapTargets;
        if (!targets.empty())
            highest = std::max(highest, targets.rbegin()->first);
    }
    return highest;
}

} // namespace

// Only mediaPath is normalised; filePath must equal the decoded stored path exactly. The first
// match wins, and channelID stays untouched when the result is false.
bool CalibInfoManager::GetChannelIDByFilePath(QString mediaPath, QString filePath, int &channelID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (CommonHelper::FromLocal8Bit(channel.MediaInfo.FilePath) == filePath) {
            channelID = channel.VideoChannelID;
            return true;
        }
    }
    return false;
}

// Finds the channel as GetChannelIDByFilePath does and changes the first match in the opened
// record; nothing is saved here.
bool CalibInfoManager::SetChannelIDByFilePath(QString mediaPath, QString filePath, int channelID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    for (clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (CommonHelper::FromLocal8Bit(channel.MediaInfo.FilePath) == filePath) {
            channel.VideoChannelID = channelID;
            return true;
        }
    }
    return false;
}

// A record that does not open, or a channel without targets, gives 0 and still returns true.
// Channels that share the ID are all searched.
bool CalibInfoManager::GetMaxTargetID(QString mediaPath, int channelID, int &maxTargetID)
{
    maxTargetID = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return true;
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (channel.VideoChannelID == channelID)
            maxTargetID = highestTargetID(channel, maxTargetID);
    }
    return true;
}

// Looks through the open files only and starts from 0, so the first ID is 1. The number is not
// reserved: a second call returns the same one until a target with it has been stored.
int CalibInfoManager::GetNextTargetID()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int highest = 0;
    for (const CalibInfoPtr &calibInfo : qAsConst(m_openFiles)) {
        if (!calibInfo)
            continue;
        for (const clsVideoChannel &channel : calibInfo->VideoChannels)
            highest = highestTargetID(channel, highest);
    }
    return highest + 1;
}

unsigned int CalibInfoManager::CountFramesWithTarget(QString mediaPath, int channelID, int targetID,
                                                     QString firstFrame, QString lastFrame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Not const because FirstChannel takes a changeable record; the query itself changes nothing.
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return 0;

    const bool openStart = firstFrame == kFirstFrameMarker;
    const bool openEnd = lastFrame == kLastFrameMarker;
    bool reversed = false;
    switch (channel->MediaInfo.MediaType) {
    case kMediaPictureFolder:
        reversed = lastFrame < firstFrame;
        break;
    case kMediaVideo:
        reversed = CalibStore::CallerFrameNumber(firstFrame) > CalibStore::CallerFrameNumber(lastFrame);
        break;
    default:
        return 0;
    }
    // A marker is no real frame, so the test above can call an open range reversed: from "5" to
    // "LASTFRAME" compares 5 with 0. Only two real ends may reject the range.
    if (reversed && !openStart && !openEnd)
        return 0;

    unsigned int count = 0;
    for (const auto &entry : channel->VideoInfo.mapFrameInfos) {
        const clsFrameInfo &frame = entry.second;
        if (!openStart && compareForCount(*channel, frame, firstFrame) < 0)
            continue;
        // Stopping here relies on the map running in ascending frame order. Both ends belong to
        // the range: with frames 3, 5 and 9, the range "5" to "9" skips 3 and looks at the other
        // two.
        if (!openEnd && compareForCount(*channel, frame, lastFrame) > 0)
            break;
        if (frame.mapTargets.count(targetID) > 0)
            ++count;
    }
    return count;
}

// Turns frames-with-targets into targets-with-frames, in frame order. Frame "1" with IDs 2 and 7
// and frame "4" with ID 7 give 2: "1" and 7: "1", "4". Entries already in targetFrames are kept
// and appended to; an unknown channel adds nothing and returns true.
bool CalibInfoManager::GetTargetFrames(QString mediaPath, int channelID, QMap<int, QStringList> &targetFrames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    const clsVideoChannel *channel = FirstChannel(*calibInfo, channelID);
    if (!channel)
        return true;
    for (const auto &entry : channel->VideoInfo.mapFrameInfos) {
        const QString frameText = CalibStore::FrameTextOf(entry.second);
        for (const auto &target : entry.second.mapTargets)
            targetFrames[target.first].append(frameText);
    }
    return true;
}
