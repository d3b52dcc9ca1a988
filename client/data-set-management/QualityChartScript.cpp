/*
 * Turns the quality statistics of a data set into what a chart page needs: a title, an HTML file
 * name, a summary line and the JavaScript call initData(...) with the chart's data. script
 * collects names and values as parallel lists, writes each list as the text of a JavaScript array
 * and passes that text as a string argument. A name is therefore escaped twice, by innerText for
 * its single quotes and by literal for the double quotes around the whole argument. An empty
 * script means that there is nothing to draw.
 */
#include "data-set-management/QualityChartScript.h"

#include "CoreEnums.h"
#include "DataSetDefine.h"

#include <QStringList>

#include <map>
#include <string>

namespace {

// Returns a reference into analysis, so the result must not outlive it. Every chart type without a
// case of its own gets boxesDense. Being a std::map, the result yields its bars in string order,
// where "10" comes before "9".
const std::map<std::string, int> &distribution(int chartType, const _DataSetQualityAnalysis_ &analysis)
{
    switch (chartType) {
    case QualityChartScript::ImageResolution: return analysis.imgResolution;
    case QualityChartScript::ImageAspectRatio: return analysis.imgWh;
    case QualityChartScript::TargetAreaRatio: return analysis.objRatio;
    case QualityChartScript::TargetAspectRatio: return analysis.objWhRatio;
    default: return analysis.boxesDense;
    }
}

QString barColour(int chartType)
{
    switch (chartType) {
    case QualityChartScript::ImageResolution: return QStringLiteral("#6B5EFF");
    case QualityChartScript::ImageAspectRatio: return QStringLiteral("#4C9FF5");
    case QualityChartScript::TargetAreaRatio: return QStringLiteral("#6B5EFF");
    case QualityChartScript::TargetAspectRatio: return QStringLiteral("#FB8E3A");
    case QualityChartScript::TargetDensity: return QStringLiteral("#4C9FF5");
    default: return QString();
    }
}

// Gives a name as a single-quoted JavaScript string, for use inside the array text that literal
// later wraps in double quotes.
QString quotedName(const QString &name)
{
    return QLatin1Char('\'') + QualityChartScript::innerText(name) + QLatin1Char('\'');
}

QString bracketed(const QStringList &items)
{
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// These types carry a group of named counts per label instead of one number, which changes the
// shape of the values that script writes.
bool hasSubCounts(int dataSetType)
{
    return dataSetType == DATASET_MULTI_CLASSIFY || dataSetType == DATASET_BLEND;
}

}  // namespace

QString QualityChartScript::title(int chartType)
{
    switch (chartType) {
    case MarkProgress: return QStringLiteral("标注进展");
    case LabelData: return QStringLiteral("数据分布");
    case ImageResolution: return QStringLiteral("图片分辨率分布");
    case ImageAspectRatio: return QStringLiteral("图片长宽比分布");
    case TargetAreaRatio: return QStringLiteral("目标面积占比分布");
    case TargetAspectRatio: return QStringLiteral("目标长宽比分布");
    default: return QStringLiteral("目标密集度分布");
    }
}

// Takes a MODEL_ value, whereas summary and script take a DATASET_ value. Only the label chart
// depends on it; the other charts share one page.
QString QualityChartScript::pageFile(int chartType, int modelType)
{
    if (chartType != LabelData)
        return QStringLiteral("qualityDiagnosis.html");
    return modelType == MODEL_MULTI_CLASSIFY || modelType == MODEL_BLEND ? QStringLiteral("objectDetect.html")
                                                                        : QStringLiteral("dataDistribution.html");
}

// Only the label chart has a summary; other charts and unlisted data set types get an empty
// string. With 120 targets and 8 labels, a detection set fills %1 with 120 and %2 with 8.
QString QualityChartScript::summary(int chartType, const _DataSetQualityAnalysis_ &analysis, int dataSetType)
{
    if (chartType != LabelData)
        return QString();
    const char *format = nullptr;
    switch (dataSetType) {
    case DATASET_OCR: format = "总计目标<font color=#1b1b1b>%1</font>个"; break;
    case DATASET_BLEND:
    case DATASET_DETECTION: format = "总计目标<font color=#1b1b1b>%1</font>个，检测标签<font color=#1b1b1b>%2</font>个"; break;
    case DATASET_MULTI_CLASSIFY:
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_VIDEO_CLASSIFY:
        format = "总计目标<font color=#1b1b1b>%1</font>个，分类标签<font color=#1b1b1b>%2</font>个";
        break;
    case DATASET_VIDEO_BEHAVIOR: format = "总计行为<font color=#1b1b1b>%1</font>个，检测标签<font color=#1b1b1b>%2</font>个"; break;
    case DATASET_IMAGE_CONTRAST: format = "总计目标<font color=#1b1b1b>%1</font>个，场景集<font color=#1b1b1b>%2</font>个"; break;
    default: return QString();
    }
    QString text = QString::fromUtf8(format).arg(analysis.totalTargetNum);
    // The OCR text has no second marker, and arg() without a marker to replace makes Qt print a
    // warning.
    if (text.contains(QLatin1String("%2")))
        text = text.arg(static_cast<int>(analysis.labelStats.size()));
    return text;
}

QString QualityChartScript::script(int chartType, const _DataSetQualityAnalysis_ &analysis, int dataSetType,
                                   bool hasData)
{
    QStringList names;
    QStringList values;
    if (chartType == MarkProgress) {
        // This chart always has four names, so an empty list cannot show that data is missing; the
        // caller has to say so through hasData.
        if (!hasData)
            return QString();
        names = QStringList{QStringLiteral("'待确认'"), QStringLiteral("'未标注'"), QStringLiteral("'无目标标注'"),
                            QStringLiteral("'有目标标注'")};
        // The counts must follow the order of the four names above, as only their position links
        // them. Counts of 3, 10, 2 and 85 give "[3, 10, 2, 85]".
        const _DataSetPicInfo_ &counts = analysis.picInfo;
        // The mark progress keeps a space after each comma of its values.
        const QString valueText = QStringLiteral("[%1, %2, %3, %4]")
                                      .arg(counts.waitConfirmFileNum)
                                      .arg(counts.noLabelFileNum)
                                      .arg(counts.noTagFileNum)
                                      .arg(counts.validLabelFileNum);
        return QStringLiteral("initData(%1,%2,%3,%4)")
            .arg(literal(bracketed(names)), literal(valueText), literal(QStringLiteral("#832FFF")),
                 literal(QStringLiteral("0")));
    }
    if (chartType == LabelData) {
        const bool subCounts = hasSubCounts(dataSetType);
        for (const _QualityLabelStat_ &stat : analysis.labelStats) {
            // The label name is read as local 8-bit text for types with sub-counts and as UTF-8
            // for the others, while sub-count names are read as UTF-8.
            names << quotedName(subCounts ? QString::fromLocal8Bit(stat.name.c_str())
                                          : QString::fromStdString(stat.name));
            if (!subCounts) {
                values << QString::number(stat.count);
                continue;
            }
            // Sub-counts become an object such as {'a':3,'b':5}. A label without any yields {},
            // which keeps names and values the same length.
            QStringList pairs;
            for (const auto &pair : stat.subCounts)
                pairs << quotedName(QString::fromStdString(pair.first)) + QLatin1Char(':') +
                             QString::number(pair.second);
            values << QLatin1Char('{') + pairs.join(QLatin1Char(',')) + QLatin1Char('}');
        }
        if (names.isEmpty())
            return QString();
        // Both texts go into a single arg() call, which replaces the markers in one pass. With
        // chained calls, a label containing "%2" would be taken for a marker.
        return QStringLiteral("initData(%1,%2)").arg(literal(bracketed(names)), literal(bracketed(values)));
    }
    for (const auto &pair : distribution(chartType, analysis)) {
        names << quotedName(QString::fromStdString(pair.first));
        values << QString::number(pair.second);
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral("initData(%1,%2,%3,%4)")
        .arg(literal(bracketed(names)), literal(bracketed(values)), literal(barColour(chartType)),
             literal(chartType == ImageResolution ? QStringLiteral("1") : QStringLiteral("0")));
}

// Escapes text for a single-quoted string. A backslash or quote gets a backslash in front and is
// then added itself by the last branch, so it's becomes it\'s.
QString QualityChartScript::innerText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// Makes a double-quoted JavaScript string that evaluates to exactly the given text. The array
// ['a\'b'] becomes "['a\\'b']", so the inner escape survives the first reading and is still there
// when the array text is read.
QString QualityChartScript::literal(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        // U+2028 and U+2029 count as line ends in older JavaScript, where they would break off a
        // string literal.
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        case '/':
            // "</" must not reach the text whole: it could close a script element.
            out += i > 0 && text.at(i - 1) == QLatin1Char('<') ? QLatin1String("\\/") : QLatin1String("/");
            break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}
