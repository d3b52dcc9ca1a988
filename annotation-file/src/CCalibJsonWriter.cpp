/*
 * Turns a record tree into JSON text by recursion: one overload of write per record class opens an
 * object, writes its members in order and calls the overloads for nested records and lists. The
 * objects pass through begin and end, and these two carry the shared state: begin puts the class
 * version on the first object of a class, and end hands the collected text on once it is large
 * enough. Both public functions run the same walk; one lets the text gather in the buffer and
 * copies it out, the other empties the buffer into the caller's function along the way.
 */
#include "CerealJson.h"

#include "CCalibJsonWriter.h"

#include <array>

namespace {

using namespace Brannock;

// Record classes, each of which carries its version on its first object.
enum ClassIndex {
    // The values only index the flags in m_versionWritten, so their order does not show in the
    // text. A new record class needs its own entry before kClassCount; sharing an entry would
    // leave one of the two classes without a version.
    kSubTag, kTag, kTagGroup, kPropertyPage, kVertex, kTarget, kRule, kFrameEvent, kFrameKey, kFrameInfo,
    kVideoChanEvent, kVideoInfo, kVideoChanInfo, kMediaInfo, kBasicConfig, kGeneralTag, kVideoChannel,
    kAudioEvent, kAudioItem, kAudioChanInfo, kAudioChannel, kVideoChl, kAudioChl, kGlobalEvent, kCalibInfo,
    kClassCount
};

// Texts pass through as bytes; no encoding is checked or converted.
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

// Good for one document only: the version flags are never reset, so a second document from the
// same object would lack its versions.
class CDocumentWriter
{
public:
    // With a piece function, the text is handed on in pieces of about
    // kPieceBytes as it grows, so that a large document is never held whole.
    CDocumentWriter(rapidjson::StringBuffer &buffer, const CCalibJsonWriter::Pieces *pieces)
        : m_buffer(buffer), m_pieces(pieces), m_json(buffer)
    {
    }

    // The outermost object is opened without begin because it belongs to no record class and
    // carries no version. The last handOn comes after its closing brace, so the final piece
    // completes the text.
    void document(const clsCalibInfo &r)
    {
        m_json.StartObject();
        key("calibInfo");
        write(r);
        m_json.EndObject();
        if (m_pieces)
            handOn();
    }

private:
    void key(const char *name) { m_json.Key(name); }
    void value(std::int32_t v) { m_json.Int(v); }
    void value(std::int64_t v) { m_json.Int64(v); }
    // Widening to double is exact, so the digits are those of the double: 0.1f comes out as
    // 0.10000000149011612. NaN and infinities are written as bare words, which the writer's flag
    // permits; without it the writer would refuse them and leave the name without a value.
    void value(float v) { m_json.Double(static_cast<double>(v)); }
    // The length is passed along, so a zero byte inside the text does not end it early.
    void value(const std::string &v) { m_json.String(v.data(), static_cast<rapidjson::SizeType>(v.size())); }
    template <class T>
    void member(const char *name, const T &v)
    {
        key(name);
        value(v);
    }

    // The flag is set when the object opens, before its members are written, so the version lands
    // on the object that comes first in reading order. With two tags in a list, the first begins
    // with cereal_class_version and the second directly with TagName.
    void begin(ClassIndex index)
    {
        m_json.StartObject();
        if (!m_versionWritten[index]) {
            m_versionWritten[index] = true;
            key("cereal_class_version");
            m_json.Uint(kCalibClassVersion);
        }
    }
    // The size is checked only when a record closes, so a piece can exceed kPieceBytes by whatever
    // was written since the previous check. A piece may end in the middle of an array; the nesting
    // state is kept in m_json, not in the buffer, so the text continues correctly after the buffer
    // is cleared.
    void end()
    {
        m_json.EndObject();
        if (m_pieces && m_buffer.GetSize() >= kPieceBytes)
            handOn();
    }
    void handOn()
    {
        // The pointer leads into the buffer that is cleared next, so the receiving function must
        // use or copy the bytes before it returns.
        if (m_buffer.GetSize() > 0)
            (*m_pieces)(m_buffer.GetString(), m_buffer.GetSize());
        m_buffer.Clear(); // keeps its room for the next piece
    }

    // An empty list still gives its name and an empty array. It opens no object, so a class that
    // occurs only in empty lists leaves no version in the document.
    template <class T>
    void list(const char *name, const std::vector<T> &items)
    {
        key(name);
        m_json.StartArray();
        for (const T &item : items)
            write(item);
        m_json.EndArray();
    }
    // Chosen over the template for plain integers, which have no object around them and so no
    // version.
    void list(const char *name, const std::vector<std::int32_t> &items)
    {
        key(name);
        m_json.StartArray();
        for (std::int32_t item : items)
            value(item);
        m_json.EndArray();
    }
    template <class T>
    void map(const char *name, const std::map<std::int32_t, T> &items)
    {
        key(name);
        m_json.StartArray();
        // Entries come out in ascending key order, whatever order they were added in. Key 7 gives
        // an object with "key" as 7 and "value" as the record; this wrapper bypasses begin, so the
        // version goes inside the value.
        for (const auto &entry : items) {
            m_json.StartObject();
            member("key", entry.first);
            key("value");
            write(entry.second);
            m_json.EndObject();
        }
        m_json.EndArray();
    }
    template <class T>
    void record(const char *name, const T &r)
    {
        key(name);
        write(r);
    }

    // In this and the following overloads the order of the calls is the order in the file, and a
    // begin needs its matching end or the nesting breaks.
    void write(const clsSubTag &r)
    {
        begin(kSubTag);
        member("SubTagName", r.SubTagName);
        member("SubTagDescript", r.SubTagDescript);
        member("SubTagValue", r.SubTagValue);
        end();
    }
    void write(const clsTag &r)
    {
        begin(kTag);
        member("TagName", r.TagName);
        member("TagDescript", r.TagDescript);
        list("SubTags", r.SubTags);
        end();
    }
    void write(const clsTagGroup &r)
    {
        begin(kTagGroup);
        member("TagGroupName", r.TagGroupName);
        member("TagGroupDescript", r.TagGroupDescript);
        list("Tags", r.Tags);
        end();
    }
    void write(const clsPropertyPage &r)
    {
        begin(kPropertyPage);
        member("PropertyPageName", r.PropertyPageName);
        member("PropertyPageDescript", r.PropertyPageDescript);
        list("TagGroups", r.TagGroups);
        member("IsDisplay", r.IsDisplay);
        end();
    }
    void write(const clsVertex &r)
    {
        begin(kVertex);
        member("fX", r.fX);
        member("fY", r.fY);
        end();
    }
    // If this is the first object with vertices, its first vertex carries the vertex version and
    // the others do not. Rules use the same vertex flag, so their vertices then have none either.
    void write(const clsTarget &r)
    {
        begin(kTarget);
        member("TargetID", r.TargetID);
        member("TargetType", r.TargetType);
        list("Vertex", r.Vertex);
        list("PropertyPages", r.PropertyPages);
        end();
    }
    void write(const clsRule &r)
    {
        begin(kRule);
        member("RuleID", r.RuleID);
        member("RuleType", r.RuleType);
        list("Vertex", r.Vertex);
        list("PropertyPages", r.PropertyPages);
        end();
    }
    void write(const clsFrameEvent &r)
    {
        begin(kFrameEvent);
        member("FrameEventID", r.FrameEventID);
        member("FrameEventType", r.FrameEventType);
        record("FrameEventTarget", r.FrameEventTarget);
        list("Targets", r.Targets);
        list("Rules", r.Rules);
        end();
    }
    void write(const clsFrameKey &r)
    {
        begin(kFrameKey);
        member("FrameNum", r.FrameNum);
        member("MediaType", r.MediaType);
        end();
    }
    void write(const clsFrameInfo &r)
    {
        begin(kFrameInfo);
        member("FrameNum", r.FrameNum);
        member("TimeStamp", r.TimeStamp);
        member("OsdTime", r.OsdTime);
        map("mapRules", r.mapRules);
        map("mapTargets", r.mapTargets);
        map("mapFrameEvents", r.mapFrameEvents);
        list("PropertyPages", r.PropertyPages);
        end();
    }
    void write(const clsVideoChanEvent &r)
    {
        begin(kVideoChanEvent);
        member("VideoChanEventID", r.VideoChanEventID);
        member("VideoChanEventType", r.VideoChanEventType);
        member("PeriodBegin", r.PeriodBegin);
        member("PeriodEnd", r.PeriodEnd);
        list("FrameEvents", r.FrameEvents);
        end();
    }
    void write(const clsVideoInfo &r)
    {
        begin(kVideoInfo);
        record("MainTagPage", r.MainTagPage);
        // Written out by hand because map takes integer keys only, while the key here is a record.
        // The key is written before the value, so the first entry's key object carries the version
        // of the key class.
        key("mapFrameInfos");
        m_json.StartArray();
        for (const auto &entry : r.mapFrameInfos) {
            m_json.StartObject();
            record("key", entry.first);
            record("value", entry.second);
            m_json.EndObject();
        }
        m_json.EndArray();
        list("VideoChanEvents", r.VideoChanEvents);
        end();
    }
    void write(const clsVideoChanInfo &r)
    {
        begin(kVideoChanInfo);
        member("Description", r.Description);
        end();
    }
    void write(const clsMediaInfo &r)
    {
        begin(kMediaInfo);
        member("MediaType", r.MediaType);
        member("FilePath", r.FilePath);
        member("FileTime", r.FileTime);
        member("FrameNum", r.FrameNum);
        member("FrameWidth", r.FrameWidth);
        member("FrameHeight", r.FrameHeight);
        member("breakFrameNum", r.breakFrameNum);
        end();
    }
    void write(const clsBasicConfig &r)
    {
        begin(kBasicConfig);
        member("AlgorithmValue", r.AlgorithmValue);
        member("EventValue", r.EventValue);
        member("FrameStepLength", r.FrameStepLength);
        member("MinObjWidth", r.MinObjWidth);
        member("MinObjHeight", r.MinObjHeight);
        end();
    }
    void write(const clsGeneralTag &r)
    {
        begin(kGeneralTag);
        member("SceneType", r.SceneType);
        member("Weather", r.Weather);
        end();
    }
    // The nested records are written even when they hold only defaults, so a channel always has
    // the same members.
    void write(const clsVideoChannel &r)
    {
        begin(kVideoChannel);
        member("VideoChannelID", r.VideoChannelID);
        record("VideoChanInfo", r.VideoChanInfo);
        record("MediaInfo", r.MediaInfo);
        record("BasicConfig", r.BasicConfig);
        record("GeneralTag", r.GeneralTag);
        record("VideoInfo", r.VideoInfo);
        end();
    }
    void write(const clsAudioEvent &r)
    {
        begin(kAudioEvent);
        member("AudioEventID", r.AudioEventID);
        member("AudioEventType", r.AudioEventType);
        member("PeriodBegin", r.PeriodBegin);
        member("PeriodEnd", r.PeriodEnd);
        member("EventText", r.EventText);
        end();
    }
    void write(const clsAudioItem &r)
    {
        begin(kAudioItem);
        list("AudioChanEvents", r.AudioChanEvents);
        end();
    }
    void write(const clsAudioChanInfo &r)
    {
        begin(kAudioChanInfo);
        record("MainTagPage", r.MainTagPage);
        member("Description", r.Description);
        end();
    }
    void write(const clsAudioChannel &r)
    {
        begin(kAudioChannel);
        record("AudioChanInfo", r.AudioChanInfo);
        record("AudioItem", r.AudioItem);
        end();
    }
    void write(const clsVideoChl &r)
    {
        begin(kVideoChl);
        member("VideoChlID", r.VideoChlID);
        member("VideoEventID", r.VideoEventID);
        end();
    }
    void write(const clsAudioChl &r)
    {
        begin(kAudioChl);
        member("AudioChlID", r.AudioChlID);
        member("AudioEventID", r.AudioEventID);
        end();
    }
    void write(const clsGlobalEvent &r)
    {
        begin(kGlobalEvent);
        member("GlobalEventID", r.GlobalEventID);
        member("GlobalEventType", r.GlobalEventType);
        list("VideoChls", r.VideoChls);
        list("AudioChls", r.AudioChls);
        end();
    }
    void write(const clsCalibInfo &r)
    {
        begin(kCalibInfo);
        // This is data of the record, written as it stands, and is separate from
        // kCalibClassVersion, which begin writes for all classes.
        member("FormatVersion", r.FormatVersion);
        list("VideoChannels", r.VideoChannels);
        list("AudioChannels", r.AudioChannels);
        list("GlobalEvents", r.GlobalEvents);
        end();
    }

    // 1048576 bytes, a threshold for handing on and not an upper limit.
    static constexpr std::size_t kPieceBytes = 1 << 20;

    // Held by reference here and in m_json, so the buffer must outlive the writer.
    rapidjson::StringBuffer &m_buffer;
    const CCalibJsonWriter::Pieces *m_pieces;
    JsonWriter m_json;
    std::array<bool, kClassCount> m_versionWritten{};
};

} // namespace

std::string CCalibJsonWriter::write(const clsCalibInfo &calibInfo)
{
    rapidjson::StringBuffer buffer;
    // The null pointer keeps handOn from running, which would clear the buffer and lose the text
    // before it is copied below.
    CDocumentWriter(buffer, nullptr).document(calibInfo);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// All pieces are delivered before this returns. A text of 2.5 MiB made of small records goes out
// as two pieces of just over 1 MiB and a remainder; a short text goes out as one piece.
void CCalibJsonWriter::write(const clsCalibInfo &calibInfo, const Pieces &pieces)
{
    rapidjson::StringBuffer buffer;
    CDocumentWriter(buffer, &pieces).document(calibInfo);
}
