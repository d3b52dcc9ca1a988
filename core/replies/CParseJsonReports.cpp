// Parsers of the release, evaluation report, package and resource replies,
// and the evaluation report readers, one per model kind.

#include "CParseJson.h"

#include "CPublicData.h"
#include "Tarnet.h"
#include "replies/ReplyEnvelope.h"
#include "common/CoreLogModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <functional>

namespace {

// Numbered entries "attr_%d" / "class_%d" run from 1 and stay below this.
const int kMaxNumberedEntries = 1024;

void readText(const QJsonObject& object, const char* key, std::string& out)
{
    ReplyEnvelope::readString(object, key, out);
}

// A figure of a report: a JSON number, or a text holding a decimal number.
// Anything else leaves the value.
void readFigure(const QJsonObject& object, const char* key, double& out)
{
    const QJsonValue value = ReplyEnvelope::member(object, key);
    if (value.isDouble()) {
        out = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok)
            out = number;
    }
}

// The objects "<prefix>1", "<prefix>2", ... up to the first that is missing or
// not an object.
std::vector<QJsonObject> numberedObjects(const QJsonObject& object, const char* prefix)
{
    // Asking for each number in turn gives the entries in numeric order, whereas walking the
    // object's sorted keys would put "attr_10" before "attr_2". The first gap ends the list: with
    // attr_1, attr_2 and attr_4 present, two entries are returned. At most 1023 entries are read.
    std::vector<QJsonObject> entries;
    for (int number = 1; number < kMaxNumberedEntries; ++number) {
        const QJsonValue value = object.value(QString::fromLatin1(prefix) + QString::number(number));
        if (!value.isObject())
            break;
        entries.push_back(value.toObject());
    }
    return entries;
}

// Selects the member that readItem takes as the score, since the report kinds name that figure
// differently while label, precision and recall have the same names in both.
enum class ItemScore
{
    F1Score,  // classification reports
    AP        // detection and video reports
};

_EvaluateItem_ readItem(const QJsonObject& entry, ItemScore score)
{
    // A figure that is missing or unreadable leaves the member as _EvaluateItem_ initialises it,
    // so an incomplete entry still yields an item and the list keeps one item per entry.
    _EvaluateItem_ item;
    readText(entry, "label", item.label);
    readFigure(entry, score == ItemScore::F1Score ? "f1_score" : "AP", item.score);
    readFigure(entry, "precision", item.precision);
    readFigure(entry, "recall", item.recall);
    return item;
}

// A list found in a report replaces the one an earlier report gave.
void readItems(const QJsonObject& object, const char* prefix, ItemScore score, std::vector<_EvaluateItem_>& out)
{
    const std::vector<QJsonObject> entries = numberedObjects(object, prefix);
    // Returning before the clear matters when several reports feed one result: a report without
    // numbered entries keeps the list an earlier one gave instead of emptying it.
    if (entries.empty())
        return;
    out.clear();
    for (const QJsonObject& entry : entries)
        out.push_back(readItem(entry, score));
}

// Multi-label classes: label, the class's "top1" as its precision, and its
// attributes.
_EvaluateClass_ readClass(const QJsonObject& entry, const char* top1Key)
{
    _EvaluateClass_ item;
    readText(entry, "label", item.label);
    // The class figure is stored in precision. Each attribute below has its own score, precision
    // and recall, with the score taken from "f1_score".
    readFigure(entry, top1Key, item.precision);
    for (const QJsonObject& attribute : numberedObjects(entry, "attr_"))
        item.attributes.push_back(readItem(attribute, ItemScore::F1Score));
    return item;
}

void readClasses(const QJsonObject& object, std::vector<_EvaluateClass_>& out)
{
    const std::vector<QJsonObject> entries = numberedObjects(object, "class_");
    if (entries.empty())
        return;
    // Reached only when at least one "class_" object was found, so the old list is dropped as a
    // whole and classes of two reports are never mixed.
    out.clear();
    for (const QJsonObject& entry : entries)
        out.push_back(readClass(entry, "top1"));
}

// A member "report" holding the JSON text of an object stands for that object.
QJsonObject unwrapReport(const QJsonObject& object)
{
    const QJsonValue report = ReplyEnvelope::member(object, "report");
    // Without a text in "report" the object is itself the report and is passed on unchanged.
    if (!report.isString())
        return object;
    QJsonParseError error;
    const QJsonDocument inner = QJsonDocument::fromJson(report.toString().toUtf8(), &error);
    // Text that does not parse, or parses to something other than an object, falls back to the
    // outer object, so its own members can still be read.
    if (error.error != QJsonParseError::NoError || !inner.isObject())
        return object;
    // From here on the rule sees only the inner object. Members beside "report" in the outer one
    // are lost to it, so a type name must be inside the text to be found. Only one level is
    // unwrapped.
    return inner.object();
}

// Reads one report object; `wholeText` is true when the object was the whole
// text rather than an element of an array.
using ReportRule = std::function<void(const QJsonObject& report, bool wholeText)>;

// The frame shared by the readers: log each text, parse it, and hand every
// report object it holds to the kind's rule, in order.
void readReports(const char* function, const char* logWord, const std::vector<std::string>& texts,
                 const ReportRule& rule)
{
    CPublicData* store = CPublicData::getInstance();
    for (const std::string& text : texts) {
        // The text is converted from UTF-8 for the log alone; the parsing below works on the
        // original bytes.
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %s:%s", function, __LINE__, logWord,
                  store->utf8ToAnsi(text).c_str());
        QJsonParseError error;
        const QByteArray bytes(text.c_str());  // up to the first NUL byte
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        // A text that cannot be used is logged and skipped, and the loop goes on, so one bad
        // report does not keep the later ones from being read.
        if (error.error != QJsonParseError::NoError || (!document.isArray() && !document.isObject())) {
            tarnetLog(TARNET_WARN, kModule, "[%s line=%d] evaluation report is not a JSON array or object: %s",
                      function, __LINE__, error.error != QJsonParseError::NoError
                                              ? error.errorString().toUtf8().constData()
                                              : "other JSON value");
            continue;
        }
        if (document.isObject()) {
            // The rule runs at once for each object, so with several reports a later figure
            // overwrites an earlier one in the same field.
            rule(unwrapReport(document.object()), true);
            continue;
        }
        // Elements that are not objects are passed over: an array of an object, a number and
        // another object calls the rule twice, each time with wholeText false.
        for (const QJsonValue& element : document.array()) {
            if (element.isObject())
                rule(unwrapReport(element.toObject()), false);
        }
    }
}

// The word of "firstClsLabel" after its first blank, up to the next blank;
// the whole text when it has no blank.
std::string singleClassLabel(const std::string& firstClsLabel)
{
    const std::string::size_type blank = firstClsLabel.find(' ');
    if (blank == std::string::npos)
        return firstClsLabel;
    // For "1 cat 0.9" the first blank is at 1, start is 2 and end is 5, which gives "cat". If the
    // only blank is the last character, start equals the length, which substr allows, and the
    // label is empty. Two blanks in a row also give an empty label.
    const std::string::size_type start = blank + 1;
    const std::string::size_type end = firstClsLabel.find(' ', start);
    return firstClsLabel.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The reply's "result" string without its first two and last two characters,
// unless it holds the word "report". Too short to cut gives nothing.
bool trimResultText(const std::string& text, std::string& out)
{
    // The search covers the whole text, so the word counts wherever it stands, and such a text is
    // passed on uncut.
    if (text.find("report") != std::string::npos) {
        out = text;
        return true;
    }
    // Two characters go from each end, so at least five are needed to leave one. The check also
    // keeps size() - 4 from wrapping round, as size() is unsigned. "ab{}cd" becomes "{}".
    if (text.size() <= 4)
        return false;
    out = text.substr(2, text.size() - 4);
    return true;
}

} // namespace

void CParseJson::parseReleaseResult(QByteArray reply, int& code, QString& message, int& status,
                                    std::string& releaseUrl)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    // If data is missing or is not an object, status and releaseUrl keep the values the caller
    // passed in.
    const QJsonValue data = ReplyEnvelope::member(root, "data");
    if (!data.isObject())
        return;
    const QJsonObject object = data.toObject();
    const QJsonValue value = ReplyEnvelope::member(object, "status");
    // The status may come as text or as another JSON value, and each form has its own reader, with
    // the result in the same int.
    if (value.isString())
        status = ReplyEnvelope::decimal(value.toString());
    else
        ReplyEnvelope::readId(object, "status", status);
    ReplyEnvelope::readString(object, "releaseUrl", releaseUrl);
}

// Works in two steps: it first gathers the report texts from whichever form "result" has, then
// hands them to the one reader that fits the model type. The reply itself does not decide the
// reader; version.modelType does, so it must belong to the model the reply is about.
void CParseJson::parseEvaluateReport(QByteArray reply, int& code, QString& message, const _ModelVerInfo_& version,
                                     _VideoModelEvaluateResult_& report)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;

    // If no text is gathered, the chosen reader loops over nothing and the report stays as it was
    // passed in.
    std::vector<std::string> texts;
    const QJsonValue data = ReplyEnvelope::member(root, "data");
    if (data.isObject()) {
        const QJsonValue result = ReplyEnvelope::member(data.toObject(), "result");
        if (result.isArray()) {
            // A list may mix plain texts with objects that carry their text in "report"; elements
            // of another form are skipped. The order is kept, which matters because later reports
            // overwrite figures of earlier ones.
            for (const QJsonValue& element : result.toArray()) {
                if (element.isString()) {
                    texts.push_back(element.toString().toStdString());
                } else if (element.isObject() && ReplyEnvelope::member(element.toObject(), "report").isString()) {
                    texts.push_back(ReplyEnvelope::member(element.toObject(), "report").toString().toStdString());
                }
            }
        } else if (result.isString()) {
            const std::string text = result.toString().toStdString();
            if (text.empty())
                return;
            std::string trimmed;
            // Only a single string goes through the trimming; texts from a list are used as they
            // are.
            if (trimResultText(text, trimmed))
                texts.push_back(trimmed);
        }
    }

    // Each case fills a different set of fields in the same report structure, so what score1 to
    // score4 mean depends on the model type.
    switch (version.modelType) {
    case MODEL_MULTI_CLASSIFY: parseMultiClassifyEvaluat(texts, report); break;
    case MODEL_SINGLE_CLASSIFY: parseClassifyEvaluat(texts, report); break;
    case MODEL_DETECTION: parseCheckEvaluat(texts, report); break;
    case MODEL_BLEND: parseBlendEvaluat(texts, report); break;
    case MODEL_OCR: parseOCRAvargEvaluat(texts, report); break;
    case MODEL_IMAGE_CONTRAST: parseContrastEvaluat(texts, report); break;
    case MODEL_VIDEO_BEHAVIOR:
    case MODEL_VIDEO_CLASSIFY: parseVideoEvaluat(texts, report); break;
    default: break;  // a kind without a reader keeps the reset report
    }
}

void CParseJson::parseModelDownloadUrl(QByteArray reply, int& code, QString& message, QString& modelUrl,
                                       QJsonObject& data)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    // Without a "data" member both outputs keep their values. This is checked first because the
    // assignment below replaces data in any case.
    if (!root.contains(QLatin1String("data")))
        return;
    // toObject gives an empty object when the value is not one, so data is then emptied and
    // modelUrl is left alone.
    data = ReplyEnvelope::member(root, "data").toObject();
    // A modelUrl that is present but not a string becomes an empty string here and replaces the
    // caller's value.
    if (data.contains(QLatin1String("modelUrl")))
        modelUrl = ReplyEnvelope::member(data, "modelUrl").toString();
}

void CParseJson::parseAlgorithmResources(QByteArray reply, int& code, QString& message, std::vector<std::string>& ids)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    // The list lies at data, resource, algorithmResources; if a level is missing or of another
    // type, the method returns with ids unchanged.
    const QJsonValue data = ReplyEnvelope::member(root, "data");
    if (!data.isObject())
        return;
    const QJsonValue resource = ReplyEnvelope::member(data.toObject(), "resource");
    if (!resource.isObject())
        return;
    const QJsonValue list = ReplyEnvelope::member(resource.toObject(), "algorithmResources");
    if (!list.isArray())
        return;
    // Ids are appended in list order, without clearing ids or dropping duplicates. An algorithmID
    // that is not a string, such as a number, is skipped.
    for (const QJsonValue& element : list.toArray()) {
        const QJsonValue id = ReplyEnvelope::member(element.toObject(), "algorithmID");
        if (id.isString())
            ids.push_back(id.toString().toStdString());
    }
}

// ---- Evaluation report readers ---------------------------------------------------------

void CParseJson::parseClassifyEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    // The rule may hold report by reference because readReports calls it before returning and does
    // not keep it.
    readReports("CParseJson::parseClassifyEvaluat", "EvaluatVideoMsg", texts,
                [&report](const QJsonObject& object, bool) {
                    readText(object, "evl_report", report.evlReport);
                    readFigure(object, "top1", report.score1);
                    readItems(object, "attr_", ItemScore::F1Score, report.labelResults);
                });
}

void CParseJson::parseMultiClassifyEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    // Differs from the single-label reader in its list: each "class_" object becomes a class with
    // its own "attr_" items, where the other reader has one flat list of items.
    readReports("CParseJson::parseMultiClassifyEvaluat", "EvaluatVideoMsg", texts,
                [&report](const QJsonObject& object, bool) {
                    readText(object, "evl_report", report.evlReport);
                    readFigure(object, "top1", report.score1);
                    readClasses(object, report.classResults);
                });
}

void CParseJson::parseCheckEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    // Detection figures use the average precision names: "mAP" for the whole model and "AP" for
    // each "class_" entry, which lands in the item's score.
    readReports("CParseJson::parseCheckEvaluat", "EvaluatVideoMsg", texts, [&report](const QJsonObject& object, bool) {
        readText(object, "evl_report", report.evlReport);
        readFigure(object, "mAP", report.score1);
        readItems(object, "class_", ItemScore::AP, report.labelResults);
    });
}

// A mixed model's report objects name their part in "Type": the detection
// part fills the first text, the main figure and the label list, the
// classification part the second text, the second figure and the class list.
void CParseJson::parseBlendEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    readReports("CParseJson::parseBlendEvaluat", "EvaluatVideoMsg", texts,
                [&report](const QJsonObject& object, bool wholeText) {
                    // An object whose type is absent or not listed below matches no branch and
                    // changes nothing. The detection and classification branches write to separate
                    // fields, so the two parts may come in either order.
                    const QString type = ReplyEnvelope::member(object, "Type").toString();
                    if (type == QLatin1String("det_rectangle") || type == QLatin1String("det_rotate_rectangle")) {
                        readText(object, "evl_report", report.evlReport);
                        readFigure(object, "mAP", report.score1);
                        readItems(object, "class_", ItemScore::AP, report.labelResults);
                    } else if (type == QLatin1String("cls_multi_label")) {
                        readText(object, "evl_report", report.clsEvlReport);
                        readFigure(object, "mean_top1", report.score2);
                        readClasses(object, report.classResults);
                    } else if (type == QLatin1String("cls_single_label")) {
                        std::string firstClsLabel;
                        readText(object, "firstClsLabel", firstClsLabel);
                        // A single-label part counts only as an array element with a non-empty
                        // firstClsLabel. Returning before the first write means a rejected object
                        // leaves the second text, figure and class list untouched.
                        if (firstClsLabel.empty() || wholeText)
                            return;
                        readText(object, "evl_report", report.clsEvlReport);
                        readFigure(object, "top1", report.score2);
                        // readClass supplies the precision from "top1" and the attributes; the
                        // label it read from "label" is then replaced by the word cut from
                        // firstClsLabel.
                        _EvaluateClass_ entry = readClass(object, "top1");
                        entry.label = singleClassLabel(firstClsLabel);
                        // The list is replaced by this one class, so with several classification
                        // parts the last one read stands.
                        report.classResults.assign(1, entry);
                    }
                });
}

// OCR reports have a text location part and a text recognition part; both
// append their summary to the report text under a heading.
void CParseJson::parseOCRAvargEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    readReports("CParseJson::parseOCRAvargEvaluat", "EvaluatMsg", texts,
                [&report](const QJsonObject& object, bool wholeText) {
                    const QString type = ReplyEnvelope::member(object, "type").toString();
                    std::string summary;
                    if (type == QLatin1String("ocr_detection")) {
                        // The main figure goes by a different name depending on whether the part
                        // is the whole text or an array element.
                        readFigure(object, wholeText ? "precision" : "mAP", report.score1);
                        // The heading is added only when there is a summary text. The text is
                        // appended, not assigned, so both parts survive, and a second call on the
                        // same report would add to what is there.
                        if (ReplyEnvelope::member(object, "evl_report").isString()) {
                            readText(object, "evl_report", summary);
                            report.evlReport += "文本定位性能：" + summary;
                        }
                        // Read after the general figure so that the class figure wins: mAP 0.80
                        // with a class_1 AP of 0.75 leaves 0.75 in score1. Without class_1 the
                        // general figure stands.
                        const QJsonValue firstClass = ReplyEnvelope::member(object, "class_1");
                        if (firstClass.isObject()) {
                            readFigure(firstClass.toObject(), "AP", report.score1);
                            readFigure(firstClass.toObject(), "recall", report.score2);
                            readFigure(firstClass.toObject(), "precision", report.score3);
                        }
                    } else if (type == QLatin1String("ocr_recognition")) {
                        // In an array score2 is where the location part puts its recall, so the
                        // recognition precision goes to score4 there, and to score2 when it is the
                        // whole text. Both operands are doubles in the report, so the choice
                        // yields a reference that readFigure can write to.
                        readFigure(object, "precision", wholeText ? report.score2 : report.score4);
                        if (ReplyEnvelope::member(object, "evl_report").isString()) {
                            readText(object, "evl_report", summary);
                            report.evlReport += "文本识别性能：" + summary;
                        }
                    }
                });
}

void CParseJson::parseVideoEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    // Uses the "top1" and "attr_" names of the classification reader, but takes each item's score
    // from "AP" instead of "f1_score".
    readReports("CParseJson::parseVideoEvaluat", "EvaluatVideoMsg", texts, [&report](const QJsonObject& object, bool) {
        readText(object, "evl_report", report.evlReport);
        readFigure(object, "top1", report.score1);
        readItems(object, "attr_", ItemScore::AP, report.labelResults);
    });
}

void CParseJson::parseContrastEvaluat(std::vector<std::string> texts, _VideoModelEvaluateResult_& report)
{
    readReports("CParseJson::parseContrastEvaluat", "EvaluatVideoMsg", texts,
                [&report](const QJsonObject& object, bool) {
                    readText(object, "evl_report", report.evlReport);
                    // The choice rests on the presence of "mAP", not on its value: if it is there
                    // but holds no number, "AP" is not tried and score1 keeps its value.
                    if (object.contains(QLatin1String("mAP")))
                        readFigure(object, "mAP", report.score1);
                    else
                        readFigure(object, "AP", report.score1);
                    // As in the OCR location part, class_1 comes last so that its AP replaces the
                    // general figure; its recall and precision fill the second and third scores.
                    const QJsonValue firstClass = ReplyEnvelope::member(object, "class_1");
                    if (firstClass.isObject()) {
                        readFigure(firstClass.toObject(), "AP", report.score1);
                        readFigure(firstClass.toObject(), "recall", report.score2);
                        readFigure(firstClass.toObject(), "precision", report.score3);
                    }
                });
}
