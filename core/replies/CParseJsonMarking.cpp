// Parsers of the marking automation replies (model labels and tags, smart
// marking progress) and of the data set quality and mark-state replies.

#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// Starts from 0, so a member that readInt can't fill gives 0. Calling readInt directly on a record
// field would keep the old value of that field instead.
int number(const QJsonObject& object, const char* key)
{
    int value = 0;
    ReplyEnvelope::readInt(object, key, value);
    return value;
}

// A statistics member {"name": count, ...} added into a map.
void addCounts(const QJsonObject& entry, const char* key, std::map<std::string, int>& counts)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Counts are added, not assigned: a map holding "car" 2 and an entry with "car" 3 give 5.
        // A name not yet in the map starts from 0, and values that are no numbers are skipped.
        if (it.value().isDouble())
            counts[it.key().toStdString()] += static_cast<int>(std::lround(it.value().toDouble()));
    }
}

// A distribution of a diagnosis report, {"key": count, ...} or a list of
// [key, count] pairs (pairs with fewer members are skipped). It replaces
// what the record holds only when it holds at least one pair.
void readDistribution(const QJsonObject& report, const char* key, std::map<std::string, int>& counts)
{
    // Collected apart from the record, so that the decision to replace can be made once the whole
    // distribution is known.
    std::map<std::string, int> read;
    const QJsonValue value = report.value(QLatin1String(key));
    if (value.isArray()) {
        for (const QJsonValue& pair : value.toArray()) {
            const QJsonArray members = pair.toArray();
            // The key goes through a variant, so it may be text or a number: [3, 7] is stored
            // under "3". Repeated keys add up, so ["a", 2] and ["a", 3] give 5 for "a".
            if (members.size() >= 2 && members.at(1).isDouble())
                read[members.at(0).toVariant().toString().toStdString()] +=
                    static_cast<int>(std::lround(members.at(1).toDouble()));
        }
    } else {
        // A missing member or one of another type also gets here; addCounts ignores it and the
        // collected map stays empty.
        addCounts(report, key, read);
    }
    if (!read.empty())
        counts = std::move(read);
}

// The report of one analysis entry: its "diagnoseReport", a JSON object or
// the text of one; an entry without one carries its statistics itself.
QJsonObject diagnosisReport(const QJsonObject& entry)
{
    const QJsonValue report = entry.value(QStringLiteral("diagnoseReport"));
    if (report.isObject())
        return report.toObject();
    // Text that does not parse, or that holds no object, gives an empty object, which
    // parseQualityAnalysis counts as a failed report.
    if (report.isString())
        return QJsonDocument::fromJson(report.toString().toUtf8()).object();
    // Only an absent member falls back to the entry itself. One that is present but unusable, such
    // as null, gives an empty object, so the failure shows in the result of parseQualityAnalysis.
    return report.isUndefined() ? entry : QJsonObject();
}

} // namespace

// Fills only the name and the id of each label; the other fields keep their defaults. Labels are
// appended.
void CParseJson::parseModelLabelList(QByteArray reply, int& code, QString& message, std::vector<_BasicTag_>& labels)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _BasicTag_ label;
        ReplyEnvelope::readString(element, "labelName", label.tagName);
        ReplyEnvelope::readString(element, "id", label.tagID);
        labels.push_back(std::move(label));
    }
}

// Reads exactly three levels: top tags, their tags, and the items of those. Both lower levels sit
// under the same member name, and anything nested deeper is not read.
void CParseJson::parseModelTagList(QByteArray reply, int& code, QString& message,
                                   std::vector<_BlendOfBlendTag_>& tags)
{
    static const QString kChildren = QStringLiteral("subTagDataStatisticRecords");
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isArray())
        return;
    for (const QJsonValue& topValue : data.toArray()) {
        const QJsonObject topObject = topValue.toObject();
        _BlendOfBlendTag_ top;
        ReplyEnvelope::readString(topObject, "tagName", top.tagName);
        ReplyEnvelope::readString(topObject, "id", top.tagID);
        // A missing or non-array child list gives no iterations, so a top tag without children is
        // still added, with an empty list. The same holds for the items one level down.
        for (const QJsonValue& tagValue : topObject.value(kChildren).toArray()) {
            const QJsonObject tagObject = tagValue.toObject();
            _ClassifyOfBlendTag_ tag;
            ReplyEnvelope::readString(tagObject, "tagName", tag.tagName);
            ReplyEnvelope::readString(tagObject, "id", tag.tagID);
            for (const QJsonValue& itemValue : tagObject.value(kChildren).toArray()) {
                _BasicTag_ item;
                ReplyEnvelope::readString(itemValue.toObject(), "tagName", item.tagName);
                ReplyEnvelope::readString(itemValue.toObject(), "id", item.tagID);
                tag.items.push_back(std::move(item));
            }
            top.tags.push_back(std::move(tag));
        }
        tags.push_back(std::move(top));
    }
}

// The smartLabelType of the record is input as well as output. If the reply has no valid type, the
// value the caller left there selects the branch below, so it must be set before the call.
void CParseJson::parseSmartMarkProcess(QByteArray reply, int& code, QString& message, _SmartMarkProcess_& progress)
{
    QJsonObject data;
    if (!ReplyEnvelope::openObject(reply, code, message, data))
        return;
    const QJsonValue kind = data.value(QStringLiteral("smartLabelType"));
    if (kind.isDouble()) {
        // A number outside the known range is dropped and the type already in the record stays in
        // force.
        const long long value = std::llround(kind.toDouble());
        if (value >= SMART_MARK_BLEND_ACTIVE_LEARN && value <= SMART_MARK_ACTIVE_LEARN)
            progress.smartLabelType = static_cast<int>(value);
    }
    if (progress.smartLabelType == SMART_MARK_BLEND_ACTIVE_LEARN ||
        progress.smartLabelType == SMART_MARK_PRE_ANNOTATION) {
        const int labelStatus = number(data, "labelStatus");
        // Maps 1 to 0 and 2 to 1; every other value becomes 2, as does a missing member, which
        // number gives as 0.
        progress.state = labelStatus == 1 ? 0 : (labelStatus == 2 ? 1 : 2);
        progress.completeCount = number(data, "completeCount");
        progress.totalCount = number(data, "totalCount");
    } else {
        // This branch yields only 1 or 2; the state 0 of the branch above does not occur here.
        progress.state = number(data, "taskStatus") == 1 ? 1 : 2;
        const int current = number(data, "currentTaskStatus");
        // Note the swap: 1 stays 1, 2 becomes 3, and all else, a missing member included, becomes
        // 2. The branch above does not touch this field.
        progress.currentTaskState = current == 1 ? 1 : (current == 2 ? 3 : 2);
        // No counts are read for these types. Zeroing them removes the numbers that an earlier
        // reply may have left in the same record.
        progress.completeCount = 0;
        progress.totalCount = 0;
    }
    progress.propose = number(data, "propose") != 0 ? 1 : 0;
}

// Here code and message come from "status" and "msg" inside "data", not from the envelope, whose
// own pair is read into locals and dropped. If the envelope or its data object can't be read, the
// result is false, the message is empty and code is unchanged. True means that there was at least
// one entry and each one gave a report that is not empty.
bool CParseJson::parseQualityAnalysis(QByteArray reply, int& code, QString& message,
                                      _DataSetQualityAnalysis_& analysis)
{
    message.clear();
    QJsonObject root;
    int envelopeCode = 0;
    QString envelopeMessage;
    QJsonObject data;
    if (!ReplyEnvelope::open(reply, envelopeCode, envelopeMessage, root) || !ReplyEnvelope::dataObject(root, data))
        return false;

    const QJsonValue status = data.value(QStringLiteral("status"));
    if (status.isDouble()) {
        code = static_cast<int>(std::lround(status.toDouble()));
        // Maps 0 to 2, 1 to 1 and 2 to 3. Any other number still goes into code, but the status of
        // the record is kept.
        analysis.status = code == 0 ? 2 : (code == 1 ? 1 : (code == 2 ? 3 : analysis.status));
    }
    const QJsonValue msg = data.value(QStringLiteral("msg"));
    if (msg.isString())
        message = msg.toString();
    ReplyEnvelope::readString(data, "createTime", analysis.createTime);

    const QJsonValue result = data.value(QStringLiteral("result"));
    QJsonArray entries;
    // The list may come as an array or as the text of one. Text that does not parse to an array
    // leaves the entries empty.
    if (result.isString()) {
        const QJsonDocument document = QJsonDocument::fromJson(result.toString().toUtf8());
        if (document.isArray())
            entries = document.array();
    } else if (result.isArray()) {
        entries = result.toArray();
    }
    // By now code, message, status and creation time are already filled in, so a caller can still
    // use them after a false result.
    if (entries.isEmpty())
        return false;

    // Of several entries, the last one that holds a distribution gives it.
    bool everyReport = true;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = diagnosisReport(value.toObject());
        // One empty report makes the final result false but does not stop the loop, so the other
        // entries still contribute their statistics.
        everyReport = everyReport && !entry.isEmpty();
        readDistribution(entry, "img_resolution", analysis.imgResolution);
        readDistribution(entry, "img_wh", analysis.imgWh);
        readDistribution(entry, "obj_ratio", analysis.objRatio);
        readDistribution(entry, "obj_wh_ratio", analysis.objWhRatio);
        readDistribution(entry, "boxesdense", analysis.boxesDense);
        const QJsonValue labels = entry.value(QStringLiteral("label_statistics"));
        if (labels.isObject()) {
            const QJsonObject labelObject = labels.toObject();
            // Label records are appended and the total is summed over all entries, unlike the
            // distributions, which are replaced. A label found in two entries gives two records.
            // Neither is reset here, so the analysis should start out empty.
            for (auto it = labelObject.begin(); it != labelObject.end(); ++it) {
                _QualityLabelStat_ stat;
                stat.name = it.key().toStdString();
                // A label is a plain count or an object. {"count": 5, "sub": {"a": 2, "b": 3}}
                // gives the count 5 and the two sub counts; the count is taken as sent and not
                // computed from "sub".
                if (it.value().isDouble()) {
                    stat.count = static_cast<int>(std::lround(it.value().toDouble()));
                } else if (it.value().isObject()) {
                    const QJsonObject sub = it.value().toObject();
                    stat.count = number(sub, "count");
                    addCounts(sub, "sub", stat.subCounts);
                }
                analysis.totalTargetNum += stat.count;
                analysis.labelStats.push_back(std::move(stat));
            }
        }
    }
    return everyReport;
}

// The data set type decides which members are read and how the valid count is found. Members
// missing from the reply count as 0 in the fields that a branch sets.
void CParseJson::parseDataSetPicInfo(QByteArray reply, int& code, QString& message, _DataSetPicInfo_& counts,
                                     int dataSetType)
{
    QJsonObject data;
    if (!ReplyEnvelope::openObject(reply, code, message, data))
        return;
    switch (dataSetType) {
    case DATASET_VIDEO_BEHAVIOR:
    case DATASET_VIDEO_CLASSIFY:
        // For the video types the files without a tag are taken out of the labelled ones: 10
        // labelled and 3 without a tag leave 7 valid.
        counts.validLabelFileNum = number(data, "labelFileNum") - number(data, "noTagFileNum");
        counts.noTagFileNum = number(data, "noTagFileNum");
        counts.noLabelFileNum = number(data, "noLabelFileNum");
        break;
    case DATASET_MULTI_CLASSIFY:
    case DATASET_OCR:
        counts.validLabelFileNum = number(data, "labelFileNum");
        // Set explicitly, so that no earlier value remains in a record that is used again.
        counts.noTagFileNum = 0;
        counts.noLabelFileNum = number(data, "noLabelFileNum");
        break;
    // The valid count arrives ready-made for these types. Only this branch sets the last three
    // counts; the other two leave them as the caller had them.
    default:
        counts.validLabelFileNum = number(data, "validLabelFileNum");
        counts.noTagFileNum = number(data, "noTagFileNum");
        counts.noLabelFileNum = number(data, "noLabelFileNum");
        counts.waitConfirmFileNum = number(data, "waitConfirmFileNum");
        counts.bgImgNum = number(data, "bgImgNum");
        counts.fgImgNum = number(data, "fgImgNum");
        break;
    }
}
