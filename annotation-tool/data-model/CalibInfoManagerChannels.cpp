// Channels, media information and frames of the store's records.

#include "CalibInfoManager.h"

#include "CalibStoreDetail.h"
#include "CommonHelper.h"

using namespace Brannock;
using CalibStore::FirstChannel;

// Works on the channels of the records held in `m_openFiles`, which are keyed by normalised media
// path. Each method locks `m_mutex`, gets the record from `OpenRecordLocked` and then reaches a
// channel through `FirstChannel` or a loop of its own. `SetMediaInfo` is the one method here that
// creates a missing record, so it has to run before the others for media with no record yet; they
// answer false or an empty text instead. Readers assign what they find to the caller's variable
// while the lock is still held.
bool CalibInfoManager::SetMediaInfo(QString mediaPath, const clsMediaInfo &mediaInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString key = NormalisePath(mediaPath);
    if (clsCalibInfo *calibInfo = OpenRecordLocked(key)) {
        // On an open record only channels with ID -1 take the new information. When the record has
        // no such channel nothing changes, and the answer is still true.
        for (clsVideoChannel &channel : calibInfo->VideoChannels) {
            if (channel.VideoChannelID == -1)
                channel.MediaInfo = mediaInfo;
        }
        return true;
    }
    // The new record is filled completely before it enters `m_openFiles`, starting with a single
    // channel of ID -1.
    auto calibInfo = std::make_shared<clsCalibInfo>();
    clsVideoChannel channel;
    channel.VideoChannelID = -1;
    channel.MediaInfo = mediaInfo;
    calibInfo->VideoChannels.push_back(channel);
    m_openFiles.insert(key, calibInfo);
    return true;
}

// Overwrites five fields in every channel, whatever its ID, instead of assigning the whole
// structure. `MediaType`, which frame keys are built from, and `breakFrameNum` therefore keep
// their stored values.
bool CalibInfoManager::UpdateMediaInfo(QString mediaPath, const clsMediaInfo &mediaInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    for (clsVideoChannel &channel : calibInfo->VideoChannels) {
        clsMediaInfo &stored = channel.MediaInfo;
        stored.FilePath = mediaInfo.FilePath;
        stored.FileTime = mediaInfo.FileTime;
        stored.FrameNum = mediaInfo.FrameNum;
        stored.FrameWidth = mediaInfo.FrameWidth;
        stored.FrameHeight = mediaInfo.FrameHeight;
    }
    return true;
}

bool CalibInfoManager::AddVideoChannel(QString mediaPath, int channelID, const clsMediaInfo &mediaInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        // One match on either ID or path is enough to refuse. With channel 1 on a.mp4 stored, both
        // channel 2 on a.mp4 and channel 1 on b.mp4 are turned down. Paths are compared as stored,
        // without normalising, so two spellings of one path count as different.
        if (channel.VideoChannelID == channelID || channel.MediaInfo.FilePath == mediaInfo.FilePath)
            return false;
    }
    clsVideoChannel channel;
    channel.VideoChannelID = channelID;
    channel.MediaInfo = mediaInfo;
    calibInfo->VideoChannels.push_back(channel);
    return true;
}

bool CalibInfoManager::RemoveVideoChannel(QString mediaPath, int channelID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    auto &channels = calibInfo->VideoChannels;
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        if (it->VideoChannelID == channelID) {
            // `erase` invalidates the loop's iterator, so the method must leave at once; a further
            // channel with the same ID would stay.
            channels.erase(it);
            return true;
        }
    }
    return false;
}

bool CalibInfoManager::SetChannelMediaInfo(QString mediaPath, int channelID, const clsMediaInfo &mediaInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return false;
    // Replaces the whole structure, `MediaType` and `breakFrameNum` included, unlike
    // `UpdateMediaInfo`.
    channel->MediaInfo = mediaInfo;
    return true;
}

bool CalibInfoManager::GetMediaInfoByFilePath(QString mediaPath, QString filePath, clsMediaInfo &mediaInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    // Stored paths are local 8-bit strings, so the wanted path is converted once and then compared
    // byte for byte.
    const std::string wanted = CommonHelper::ToLocal8Bit(filePath);
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (channel.MediaInfo.FilePath == wanted) {
            mediaInfo = channel.MediaInfo;
            return true;
        }
    }
    return false;
}

bool CalibInfoManager::SetBasicConfig(QString mediaPath, int channelID, const clsBasicConfig &basicConfig)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return false;
    channel->BasicConfig = basicConfig;
    return true;
}

// `basicConfig` is left untouched when the answer is false.
bool CalibInfoManager::GetBasicConfig(QString mediaPath, int channelID, clsBasicConfig &basicConfig)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return false;
    basicConfig = channel->BasicConfig;
    return true;
}

bool CalibInfoManager::GetFrameInfo(QString mediaPath, int channelID, QString frameText, clsFrameInfo &frameInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return false;
    const auto &frames = channel->VideoInfo.mapFrameInfos;
    // The key depends on the channel as well as the text, so the channel has to be found first.
    // `find` is used because a lookup must not add an empty frame to the map, as `operator[]`
    // would.
    const auto found = frames.find(CalibStore::KeyOf(*channel, frameText));
    if (found == frames.end())
        return false;
    frameInfo = found->second;
    return true;
}

bool CalibInfoManager::SetFrameInfo(QString mediaPath, int channelID, const clsFrameInfo &frameInfo)
{
    // The frame number becomes both the map key and the break frame, so a frame without one is
    // refused before anything is locked or changed.
    if (frameInfo.FrameNum.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return false;
    // The frame stored last becomes the break frame, which `GetBreakFrameNum` hands back.
    channel->MediaInfo.breakFrameNum = frameInfo.FrameNum;
    // `operator[]` either adds the frame or replaces the one under the same key as a whole.
    channel->VideoInfo.mapFrameInfos[clsFrameKey(frameInfo.FrameNum, channel->MediaInfo.MediaType)] = frameInfo;
    return true;
}

// True means that the record is open, not that a frame was removed: an unknown channel or frame
// gives true as well.
bool CalibInfoManager::RemoveFrameInfo(QString mediaPath, int channelID, QString frameText)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    for (clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (channel.VideoChannelID != channelID)
            continue;
        // Goes on to the next channel with the same ID until one of them really loses a frame, so
        // at most one frame is removed per call.
        if (channel.VideoInfo.mapFrameInfos.erase(CalibStore::KeyOf(channel, frameText)) > 0)
            break;
    }
    return true;
}

bool CalibInfoManager::GetFirstFrameInfo(QString mediaPath, int channelID, clsFrameInfo &frameInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel || channel->VideoInfo.mapFrameInfos.empty())
        return false;
    // The map is ordered by frame key, so its first entry is the lowest key and not the frame
    // stored first.
    frameInfo = channel->VideoInfo.mapFrameInfos.begin()->second;
    return true;
}

bool CalibInfoManager::GetBreakFrameNum(QString mediaPath, int channelID, QString &frameText)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    // An empty break frame counts as none set, and `frameText` then keeps the caller's value.
    if (!channel || channel->MediaInfo.breakFrameNum.empty())
        return false;
    frameText = CommonHelper::FromLocal8Bit(channel->MediaInfo.breakFrameNum);
    return true;
}

QString CalibInfoManager::FindTargetFrame(QString mediaPath, int channelID, int targetID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return QString();
    for (const auto &entry : channel->VideoInfo.mapFrameInfos) {
        const clsFrameInfo &frame = entry.second;
        // The search ends at the lowest frame key holding the target. Frames without a number are
        // passed over, and an empty result means that no frame matched.
        if (!frame.FrameNum.empty() && frame.mapTargets.count(targetID) > 0)
            return CalibStore::FrameTextOf(frame);
    }
    return QString();
}
