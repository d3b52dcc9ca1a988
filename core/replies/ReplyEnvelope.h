#pragma once

#include "TalveroCoreExport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <string>

// The shared steps of every reply parser, for the parsers' own .cpp files.
class TALVEROCORE_EXPORT ReplyEnvelope
{
public:
    enum CodeRule
    {
        CodeStringOnly,        // "code" as a JSON string only
        CodeStringOrNumber,    // also a JSON number (envelope-only replies)
        CodeDropThreeChars     // login replies: a text longer than 3 characters loses its first 3
    };

    // Steps 1 to 3: returns false (and writes nothing) when the body is not a
    // JSON object; otherwise sets code and message by the rules and hands the
    // top-level object back.
    static bool open(const QByteArray& reply, int& code, QString& message, QJsonObject& root,
                     CodeRule rule = CodeStringOnly);

    // Decimal text to int; text that is not a decimal integer gives 0.
    static int decimal(const QString& text);

    // Typed reads: write only when the value has the expected JSON type.
    static void readString(const QJsonObject& object, const char* key, std::string& out);
    static void readInt(const QJsonObject& object, const char* key, int& out);      // number, rounded
    static void readId(const QJsonObject& object, const char* key, int32_t& out);   // low 32 bits of llround
    static void readBool(const QJsonObject& object, const char* key, bool& out);
    static void readIntFromText(const QJsonObject& object, const char* key, int& out);  // string, decimal
    // A number as the text QVariant gives for it as a double.
    static void readNumberAsText(const QJsonObject& object, const char* key, std::string& out);
    // The member as text when it is a JSON string; empty otherwise.
    static std::string textOrEmpty(const QJsonObject& object, const char* key);

    // The member `key` (undefined when absent).
    static QJsonValue member(const QJsonObject& object, const char* key);
    // The payload "data" when it is an object / an array; false, `data`
    // untouched, otherwise.
    static bool dataObject(const QJsonObject& root, QJsonObject& data);
    static bool dataArray(const QJsonObject& root, QJsonArray& data);
    // The opening of a list reply: open(), then the page count when
    // `pageCount` is given (readPageCount) and the total when `total` is
    // given (readPageTotal), then the "data" array. False when the body is
    // not a JSON object or "data" is not an array.
    static bool openList(const QByteArray& reply, int& code, QString& message, QJsonArray& data,
                         int* pageCount = nullptr, int* total = nullptr);
    // The opening of a reply whose payload is an object: open() by `rule`,
    // then the "data" object. False when the body is not a JSON object or
    // "data" is not an object; code and message are set as open() sets them.
    static bool openObject(const QByteArray& reply, int& code, QString& message, QJsonObject& data,
                           CodeRule rule = CodeStringOnly);
    // The page count of a list reply, "page"."page", as a decimal text or a
    // number; anything else leaves the count.
    static void readPageCount(const QJsonObject& root, int& pageCount);
    // The number of entries of a list reply, "page"."total", as a number;
    // anything else leaves the total.
    static void readPageTotal(const QJsonObject& root, int& total);
};
