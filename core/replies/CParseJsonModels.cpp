// Parsers of the model list, the training records (model versions) and the
// small replies that carry one id, count or status.

#include "CParseJson.h"

#include "CPublicData.h"
#include "replies/ReplyEnvelope.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

// The training state that the screens show, from the platform's raw status.
MODELVER_TRAIN_STATE trainStateOf(int status)
{
    // Negative codes are not treated as a range: -1 and -2 are failures, while -3 would reach the
    // default and count as training.
    switch (status) {
    case 0:
        return TRAIN_STATE_INIT;
    case 3:
    case 14:
        return TRAIN_STATE_STOPPED;
    case -2:
    case -1:
    case 4:
    case 7:
    case 10:
        return TRAIN_STATE_FAILED;
    case 8:
    case 11:
    case 12:
    case 13:
        return TRAIN_STATE_FINISHED;
    default:  // 1, 2, 5, 6 and any code the platform adds later
        return TRAIN_STATE_TRAINING;
    }
}

// The failure reason follows the first "="; a text without one, or ending
// with it, stays whole.
std::string trainResultOf(const std::string& text)
{
    // Only the first "=" splits, so "a=b=c" gives "b=c". The size test catches the trailing sign:
    // in "a=" it is at index 1 and the size is 2, so the text is returned whole and not as an
    // empty reason.
    const std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || equals + 1 >= text.size())
        return text;
    return text.substr(equals + 1);
}

// Depends on the order of the model type enumerators: a type inserted between these two would be
// included without a change here.
bool hasVerifyAndPackageStatus(int modelType)
{
    return modelType >= MODEL_SINGLE_CLASSIFY && modelType <= MODEL_OCR;
}

// Builds one version from its list element. Id, name and type are copied from the model, so these
// must be set beforehand; other fields that the element can't fill keep their defaults.
_ModelVerInfo_ readVersion(const QJsonObject& element, const _ModelInfo_& model, bool privateMode,
                           const std::string& platAddr)
{
    _ModelVerInfo_ version;
    version.modelID = model.modelID;
    version.modelName = model.modelName;
    version.modelType = model.modelType;

    ReplyEnvelope::readId(element, "id", version.versionID);
    ReplyEnvelope::readInt(element, "platform", version.platform);
    ReplyEnvelope::readString(element, "taskId", version.taskId);

    const QJsonValue status = ReplyEnvelope::member(element, "trainModelStatus");
    // The raw status and the state derived from it are set together, so they can't disagree; a
    // status that is no number leaves both at their defaults.
    if (status.isDouble()) {
        version.trainModelStatus = static_cast<int>(std::lround(status.toDouble()));
        version.trainState = trainStateOf(version.trainModelStatus);
    }

    std::string trainResult;
    if (ReplyEnvelope::member(element, "trainResult").isString()) {
        ReplyEnvelope::readString(element, "trainResult", trainResult);
        version.trainResult = trainResultOf(trainResult);
    }

    // Presence decides, not the value: a "createTime" that is present but null still keeps
    // "trainedTime" from being used.
    if (element.contains(QLatin1String("createTime")))
        ReplyEnvelope::readString(element, "createTime", version.createTime);
    else
        ReplyEnvelope::readString(element, "trainedTime", version.createTime);

    ReplyEnvelope::readString(element, "trainingTime", version.trainingTime);
    ReplyEnvelope::readString(element, "version", version.version);
    ReplyEnvelope::readId(element, "dataSetId", version.dataSetID);
    ReplyEnvelope::readInt(element, "algType", version.algType);
    ReplyEnvelope::readInt(element, "algVersion", version.algVersion);
    ReplyEnvelope::readInt(element, "isLoad", version.isLoad);
    // For the other model types both fields keep their defaults, even if the reply contains these
    // members.
    if (hasVerifyAndPackageStatus(model.modelType)) {
        ReplyEnvelope::readInt(element, "verifyStatus", version.verifyStatus);
        ReplyEnvelope::readInt(element, "packageStatus", version.packageStatus);
    }
    ReplyEnvelope::readString(element, "algorithmServiceId", version.algorithmServiceId);
    ReplyEnvelope::readString(element, "algorithmPackageId", version.algorithmPackageId);

    std::string text;
    // The string test keeps an absent member from turning into a bare prefix. In private mode the
    // text gets only the scheme in front, so it must bring its own host; otherwise it follows the
    // platform address. "apiInfo" below uses the platform address in both modes.
    if (ReplyEnvelope::member(element, "releaseUrl").isString()) {
        ReplyEnvelope::readString(element, "releaseUrl", text);
        version.releaseUrl = (privateMode ? std::string("http://") : platAddr) + text;
    }
    if (ReplyEnvelope::member(element, "apiInfo").isString()) {
        ReplyEnvelope::readString(element, "apiInfo", text);
        version.apiInfo = platAddr + text;
    }
    ReplyEnvelope::readString(element, "seriesId", version.seriesId);
    ReplyEnvelope::readInt(element, "releaseStatus", version.releaseStatus);

    const QJsonValue taggingMode = ReplyEnvelope::member(element, "taggingMode");
    // Any number other than the rectangle mode becomes quad; a missing or non-numeric mode keeps
    // the default.
    if (taggingMode.isDouble())
        version.taggingMode = std::lround(taggingMode.toDouble()) == MARKTYPE_RECT ? MARKTYPE_RECT : MARKTYPE_QUAD;

    ReplyEnvelope::readString(element, "dataSetName", version.dataSetName);
    ReplyEnvelope::readInt(element, "imgCount", version.imgCount);
    ReplyEnvelope::readString(element, "reportData", version.reportData);
    return version;
}

} // namespace

// The model type comes from the caller and is cast without a range check, then stamped on every
// model of the page. Models are appended, so pages can be collected in one vector.
void CParseJson::parseModelList(QByteArray reply, int& code, QString& message, int modelType, int& pageCount,
                                std::vector<_ModelInfo_>& models, int* total)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data, &pageCount, total))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _ModelInfo_ model;
        model.modelType = static_cast<MODEL_TYPE>(modelType);
        ReplyEnvelope::readId(element, "id", model.modelID);
        ReplyEnvelope::readString(element, "modelName", model.modelName);
        ReplyEnvelope::readString(element, "createTime", model.createTime);
        ReplyEnvelope::readInt(element, "versionNums", model.versionNums);
        ReplyEnvelope::readString(element, "phone", model.phone);
        ReplyEnvelope::readString(element, "description", model.description);
        // Starts at 0, so a model without this member counts as not authorized; only the value 2
        // authorizes it.
        int authorizedType = 0;
        ReplyEnvelope::readInt(element, "authorizedType", authorizedType);
        model.authorized = authorizedType == 2;
        models.push_back(std::move(model));
    }
}

// Replaces the versions of the model, where the other list parsers append. The id, name and type
// of the model must already be set, because each version takes them over.
void CParseJson::parseModelVerList(QByteArray reply, int& code, QString& message, _ModelInfo_& model)
{
    CPublicData* store = CPublicData::getInstance();
    _ClientConfigPrama_ config;
    store->readClientConfig(&config);

    // Cleared before the reply is opened, so after a failed reply the list is empty and does not
    // show versions from an earlier one.
    model.versions.clear();
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = ReplyEnvelope::member(root, "data");
    if (!data.isArray())
        return;
    const std::string platAddr = store->getPlatAddr();
    const QJsonArray elements = data.toArray();
    model.versions.reserve(static_cast<std::size_t>(elements.size()));
    // The model passed in is the one whose list is growing. This works because readVersion reads
    // only its id, name and type and returns a finished value before the list is changed.
    for (const QJsonValue& value : elements)
        model.versions.push_back(readVersion(value.toObject(), model, config.privateMode, platAddr));
}

// The new id may come as text or as a number. Text is converted by decimal; everything else goes
// to readId.
void CParseJson::parseCreatedID(QByteArray reply, int& code, QString& message, int& id)
{
    QJsonObject data;
    if (!ReplyEnvelope::openObject(reply, code, message, data))
        return;
    const QJsonValue value = ReplyEnvelope::member(data, "id");
    if (value.isString())
        id = ReplyEnvelope::decimal(value.toString());
    else
        ReplyEnvelope::readId(data, "id", id);
}

// Unlike in parseCreatedID, the id stays text, matching the text ids that the label lists carry.
void CParseJson::parseCreatedLabelID(QByteArray reply, int& code, QString& message, std::string& id)
{
    QJsonObject data;
    if (ReplyEnvelope::openObject(reply, code, message, data))
        ReplyEnvelope::readString(data, "id", id);
}

// The count keeps the caller's value when the envelope does not open, so a preset 0 and a real 0
// can be told apart only through code.
void CParseJson::parseLabelImgNum(QByteArray reply, int& code, QString& message, int& count)
{
    QJsonObject data;
    if (ReplyEnvelope::openObject(reply, code, message, data))
        ReplyEnvelope::readInt(data, "nums", count);
}

void CParseJson::parseAlgorithmServiceID(QByteArray reply, int& code, QString& message, std::string& serviceId)
{
    QJsonObject data;
    if (ReplyEnvelope::openObject(reply, code, message, data))
        ReplyEnvelope::readString(data, "algorithmServiceId", serviceId);
}

// Status and time are read independently, so a reply may update just one of them and the other
// keeps the caller's value.
void CParseJson::parseTrainState(QByteArray reply, int& code, QString& message, int& status,
                                 std::string& trainingTime)
{
    QJsonObject data;
    if (!ReplyEnvelope::openObject(reply, code, message, data))
        return;
    const QJsonValue result = ReplyEnvelope::member(data, "result");
    // Only the first entry of "result" counts. The emptiness test is needed because taking the
    // first element of an empty array is not allowed.
    if (result.isArray() && !result.toArray().isEmpty())
        ReplyEnvelope::readIntFromText(result.toArray().first().toObject(), "status", status);

    const QJsonValue time = ReplyEnvelope::member(data, "trainingTime");
    if (time.isDouble()) {
        // The number is milliseconds since 1970 in UTC, and the text is in the local time of the
        // machine. 0 gives 1970-01-01 00:00:00 at UTC and 02:00:00 where the clock is two hours
        // ahead.
        const QDateTime local =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(time.toDouble())), Qt::UTC).toLocalTime();
        trainingTime = local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    }
}

// Goes through readIntFromText, whereas parseTransformStatus uses readInt for its status.
void CParseJson::parseStatus(QByteArray reply, int& code, QString& message, int& status)
{
    QJsonObject data;
    if (ReplyEnvelope::openObject(reply, code, message, data))
        ReplyEnvelope::readIntFromText(data, "status", status);
}

// The first numeric status other than 3, or 3 when every one is 3.
void CParseJson::parseStatusList(QByteArray reply, int& code, QString& message, int& status)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    // Each numeric status is stored at once, and the first one other than 3 ends the search: 3, 3,
    // 1, 2 gives 1. Entries without a number are skipped, and if none has one, status keeps the
    // caller's value.
    for (const QJsonValue& value : data) {
        const QJsonValue element = ReplyEnvelope::member(value.toObject(), "status");
        if (!element.isDouble())
            continue;
        status = static_cast<int>(std::lround(element.toDouble()));
        if (status != 3)
            return;
    }
}

void CParseJson::parseTransformStatus(QByteArray reply, int& code, QString& message, int& status)
{
    QJsonObject data;
    if (!ReplyEnvelope::openObject(reply, code, message, data))
        return;
    // The mere presence of "status" rules out "transformStatus", even if its value turns out to be
    // unusable.
    if (data.contains(QLatin1String("status")))
        ReplyEnvelope::readInt(data, "status", status);
    else
        ReplyEnvelope::readInt(data, "transformStatus", status);
}

// Only the first package is looked at; a missing or empty list leaves the status as it was.
void CParseJson::parsePackageStatus(QByteArray reply, int& code, QString& message, std::string& status)
{
    QJsonObject data;
    if (!ReplyEnvelope::openObject(reply, code, message, data))
        return;
    const QJsonValue packages = ReplyEnvelope::member(data, "packages");
    if (packages.isArray() && !packages.toArray().isEmpty())
        ReplyEnvelope::readString(packages.toArray().first().toObject(), "status", status);
}

// For replies whose status is handled as text. It is passed on as it comes, with no mapping to a
// state.
void CParseJson::parseStatusString(QByteArray reply, int& code, QString& message, std::string& status)
{
    QJsonObject data;
    if (ReplyEnvelope::openObject(reply, code, message, data))
        ReplyEnvelope::readString(data, "status", status);
}
