// Parsers of the stored-file lists, of video key-frame positions and of the
// behaviour marks of a video.

#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace {

// The flag tells a missing or mistyped "data" from an empty object, because toObject() returns an
// empty object in both cases.
QJsonObject dataObject(const QJsonObject& root, bool& present)
{
    const QJsonValue data = root.value(QStringLiteral("data"));
    present = data.isObject();
    return data.toObject();
}

// Numbers separated by blanks; anything unreadable counts as 0.
std::vector<double> numbersOf(const QString& text)
{
    std::vector<double> numbers;
    // Skipping empty parts keeps a double blank from adding a false 0 and shifting later numbers:
    // "4  9" gives 4 and 9.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        numbers.push_back(part.toDouble());
    return numbers;
}

// "videoInfo": frame count, duration, stream size, width, height, frame rate.
void readVideoSummary(const QString& text, _VideoInfo_& video)
{
    const std::vector<double> numbers = numbersOf(text);
    // The order of these pointers is the order of the numbers in the text, so it must change only
    // together with the reply's format. A shorter text fills the leading fields alone: "250 10"
    // sets frameCount and duration and leaves the other four.
    int* fields[] = {&video.frameCount, &video.duration, &video.fileSize,
                     &video.frameWidth, &video.frameHeight, &video.frameRate};
    for (size_t i = 0; i < 6 && i < numbers.size(); ++i)
        *fields[i] = static_cast<int>(std::llround(numbers[i]));
}

} // namespace

// Location fields are independent of each other: one that is absent or not a JSON number keeps the
// caller's value while the rest are still read.
void CParseJson::parsePlayVideoLocation(QByteArray reply, int& code, QString& message, _PlayVideoLocation_& location)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    bool present = false;
    const QJsonObject data = dataObject(root, present);
    if (!present)
        return;
    ReplyEnvelope::readInt(data, "id", location.id);
    ReplyEnvelope::readInt(data, "videoId", location.videoId);
    ReplyEnvelope::readInt(data, "offset", location.offset);
    ReplyEnvelope::readInt(data, "relativeTime", location.relativeTime);
}

// Appends one record per entry of "data" to files without clearing it, so a caller that wants only
// this page passes an empty vector. The page figures are read even when "data" is no array.
void CParseJson::parseVideoList(QByteArray reply, int& code, QString& message, _DataSetVerInfo_ dataSet,
                                std::vector<_DownloadPicInfo_>& files, int& total, int& pageCount)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    // The kind of data set decides two things below: which member supplies the picture address,
    // and whether videoInfo is filled.
    const bool videoKind =
        dataSet.dataSetType == DATASET_VIDEO_BEHAVIOR || dataSet.dataSetType == DATASET_VIDEO_CLASSIFY;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isArray()) {
        for (const QJsonValue& value : data.toArray()) {
            const QJsonObject entry = value.toObject();
            _DownloadPicInfo_ file;
            file.dataSetID = dataSet.dataSetID;
            ReplyEnvelope::readString(entry, "id", file.fileID);
            ReplyEnvelope::readString(entry, "fileName", file.imgName);
            ReplyEnvelope::readString(entry, "key", file.key);
            const QJsonValue url = entry.value(videoKind ? QStringLiteral("videoThumbnailUrl")
                                                          : QStringLiteral("cloudUrl"));
            if (url.isString())
                file.imgUrl = "http://" + url.toString().toStdString();
            ReplyEnvelope::readInt(entry, "frameWidth", file.width);
            ReplyEnvelope::readInt(entry, "frameHeight", file.height);
            const QJsonValue isTag = entry.value(QStringLiteral("isTag"));
            if (isTag.isDouble()) {
                const long long state = std::llround(isTag.toDouble());
                // State 2 means unmarked and 5, 6 and 7 wait for confirmation; every other number,
                // such as 3 or 8, counts as marked. Without a numeric "isTag" the record keeps its
                // default state.
                file.markState = state == 2 ? PIC_MARK_STATE_UNMARKED
                                            : (state >= 5 && state <= 7 ? PIC_MARK_STATE_WAIT_CONFIRM
                                                                         : PIC_MARK_STATE_MARKED);
            }
            ReplyEnvelope::readInt(entry, "imgType", file.imgType);
            if (videoKind) {
                // Must follow the reads above, since id, key and name are copied from the file
                // record.
                _VideoInfo_& video = file.videoInfo;
                video.id = file.fileID;
                video.key = file.key;
                video.fileName = file.imgName;
                ReplyEnvelope::readString(entry, "cloudUrl", video.cloudUrl);
                const QJsonValue summary = entry.value(QStringLiteral("videoInfo"));
                if (summary.isString())
                    readVideoSummary(summary.toString(), video);
                // The entry's own size wins over the one in the summary text, and 0 counts as not
                // given: a width of 1920 replaces a summary width of 1280, while 0 leaves 1280.
                // This has to run after readVideoSummary, which would otherwise overwrite the
                // result.
                video.frameWidth = file.width ? file.width : video.frameWidth;
                video.frameHeight = file.height ? file.height : video.frameHeight;
            }
            const QJsonValue coords = entry.value(QStringLiteral("tagCoords"));
            if (coords.isArray()) {
                for (const QJsonValue& coord : coords.toArray()) {
                    // Entries that are not strings are dropped, so the index of a mark may differ
                    // from its index in "tagCoords". The text is kept unparsed.
                    if (!coord.isString())
                        continue;
                    _PicMark_ mark;
                    mark.coordText = coord.toString().toStdString();
                    file.marks.push_back(std::move(mark));
                }
            }
            files.push_back(std::move(file));
        }
    }
    const QJsonValue page = root.value(QStringLiteral("page"));
    if (page.isObject()) {
        // Only JSON numbers are taken here; a count sent as text leaves pageCount as it was.
        ReplyEnvelope::readInt(page.toObject(), "page", pageCount);
        ReplyEnvelope::readInt(page.toObject(), "total", total);
    }
}

// Groups the flat "formData" list by frame number. Several elements with the same number share one
// map entry, and each adds its own box to it.
void CParseJson::parseVideoMark(QByteArray reply, int& code, QString& message, _VideoInfo_ video,
                                std::map<int, _SingleFrameMark_>& marks)
{
    // Cleared before parsing, so a reply that can't be read leaves an empty map and not the marks
    // of an earlier video.
    marks.clear();
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    bool present = false;
    const QJsonObject data = dataObject(root, present);
    const QJsonValue formData = data.value(QStringLiteral("formData"));
    if (!present || !formData.isArray())
        return;
    for (const QJsonValue& value : formData.toArray()) {
        const QJsonObject element = value.toObject();
        int frameNo = 0;
        ReplyEnvelope::readInt(element, "frameNo", frameNo);
        // The frame number may arrive as a number or as decimal text. An element with neither, or
        // with unreadable text, falls to frame 0.
        if (!element.value(QStringLiteral("frameNo")).isDouble())
            ReplyEnvelope::readIntFromText(element, "frameNo", frameNo);
        // operator[] creates the entry on first sight of the frame, so a frame without any box
        // still appears in the map.
        _SingleFrameMark_& frame = marks[frameNo];
        frame.frameNo = frameNo;
        // The frame size is taken from the caller's video, not from the reply, so video must
        // already hold its dimensions.
        frame.frameWidth = video.frameWidth;
        frame.frameHeight = video.frameHeight;

        VedioRectMarkInfo box;
        ReplyEnvelope::readInt(element, "behaviorId", box.behaviorId);
        if (!element.value(QStringLiteral("behaviorId")).isDouble())
            ReplyEnvelope::readIntFromText(element, "behaviorId", box.behaviorId);
        ReplyEnvelope::readString(element, "labelTagId", box.tag.labelTagId);
        ReplyEnvelope::readString(element, "labelName", box.tag.labelName);
        const QJsonValue coord = element.value(QStringLiteral("tagCoord"));
        // A missing or non-string "tagCoord" gives an empty list, which ends in the no-target
        // branch below.
        const std::vector<double> numbers = coord.isString() ? numbersOf(coord.toString()) : std::vector<double>();
        // Eight numbers must be tested before four, as the longer list also satisfies the shorter
        // test. "10 20 110 20 110 80 10 80" gives x1=10, y1=20, x2=110, y2=80.
        if (numbers.size() >= 8) {
            // Four corners in drawing order: the first and the third span the box.
            box.x1 = float(numbers[0]);
            box.y1 = float(numbers[1]);
            box.x2 = float(numbers[4]);
            box.y2 = float(numbers[5]);
        } else if (numbers.size() >= 4) {
            // Four to seven numbers: the first four are already two opposite corners, and any
            // further ones are ignored.
            box.x1 = float(numbers[0]);
            box.y1 = float(numbers[1]);
            box.x2 = float(numbers[2]);
            box.y2 = float(numbers[3]);
        } else {
            // A frame marked as holding no target.
            frame.noTarget = true;
            // Skips the push below, so the frame is recorded but no box is added for this element.
            continue;
        }
        frame.marks.push_back(std::move(box));
    }
}
