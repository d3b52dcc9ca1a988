#pragma once

// The records of one annotation file: the annotated media (a picture, a video
// or a folder of pictures), per-frame shapes with their points, events, and
// the attribute forms filled in for the media, for frames and for shapes.
//
// Plain value classes: copies are deep, nothing points anywhere. Texts are
// byte strings as the caller stored them (as a rule in the local 8-bit code
// page); the records never convert them. The annotation tool compiles these
// declarations too and hands the library a root record to fill or to write.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Brannock {

// Every record class carries this version in the files the library writes.
constexpr std::uint32_t kCalibClassVersion = 22;

// Media kinds of clsMediaInfo::MediaType and clsFrameKey::MediaType.
enum : std::int32_t {
    kMediaUnset = -1,
    kMediaPicture = 1,
    kMediaVideo = 2,
    kMediaPictureFolder = 3,
};

class clsSubTag
{
public:
    std::string SubTagName;
    std::string SubTagDescript;
    std::string SubTagValue; // the chosen value; what the text export writes
};

class clsTag
{
public:
    std::string TagName;
    std::string TagDescript;
    std::vector<clsSubTag> SubTags;
    std::string TagExtra; // held in memory and copied, never stored in a file
};

class clsTagGroup
{
public:
    std::string TagGroupName;
    std::string TagGroupDescript;
    std::string TagGroupExtra; // held in memory and copied, never stored in a file
    std::vector<clsTag> Tags;
};

// An attribute form.
class clsPropertyPage
{
public:
    std::string PropertyPageName;
    std::string PropertyPageDescript;
    std::vector<clsTagGroup> TagGroups;
    std::string IsDisplay;
};

// A point in coordinates normalised to the frame: 0 to 1 across the width
// and the height.
class clsVertex
{
public:
    float fX = 0.0f;
    float fY = 0.0f;
};

class clsTarget
{
public:
    std::int32_t TargetID = -1;
    std::int32_t TargetType = -1; // 1 is a rectangle
    std::vector<clsVertex> Vertex;
    std::vector<clsPropertyPage> PropertyPages;
};

class clsRule
{
public:
    std::int32_t RuleID = -1;
    std::int32_t RuleType = -1;
    std::vector<clsVertex> Vertex;
    std::vector<clsPropertyPage> PropertyPages;
};

class clsFrameEvent
{
public:
    std::int32_t FrameEventID = -1;
    std::int32_t FrameEventType = -1;
    clsTarget FrameEventTarget;
    std::vector<std::int32_t> Targets;
    std::vector<std::int32_t> Rules;
    // Pages the annotation tool keeps with an event while it is in memory
    // (a placed template's name and description); the file does not store them.
    std::vector<clsPropertyPage> PropertyPages;
};

// Key of clsVideoInfo::mapFrameInfos. Frames of a video run in numeric order
// of their frame number text (7 before 10; "7", "07" and "+7" are one key);
// all other frames run in byte order of their names (10.jpg before 7.jpg).
// Only the left key's MediaType decides; every key of one map carries its
// channel's media kind.
class clsFrameKey
{
public:
    clsFrameKey() = default;
    clsFrameKey(std::string frameNum, std::int32_t mediaType)
        : FrameNum(std::move(frameNum)), MediaType(mediaType)
    {
    }

    std::string FrameNum;
    std::int32_t MediaType = kMediaUnset;

    bool operator<(const clsFrameKey &other) const
    {
        if (MediaType == kMediaVideo)
            return frameNumber(FrameNum) < frameNumber(other.FrameNum);
        // Bytes compare as unsigned values; a proper prefix comes first.
        return FrameNum.compare(other.FrameNum) < 0;
    }

    // The frame number a text stands for, read as the C library's atol reads
    // it: leading white space, an optional sign, then digits up to the first
    // other character; 0 when there are none. Saturates instead of
    // overflowing on texts beyond the 64-bit range.
    static std::int64_t frameNumber(const std::string &text)
    {
        std::size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        std::int64_t value = 0;
        constexpr std::int64_t limit = INT64_MAX / 10;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            const int digit = text[i] - '0';
            if (value > limit || (value == limit && digit > INT64_MAX % 10))
                return negative ? INT64_MIN : INT64_MAX;
            value = value * 10 + digit;
        }
        return negative ? -value : value;
    }
};

class clsFrameInfo
{
public:
    std::string FrameNum; // the same text as the frame's key
    std::int32_t TimeStamp = 0;
    std::int64_t OsdTime = 0;
    std::map<std::int32_t, clsRule> mapRules;             // keyed by RuleID
    std::map<std::int32_t, clsTarget> mapTargets;         // keyed by TargetID
    std::map<std::int32_t, clsFrameEvent> mapFrameEvents; // keyed by FrameEventID
    std::vector<clsPropertyPage> PropertyPages;
};

class clsVideoChanEvent
{
public:
    std::int32_t VideoChanEventID = 0;
    std::int32_t VideoChanEventType = 0;
    std::int32_t PeriodBegin = 0;
    std::int32_t PeriodEnd = 0;
    std::vector<std::int32_t> FrameEvents;
};

class clsVideoInfo
{
public:
    clsPropertyPage MainTagPage;
    std::map<clsFrameKey, clsFrameInfo> mapFrameInfos;
    std::vector<clsVideoChanEvent> VideoChanEvents;
};

class clsVideoChanInfo
{
public:
    std::string Description;
};

class clsMediaInfo
{
public:
    std::int32_t MediaType = kMediaUnset;
    std::string FilePath;
    std::int32_t FileTime = -1;
    std::int32_t FrameNum = 0;
    std::int32_t FrameWidth = -1;
    std::int32_t FrameHeight = -1;
    std::string breakFrameNum = "0";
};

// The annotation file's basic configuration (the settings library has a
// different record of the same name in the global namespace).
class clsBasicConfig
{
public:
    std::int32_t AlgorithmValue = 1;
    std::int32_t EventValue = 1;
    std::int32_t FrameStepLength = 10;
    std::int32_t MinObjWidth = 10;
    std::int32_t MinObjHeight = 10;
};

class clsGeneralTag
{
public:
    std::int32_t SceneType = -1;
    std::string Weather;
};

class clsVideoChannel
{
public:
    std::int32_t VideoChannelID = -1; // the text export takes channel 0
    clsVideoChanInfo VideoChanInfo;
    clsMediaInfo MediaInfo;
    clsBasicConfig BasicConfig;
    clsGeneralTag GeneralTag;
    clsVideoInfo VideoInfo;
};

class clsAudioEvent
{
public:
    std::int32_t AudioEventID = -1;
    std::int32_t AudioEventType = -1;
    std::int32_t PeriodBegin = -1;
    std::int32_t PeriodEnd = -1;
    std::string EventText;
};

class clsAudioItem
{
public:
    std::vector<clsAudioEvent> AudioChanEvents;
};

class clsAudioChanInfo
{
public:
    clsPropertyPage MainTagPage;
    std::string Description;
};

class clsAudioChannel
{
public:
    clsAudioChanInfo AudioChanInfo;
    clsAudioItem AudioItem;
};

class clsVideoChl
{
public:
    std::int32_t VideoChlID = -1;
    std::int32_t VideoEventID = -1;
};

class clsAudioChl
{
public:
    std::int32_t AudioChlID = -1;
    std::int32_t AudioEventID = -1;
};

class clsGlobalEvent
{
public:
    std::int32_t GlobalEventID = -1;
    std::int32_t GlobalEventType = -1;
    std::vector<clsAudioChl> AudioChls;
    std::vector<clsVideoChl> VideoChls;
};

// Root of an annotation file.
class clsCalibInfo
{
public:
    std::string FormatVersion; // the annotation tool stores "1.0"
    std::vector<clsGlobalEvent> GlobalEvents;
    std::vector<clsVideoChannel> VideoChannels;
    std::vector<clsAudioChannel> AudioChannels;
};

// The same records under the names the annotation tool uses.
using SubTag = clsSubTag;
using Tag = clsTag;
using TagGroup = clsTagGroup;
using PropertyPage = clsPropertyPage;
using Vertex = clsVertex;
using Target = clsTarget;
using Rule = clsRule;
using FrameEvent = clsFrameEvent;
using FrameKey = clsFrameKey;
using FrameInfo = clsFrameInfo;
using VideoChanEvent = clsVideoChanEvent;
using VideoInfo = clsVideoInfo;
using VideoChanInfo = clsVideoChanInfo;
using MediaInfo = clsMediaInfo;
using BasicConfig = clsBasicConfig;
using GeneralTag = clsGeneralTag;
using VideoChannel = clsVideoChannel;
using AudioEvent = clsAudioEvent;
using AudioItem = clsAudioItem;
using AudioChanInfo = clsAudioChanInfo;
using AudioChannel = clsAudioChannel;
using VideoChl = clsVideoChl;
using AudioChl = clsAudioChl;
using GlobalEvent = clsGlobalEvent;
using CalibInfo = clsCalibInfo;

} // namespace Brannock
