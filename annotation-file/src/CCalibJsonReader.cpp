#include "CerealJson.h"

#include "CCalibJsonReader.h"

#include <istream>
#include <streambuf>

namespace Brannock {
namespace {

// The JSON archive of one read, with that read's own state: the media kind
// that old files carry from a channel's media description to the keys of its
// frames.
class CReadArchive : public cereal::JSONInputArchive
{
public:
    using cereal::JSONInputArchive::JSONInputArchive;

    std::int32_t carriedMediaType = 0;
};

// The load operations receive the archive as its base class.
std::int32_t &carriedMediaType(cereal::JSONInputArchive &ar)
{
    return dynamic_cast<CReadArchive &>(ar).carriedMediaType;
}

// The media kind of an old channel whose media type was not set, from the
// extension of its media path.
std::int32_t mediaTypeFromPath(const std::string &path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return kMediaPictureFolder;
    const std::string extension = path.substr(dot + 1);
    for (const char *picture : {"jpg", "png", "jpeg", "bmp", "JPG", "PNG", "JPEG", "BMP"}) {
        if (extension == picture)
            return kMediaPicture;
    }
    if (extension == "mp4" || extension == "MP4")
        return kMediaVideo;
    return kMediaUnset;
}

} // namespace

// cereal finds these through argument-dependent lookup. Each receives the
// version stored for its class in the file being read.

template <class A>
void load(A &ar, clsSubTag &r, std::uint32_t)
{
    ar(cereal::make_nvp("SubTagName", r.SubTagName), cereal::make_nvp("SubTagDescript", r.SubTagDescript),
       cereal::make_nvp("SubTagValue", r.SubTagValue));
}

template <class A>
void load(A &ar, clsTag &r, std::uint32_t)
{
    ar(cereal::make_nvp("TagName", r.TagName), cereal::make_nvp("TagDescript", r.TagDescript),
       cereal::make_nvp("SubTags", r.SubTags));
}

template <class A>
void load(A &ar, clsTagGroup &r, std::uint32_t)
{
    ar(cereal::make_nvp("TagGroupName", r.TagGroupName), cereal::make_nvp("TagGroupDescript", r.TagGroupDescript),
       cereal::make_nvp("Tags", r.Tags));
}

template <class A>
void load(A &ar, clsPropertyPage &r, std::uint32_t version)
{
    ar(cereal::make_nvp("PropertyPageName", r.PropertyPageName),
       cereal::make_nvp("PropertyPageDescript", r.PropertyPageDescript), cereal::make_nvp("TagGroups", r.TagGroups));
    if (version > 17)
        ar(cereal::make_nvp("IsDisplay", r.IsDisplay));
}

template <class A>
void load(A &ar, clsVertex &r, std::uint32_t)
{
    ar(cereal::make_nvp("fX", r.fX), cereal::make_nvp("fY", r.fY));
}

template <class A>
void load(A &ar, clsTarget &r, std::uint32_t)
{
    ar(cereal::make_nvp("TargetID", r.TargetID), cereal::make_nvp("TargetType", r.TargetType),
       cereal::make_nvp("Vertex", r.Vertex), cereal::make_nvp("PropertyPages", r.PropertyPages));
}

template <class A>
void load(A &ar, clsRule &r, std::uint32_t version)
{
    ar(cereal::make_nvp("RuleID", r.RuleID), cereal::make_nvp("RuleType", r.RuleType),
       cereal::make_nvp("Vertex", r.Vertex));
    if (version > 16)
        ar(cereal::make_nvp("PropertyPages", r.PropertyPages));
}

template <class A>
void load(A &ar, clsFrameEvent &r, std::uint32_t version)
{
    ar(cereal::make_nvp("FrameEventID", r.FrameEventID), cereal::make_nvp("FrameEventType", r.FrameEventType));
    if (version > 18)
        ar(cereal::make_nvp("FrameEventTarget", r.FrameEventTarget));
    ar(cereal::make_nvp("Targets", r.Targets), cereal::make_nvp("Rules", r.Rules));
}

template <class A>
void load(A &ar, clsFrameKey &r, std::uint32_t)
{
    ar(cereal::make_nvp("FrameNum", r.FrameNum), cereal::make_nvp("MediaType", r.MediaType));
}

// Old shape lists become maps keyed by the shapes' identifiers; the first of
// two equal identifiers stays.
template <class Shape, class Id>
void insertByIdentifier(const std::vector<Shape> &list, std::map<std::int32_t, Shape> &map, Id id)
{
    for (const Shape &shape : list)
        map.emplace(shape.*id, shape);
}

template <class A>
void load(A &ar, clsFrameInfo &r, std::uint32_t version)
{
    ar(cereal::make_nvp("FrameNum", r.FrameNum), cereal::make_nvp("TimeStamp", r.TimeStamp));
    if (version > 21)
        ar(cereal::make_nvp("OsdTime", r.OsdTime));
    if (version > 17) {
        ar(cereal::make_nvp("mapRules", r.mapRules), cereal::make_nvp("mapTargets", r.mapTargets),
           cereal::make_nvp("mapFrameEvents", r.mapFrameEvents));
    } else {
        std::vector<clsRule> rules;
        std::vector<clsTarget> targets;
        std::vector<clsFrameEvent> frameEvents;
        ar(cereal::make_nvp("Rules", rules), cereal::make_nvp("Targets", targets),
           cereal::make_nvp("FrameEvents", frameEvents));
        insertByIdentifier(rules, r.mapRules, &clsRule::RuleID);
        insertByIdentifier(targets, r.mapTargets, &clsTarget::TargetID);
        insertByIdentifier(frameEvents, r.mapFrameEvents, &clsFrameEvent::FrameEventID);
    }
    if (version > 16)
        ar(cereal::make_nvp("PropertyPages", r.PropertyPages));
}

template <class A>
void load(A &ar, clsVideoChanEvent &r, std::uint32_t)
{
    ar(cereal::make_nvp("VideoChanEventID", r.VideoChanEventID),
       cereal::make_nvp("VideoChanEventType", r.VideoChanEventType), cereal::make_nvp("PeriodBegin", r.PeriodBegin),
       cereal::make_nvp("PeriodEnd", r.PeriodEnd), cereal::make_nvp("FrameEvents", r.FrameEvents));
}

template <class A>
void load(A &ar, clsVideoInfo &r, std::uint32_t version)
{
    ar(cereal::make_nvp("MainTagPage", r.MainTagPage));
    if (version > 17) {
        ar(cereal::make_nvp("mapFrameInfos", r.mapFrameInfos));
    } else {
        std::vector<clsFrameInfo> frames;
        ar(cereal::make_nvp("FrameInfos", frames));
        const std::int32_t mediaType = carriedMediaType(ar);
        for (clsFrameInfo &frame : frames) {
            if (frame.FrameNum.empty())
                continue;
            clsFrameKey key(frame.FrameNum, mediaType);
            r.mapFrameInfos.emplace(std::move(key), std::move(frame));
        }
    }
    ar(cereal::make_nvp("VideoChanEvents", r.VideoChanEvents));
}

template <class A>
void load(A &ar, clsVideoChanInfo &r, std::uint32_t)
{
    ar(cereal::make_nvp("Description", r.Description));
}

template <class A>
void load(A &ar, clsMediaInfo &r, std::uint32_t version)
{
    ar(cereal::make_nvp("MediaType", r.MediaType), cereal::make_nvp("FilePath", r.FilePath),
       cereal::make_nvp("FileTime", r.FileTime), cereal::make_nvp("FrameNum", r.FrameNum),
       cereal::make_nvp("FrameWidth", r.FrameWidth), cereal::make_nvp("FrameHeight", r.FrameHeight));
    if (version > 16)
        ar(cereal::make_nvp("breakFrameNum", r.breakFrameNum));
    if (version <= 17) {
        // Old frame keys have no media kind of their own: they get the
        // channel's, derived from the media's name when it was not set.
        carriedMediaType(ar) =
            r.MediaType == kMediaUnset ? mediaTypeFromPath(r.FilePath) : r.MediaType;
    }
}

template <class A>
void load(A &ar, clsBasicConfig &r, std::uint32_t)
{
    ar(cereal::make_nvp("AlgorithmValue", r.AlgorithmValue), cereal::make_nvp("EventValue", r.EventValue),
       cereal::make_nvp("FrameStepLength", r.FrameStepLength), cereal::make_nvp("MinObjWidth", r.MinObjWidth),
       cereal::make_nvp("MinObjHeight", r.MinObjHeight));
}

template <class A>
void load(A &ar, clsGeneralTag &r, std::uint32_t)
{
    ar(cereal::make_nvp("SceneType", r.SceneType), cereal::make_nvp("Weather", r.Weather));
}

template <class A>
void load(A &ar, clsVideoChannel &r, std::uint32_t)
{
    ar(cereal::make_nvp("VideoChannelID", r.VideoChannelID), cereal::make_nvp("VideoChanInfo", r.VideoChanInfo),
       cereal::make_nvp("MediaInfo", r.MediaInfo), cereal::make_nvp("BasicConfig", r.BasicConfig),
       cereal::make_nvp("GeneralTag", r.GeneralTag), cereal::make_nvp("VideoInfo", r.VideoInfo));
}

template <class A>
void load(A &ar, clsAudioEvent &r, std::uint32_t)
{
    ar(cereal::make_nvp("AudioEventID", r.AudioEventID), cereal::make_nvp("AudioEventType", r.AudioEventType),
       cereal::make_nvp("PeriodBegin", r.PeriodBegin), cereal::make_nvp("PeriodEnd", r.PeriodEnd),
       cereal::make_nvp("EventText", r.EventText));
}

template <class A>
void load(A &ar, clsAudioItem &r, std::uint32_t)
{
    ar(cereal::make_nvp("AudioChanEvents", r.AudioChanEvents));
}

template <class A>
void load(A &ar, clsAudioChanInfo &r, std::uint32_t)
{
    ar(cereal::make_nvp("MainTagPage", r.MainTagPage), cereal::make_nvp("Description", r.Description));
}

template <class A>
void load(A &ar, clsAudioChannel &r, std::uint32_t)
{
    ar(cereal::make_nvp("AudioChanInfo", r.AudioChanInfo), cereal::make_nvp("AudioItem", r.AudioItem));
}

template <class A>
void load(A &ar, clsVideoChl &r, std::uint32_t)
{
    ar(cereal::make_nvp("VideoChlID", r.VideoChlID), cereal::make_nvp("VideoEventID", r.VideoEventID));
}

template <class A>
void load(A &ar, clsAudioChl &r, std::uint32_t)
{
    ar(cereal::make_nvp("AudioChlID", r.AudioChlID), cereal::make_nvp("AudioEventID", r.AudioEventID));
}

template <class A>
void load(A &ar, clsGlobalEvent &r, std::uint32_t)
{
    ar(cereal::make_nvp("GlobalEventID", r.GlobalEventID), cereal::make_nvp("GlobalEventType", r.GlobalEventType),
       cereal::make_nvp("VideoChls", r.VideoChls), cereal::make_nvp("AudioChls", r.AudioChls));
}

template <class A>
void load(A &ar, clsCalibInfo &r, std::uint32_t)
{
    ar(cereal::make_nvp("FormatVersion", r.FormatVersion), cereal::make_nvp("VideoChannels", r.VideoChannels),
       cereal::make_nvp("AudioChannels", r.AudioChannels), cereal::make_nvp("GlobalEvents", r.GlobalEvents));
}

} // namespace Brannock

namespace {

// Lets the JSON layer read straight from the file's bytes in memory.
class CMemoryBuffer : public std::streambuf
{
public:
    CMemoryBuffer(const char *data, std::size_t size)
    {
        char *begin = const_cast<char *>(data); // only ever read
        setg(begin, begin, begin + size);
    }
};

} // namespace

bool CCalibJsonReader::read(const char *data, std::size_t size, Brannock::clsCalibInfo &calibInfo,
                            std::string &error)
{
    try {
        CMemoryBuffer buffer(data, size);
        std::istream stream(&buffer);
        Brannock::CReadArchive archive(stream);
        archive(cereal::make_nvp("calibInfo", calibInfo));
        return true;
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
}
