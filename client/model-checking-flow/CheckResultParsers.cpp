// The result texts of checked pictures read into targets, one reader per
// model kind. The platform sends coordinates and some confidences as JSON
// strings; a value of another type than expected reads as its default.

#include "model-checking-flow/CCheckModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QVariant>

#include <cmath>
#include <cstdlib>

namespace checkresultparse {

// Gives false for empty text, broken JSON and JSON whose top level is an array, and leaves root
// untouched then. The readers of this namespace's callers treat false as "no targets" and return
// without adding any.
bool rootObject(const QString &text, QJsonObject &root)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return false;
    root = document.object();
    return true;
}

// A number given as a JSON string; anything else is 0.
float stringFloat(const QJsonValue &value)
{
    // The type is tested before the text: "12.5" gives 12.5, the JSON number 12.5 gives 0, and so
    // does a string that toFloat cannot read.
    return value.isString() ? value.toString().toFloat() : 0.0f;
}

// The string must hold a whole number: "87" gives 87, while toInt fails on "87.6" or an empty
// string and gives 0.
int stringInt(const QJsonValue &value)
{
    return value.isString() ? value.toString().toInt() : 0;
}

// A confidence that may come as a number (rounded) or as a decimal string.
int numberOrStringInt(const QJsonValue &value)
{
    // lround takes halves away from zero, so 86.5 becomes 87 where a plain cast would cut it to
    // 86.
    if (value.isDouble())
        return static_cast<int>(std::lround(value.toDouble()));
    return stringInt(value);
}

// Makes one key text out of an id that may be a number or a string: 12 and "12" both become "12".
// A missing value, an object or an array gives an empty string.
QString textOf(const QJsonValue &value)
{
    return value.toVariant().toString();
}

// "rect" as four corners clockwise from the top left, then "polygon".
void readArea(const QJsonObject &object, CheckResInfo &target)
{
    // Points are appended, so an object holding both shapes ends up with the four corners followed
    // by the vertices. For x "10", y "20", w "30", h "40" the corners are (10,20), (40,20),
    // (40,60) and (10,60).
    const QJsonValue rectValue = object.value(QStringLiteral("rect"));
    if (rectValue.isObject()) {
        const QJsonObject rect = rectValue.toObject();
        const float x = stringFloat(rect.value(QStringLiteral("x")));
        const float y = stringFloat(rect.value(QStringLiteral("y")));
        const float w = stringFloat(rect.value(QStringLiteral("w")));
        const float h = stringFloat(rect.value(QStringLiteral("h")));
        target.points.push_back({x, y});
        target.points.push_back({x + w, y});
        target.points.push_back({x + w, y + h});
        target.points.push_back({x, y + h});
    }
    const QJsonValue polygon = object.value(QStringLiteral("polygon"));
    if (polygon.isArray()) {
        // An element that is no object turns into an empty one and yields the point (0,0), so the
        // number of points still equals the number of vertices sent.
        for (const QJsonValue &vertex : polygon.toArray()) {
            const QJsonObject point = vertex.toObject();
            target.points.push_back(
                {stringFloat(point.value(QStringLiteral("x"))), stringFloat(point.value(QStringLiteral("y")))});
        }
    }
}

// "data"."targets" of the mixed, OCR and multi-label results.
bool dataTargets(const QJsonObject &root, QJsonArray &targets)
{
    // The array is handed out only when both levels have the expected type. An empty list still
    // counts as success and simply leads to no targets.
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isObject())
        return false;
    const QJsonValue list = data.toObject().value(QStringLiteral("targets"));
    if (!list.isArray())
        return false;
    targets = list.toArray();
    return true;
}

// One attribute of a multi-label model. The numbers written in the description are not kept:
// parseMultiLabelResult finds an attribute by its position in the vector and a value by its
// position in values, so the order of reading must be preserved.
struct LabelAttribute
{
    std::string name;
    std::vector<std::string> values;
};

// A label description: two leading words, then the attribute count and per
// attribute its number, name and value count followed by number and name of
// each value. Reading stops at the first missing or empty word.
std::vector<LabelAttribute> readLabelDescription(QString description)
{
    // Worked example: "a b 2 1 color 2 1 red 2 blue 2 size 1 1 big" loses "a b", takes 2 as the
    // attribute count, and yields color with red and blue, then size with big.
    std::vector<LabelAttribute> attributes;
    // A single pass turns two spaces into one, but three into two. The split keeps empty parts, so
    // such a longer gap leaves an empty word, at which the reading stops.
    description.replace(QStringLiteral("  "), QStringLiteral(" "));
    QStringList parts = description.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // More than two parts are needed, so that at least the count is left at index 0 once the two
    // leading words are erased.
    if (parts.size() <= 2)
        return attributes;
    parts.erase(parts.begin(), parts.begin() + 2);
    // Index 0 is the attribute count, read separately below, so the words of the first attribute
    // start at 1.
    int position = 1;
    // Hands out the next word and advances only on success. The bounds test comes before at(),
    // which must not be called past the end.
    auto next = [&parts, &position](QString &word) {
        if (position >= parts.size() || parts.at(position).isEmpty())
            return false;
        word = parts.at(position++);
        return true;
    };
    const int count = std::atoi(parts.at(0).toUtf8().constData());
    int lastAttribute = 0;
    // The loop compares the number last read, not how many attributes were read, so numbering is
    // expected to rise to the count. Each pass uses up at least three words, which ends the loop
    // even if the numbers never reach it, as with a non-numeric word that atoi reads as 0.
    while (lastAttribute < count) {
        QString number, name, valueCountText;
        // An attribute whose number, name or value count is missing is dropped; those completed
        // before it are still returned.
        if (!next(number) || !next(name) || !next(valueCountText))
            return attributes;
        lastAttribute = std::atoi(number.toUtf8().constData());
        LabelAttribute attribute;
        attribute.name = name.toStdString();
        const int valueCount = std::atoi(valueCountText.toUtf8().constData());
        int lastValue = 0;
        while (lastValue < valueCount) {
            QString valueNumber, valueName;
            // Here the attribute already has its name, so it is kept with the values read so far.
            if (!next(valueNumber) || !next(valueName)) {
                attributes.push_back(attribute);
                return attributes;
            }
            lastValue = std::atoi(valueNumber.toUtf8().constData());
            attribute.values.push_back(valueName.toStdString());
        }
        attributes.push_back(attribute);
    }
    return attributes;
}

} // namespace checkresultparse

// Reads the layout in which "data" is itself the array and each element carries name, confidence
// and area directly. Used for single classification and detection.
void CCheckModel::parseNormalResult(QString text, std::vector<CheckResInfo> &targets, int markType)
{
    using namespace checkresultparse;
    QJsonObject root;
    if (!rootObject(text, root) || !root.value(QStringLiteral("data")).isArray())
        return;
    for (const QJsonValue &element : root.value(QStringLiteral("data")).toArray()) {
        const QJsonObject object = element.toObject();
        CheckResInfo target;
        target.shape = markType;
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (name.isString())
            target.tagName = name.toString().toStdString();
        // Only a JSON number is taken here; a confidence sent as a string leaves the default of
        // CheckResInfo in place.
        const QJsonValue confidence = object.value(QStringLiteral("confidence"));
        if (confidence.isDouble())
            target.confidence = static_cast<int>(std::lround(confidence.toDouble()));
        readArea(object, target);
        targets.push_back(target);
    }
}

// Each element may describe an object under "obj", attributes under "properties", or both. A
// target is added for every element, even one with neither, so targets keep the order and count of
// the list.
void CCheckModel::parseMixedResult(QString text, std::vector<CheckResInfo> &targets, int markType)
{
    using namespace checkresultparse;
    QJsonObject root;
    QJsonArray list;
    if (!rootObject(text, root) || !dataTargets(root, list))
        return;
    for (const QJsonValue &element : list) {
        const QJsonObject object = element.toObject();
        CheckResInfo target;
        target.shape = markType;
        if (object.contains(QStringLiteral("obj"))) {
            const QJsonObject obj = object.value(QStringLiteral("obj")).toObject();
            target.confidence = stringInt(obj.value(QStringLiteral("confidence")));
            const QJsonValue name = obj.value(QStringLiteral("name"));
            if (name.isString())
                target.tagName = name.toString().toStdString();
            readArea(obj, target);
        }
        if (object.contains(QStringLiteral("properties"))) {
            for (const QJsonValue &property : object.value(QStringLiteral("properties")).toArray()) {
                // Type and value names arrive spelled out in this layout, so no label table is
                // needed as in parseMultiLabelResult. A property without "classify" still adds an
                // entry with empty names and confidence 0.
                const QJsonObject classify = property.toObject().value(QStringLiteral("classify")).toObject();
                ClassInfo info;
                info.typeName = classify.value(QStringLiteral("typeName")).toString().toStdString();
                info.attrConf = numberOrStringInt(classify.value(QStringLiteral("attrConf")));
                info.valueName = classify.value(QStringLiteral("valueName")).toString().toStdString();
                target.classes.push_back(info);
            }
        }
        targets.push_back(target);
    }
}

void CCheckModel::parseOcrResult(QString text, std::vector<CheckResInfo> &targets)
{
    using namespace checkresultparse;
    QJsonObject root;
    QJsonArray list;
    if (!rootObject(text, root) || !dataTargets(root, list))
        return;
    for (const QJsonValue &element : list) {
        const QJsonObject object = element.toObject();
        CheckResInfo target;
        // The shape is fixed to a quad, which is why this reader takes no markType. The number of
        // vertices is not checked against it.
        target.shape = MARKTYPE_QUAD;
        const QJsonValue obj = object.value(QStringLiteral("obj"));
        if (obj.isObject() && obj.toObject().value(QStringLiteral("polygon")).isArray()) {
            for (const QJsonValue &vertex : obj.toObject().value(QStringLiteral("polygon")).toArray()) {
                const QJsonObject point = vertex.toObject();
                // A coordinate that is not a string keeps the default of MarkAreaPoint instead of
                // being set to 0 as readArea does.
                MarkAreaPoint corner;
                if (point.value(QStringLiteral("x")).isString())
                    corner.x = stringFloat(point.value(QStringLiteral("x")));
                if (point.value(QStringLiteral("y")).isString())
                    corner.y = stringFloat(point.value(QStringLiteral("y")));
                target.points.push_back(corner);
            }
        }
        const QJsonValue properties = object.value(QStringLiteral("properties"));
        if (properties.isArray() && !properties.toArray().isEmpty()) {
            // Only the first property holds the recognised text.
            const QJsonObject first = properties.toArray().first().toObject();
            if (first.contains(QStringLiteral("ocrclassify"))) {
                const QJsonObject ocr = first.value(QStringLiteral("ocrclassify")).toObject();
                // The recognised text travels in tagName, the field that holds the label name for
                // the other model kinds, and its confidence in the target's own confidence.
                target.confidence = stringInt(ocr.value(QStringLiteral("ocrConf")));
                const QJsonValue result = ocr.value(QStringLiteral("ocrResult"));
                if (result.isString())
                    target.tagName = result.toString().toStdString();
            }
        }
        targets.push_back(target);
    }
}

void CCheckModel::parseMultiLabelResult(QString text, std::vector<CheckResInfo> &targets)
{
    using namespace checkresultparse;
    QJsonObject root;
    if (!rootObject(text, root))
        return;
    // A missing or mistyped "data" becomes an empty object, so the lookups below find nothing and
    // the method returns without targets.
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();

    // Results name attributes and values only by index, so the table from model id to its labels
    // must be complete before the targets are read.
    QMap<QString, std::vector<LabelAttribute>> table;
    const QJsonValue mapping = data.value(QStringLiteral("mapping"));
    if (mapping.isArray()) {
        for (const QJsonValue &element : mapping.toArray()) {
            const QJsonObject entry = element.toObject();
            const QJsonArray labels = entry.value(QStringLiteral("labels")).toArray();
            const QString description = labels.isEmpty() ? QString() : textOf(labels.first());
            // Only the first label text of an entry is read. If a model id occurs twice, the later
            // entry replaces the earlier; an entry without labels stores an empty list.
            table[textOf(entry.value(QStringLiteral("modelId")))] = readLabelDescription(description);
        }
    }

    const QJsonValue list = data.value(QStringLiteral("targets"));
    if (!list.isArray())
        return;
    for (const QJsonValue &element : list.toArray()) {
        const QJsonObject object = element.toObject();
        CheckResInfo target;
        if (object.contains(QStringLiteral("properties"))) {
            for (const QJsonValue &propertyValue : object.value(QStringLiteral("properties")).toArray()) {
                const QJsonObject property = propertyValue.toObject();
                const QJsonObject classify = property.value(QStringLiteral("classify")).toObject();
                ClassInfo info;
                info.attrConf = numberOrStringInt(classify.value(QStringLiteral("attrConf")));
                const int attrType = numberOrStringInt(classify.value(QStringLiteral("attrType")));
                const int attrValue = numberOrStringInt(classify.value(QStringLiteral("attrValue")));
                // The key is spelled "modelID" here but "modelId" in the mapping. JSON keys are
                // case-sensitive, so the two spellings must stay as they are.
                const auto found = table.constFind(textOf(property.value(QStringLiteral("modelID"))));
                // Both indexes count from 0 and are checked before use, the value only after its
                // attribute was found. With the attributes color (red, blue) and size (big),
                // attrType 0 and attrValue 1 give color and blue.
                if (found != table.constEnd() && attrType >= 0 && attrType < static_cast<int>(found->size())) {
                    const LabelAttribute &attribute = found->at(static_cast<size_t>(attrType));
                    info.typeName = attribute.name;
                    if (attrValue >= 0 && attrValue < static_cast<int>(attribute.values.size()))
                        info.valueName = attribute.values[static_cast<size_t>(attrValue)];
                }
                // Added even when the lookup failed: the confidence is kept and the names that
                // could not be resolved stay empty.
                target.classes.push_back(info);
            }
        }
        targets.push_back(target);
    }
}

// Chooses the reader by model kind and turns unreadable text into one entry with isTarget false,
// so the caller can tell a failed check from a picture without targets, which gives an empty list.
std::vector<CheckResInfo> CCheckModel::targetsOf(int modelType, int markType, const QString &text)
{
    std::vector<CheckResInfo> targets;
    // This parse only tests whether the text is JSON; the reader parses it again. Text that is not
    // JSON is taken as the error message itself, and valid JSON of an unexpected layout passes and
    // yields no targets.
    if (text.isEmpty() || QJsonDocument::fromJson(text.toUtf8()).isNull()) {
        CheckResInfo failure;
        failure.isTarget = false;
        failure.message = text.isEmpty() ? std::string("校验失败") : text.toStdString();
        targets.push_back(failure);
        return targets;
    }
    switch (modelType) {
    case MODEL_BLEND:
        parseMixedResult(text, targets, markType);
        break;
    case MODEL_SINGLE_CLASSIFY:
    case MODEL_DETECTION:
        parseNormalResult(text, targets, markType);
        break;
    case MODEL_OCR:
        parseOcrResult(text, targets);
        break;
    case MODEL_MULTI_CLASSIFY:
        parseMultiLabelResult(text, targets);
        break;
    // A model kind without a reader is no failure: the list stays empty.
    default:
        break;
    }
    return targets;
}
