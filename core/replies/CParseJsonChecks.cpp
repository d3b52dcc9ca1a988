// Parsers of model check replies, of the check job poll, and of the delivery
// replies (authorization files, client versions).

#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// A member read as text and converted; numbers and other texts give 0.
float textToFloat(const QJsonObject& object, const char* key)
{
    bool ok = false;
    // Text must convert as a whole: "12.5" gives 12.5, while "12px" fails and gives 0. A caller
    // cannot tell a failed conversion from a real zero.
    const float value = QString::fromStdString(ReplyEnvelope::textOrEmpty(object, key)).toFloat(&ok);
    return ok ? value : 0.0f;
}

// Turns a corner, a width and a height into four corner points, going round from (x, y) along the
// x axis first. With x 10, y 20, w 30 and h 40 the points are (10, 20), (40, 20), (40, 60) and
// (10, 60). Earlier points are dropped, and an empty object still gives four points, all at (0,
// 0).
void readCorners(const QJsonObject& rect, std::vector<_CheckPoint_>& points)
{
    const float x = textToFloat(rect, "x");
    const float y = textToFloat(rect, "y");
    const float w = textToFloat(rect, "w");
    const float h = textToFloat(rect, "h");
    points.clear();
    points.push_back({x, y});
    points.push_back({x + w, y});
    points.push_back({x + w, y + h});
    points.push_back({x, y + h});
}

// For members that arrive either as a number or as text. A number is rounded to the nearest
// integer, halves away from zero (2.5 gives 3); null, an absent member or any other type gives 0.
int anyToInt(const QJsonValue& value)
{
    if (value.isDouble())
        return static_cast<int>(std::lround(value.toDouble()));
    if (value.isString())
        return ReplyEnvelope::decimal(value.toString());
    return 0;
}

} // namespace

// Targets are appended, so what the caller's vector already holds stays. If the envelope does not
// open, or "data" or its "targets" has the wrong type, the vector is left as it was.
void CParseJson::parseCheckModelResult(QByteArray reply, int& code, QString& message,
                                       std::vector<_CheckTarget_>& targets)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isObject())
        return;
    const QJsonValue list = data.toObject().value(QStringLiteral("targets"));
    if (!list.isArray())
        return;
    for (const QJsonValue& value : list.toArray()) {
        const QJsonObject element = value.toObject();
        _CheckTarget_ target;
        // An element without "obj" still becomes a target, with the default name, confidence and
        // points, so the result has one target per array element.
        if (element.contains(QStringLiteral("obj"))) {
            const QJsonObject obj = element.value(QStringLiteral("obj")).toObject();
            // The confidence is taken from text in this reply; parseCheckModelExResult reads its
            // own through readInt.
            target.confidence = ReplyEnvelope::decimal(QString::fromStdString(ReplyEnvelope::textOrEmpty(obj, "confidence")));
            target.name = ReplyEnvelope::textOrEmpty(obj, "name");
            // A missing "rect" turns into an empty object here, so the target gets four corners at
            // (0, 0) and not an empty point list.
            readCorners(obj.value(QStringLiteral("rect")).toObject(), target.points);
        }
        if (element.contains(QStringLiteral("properties"))) {
            // Anything but an array yields no iterations. An entry without "classify" is still
            // added, with attrConf 0.
            for (const QJsonValue& propertyValue : element.value(QStringLiteral("properties")).toArray()) {
                const QJsonObject classify =
                    propertyValue.toObject().value(QStringLiteral("classify")).toObject();
                _TargetProperty_ property;
                property.attrConf = anyToInt(classify.value(QStringLiteral("attrConf")));
                property.typeName = ReplyEnvelope::textOrEmpty(classify, "typeName");
                property.valueName = ReplyEnvelope::textOrEmpty(classify, "valueName");
                target.properties.push_back(std::move(property));
            }
        }
        targets.push_back(std::move(target));
    }
}

// The flat form of the check reply: "data" is the list itself, and name, confidence and rect sit
// directly on each element. No properties are read. Targets are appended, as in
// parseCheckModelResult.
void CParseJson::parseCheckModelExResult(QByteArray reply, int& code, QString& message,
                                         std::vector<_CheckTarget_>& targets)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _CheckTarget_ target;
        ReplyEnvelope::readString(element, "name", target.name);
        ReplyEnvelope::readInt(element, "confidence", target.confidence);
        // Without a rect object the points keep their initial value, unlike in
        // parseCheckModelResult, where four zero corners would appear.
        const QJsonValue rect = element.value(QStringLiteral("rect"));
        if (rect.isObject())
            readCorners(rect.toObject(), target.points);
        targets.push_back(std::move(target));
    }
}

// When the envelope does not open or "data" is no object, jobState keeps the caller's value, so it
// has to be initialised before the call.
void CParseJson::parseVideoVerifyResult(QByteArray reply, int& code, QString& message, int& jobState)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isObject())
        ReplyEnvelope::readInt(data.toObject(), "status", jobState);
}

// The whole "data" string is the content and is passed on without further parsing; with any other
// type, content stays as it was.
void CParseJson::parseModelLicense(QByteArray reply, int& code, QString& message, std::string& content)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (data.isString())
        content = data.toString().toStdString();
}

// The version data is a JSON document carried as text inside the reply, so it is parsed a second
// time. The latest version is appended first and the historical ones follow in reply order.
void CParseJson::parseClientVerInfo(QByteArray reply, int& code, QString& message,
                                    std::vector<_ClientVerInfo_>& versions)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue data = root.value(QStringLiteral("data"));
    QString text;
    if (data.isString())
        text = data.toString();
    else if (data.isObject() && data.toObject().value(QStringLiteral("versionInfo")).isString())
        text = data.toObject().value(QStringLiteral("versionInfo")).toString();
    // When neither place held a string, the text is empty and parses to a null document, so this
    // test also covers that case and leaves the versions untouched.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject info = document.object();

    const QJsonValue latestValue = info.value(QStringLiteral("LatestVersion"));
    if (latestValue.isObject()) {
        const QJsonObject latest = latestValue.toObject();
        _ClientVerInfo_ version;
        version.version = ReplyEnvelope::textOrEmpty(latest, "Version");
        version.updateTime = ReplyEnvelope::textOrEmpty(latest, "UpdateTime");
        version.downloadAddr = ReplyEnvelope::textOrEmpty(latest, "DownloadClientAddr");
        // 0 marks the latest version; the historical entries below get 1 or 2, so the three values
        // tell the entries apart.
        version.updateType = 0;
        for (const QJsonValue& note : latest.value(QStringLiteral("UpdateInfoList")).toArray()) {
            if (note.isString())
                version.updateInfoList.push_back(note.toString().toStdString());
        }
        versions.push_back(std::move(version));
    }
    for (const QJsonValue& value : info.value(QStringLiteral("HistoricalVersion")).toArray()) {
        const QJsonObject earlier = value.toObject();
        _ClientVerInfo_ version;
        version.version = ReplyEnvelope::textOrEmpty(earlier, "Version");
        // State 1 stays 1, and everything else, such as 0, 5 or an absent member, becomes 2. A
        // historical entry therefore can't take the 0 of the latest one.
        version.updateType = anyToInt(earlier.value(QStringLiteral("State"))) == 1 ? 1 : 2;
        versions.push_back(std::move(version));
    }
}
