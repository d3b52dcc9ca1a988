// Counting what has been annotated, for the statistics dialog and the play
// windows.

#include "CalibInfoManager.h"

#include "CalibStoreDetail.h"
#include "CommonHelper.h"

#include <QSet>

#include <algorithm>

using namespace Brannock;

namespace {

// Counts one target of a counted frame: its ID, and its class when its first
// property page names one.
void countTarget(const clsTarget &target, int targetID, const QString &frameText, StatisticsResult &result,
                 QSet<int> &ids)
{
    // Counted before the page check, so the total can exceed the sum over the classes.
    ++result.TargetCount;
    ids.insert(targetID);
    if (target.PropertyPages.empty())
        return;
    // The lookup creates the entry when a class is met for the first time. Only the first property
    // page decides the class.
    ClassStatistics &statistics = result.Classes[CommonHelper::FromLocal8Bit(target.PropertyPages.front().PropertyPageDescript)];
    ++statistics.TargetCount;
    statistics.Frames.insert(frameText);
}

// Every frame and target of a channel, without ranges.
void countWholeChannel(const clsVideoChannel &channel, StatisticsResult &result, QSet<int> &ids)
{
    const auto &frames = channel.VideoInfo.mapFrameInfos;
    // Frames without targets count too. The counts are added to what the result already holds,
    // which lets GetFilesStatistics sum several files.
    result.FrameCount += static_cast<int>(frames.size());
    for (const auto &entry : frames) {
        const QString frameText = CalibStore::FrameTextOf(entry.second);
        for (const auto &target : entry.second.mapTargets)
            countTarget(target.second, target.first, frameText, result, ids);
    }
}

} // namespace

// Fills in the upper ends that GetFileStatistics later reads as its limits. FrameEnd is set anew
// by each channel that has frames to measure, while IDEnd only grows from the value the caller
// passed in.
bool CalibInfoManager::GetStatisticsRange(QString mediaPath, StatisticsResult &result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        const auto &frames = channel.VideoInfo.mapFrameInfos;
        switch (channel.MediaInfo.MediaType) {
        case kMediaPictureFolder:
            // Three pictures give 3; GetFileStatistics numbers them 0 to 2, so the last one lies
            // inside the range.
            result.FrameEnd = static_cast<int>(frames.size());
            break;
        case kMediaVideo:
            // An empty map has no last entry to read. The continue moves on to the next channel,
            // skipping a target scan that would find nothing.
            if (frames.empty())
                continue;
            result.FrameEnd = static_cast<int>(CalibStore::StoredFrameNumber(frames.rbegin()->second.FrameNum));
            break;
        default:
            return false;
        }
        for (const auto &entry : frames) {
            const auto &targets = entry.second.mapTargets;
            if (!targets.empty())
                result.IDEnd = std::max(result.IDEnd, targets.rbegin()->first);
        }
    }
    return true;
}

// The caller sets the frame and ID limits in the result beforehand; both ends of each are
// included. A channel of another media type ends the call with false, leaving counts from earlier
// channels in the result and IDCount unset.
bool CalibInfoManager::GetFileStatistics(QString mediaPath, StatisticsResult &result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    QSet<int> ids;
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        const int mediaType = channel.MediaInfo.MediaType;
        if (mediaType != kMediaPicture && mediaType != kMediaVideo && mediaType != kMediaPictureFolder)
            return false;
        // Starts again at 0 for each channel, so the limits apply to every picture list
        // separately.
        std::int64_t position = 0;
        for (const auto &entry : channel.VideoInfo.mapFrameInfos) {
            const clsFrameInfo &frame = entry.second;
            // Videos count by frame number, pictures by their place in the list.
            const std::int64_t at = mediaType == kMediaVideo ? CalibStore::StoredFrameNumber(frame.FrameNum)
                                                             : position++;
            // The position has already moved on, so skipped pictures keep their place: with limits
            // 1 and 2, four pictures at 0 to 3 yield two frames.
            if (at < result.FrameBegin || at > result.FrameEnd)
                continue;
            // The frame counts even if none of its targets passes the ID limits below.
            ++result.FrameCount;
            const QString frameText = CalibStore::FrameTextOf(frame);
            for (const auto &target : frame.mapTargets) {
                if (target.first >= result.IDBegin && target.first <= result.IDEnd)
                    countTarget(target.second, target.first, frameText, result, ids);
            }
        }
    }
    result.IDCount = ids.size();
    return true;
}

// Ignores the limits in the result. An unknown channel adds nothing and still returns true.
bool CalibInfoManager::GetChannelStatistics(QString mediaPath, int channelID, StatisticsResult &result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    QSet<int> ids;
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (channel.VideoChannelID == channelID)
            countWholeChannel(channel, result, ids);
    }
    result.IDCount = ids.size();
    return true;
}

bool CalibInfoManager::GetFilesStatistics(QStringList mediaPaths, StatisticsResult &result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One set serves the whole list, so ID 3 used in two files counts once in IDCount, though both
    // targets enter TargetCount.
    QSet<int> ids;
    for (const QString &mediaPath : qAsConst(mediaPaths)) {
        const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
        // A file that does not open is left out and does not fail the call.
        if (!calibInfo)
            continue;
        for (const clsVideoChannel &channel : calibInfo->VideoChannels)
            countWholeChannel(channel, result, ids);
    }
    result.IDCount = ids.size();
    return true;
}
