/*
 * Turns the raw bytes of a server reply into a status code, a message and a JSON payload for the
 * reply parsers. open() does the parsing and reads the status; openObject() and openList() build
 * on it and go on to extract "data". The typed readers then pick single members, and most of them
 * leave their output alone on a type mismatch, so defaults set by the caller survive. No state is
 * kept between calls.
 */
#include "ReplyEnvelope.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <cmath>

// A true result says only that the body was a JSON object. The value of code does not influence
// it, so callers that care about a failure status must check code themselves.
bool ReplyEnvelope::open(const QByteArray& reply, int& code, QString& message, QJsonObject& root, CodeRule rule)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || document.isNull() || !document.isObject())
        return false;
    root = document.object();

    const QJsonValue codeValue = root.value(QStringLiteral("code"));
    if (codeValue.isString()) {
        QString text = codeValue.toString();
        // With this rule "ABC200" becomes "200" before conversion, while a text of exactly three
        // characters, such as "200", is used whole.
        if (rule == CodeDropThreeChars && text.size() > 3)
            text = text.mid(3);
        code = decimal(text);
    } else if (rule == CodeStringOrNumber && codeValue.isDouble()) {
        // Under the other two rules a numeric "code" is ignored and the caller's value stays.
        code = static_cast<int>(std::lround(codeValue.toDouble()));
    }

    const QJsonValue msgValue = root.value(QStringLiteral("msg"));
    if (msgValue.isString())
        message = msgValue.toString();
    return true;
}

// Text beyond the range of int also fails the conversion: "3000000000" gives 0, which can't be
// told from a real "0".
int ReplyEnvelope::decimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void ReplyEnvelope::readString(const QJsonObject& object, const char* key, std::string& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        out = value.toString().toStdString();
}

void ReplyEnvelope::readInt(const QJsonObject& object, const char* key, int& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        out = static_cast<int>(std::lround(value.toDouble()));
}

void ReplyEnvelope::readId(const QJsonObject& object, const char* key, int32_t& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Rounding in 64 bits and then narrowing through unsigned types wraps large ids instead of
    // overflowing: 4294967297 becomes 1 and 3000000000 becomes -1294967296.
    if (value.isDouble())
        out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::llround(value.toDouble()))));
}

void ReplyEnvelope::readBool(const QJsonObject& object, const char* key, bool& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool())
        out = value.toBool();
}

// Any string overwrites out, even an unreadable one, which stores 0. Only a member of another type
// leaves it unchanged.
void ReplyEnvelope::readIntFromText(const QJsonObject& object, const char* key, int& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        out = decimal(value.toString());
}

void ReplyEnvelope::readNumberAsText(const QJsonObject& object, const char* key, std::string& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        out = QVariant(value.toDouble()).toString().toStdString();
}

std::string ReplyEnvelope::textOrEmpty(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().toStdString() : std::string();
}

QJsonValue ReplyEnvelope::member(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key));
}

bool ReplyEnvelope::dataObject(const QJsonObject& root, QJsonObject& data)
{
    const QJsonValue value = root.value(QStringLiteral("data"));
    if (!value.isObject())
        return false;
    data = value.toObject();
    return true;
}

bool ReplyEnvelope::dataArray(const QJsonObject& root, QJsonArray& data)
{
    const QJsonValue value = root.value(QStringLiteral("data"));
    if (!value.isArray())
        return false;
    data = value.toArray();
    return true;
}

void ReplyEnvelope::readPageCount(const QJsonObject& root, int& pageCount)
{
    const QJsonValue page = member(root, "page");
    if (!page.isObject())
        return;
    const QJsonValue value = member(page.toObject(), "page");
    // Text that is no decimal integer sets the count to 0; it does not keep the old one.
    if (value.isString())
        pageCount = decimal(value.toString());
    else if (value.isDouble())
        pageCount = static_cast<int>(std::lround(value.toDouble()));
}

void ReplyEnvelope::readPageTotal(const QJsonObject& root, int& total)
{
    const QJsonValue page = member(root, "page");
    if (page.isObject())
        readInt(page.toObject(), "total", total);
}

bool ReplyEnvelope::openObject(const QByteArray& reply, int& code, QString& message, QJsonObject& data,
                              CodeRule rule)
{
    QJsonObject root;
    // The "data" object is looked up only after open() succeeds. If just that lookup fails, code
    // and message are already set.
    return open(reply, code, message, root, rule) && dataObject(root, data);
}

bool ReplyEnvelope::openList(const QByteArray& reply, int& code, QString& message, QJsonArray& data, int* pageCount,
                             int* total)
{
    QJsonObject root;
    if (!open(reply, code, message, root))
        return false;
    // The page figures are read before "data" is checked, so they are delivered even when the
    // function then returns false for want of an array.
    if (pageCount)
        readPageCount(root, *pageCount);
    if (total)
        readPageTotal(root, *total);
    return dataArray(root, data);
}
