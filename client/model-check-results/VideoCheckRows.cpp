/*
 * Turns the JSON result texts of one video into table rows and formats the time and the confidence
 * that the table shows. Both parsers empty the row list first, skip each text without a "data"
 * object, build a map from label id to name out of "mapping" and then look up the ids found under
 * "results" in it. Rows follow the order of the texts, but because texts can be skipped, the index
 * of a row need not be the index of its text. No state is kept between calls.
 */
#include "VideoCheckRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace VideoCheckRows {

namespace {

// The "data" object of a result text; false for a text that is not a JSON
// object with an object "data".
bool resultData(const QString &text, QJsonObject &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull() || !document.isObject())
        return false;
    // A missing "data" key gives an undefined value, which fails the same test as a value of
    // another type. The caller's object is written only once both tests have passed.
    const QJsonValue value = document.object().value(QStringLiteral("data"));
    if (!value.isObject())
        return false;
    data = value.toObject();
    return true;
}

// Two blanks become one (left to right, without overlap), then the text is
// split at single blanks, empty parts kept.
std::vector<std::string> splitLabels(const QString &labels)
{
    std::string text = labels.toStdString();
    std::string merged;
    // Three blanks in a row still leave two: the first pair merges and the third is copied, so "a
    // b" is split into "a", an empty part and "b". An empty text gives one empty part, so the
    // result is never an empty vector.
    for (size_t i = 0; i < text.size(); ++i) {
        merged += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t blank = merged.find(' ', start);
        parts.push_back(merged.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return parts;
}

// Going through QVariant accepts a JSON number as well as a string of digits; a missing or
// unreadable value counts as 0.
int intOf(const QJsonValue &value)
{
    return value.toVariant().toInt();
}

// The rectangle's values are read as JSON strings; toString() gives an empty text for a JSON
// number, which then reads as 0.
float floatOf(const QJsonObject &rect, const char *name)
{
    return rect.value(QLatin1String(name)).toString().toFloat();
}

// Uses find rather than operator[], so that looking up an unknown id yields an empty name without
// adding an entry.
std::string nameOf(const std::map<int, std::string> &labels, int id)
{
    const auto found = labels.find(id);
    return found == labels.end() ? std::string() : found->second;
}

QString twoDigits(long long value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

void parseClassifyResult(QStringList results, std::vector<VideoCheckRow> *rows)
{
    rows->clear();
    for (const QString &text : results) {
        QJsonObject data;
        if (!resultData(text, data))
            continue;
        std::map<int, std::string> labels;
        const QJsonArray mapping = data.value(QStringLiteral("mapping")).toArray();
        const QJsonArray labelTexts = mapping.isEmpty() ? QJsonArray()
                                                       : mapping.at(0).toObject().value(QStringLiteral("labels")).toArray();
        if (!labelTexts.isEmpty()) {
            std::vector<std::string> tokens = splitLabels(labelTexts.at(0).toString());
            // The first two parts are dropped; the bound by size keeps the erase inside a shorter
            // list. What is left starts with a count, followed by pairs of id and name.
            tokens.erase(tokens.begin(), tokens.begin() + std::min<size_t>(2, tokens.size()));
            if (!tokens.empty()) {
                const int count = std::atoi(tokens[0].c_str());
                size_t next = 1;
                int lastId = 0;
                // The id read last, not the number of pairs, is compared with the count. For "2 1
                // cat 2 dog" the pairs 1/cat and 2/dog are stored, and the loop ends because id 2
                // has reached the count 2. A missing or empty part ends it early and keeps the
                // pairs read so far.
                while (lastId < count) {
                    if (next >= tokens.size() || tokens[next].empty())
                        break;
                    lastId = std::atoi(tokens[next].c_str());
                    if (next + 1 >= tokens.size() || tokens[next + 1].empty())
                        break;
                    labels[lastId] = tokens[next + 1];
                    next += 2;
                }
            }
        }
        const QJsonArray found = data.value(QStringLiteral("results")).toArray();
        const QJsonArray targets =
            found.isEmpty() ? QJsonArray() : found.at(0).toObject().value(QStringLiteral("targets")).toArray();
        const QJsonArray properties =
            targets.isEmpty() ? QJsonArray() : targets.at(0).toObject().value(QStringLiteral("properties")).toArray();
        // Each "at(0)" above is guarded by an empty array, so a gap at any level ends here and the
        // text gives no row.
        if (properties.isEmpty())
            continue;
        const QJsonObject classify = properties.at(0).toObject().value(QStringLiteral("classify")).toObject();
        VideoCheckRow row;
        row.confidence = intOf(classify.value(QStringLiteral("attrConf")));
        row.labelTag.labelName = nameOf(labels, intOf(classify.value(QStringLiteral("attrValue"))));
        rows->push_back(row);
    }
}

void parseBehaviourResult(QStringList results, int frameRate, std::vector<VideoCheckRow> *rows)
{
    rows->clear();
    for (const QString &text : results) {
        QJsonObject data;
        if (!resultData(text, data))
            continue;
        std::map<int, std::string> labels;
        for (const QJsonValue &entry : data.value(QStringLiteral("mapping")).toArray()) {
            const QJsonValue labelTexts = entry.toObject().value(QStringLiteral("labels"));
            if (!labelTexts.isArray())
                continue;
            for (const QJsonValue &labelText : labelTexts.toArray()) {
                const std::vector<std::string> parts = splitLabels(labelText.toString());
                // Exactly an id and a name are expected; a name that itself contains a blank gives
                // three parts and is passed over. When an id comes twice, the later name replaces
                // the earlier one.
                if (parts.size() == 2)
                    labels[std::atoi(parts[0].c_str())] = parts[1];
            }
        }
        for (const QJsonValue &element : data.value(QStringLiteral("results")).toArray()) {
            const QJsonObject result = element.toObject();
            // Computed once per frame, because all alerts of this result share its frame number.
            const std::string time = frameTimeText(intOf(result.value(QStringLiteral("frameNum"))), frameRate);
            const QJsonArray alerts =
                result.value(QStringLiteral("events")).toObject().value(QStringLiteral("alertInfo")).toArray();
            for (const QJsonValue &alert : alerts) {
                const QJsonObject target = alert.toObject().value(QStringLiteral("target")).toObject();
                const QJsonObject rect =
                    target.value(QStringLiteral("region")).toObject().value(QStringLiteral("rect")).toObject();
                VideoCheckRow row;
                row.timeText = time;
                row.confidence = intOf(target.value(QStringLiteral("confidence")));
                row.labelTag.labelName = nameOf(labels, intOf(target.value(QStringLiteral("type"))));
                row.x = floatOf(rect, "x");
                row.y = floatOf(rect, "y");
                row.w = floatOf(rect, "w");
                row.h = floatOf(rect, "h");
                rows->push_back(row);
            }
        }
    }
}

std::string frameTimeText(int frameNumber, int frameRate)
{
    // A rate below 1 gives second 0 instead of a division by zero. Frame 93000 at 25 frames per
    // second is second 3720: 1 hour, 62 % 60 = 2 minutes and 0 seconds, so "01:02:00".
    const long long seconds = frameRate >= 1 ? frameNumber / frameRate : 0;
    return (twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) + QLatin1Char(':')
            + twoDigits(seconds % 60))
        .toStdString();
}

QString confidenceText(int confidence)
{
    // Dividing by 10.0 and not by 10 keeps the tenth: 5 becomes "0.5%", where a whole-number
    // division would give 0.
    return QString::number(confidence / 10.0) + QLatin1Char('%');
}

} // namespace VideoCheckRows
