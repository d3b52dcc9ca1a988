// Frame lists for the time line, tag pages, and records copied without their
// frames.

#include "CalibInfoManager.h"

#include "CalibStoreDetail.h"
#include "CommonHelper.h"

using namespace Brannock;
using CalibStore::FirstChannel;

// Serves frame lists and tag pages from the open records, and derives new records from them. Each
// method holds `m_mutex` from the record lookup until it has finished copying. Pages are stored
// and handed out by assignment, and null pages are refused. A record made by
// `CopyCalibInfoWithoutFrames` enters `m_openFiles` under its new key, where the other methods
// then find it.
QStringList CalibInfoManager::GetFrameList(QString mediaPath, QString channelFilePath)
{
    QStringList frameList;
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return frameList;
    const std::string wanted = CommonHelper::ToLocal8Bit(channelFilePath);
    for (const clsVideoChannel &channel : calibInfo->VideoChannels) {
        // Channels are chosen by path, not ID. If several share the path, their frames follow one
        // another in the same list.
        if (channel.MediaInfo.FilePath != wanted)
            continue;
        for (const auto &entry : channel.VideoInfo.mapFrameInfos) {
            // Each entry is the frame text, an underscore and the number of targets: a frame with
            // text 120 and three targets gives "120_3".
            frameList.append(CalibStore::FrameTextOf(entry.second) + QLatin1Char('_')
                             + QString::number(entry.second.mapTargets.size()));
        }
    }
    return frameList;
}

bool CalibInfoManager::GetMainTagPage(QString mediaPath, int channelID, clsPropertyPage &page)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    const clsVideoChannel *channel = calibInfo ? FirstChannel(*calibInfo, channelID) : nullptr;
    if (!channel)
        return false;
    // Copied while the lock is held, so later edits of the record do not race with this read.
    page = channel->VideoInfo.MainTagPage;
    return true;
}

bool CalibInfoManager::SetMainTagPage(QString mediaPath, int channelID, const clsPropertyPage *pPage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo || !pPage)
        return false;
    clsVideoChannel *channel = FirstChannel(*calibInfo, channelID);
    if (!channel)
        return false;
    channel->VideoInfo.MainTagPage = *pPage;
    return true;
}

bool CalibInfoManager::SetFramePropertyPage(QString mediaPath, int channelID, QString frameText,
                                            const clsPropertyPage *pPage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo || !pPage)
        return false;
    for (clsVideoChannel &channel : calibInfo->VideoChannels) {
        if (channel.VideoChannelID != channelID)
            continue;
        auto &frames = channel.VideoInfo.mapFrameInfos;
        const auto found = frames.find(CalibStore::KeyOf(channel, frameText));
        // A missing frame does not end the search, because another channel with the same ID may
        // hold it.
        if (found == frames.end())
            continue;
        // `assign` drops all pages the frame had and leaves exactly this one.
        found->second.PropertyPages.assign(1, *pPage);
        return true;
    }
    return false;
}

bool CalibInfoManager::CopyCalibInfoWithoutFrames(QString sourcePath, QString newKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *source = OpenRecordLocked(NormalisePath(sourcePath));
    const QString key = NormalisePath(newKey);
    // An existing record under the new key is never replaced; the call fails instead.
    if (!source || m_openFiles.contains(key))
        return false;
    auto copy = std::make_shared<clsCalibInfo>();
    copy->FormatVersion = source->FormatVersion;
    copy->AudioChannels = source->AudioChannels;
    copy->GlobalEvents = source->GlobalEvents;
    for (const clsVideoChannel &channel : source->VideoChannels) {
        // Starts from an empty channel and takes over chosen members, which leaves `mapFrameInfos`
        // empty without first copying the frames. A member added to the channel type later reaches
        // the copy only if it is also assigned here.
        clsVideoChannel bare;
        bare.VideoChannelID = channel.VideoChannelID;
        bare.VideoChanInfo = channel.VideoChanInfo;
        bare.MediaInfo = channel.MediaInfo;
        bare.BasicConfig = channel.BasicConfig;
        bare.GeneralTag = channel.GeneralTag;
        bare.VideoInfo.MainTagPage = channel.VideoInfo.MainTagPage;
        bare.VideoInfo.VideoChanEvents = channel.VideoInfo.VideoChanEvents;
        copy->VideoChannels.push_back(std::move(bare));
    }
    // Inserted last, so the map never holds a half-filled copy.
    m_openFiles.insert(key, std::move(copy));
    return true;
}
