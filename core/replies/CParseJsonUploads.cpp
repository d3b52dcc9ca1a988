// Parsers of upload policies and of the object-storage reply.

#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonValue>

#include <cmath>

namespace {

// Each field is written only when its member is a JSON string, so a policy reply that lacks
// "callback", for example, leaves policy.callback as the caller had it.
void readPolicy(const QJsonObject& object, _PolicyInfo_& policy)
{
    ReplyEnvelope::readString(object, "accessid", policy.accessid);
    ReplyEnvelope::readString(object, "policy", policy.policy);
    ReplyEnvelope::readString(object, "signature", policy.signature);
    ReplyEnvelope::readString(object, "dir", policy.dir);
    ReplyEnvelope::readString(object, "host", policy.host);
    ReplyEnvelope::readString(object, "filename", policy.filename);
    ReplyEnvelope::readString(object, "key", policy.key);
    ReplyEnvelope::readString(object, "callback", policy.callback);
}

} // namespace

// Once the body parses as a JSON object, code and message follow the reply even if "data" is no
// object; in that case policy stays untouched.
void CParseJson::parseUploadPolicy(QByteArray reply, int& code, QString& message, _PolicyInfo_& policy)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isObject())
        readPolicy(data.toObject(), policy);
}

// One reply carries two policies, for the video and for its cover. Each is read on its own, so a
// missing "thumbnailPolicy" leaves coverPolicy alone while videoPolicy is still filled.
void CParseJson::parseVideoUploadPolicy(QByteArray reply, int& code, QString& message, int& serviceFileId,
                                        _PolicyInfo_& videoPolicy, _PolicyInfo_& coverPolicy)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue dataValue = root.value(QStringLiteral("data"));
    if (!dataValue.isObject())
        return;
    const QJsonObject data = dataValue.toObject();
    ReplyEnvelope::readId(data, "serviceFileId", serviceFileId);
    const QJsonValue video = data.value(QStringLiteral("videoPolicy"));
    if (video.isObject())
        readPolicy(video.toObject(), videoPolicy);
    const QJsonValue cover = data.value(QStringLiteral("thumbnailPolicy"));
    if (cover.isObject())
        readPolicy(cover.toObject(), coverPolicy);
}

// The reference comes either from "data" itself, when that is a string, or from a member of the
// "data" object. If neither yields a string, reference keeps its former value.
void CParseJson::parseUploadResult(QByteArray reply, int& code, QString& message, std::string& reference)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isString()) {
        reference = data.toString().toStdString();
        return;
    }
    if (!data.isObject())
        return;
    const QJsonObject object = data.toObject();
    // The order of the keys is their priority, and a member that is not a string is passed over:
    // {"id": 7, "cloudUrl": "a/b"} gives "a/b".
    for (const char* key : {"id", "imgUrl", "cloudUrl", "jobID"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString()) {
            reference = value.toString().toStdString();
            return;
        }
    }
}
