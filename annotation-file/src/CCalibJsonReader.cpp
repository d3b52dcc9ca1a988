#include "CerealJson.h"

#include "CCalibJsonReader.h"

#include <rapidjson/document.h>

#include <array>
#include <cstring>

// The document is parsed in place into rapidjson's tree and the records are
// taken from it directly. The lookup rules are those of the cereal JSON
// archive that wrote and once read these files, so that every file reads to
// the same records and fails with the same text as before:
// - in an object, the member asked for is taken at the current position when
//   its name is there, else the first member of that name; reading then goes
//   on after the member taken;
// - a record's version is read from its class's first object in reading
//   order ("cereal_class_version") and holds for every later object;
// - lists and maps are arrays whose length is the array's size; a map entry
//   is an object with "key" and "value", and the first of two equal keys
//   stays;
// - numbers and texts are taken by their JSON types through rapidjson's
//   accessors, whose failed assertions throw; a text ends at its first zero
//   character.

namespace Brannock {
namespace {

using Value = rapidjson::Value;

// Record classes, each of which carries its version on its first object.
enum ClassIndex {
    kSubTag, kTag, kTagGroup, kPropertyPage, kVertex, kTarget, kRule, kFrameEvent, kFrameKey, kFrameInfo,
    kVideoChanEvent, kVideoInfo, kVideoChanInfo, kMediaInfo, kBasicConfig, kGeneralTag, kVideoChannel,
    kAudioEvent, kAudioItem, kAudioChanInfo, kAudioChannel, kVideoChl, kAudioChl, kGlobalEvent, kCalibInfo,
    kClassCount
};

[[noreturn]] void notFound(const char *name)
{
    throw std::runtime_error("JSON Parsing failed - provided NVP (" + std::string(name) + ") not found");
}

// The reading position in one object (its members) or one array (its
// elements).
class Cursor
{
public:
    explicit Cursor(const Value &node)
    {
        if (node.IsArray()) {
            m_elements = node.Begin();
            m_size = node.Size();
        } else {
            m_members = node.MemberBegin(); // asserts an object
            m_object = true;
            m_size = node.MemberCount();
        }
    }

    // The next value: the member of that name (see above), or with no name
    // the one at the current position. The position moves past it.
    const Value &next(const char *name)
    {
        if (name) {
            const char *current = m_object && m_index < m_size ? m_members[m_index].name.GetString() : nullptr;
            if (!current || std::strcmp(name, current) != 0)
                search(name);
        }
        if (m_index >= m_size)
            throw std::runtime_error("No more objects in input");
        const Value &value = m_object ? m_members[m_index].value : m_elements[m_index];
        ++m_index;
        return value;
    }

private:
    void search(const char *name)
    {
        for (std::size_t i = 0; m_object && i < m_size; ++i) {
            if (std::strcmp(name, m_members[i].name.GetString()) == 0) {
                m_index = i;
                return;
            }
        }
        notFound(name);
    }

    Value::ConstMemberIterator m_members;
    Value::ConstValueIterator m_elements = nullptr;
    bool m_object = false;
    std::size_t m_index = 0;
    std::size_t m_size = 0;
};

class CRecordReader
{
public:
    CRecordReader() { m_versions.fill(-1); }

    void document(const Value &root, clsCalibInfo &r)
    {
        Cursor top(root);
        read(top.next("calibInfo"), r);
    }

private:
    // Scalars.
    static void take(const Value &v, std::int32_t &out) { out = static_cast<std::int32_t>(v.GetInt()); }
    static void take(const Value &v, std::int64_t &out) { out = v.GetInt64(); }
    static void take(const Value &v, float &out) { out = static_cast<float>(v.GetDouble()); }
    static void take(const Value &v, std::string &out) { out.assign(v.GetString()); }

    template <class T>
    static void member(Cursor &c, const char *name, T &out)
    {
        take(c.next(name), out);
    }

    // Opens a record's object and gives its version.
    std::uint32_t open(Cursor &c, ClassIndex index)
    {
        if (m_versions[index] < 0)
            m_versions[index] = static_cast<std::uint32_t>(c.next("cereal_class_version").GetUint());
        return static_cast<std::uint32_t>(m_versions[index]);
    }

    template <class T>
    void record(Cursor &c, const char *name, T &out)
    {
        read(c.next(name), out);
    }

    template <class T>
    void list(Cursor &c, const char *name, std::vector<T> &items)
    {
        const Value &node = c.next(name);
        Cursor elements(node);
        items.resize(node.Size()); // asserts an array
        for (T &item : items)
            element(elements.next(nullptr), item);
    }
    void element(const Value &v, std::int32_t &item) { take(v, item); }
    template <class T>
    void element(const Value &v, T &item)
    {
        read(v, item);
    }

    template <class Key, class T>
    void map(Cursor &c, const char *name, std::map<Key, T> &items)
    {
        const Value &node = c.next(name);
        Cursor entries(node);
        const std::size_t size = node.Size();
        items.clear();
        auto hint = items.begin();
        for (std::size_t i = 0; i < size; ++i) {
            Key key{};
            T value;
            Cursor entry(entries.next(nullptr));
            element(entry.next("key"), key);
            read(entry.next("value"), value);
            hint = items.emplace_hint(hint, std::move(key), std::move(value));
        }
    }

    void read(const Value &v, clsSubTag &r)
    {
        Cursor c(v);
        open(c, kSubTag);
        member(c, "SubTagName", r.SubTagName);
        member(c, "SubTagDescript", r.SubTagDescript);
        member(c, "SubTagValue", r.SubTagValue);
    }

    void read(const Value &v, clsTag &r)
    {
        Cursor c(v);
        open(c, kTag);
        member(c, "TagName", r.TagName);
        member(c, "TagDescript", r.TagDescript);
        list(c, "SubTags", r.SubTags);
    }

    void read(const Value &v, clsTagGroup &r)
    {
        Cursor c(v);
        open(c, kTagGroup);
        member(c, "TagGroupName", r.TagGroupName);
        member(c, "TagGroupDescript", r.TagGroupDescript);
        list(c, "Tags", r.Tags);
    }

    void read(const Value &v, clsPropertyPage &r)
    {
        Cursor c(v);
        const std::uint32_t version = open(c, kPropertyPage);
        member(c, "PropertyPageName", r.PropertyPageName);
        member(c, "PropertyPageDescript", r.PropertyPageDescript);
        list(c, "TagGroups", r.TagGroups);
        if (version > 17)
            member(c, "IsDisplay", r.IsDisplay);
    }

    void read(const Value &v, clsVertex &r)
    {
        Cursor c(v);
        open(c, kVertex);
        member(c, "fX", r.fX);
        member(c, "fY", r.fY);
    }

    void read(const Value &v, clsTarget &r)
    {
        Cursor c(v);
        open(c, kTarget);
        member(c, "TargetID", r.TargetID);
        member(c, "TargetType", r.TargetType);
        list(c, "Vertex", r.Vertex);
        list(c, "PropertyPages", r.PropertyPages);
    }

    void read(const Value &v, clsRule &r)
    {
        Cursor c(v);
        const std::uint32_t version = open(c, kRule);
        member(c, "RuleID", r.RuleID);
        member(c, "RuleType", r.RuleType);
        list(c, "Vertex", r.Vertex);
        if (version > 16)
            list(c, "PropertyPages", r.PropertyPages);
    }

    void read(const Value &v, clsFrameEvent &r)
    {
        Cursor c(v);
        const std::uint32_t version = open(c, kFrameEvent);
        member(c, "FrameEventID", r.FrameEventID);
        member(c, "FrameEventType", r.FrameEventType);
        if (version > 18)
            record(c, "FrameEventTarget", r.FrameEventTarget);
        list(c, "Targets", r.Targets);
        list(c, "Rules", r.Rules);
    }

    void read(const Value &v, clsFrameKey &r)
    {
        Cursor c(v);
        open(c, kFrameKey);
        member(c, "FrameNum", r.FrameNum);
        member(c, "MediaType", r.MediaType);
    }

    // Old shape lists become maps keyed by the shapes' identifiers; the first
    // of two equal identifiers stays.
    template <class Shape, class Id>
    static void insertByIdentifier(const std::vector<Shape> &items, std::map<std::int32_t, Shape> &map, Id id)
    {
        for (const Shape &shape : items)
            map.emplace(shape.*id, shape);
    }

    void read(const Value &v, clsFrameInfo &r)
    {
        Cursor c(v);
        const std::uint32_t version = open(c, kFrameInfo);
        member(c, "FrameNum", r.FrameNum);
        member(c, "TimeStamp", r.TimeStamp);
        if (version > 21)
            member(c, "OsdTime", r.OsdTime);
        if (version > 17) {
            map(c, "mapRules", r.mapRules);
            map(c, "mapTargets", r.mapTargets);
            map(c, "mapFrameEvents", r.mapFrameEvents);
        } else {
            std::vector<clsRule> rules;
            std::vector<clsTarget> targets;
            std::vector<clsFrameEvent> frameEvents;
            list(c, "Rules", rules);
            list(c, "Targets", targets);
            list(c, "FrameEvents", frameEvents);
            insertByIdentifier(rules, r.mapRules, &clsRule::RuleID);
            insertByIdentifier(targets, r.mapTargets, &clsTarget::TargetID);
            insertByIdentifier(frameEvents, r.mapFrameEvents, &clsFrameEvent::FrameEventID);
        }
        if (version > 16)
            list(c, "PropertyPages", r.PropertyPages);
    }

    void read(const Value &v, clsVideoChanEvent &r)
    {
        Cursor c(v);
        open(c, kVideoChanEvent);
        member(c, "VideoChanEventID", r.VideoChanEventID);
        member(c, "VideoChanEventType", r.VideoChanEventType);
        member(c, "PeriodBegin", r.PeriodBegin);
        member(c, "PeriodEnd", r.PeriodEnd);
        list(c, "FrameEvents", r.FrameEvents);
    }

    void read(const Value &v, clsVideoInfo &r)
    {
        Cursor c(v);
        const std::uint32_t version = open(c, kVideoInfo);
        record(c, "MainTagPage", r.MainTagPage);
        if (version > 17) {
            map(c, "mapFrameInfos", r.mapFrameInfos);
        } else {
            std::vector<clsFrameInfo> frames;
            list(c, "FrameInfos", frames);
            for (clsFrameInfo &frame : frames) {
                if (frame.FrameNum.empty())
                    continue;
                clsFrameKey key(frame.FrameNum, m_carriedMediaType);
                r.mapFrameInfos.emplace(std::move(key), std::move(frame));
            }
        }
        list(c, "VideoChanEvents", r.VideoChanEvents);
    }

    void read(const Value &v, clsVideoChanInfo &r)
    {
        Cursor c(v);
        open(c, kVideoChanInfo);
        member(c, "Description", r.Description);
    }

    // The media kind of an old channel whose media type was not set, from the
    // extension of its media path.
    static std::int32_t mediaTypeFromPath(const std::string &path)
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

    void read(const Value &v, clsMediaInfo &r)
    {
        Cursor c(v);
        const std::uint32_t version = open(c, kMediaInfo);
        member(c, "MediaType", r.MediaType);
        member(c, "FilePath", r.FilePath);
        member(c, "FileTime", r.FileTime);
        member(c, "FrameNum", r.FrameNum);
        member(c, "FrameWidth", r.FrameWidth);
        member(c, "FrameHeight", r.FrameHeight);
        if (version > 16)
            member(c, "breakFrameNum", r.breakFrameNum);
        if (version <= 17) {
            // Old frame keys have no media kind of their own: they get the
            // channel's, derived from the media's name when it was not set.
            m_carriedMediaType = r.MediaType == kMediaUnset ? mediaTypeFromPath(r.FilePath) : r.MediaType;
        }
    }

    void read(const Value &v, clsBasicConfig &r)
    {
        Cursor c(v);
        open(c, kBasicConfig);
        member(c, "AlgorithmValue", r.AlgorithmValue);
        member(c, "EventValue", r.EventValue);
        member(c, "FrameStepLength", r.FrameStepLength);
        member(c, "MinObjWidth", r.MinObjWidth);
        member(c, "MinObjHeight", r.MinObjHeight);
    }

    void read(const Value &v, clsGeneralTag &r)
    {
        Cursor c(v);
        open(c, kGeneralTag);
        member(c, "SceneType", r.SceneType);
        member(c, "Weather", r.Weather);
    }

    void read(const Value &v, clsVideoChannel &r)
    {
        Cursor c(v);
        open(c, kVideoChannel);
        member(c, "VideoChannelID", r.VideoChannelID);
        record(c, "VideoChanInfo", r.VideoChanInfo);
        record(c, "MediaInfo", r.MediaInfo);
        record(c, "BasicConfig", r.BasicConfig);
        record(c, "GeneralTag", r.GeneralTag);
        record(c, "VideoInfo", r.VideoInfo);
    }

    void read(const Value &v, clsAudioEvent &r)
    {
        Cursor c(v);
        open(c, kAudioEvent);
        member(c, "AudioEventID", r.AudioEventID);
        member(c, "AudioEventType", r.AudioEventType);
        member(c, "PeriodBegin", r.PeriodBegin);
        member(c, "PeriodEnd", r.PeriodEnd);
        member(c, "EventText", r.EventText);
    }

    void read(const Value &v, clsAudioItem &r)
    {
        Cursor c(v);
        open(c, kAudioItem);
        list(c, "AudioChanEvents", r.AudioChanEvents);
    }

    void read(const Value &v, clsAudioChanInfo &r)
    {
        Cursor c(v);
        open(c, kAudioChanInfo);
        record(c, "MainTagPage", r.MainTagPage);
        member(c, "Description", r.Description);
    }

    void read(const Value &v, clsAudioChannel &r)
    {
        Cursor c(v);
        open(c, kAudioChannel);
        record(c, "AudioChanInfo", r.AudioChanInfo);
        record(c, "AudioItem", r.AudioItem);
    }

    void read(const Value &v, clsVideoChl &r)
    {
        Cursor c(v);
        open(c, kVideoChl);
        member(c, "VideoChlID", r.VideoChlID);
        member(c, "VideoEventID", r.VideoEventID);
    }

    void read(const Value &v, clsAudioChl &r)
    {
        Cursor c(v);
        open(c, kAudioChl);
        member(c, "AudioChlID", r.AudioChlID);
        member(c, "AudioEventID", r.AudioEventID);
    }

    void read(const Value &v, clsGlobalEvent &r)
    {
        Cursor c(v);
        open(c, kGlobalEvent);
        member(c, "GlobalEventID", r.GlobalEventID);
        member(c, "GlobalEventType", r.GlobalEventType);
        list(c, "VideoChls", r.VideoChls);
        list(c, "AudioChls", r.AudioChls);
    }

    void read(const Value &v, clsCalibInfo &r)
    {
        Cursor c(v);
        open(c, kCalibInfo);
        member(c, "FormatVersion", r.FormatVersion);
        list(c, "VideoChannels", r.VideoChannels);
        list(c, "AudioChannels", r.AudioChannels);
        list(c, "GlobalEvents", r.GlobalEvents);
    }

    std::array<std::int64_t, kClassCount> m_versions{};
    // The media kind that old files carry from a channel's media description
    // to the keys of its frames.
    std::int32_t m_carriedMediaType = 0;
};

} // namespace
} // namespace Brannock

bool CCalibJsonReader::read(const char *data, std::size_t size, Brannock::clsCalibInfo &calibInfo,
                            std::string &error)
{
    std::string text(data, size);
    return readInPlace(text, calibInfo, error);
}

bool CCalibJsonReader::readInPlace(std::string &text, Brannock::clsCalibInfo &calibInfo, std::string &error)
{
    try {
        // A zero byte ends the input, as the end of the text does. Parsing
        // in place keeps the texts in the file's own buffer.
        rapidjson::Document document;
        document.ParseInsitu<rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag>(&text[0]);
        // A document that does not parse stays null and is no object.
        Brannock::CRecordReader().document(document, calibInfo);
        return true;
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
}
