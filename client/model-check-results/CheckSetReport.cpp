/*
 * Reads the platform's JSON reply about a check set into lists of label figures and writes those
 * lists as CSV. The three parsers reach the label object through labelObject() and walk its
 * numbered members; the one-level parsers differ only in member, key prefix and score name, while
 * parseEvaluateReport() nests the walk for two levels. Errors are not reported: the caller sees an
 * empty report. Figures stay fractions until they are written as percentages.
 */
#include "CheckSetReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>

namespace CheckSetReportText {

namespace {

// The label object of the reply ("clsRes" or "detRes" of the first result);
// false when the reply has none.
bool labelObject(const QString &reply, const QString &member, QJsonObject &labels)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull() || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    if (!root.value(QStringLiteral("data")).isObject())
        return false;
    // A missing "results", or one that is not an array, converts to an empty array and so ends in
    // the same false as an empty one.
    const QJsonArray results = root.value(QStringLiteral("data")).toObject().value(QStringLiteral("results")).toArray();
    if (results.isEmpty())
        return false;
    // Only the first result is used. If it lacks the member, labels becomes an empty object and
    // the call still returns true; the callers then find no text and no labels.
    labels = results.at(0).toObject().value(member).toObject();
    return true;
}

// A figure as a variant converts it: numbers and numeric texts by value,
// anything else 0.
double figure(const QJsonObject &object, const char *name)
{
    return object.value(QLatin1String(name)).toVariant().toDouble();
}

std::string labelName(const QJsonObject &object)
{
    return object.value(QStringLiteral("label")).toString().toStdString();
}

// "attr_1", "attr_2", ... until the first number the object lacks.
template <typename Visit>
void forNumberedMembers(const QJsonObject &object, const QString &prefix, Visit visit)
{
    // Numbering starts at 1 and ends at the first gap: with attr_1, attr_2 and attr_4 two members
    // are visited. A member that is not an object is visited as an empty one, which gives a label
    // without a name and with zero figures.
    for (int number = 1;; ++number) {
        const QString key = prefix + QString::number(number);
        if (!object.contains(key))
            return;
        visit(object.value(key).toObject());
    }
}

LabelEvaluation readLabel(const QJsonObject &object, const char *scoreName)
{
    LabelEvaluation label;
    label.name = labelName(object);
    label.score = figure(object, scoreName);
    label.precision = figure(object, "precision");
    label.recall = figure(object, "recall");
    return label;
}

void parseOneLevel(const QString &reply, const QString &member, const QString &prefix, const char *scoreName,
                   CheckSetReport &report)
{
    report.evaluationText.clear();
    report.labels.clear();
    QJsonObject labels;
    if (!labelObject(reply, member, labels))
        return;
    report.evaluationText = labels.value(QStringLiteral("evl_report")).toString();
    forNumberedMembers(labels, prefix,
                       [&](const QJsonObject &object) { report.labels.push_back(readLabel(object, scoreName)); });
}

QByteArray csvField(const std::string &name)
{
    QByteArray field = QByteArray::fromStdString(name);
    // The apostrophe goes in before the quoting, so it ends up inside the quotes: =a,b becomes
    // "'=a,b".
    if (!field.isEmpty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        field.prepend('\'');
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r')) {
        // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would
        // be doubled too: a"b becomes "a""b".
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

QByteArray percentField(double value)
{
    return percentText(value).toUtf8();
}

} // namespace

void parseClassifyReport(const QString &reply, CheckSetReport &report)
{
    parseOneLevel(reply, QStringLiteral("clsRes"), QStringLiteral("attr_"), "f1_score", report);
}

void parseDetectReport(const QString &reply, CheckSetReport &report)
{
    parseOneLevel(reply, QStringLiteral("detRes"), QStringLiteral("class_"), "AP", report);
}

void parseEvaluateReport(const QString &reply, CheckSetMultiLabelReport &report)
{
    report.evaluationText.clear();
    report.labels.clear();
    QJsonObject labels;
    if (!labelObject(reply, QStringLiteral("clsRes"), labels))
        return;
    report.evaluationText = labels.value(QStringLiteral("evl_report")).toString();
    forNumberedMembers(labels, QStringLiteral("class_"), [&](const QJsonObject &classObject) {
        // A fresh entry for each class, so second-level labels do not carry over. Only precision
        // is filled at this level; score and recall stay 0.
        FirstLevelLabelEvaluation entry;
        entry.name = labelName(classObject);
        entry.precision = figure(classObject, "top1");
        forNumberedMembers(classObject, QStringLiteral("attr_"), [&](const QJsonObject &attribute) {
            entry.secondLevel.push_back(readLabel(attribute, "f1_score"));
        });
        report.labels.push_back(entry);
    });
}

QString percentText(double value)
{
    // QString::number ignores the locale and always writes a decimal point. csvText() relies on
    // this, as it writes percentages unquoted and a decimal comma would split the column. Values
    // are not clamped: 1.2 gives "120.0%".
    return QString::number(value * 100.0, 'f', 1) + QLatin1Char('%');
}

QByteArray csvText(int modelKind, const CheckSetReport &report, const CheckSetMultiLabelReport &multiLabelReport)
{
    QByteArray text;
    if (modelKind == 1 || modelKind == 2) {
        text = modelKind == 1 ? QByteArrayLiteral("分类标签,评估性能,召回率,准确率\n")
                              : QByteArrayLiteral("检测标签,评估性能,召回率,准确率\n");
        for (const LabelEvaluation &label : report.labels) {
            // The order follows the header line (score, recall, precision), not the order of the
            // struct's fields.
            text += csvField(label.name) + ',' + percentField(label.score) + ',' + percentField(label.recall) + ','
                  + percentField(label.precision) + '\n';
        }
    } else if (modelKind == 0) {
        text = QByteArrayLiteral("一级分类标签,二级分类标签,平均分类准确率\n");
        for (const FirstLevelLabelEvaluation &entry : multiLabelReport.labels) {
            // The name column a row does not use holds a blank: a class A at 0.957 with a label B
            // at 0.9 gives "A, ,95.7%," and then " ,B,90.0%,".
            text += csvField(entry.name) + ", ," + percentField(entry.precision) + ",\n";
            for (const LabelEvaluation &label : entry.secondLevel)
                text += " ," + csvField(label.name) + ',' + percentField(label.precision) + ",\n";
        }
    }
    return text;
}

} // namespace CheckSetReportText
