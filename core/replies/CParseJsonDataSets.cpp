// Parsers of the data set lists and of the label and tag item lists.

#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

// The file count: the first of "imgNums", "videoNums" and "fileNum" that is
// present decides, and only a number is taken from it.
void readFileCount(const QJsonObject& element, int& fileNum)
{
    // The order of the keys is their priority. The return comes after the first key found, even if
    // its value was not usable: with "imgNums" as the text "12" and "fileNum" as 7, the 7 is not
    // read and fileNum keeps its value.
    for (const char* key : {"imgNums", "videoNums", "fileNum"}) {
        if (!element.contains(QLatin1String(key)))
            continue;
        ReplyEnvelope::readId(element, key, fileNum);
        return;
    }
}

// "dataSetStatus": absent means unknown; a number outside the readiness
// states, or another type, leaves the value.
void readReadiness(const QJsonObject& element, int& status)
{
    const QJsonValue value = ReplyEnvelope::member(element, "dataSetStatus");
    if (value.isUndefined()) {
        status = DATASET_READY_UNKNOWN;
    } else if (value.isDouble()) {
        const long long ready = std::llround(value.toDouble());
        // The range is tested on the wide integer, before the cast to int, so a number too large
        // for int is turned away and not cut down to one that might look valid. The test relies on
        // the readiness constants being consecutive.
        if (ready >= DATASET_READY && ready <= DATASET_READY_FEW_MARKED)
            status = static_cast<int>(ready);
    }
}

} // namespace

// The type and the nature are not read from the reply: the caller passes them, and they are
// stamped on every data set of the page. Data sets are appended, so successive pages can be
// collected in one vector.
void CParseJson::parseDataSetList(QByteArray reply, int& code, QString& message, DATASET_TYPE dataSetType,
                                  _DataSetNature_ nature, int& pageCount, std::vector<_DataSetVerInfo_>& dataSets,
                                  int* total)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data, &pageCount, total))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _DataSetVerInfo_ dataSet;
        dataSet.dataSetType = dataSetType;
        ReplyEnvelope::readId(element, "id", dataSet.dataSetID);
        ReplyEnvelope::readString(element, "dataName", dataSet.dataName);
        ReplyEnvelope::readString(element, "createTime", dataSet.createTime);

        const QJsonValue hybridType = ReplyEnvelope::member(element, "hybridType");
        // The cast to the enumeration happens only after the range check. A rounded value such as
        // 0 or 4, or a value that is no number, leaves the default.
        if (hybridType.isDouble()) {
            const long long hybrid = std::llround(hybridType.toDouble());
            if (hybrid >= 1 && hybrid <= 3)
                dataSet.hybridType = static_cast<DATASET_BIRD_TYPE>(hybrid);
        }

        readFileCount(element, dataSet.fileNum);
        ReplyEnvelope::readInt(element, "labelImgNums", dataSet.labelImgNums);
        ReplyEnvelope::readInt(element, "labelNums", dataSet.labelNums);

        const QJsonValue taggingMode = ReplyEnvelope::member(element, "taggingMode");
        // Every number other than the rectangle mode counts as quad; only a missing or non-numeric
        // mode keeps the default.
        if (taggingMode.isDouble())
            dataSet.taggingMode = std::llround(taggingMode.toDouble()) == MARKTYPE_RECT ? MARKTYPE_RECT : MARKTYPE_QUAD;

        readReadiness(element, dataSet.dataSetStatus);

        dataSet.dataSetNature = nature;
        dataSets.push_back(std::move(dataSet));
    }
}

// Reads the same kind of list as parseDataSetList but keeps only the readiness and the two counts,
// keyed by data set id. Entries under other ids stay in the map, so it can be filled page by page.
void CParseJson::parseDataSetPage(QByteArray reply, int& code, QString& message, int& pageCount,
                                  std::map<int, _DataSetState_>& states, int* total)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data, &pageCount, total))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _DataSetState_ state;
        // An entry whose id can't be read keeps this key, so all such entries share the slot -1
        // and the last one wins.
        int id = -1;
        ReplyEnvelope::readId(element, "id", id);

        readReadiness(element, state.dataSetStatus);
        readFileCount(element, state.fileNum);
        ReplyEnvelope::readInt(element, "labelNums", state.labelNums);
        // The whole state is replaced. A count that this reply lacks goes back to its default and
        // does not keep the value of an earlier call.
        states[id] = state;
    }
}

// Uses open and not openList, so the page and the total are still read when "data" is missing or
// is no list. Labels are appended to the caller's vector.
void CParseJson::parseLabelList(QByteArray reply, int& code, QString& message, std::vector<_BasicTag_>& labels,
                                int /*unused*/, int& pageCount, int* total)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;

    const QJsonValue data = ReplyEnvelope::member(root, "data");
    if (data.isArray()) {
        for (const QJsonValue& value : data.toArray()) {
            const QJsonObject element = value.toObject();
            _BasicTag_ label;
            ReplyEnvelope::readString(element, "id", label.tagID);
            ReplyEnvelope::readString(element, "labelName", label.tagName);
            ReplyEnvelope::readString(element, "createTime", label.createTime);
            readFileCount(element, label.fileNum);
            labels.push_back(std::move(label));
        }
    }

    // Unlike the data set lists, a page number given as text is not taken here.
    const QJsonValue page = ReplyEnvelope::member(root, "page");
    if (page.isObject())
        ReplyEnvelope::readInt(page.toObject(), "page", pageCount);
    // The total is optional: a null pointer means that the caller does not want it.
    if (total)
        ReplyEnvelope::readPageTotal(root, *total);
}

// The list stays flat and in reply order. Each item carries the text of its "parent", which is
// neither resolved nor checked here, so building a tree is left to the user of the list.
void CParseJson::parseTagLabelList(QByteArray reply, int& code, QString& message,
                                   std::vector<_TagLabelItem_>& items)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _TagLabelItem_ item;
        ReplyEnvelope::readString(element, "id", item.labelID);
        ReplyEnvelope::readString(element, "labelName", item.labelName);
        ReplyEnvelope::readString(element, "parent", item.parent);
        ReplyEnvelope::readString(element, "createTime", item.createTime);
        items.push_back(std::move(item));
    }
}
