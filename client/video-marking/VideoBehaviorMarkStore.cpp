/*
 * Keeps the marks of a video in two views of the same boxes, m_frameMarks by frame and m_behaviors
 * by behaviour id. An edit changes one view and then rebuilds both, starting with the view it did
 * not touch: frame edits regroup the behaviours first, behaviour edits write the frames first. In
 * the other order the edit would be overwritten by the stale view. Regrouping also drops boxes
 * behind a gap, so an edit to one frame can remove boxes in later ones. The queries and the JSON
 * record read the rebuilt views, and the frame size has to be set before the marks, since
 * rebuilding stamps it on the records.
 */
#include "video-marking/VideoBehaviorMarkStore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

namespace {

// Appends value as "%f" writes it (six decimals, rounded to the nearest, a
// tie to the even digit), without the cost of a printf per number: a record
// holds eight numbers a box and thousands of boxes. A float times 10^6 is
// exact in a double (24 + 20 bits), so rounding that product is the
// rounding of the decimal expansion itself. Numbers too large for that, and
// infinities and NaN, go through snprintf.
void appendFixedSix(std::string &text, float value)
{
    // Works on the magnitude as a whole number of millionths; the sign is added at the end. For
    // 0.5 this gives 500000.
    const double scaled = std::fabs(static_cast<double>(value)) * 1e6;
    // Negated so that NaN, which fails each comparison, also takes the snprintf path. Below 10^18
    // the units fit in 64 bits, and 18 digits, the point and a sign fit in digits[32].
    if (!(scaled < 1e18)) {
        char number[64];
        std::snprintf(number, sizeof number, "%f", static_cast<double>(value));
        text += number;
        return;
    }
    const auto units = static_cast<std::uint64_t>(std::nearbyint(scaled));
    char digits[32];
    int length = 0;
    std::uint64_t rest = units;
    // Digits are collected from the last to the first. For 500000 units the six decimals come out
    // as 0,0,0,0,0,5 and rest ends at 0.
    for (int i = 0; i < 6; ++i, rest /= 10)
        digits[length++] = static_cast<char>('0' + rest % 10);
    digits[length++] = '.';
    // Runs at least once, so a value below 1 still gets its leading zero: "0.500000" and not
    // ".500000".
    do {
        digits[length++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
    // signbit and not a comparison with zero, because "%f" also writes a minus for negative zero
    // and for tiny negatives that round to it, as in "-0.000000".
    if (std::signbit(value))
        digits[length++] = '-';
    while (length)
        text += digits[--length];
}

// The four corners, clockwise from the top left, as eight numbers.
void appendTagCoord(std::string &text, const VedioRectMarkInfo &box)
{
    const float values[8] = {box.x1, box.y1, box.x2, box.y1, box.x2, box.y2, box.x1, box.y2};
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            text += ' ';
        appendFixedSix(text, values[i]);
    }
}

// A string as the JSON writer quotes and escapes it, in UTF-8.
std::string jsonString(const QString &value)
{
    // QJsonDocument takes an array or an object at the top level, not a bare string, so the value
    // is wrapped in an array of one. The compact form of abc is ["abc"]; dropping one character at
    // each end leaves "abc" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return std::string(array.constData() + 1, static_cast<std::size_t>(array.size()) - 2); // without [ ]
}

} // namespace

// Drops the marks in both views but keeps the frame size.
void VideoBehaviorMarkStore::clear()
{
    m_frameMarks.clear();
    m_behaviors.clear();
}

// Existing records keep the size they have until the next rebuildFrames, which stamps the new one
// on each.
void VideoBehaviorMarkStore::setFrameSize(int width, int height)
{
    m_frameWidth = width;
    m_frameHeight = height;
}

// The stored frames can differ from the given ones: after the two rebuilds, boxes behind a gap are
// gone, frames without boxes have no record, and the records carry the store's own frame size.
void VideoBehaviorMarkStore::load(const std::map<int, _SingleFrameMark_> &marks)
{
    m_frameMarks = marks;
    m_behaviors.clear();
    rebuildBehaviors();
    rebuildFrames();
}

// Replaces the frame's whole record. Taking a behaviour out of a middle frame also cuts its tail:
// with boxes in frames 1, 6, 11 and 16, a new record for 11 without it leaves only 1 and 6. An
// empty record removes the frame.
void VideoBehaviorMarkStore::setFrameMarks(int frame, const _SingleFrameMark_ &marks)
{
    if (frame < 1)
        return;
    m_frameMarks[frame] = marks;
    rebuildBehaviors();
    rebuildFrames();
}

bool VideoBehaviorMarkStore::getFrameMarks(int frame, _SingleFrameMark_ &marks) const
{
    marks.marks.clear();
    const auto found = m_frameMarks.find(frame);
    if (found == m_frameMarks.end())
        return false;
    marks = found->second;
    // spanComplete is worked out on the caller's copy at each query, because any edit can change
    // the length of a behaviour; the stored boxes are not touched.
    for (VedioRectMarkInfo &box : marks.marks) {
        const auto behavior = m_behaviors.find(box.behaviorId);
        box.spanComplete = behavior != m_behaviors.end()
            && static_cast<int>(behavior->second.boxes.size()) >= videomarking::kMinBehaviorSpan;
    }
    return !marks.marks.empty();
}

// The frames are rewritten from the behaviours that are left. Regrouping first would bring the
// deleted behaviour back from m_frameMarks. An unknown id deletes nothing.
void VideoBehaviorMarkStore::deleteBehavior(int behaviorId)
{
    m_behaviors.erase(behaviorId);
    rebuildFrames();
    rebuildBehaviors();
}

void VideoBehaviorMarkStore::deleteBehaviorsOfTag(const std::string &tagId)
{
    for (auto it = m_behaviors.begin(); it != m_behaviors.end();) {
        if (it->second.labelTagId == tagId)
            it = m_behaviors.erase(it);
        else
            ++it;
    }
    rebuildFrames();
    rebuildBehaviors();
}

void VideoBehaviorMarkStore::listBehaviors(int frame, std::vector<BasicBehaviorTag> &rows, int &maxBehaviorId) const
{
    rows.clear();
    maxBehaviorId = 0;
    // The map is sorted by id, so the rows come out in ascending id order.
    for (const auto &entry : m_behaviors) {
        maxBehaviorId = std::max(maxBehaviorId, entry.first);
        BasicBehaviorTag row;
        row.tag.tagID = entry.second.labelTagId;
        row.behaviorId = entry.first;
        row.inCurrentFrame = std::any_of(entry.second.boxes.begin(), entry.second.boxes.end(),
                                         [frame](const VideoFrameBox &box) { return box.frameNo == frame; });
        row.spanComplete = static_cast<int>(entry.second.boxes.size()) >= videomarking::kMinBehaviorSpan;
        rows.push_back(row);
    }
    // The ids in the two neighbouring sampled frames are gathered once, so that each row needs
    // just a lookup. A neighbour without a record adds none.
    std::set<int> near;
    for (int neighbour : {frame - videomarking::kFrameStep, frame + videomarking::kFrameStep}) {
        const auto found = m_frameMarks.find(neighbour);
        if (found == m_frameMarks.end())
            continue;
        for (const VedioRectMarkInfo &box : found->second.marks)
            near.insert(box.behaviorId);
    }
    for (BasicBehaviorTag &row : rows)
        row.nearCurrentFrame = near.count(row.behaviorId) > 0;
}

void VideoBehaviorMarkStore::collectFrameStates(int frame, const _SingleFrameMark_ &shown, std::map<int, int> &marked,
                                                std::map<int, int> &shortEntries, std::map<int, int> &shortIds)
{
    // Stored before anything is counted, so that the results below include what the page shows at
    // this moment.
    if (frame > 0)
        setFrameMarks(frame, shown);
    // These two start afresh, while shortIds keeps what the caller already has in it. The maps
    // serve as sets: a key that is present has the value 1.
    marked.clear();
    shortEntries.clear();
    for (const auto &entry : m_frameMarks)
        marked[videomarking::entryOfFrame(entry.first)] = 1;
    for (const auto &entry : m_behaviors) {
        if (static_cast<int>(entry.second.boxes.size()) >= videomarking::kMinBehaviorSpan)
            continue;
        for (const VideoFrameBox &box : entry.second.boxes) {
            shortEntries[videomarking::entryOfFrame(box.frameNo)] = 1;
            if (box.frameNo == frame)
                shortIds[entry.first] = 1;
        }
    }
}

// For an unknown id the caller's vector is left as it was.
bool VideoBehaviorMarkStore::getBehaviorBoxes(int behaviorId, std::vector<VideoFrameBox> &boxes) const
{
    const auto found = m_behaviors.find(behaviorId);
    if (found == m_behaviors.end())
        return false;
    boxes = found->second.boxes;
    return true;
}

// With records at frames 1, 6, 11 and 21, a box added at 6 with step 5 goes into 6 and 11 and
// stops at the missing 16, so 21 does not get it. Only the first frame may get a new record. The
// rebuild then applies the rule of one run, so a box that does not join its behaviour's run is
// dropped again.
void VideoBehaviorMarkStore::addBoxToFollowingFrames(int frame, int step, const _VideoInfo_ &video,
                                                     const VedioRectMarkInfo &box)
{
    auto existing = m_frameMarks.find(frame);
    if (existing != m_frameMarks.end()) {
        existing->second.marks.push_back(box);
    } else if (frame > 0) {
        _SingleFrameMark_ record;
        record.frameWidth = video.frameWidth;
        record.frameHeight = video.frameHeight;
        record.marks.push_back(box);
        m_frameMarks[frame] = record;
    }
    // A step of zero or less would never move on to a later frame, so the box then goes into the
    // first frame alone.
    if (step > 0) {
        for (int next = frame + step;; next += step) {
            auto found = m_frameMarks.find(next);
            if (found == m_frameMarks.end())
                break;
            found->second.marks.push_back(box);
        }
    }
    rebuildBehaviors();
    rebuildFrames();
}

void VideoBehaviorMarkStore::cutBehaviorsFrom(int frame, const std::vector<int> &behaviorIds)
{
    if (behaviorIds.empty())
        return;
    for (int id : behaviorIds) {
        auto found = m_behaviors.find(id);
        // Boxes are in frame order, so the first one gives the start. With frame 11, a behaviour
        // starting at 16 is emptied, while one starting at 6 keeps its boxes, even those after 11.
        if (found != m_behaviors.end() && !found->second.boxes.empty() && found->second.boxes.front().frameNo >= frame)
            found->second.boxes.clear();
    }
    // An emptied behaviour writes no boxes into the frames, so the regrouping after it drops its
    // entry as well.
    rebuildFrames();
    rebuildBehaviors();
}

void VideoBehaviorMarkStore::retagBehavior(int behaviorId, const std::string &tagId)
{
    auto found = m_behaviors.find(behaviorId);
    if (found == m_behaviors.end())
        return;
    found->second.labelTagId = tagId;
    // The boxes need the new tag too: only they are written to the frames, and rebuildBehaviors
    // takes the tag from a behaviour's first box. With labelTagId changed alone, the old tag would
    // return.
    for (VideoFrameBox &box : found->second.boxes)
        box.box.tag.labelTagId = tagId;
    rebuildFrames();
    rebuildBehaviors();
}

// Relies on the frame map being sorted: boxes arrive in ascending frame order, so each list is
// ordered and its last box is the end of the run so far. The first box of an id decides the tag of
// the behaviour.
void VideoBehaviorMarkStore::rebuildBehaviors()
{
    m_behaviors.clear();
    for (const auto &frame : m_frameMarks) {
        for (const VedioRectMarkInfo &box : frame.second.marks) {
            auto found = m_behaviors.find(box.behaviorId);
            if (found == m_behaviors.end()) {
                Behavior behavior;
                behavior.labelTagId = box.tag.labelTagId;
                behavior.boxes.push_back({frame.first, box});
                m_behaviors.emplace(box.behaviorId, std::move(behavior));
                continue;
            }
            std::vector<VideoFrameBox> &boxes = found->second.boxes;
            if (boxes.empty()) {
                boxes.push_back({frame.first, box});
                continue;
            }
            // Compared with the last box that was kept. For frames 1, 6, 16 and 21 the box at 16
            // is dropped and last stays 6, so 21 is dropped too. An equal frame number lets two
            // boxes of one behaviour share a frame.
            const int last = boxes.back().frameNo;
            // A behaviour is one run of sampled frames: boxes after a gap go.
            if (last == frame.first || last == frame.first - videomarking::kFrameStep)
                boxes.push_back({frame.first, box});
        }
    }
}

void VideoBehaviorMarkStore::rebuildFrames()
{
    m_frameMarks.clear();
    for (const auto &behavior : m_behaviors) {
        for (const VideoFrameBox &box : behavior.second.boxes) {
            // Creates the record at the first box of a frame, so frames without boxes get none.
            // Within a frame the boxes end up in order of behaviour id.
            _SingleFrameMark_ &record = m_frameMarks[box.frameNo];
            record.frameWidth = m_frameWidth;
            record.frameHeight = m_frameHeight;
            record.marks.push_back(box.box);
        }
    }
}

QString VideoBehaviorMarkStore::formatTagCoord(const VedioRectMarkInfo &box)
{
    std::string text;
    appendTagCoord(text, box);
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

std::vector<std::string> VideoBehaviorMarkStore::markedTagIds() const
{
    std::set<std::string> ids;
    for (const auto &behavior : m_behaviors) {
        if (!behavior.second.boxes.empty() && !behavior.second.labelTagId.empty())
            ids.insert(behavior.second.labelTagId);
    }
    return std::vector<std::string>(ids.begin(), ids.end());
}

bool VideoBehaviorMarkStore::buildVideoMarkJson(const std::string &fileId, int step, const std::vector<BasicTag> &tags,
                                                std::string &record, QString &message, bool noTarget,
                                                const std::string &noTargetTagId) const
{
    // Written as QJsonDocument writes the same object indented (keys in
    // order, four spaces a level), straight into the text: a record holds
    // thousands of boxes, and the JSON classes would build it twice over.
    std::string text = "{\n    \"fileId\": " + jsonString(QString::fromStdString(fileId)) + ",\n    \"formData\": [\n";
    bool firstEntry = true;
    // Puts the comma before each entry but the first, so no caller has to know which entry is the
    // last.
    const auto openEntry = [&text, &firstEntry] {
        text += firstEntry ? "        {\n" : ",\n        {\n";
        firstEntry = false;
    };
    // The record then holds a single entry with just the tag id; the behaviours are neither
    // checked nor written.
    if (noTarget) {
        openEntry();
        text += "            \"labelTagId\": " + jsonString(QString::fromStdString(noTargetTagId)) + "\n        }";
    } else {
        for (const auto &behavior : m_behaviors) {
            const std::vector<VideoFrameBox> &boxes = behavior.second.boxes;
            // The first behaviour that is too short fails the whole record. This test comes before
            // the one for a missing tag, so a behaviour with both faults is reported as short.
            if (static_cast<int>(boxes.size()) < videomarking::kMinBehaviorSpan) {
                const auto tag = std::find_if(tags.begin(), tags.end(), [&](const BasicTag &candidate) {
                    return candidate.tagID == behavior.second.labelTagId;
                });
                if (tag != tags.end()) {
                    message = QStringLiteral("%1(ID:%2)").arg(QString::fromStdString(tag->tagName)).arg(behavior.first)
                        + QStringLiteral("标注少于") + QString::number(videomarking::kMinBehaviorSpan)
                        + QStringLiteral("帧");
                }
                if (!boxes.empty()) {
                    // Turns the frame number into a position among the sampled frames, counted
                    // from 1: with a step of 5, frame 1 gives 1 and frame 11 gives 11 / 5 + 1 = 3.
                    message += QStringLiteral(",起始帧为:%1").arg(boxes.front().frameNo / videomarking::kFrameStep + 1);
                }
                return false;
            }
            if (!boxes.empty() && behavior.second.labelTagId.empty()) {
                message = QStringLiteral("有标注框未标注行为");
                return false;
            }
            const std::string behaviorId = std::to_string(behavior.first);
            const std::string tagId = jsonString(QString::fromStdString(behavior.second.labelTagId));
            for (const VideoFrameBox &box : boxes) {
                openEntry();
                text += "            \"behaviorId\": " + behaviorId + ",\n            \"frameNo\": "
                    + std::to_string(box.frameNo) + ",\n            \"labelTagId\": " + tagId
                    + ",\n            \"tagCoord\": \"";
                // Goes between the quotes without escaping, as number text holds no quote,
                // backslash or control character.
                appendTagCoord(text, box.box);
                text += "\"\n        }";
            }
        }
    }
    // An entry ends without a line break, so one is added before the bracket; with no entries the
    // opening text has already written it.
    text += firstEntry ? "    ],\n" : "\n    ],\n";
    text += "    \"labelSteps\": " + std::to_string(step) + "\n}\n";
    record = std::move(text);
    return true;
}
