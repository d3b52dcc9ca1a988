/*
 * Fills a form of title and value pairs from one version record, and extracts the accuracy and the
 * evaluation text from JSON report texts. setModelInfo writes the plain fields, then for a
 * finished version passes the report to showEvaluateReport, which picks a reader by model kind.
 * The readers differ in the rule they give to readReports and in whether an object at the top of a
 * document may be unwrapped. readReports does the parsing, and the rule copies what it finds into
 * the result. The readers keep no state, so values build up in the caller's structure in the order
 * of the texts.
 */
#include "CCatModelDetailTips.h"

#include "ModelTexts.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"

#include "Tarnet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

namespace {

// Indexed by the header's Row enum: the order must follow NameRow to EvaluationRow, because the
// constructor pairs title and value by the same index.
const char *const kTipTitles[CCatModelDetailTips::RowCount] = {"模型名称:", "版本:",     "应用类型:", "算法版本:",
                                                            "数据集:",   "图片数量:", "准确率:",   "模型评价:"};

// Reads one report object; `element` says whether it was met as an
// element of an array (true) or as the whole document (false).
using ReportRule = std::function<void(const QJsonObject &report, bool element, _VideoModelEvaluateResult_ *result)>;

// An object whose "report" member is a string holding a JSON object stands
// for that object.
QJsonObject unwrapped(const QJsonObject &object)
{
    // A missing member gives an undefined value, for which isString is false, so a plain report
    // passes through unchanged.
    const QJsonValue inner = object.value(QStringLiteral("report"));
    if (!inner.isString())
        return object;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(inner.toString().toUtf8(), &error);
    // Text that does not parse, or that holds an array, leaves the outer object in use. Only one
    // level is opened: a "report" member of the inner object is not followed.
    return error.error == QJsonParseError::NoError && document.isObject() ? document.object() : object;
}

// Hands the objects of all texts to one rule with one result. A later report therefore overwrites
// what an earlier one set, unless the rule appends. Nothing is reset at the start, so values
// already in the result stay where no report replaces them.
void readReports(const std::vector<std::string> &reports, bool unwrapWholeDocument, const ReportRule &rule,
                 _VideoModelEvaluateResult_ *result)
{
    for (const std::string &text : reports) {
        // Up to the first NUL byte, as the text was stored.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text.c_str()), &error);
        // An empty or malformed text is passed over and the remaining ones are still read.
        if (error.error != QJsonParseError::NoError || document.isNull())
            continue;
        if (document.isArray()) {
            // Elements are unwrapped whatever unwrapWholeDocument says; the flag governs only an
            // object at the top of the document.
            for (const QJsonValue &element : document.array()) {
                if (element.isObject())
                    rule(unwrapped(element.toObject()), true, result);
            }
        } else if (document.isObject()) {
            rule(unwrapWholeDocument ? unwrapped(document.object()) : document.object(), false, result);
        }
    }
}

// Replaces the text; a missing or non-string member leaves the earlier one standing.
void readText(const QJsonObject &report, _VideoModelEvaluateResult_ *result)
{
    const QJsonValue text = report.value(QStringLiteral("evl_report"));
    if (text.isString())
        result->evlReport = text.toString().toStdString();
}

// Takes JSON numbers only: the string "0.9" or a missing key leaves the figure as it was, where
// lenientNumber would return 0.9 or 0.
void readNumber(const QJsonObject &report, const char *key, double &figure)
{
    const QJsonValue value = report.value(QLatin1String(key));
    if (value.isDouble())
        figure = value.toDouble();
}

// A member taken as a number without a test: a number, a string holding
// one, or true; anything else is 0.
double lenientNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return 0.0;
}

// Adds to the text where readText replaces it, so that two reports can share one field. Without a
// string "evl_report" the label is left out too.
void appendText(const QJsonObject &report, const char *label, _VideoModelEvaluateResult_ *result)
{
    const QJsonValue text = report.value(QStringLiteral("evl_report"));
    if (text.isString())
        result->evlReport += std::string(label) + text.toString().toStdString();
}

// The rule for kinds that need one text and one top-level number. The lambda keeps the key
// pointer, not a copy of its characters, so the key must outlive the rule; the callers here pass
// literals.
ReportRule figureRule(const char *key)
{
    return [key](const QJsonObject &report, bool, _VideoModelEvaluateResult_ *result) {
        readText(report, result);
        readNumber(report, key, result->score1);
    };
}

}  // namespace

CCatModelDetailTips::CCatModelDetailTips(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CCatModelDetailTips"));
    setWindowTitle(QStringLiteral("CCatModelDetailTips"));
    resize(296, 344);
    // The popover gives the tip 280 px and 30 more for each further line;
    // the eight rows (up to 23 px a line in the client's 15 px font) must
    // fit in that, the evaluation text's last line included.
    auto *column = new QVBoxLayout(this);
    // 12 px on top, eight rows of 23 and seven gaps of 10 make 12 + 184 + 70 = 266 of the 280 px.
    // A further line of 23 px fits in the 30 added for it.
    column->setSpacing(10);
    column->setContentsMargins(0, 12, 0, 0);
    for (int row = 0; row < RowCount; ++row) {
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        m_titles[row] = new QLabel(QString::fromUtf8(kTipTitles[row]), this);
        // The evaluation title may grow with its row, the one with a stretch factor; the other
        // titles stay 20 px high.
        if (row == EvaluationRow) {
            m_titles[row]->setFixedWidth(80);
            m_titles[row]->setMinimumHeight(20);
        } else {
            m_titles[row]->setFixedSize(80, 20);
        }
        m_titles[row]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_titles[row]->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 100);"));
        line->addWidget(m_titles[row], 0, Qt::AlignTop);
        m_values[row] = new QLabel(this);
        m_values[row]->setFixedWidth(kValueWidth);
        m_values[row]->setMinimumHeight(20);
        m_values[row]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_values[row]->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 178);"));
        // Only these two values wrap. They are also the two that setModelInfo measures for
        // extraLines, so another wrapping row would have to be counted there.
        m_values[row]->setWordWrap(row == NameRow || row == EvaluationRow);
        line->addWidget(m_values[row], 1);
        column->addLayout(line, row == EvaluationRow ? 1 : 0);
    }
    column->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size:15px;line-height:30px;"));
}

CCatModelDetailTips::~CCatModelDetailTips() = default;

// Sums the advances of single characters, without kerning between them. At 15 px a character, 14
// Chinese characters give 210 px, which setModelInfo turns into two lines.
int CCatModelDetailTips::textWidth(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort code = text.at(i).unicode();
        if (code >= 0x80 && code <= 0xFF) {
            width += 2 * metrics.horizontalAdvance(text.at(i));
            i += 2;
        } else {
            width += metrics.horizontalAdvance(text.at(i));
        }
    }
    return width;
}

void CCatModelDetailTips::setModelInfo(_ModelVerInfo_ version, int &extraLines)
{
    // An empty name is taken as no version at all: the eight values show dashes and extraLines is
    // left untouched.
    if (version.modelName.empty()) {
        for (QLabel *value : m_values)
            value->setText(QStringLiteral("--"));
        return;
    }
    // Rounds up to whole lines: 200 px gives (200 + 199) / 200 = 1, and 201 px gives 400 / 200 =
    // 2. The uses below take one off, as only lines beyond the first count.
    auto lines = [](int width) { return (width + kValueWidth - 1) / kValueWidth; };
    QLabel *name = m_values[NameRow];
    name->setText(QString::fromStdString(version.modelName));
    // adjustSize polishes the label, so the metrics taken next are those of the style sheet's
    // font. The fixed width stays at kValueWidth.
    name->adjustSize();
    QFontMetrics metrics = name->fontMetrics();
    TARNET_LOG(TARNET_INFO, kModule, "ModelNameLabel:%s %d", name->font().family().toUtf8().constData(),
               metrics.horizontalAdvance(QLatin1Char('A')));
    // Assigned, not added: the name's count starts the total, and the evaluation text's is added
    // at the end.
    extraLines = lines(textWidth(metrics, name->text())) - 1;

    m_values[VersionRow]->setText(QString::fromStdString(version.version));
    m_values[TypeRow]->setText(CDataCenter::getDeployTypeName(version.platform));
    m_values[AlgorithmRow]->setText(version.algVersion == 1 ? QStringLiteral("VEXO_V1.0")
                                                            : QStringLiteral("VEXO_V2.0"));
    m_values[DataSetRow]->setText(QString::fromStdString(version.dataSetName));
    m_values[PicturesRow]->setText(QString::number(version.imgCount));
    // The report is opened only for a finished version. In other states extraLines holds the
    // name's lines alone.
    if (version.trainState != TRAIN_STATE_FINISHED) {
        m_values[AccuracyRow]->setText(QStringLiteral("--"));
        m_values[EvaluationRow]->setText(QStringLiteral("--"));
        return;
    }
    _VideoModelEvaluateResult_ report;
    showEvaluateReport(version.modelType, {version.reportData}, &report);
    m_values[AccuracyRow]->setText(modeltexts::percentText(report.score1));
    QLabel *evaluation = m_values[EvaluationRow];
    evaluation->setText(QString::fromStdString(report.evlReport));
    evaluation->adjustSize();
    metrics = evaluation->fontMetrics();
    TARNET_LOG(TARNET_INFO, kModule, "stModelEvaluateMetrics:%s %d", evaluation->font().family().toUtf8().constData(),
               metrics.horizontalAdvance(QLatin1Char('A')));
    extraLines += lines(textWidth(metrics, evaluation->text())) - 1;
}

void CCatModelDetailTips::showEvaluateReport(MODEL_TYPE kind, std::vector<std::string> reports,
                                             _VideoModelEvaluateResult_ *result)
{
    // A kind that is not listed leaves the result as the caller made it.
    switch (kind) {
    case MODEL_MULTI_CLASSIFY: showMultiLabelReport(std::move(reports), result); break;
    case MODEL_SINGLE_CLASSIFY: showSingleLabelReport(std::move(reports), result); break;
    case MODEL_DETECTION: showDetectReport(std::move(reports), result); break;
    case MODEL_BLEND: showMixedReport(std::move(reports), result); break;
    case MODEL_OCR: showOcrReport(std::move(reports), result); break;
    case MODEL_IMAGE_CONTRAST: showContrastReport(std::move(reports), result); break;
    case MODEL_VIDEO_BEHAVIOR:
    case MODEL_VIDEO_CLASSIFY: showVideoReport(std::move(reports), result); break;
    default: break;
    }
}

// A document such as {"report": "{\"top1\": 0.9}"} is opened first, so score1 becomes 0.9.
void CCatModelDetailTips::showSingleLabelReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(reports, true, figureRule("top1"), result);
}

void CCatModelDetailTips::showMultiLabelReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(reports, true, figureRule("top1"), result);
}

// A top-level object is read as it stands here; only array elements are unwrapped.
void CCatModelDetailTips::showDetectReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(reports, false, figureRule("mAP"), result);
}

void CCatModelDetailTips::showVideoReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(reports, true, figureRule("top1"), result);
}

void CCatModelDetailTips::showMixedReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(
        reports, false,
        [](const QJsonObject &report, bool, _VideoModelEvaluateResult_ *out) {
            // The detection part, of rectangles or of quadrilaterals, as the
            // core reads it; the classification part is not shown here.
            const QString type = report.value(QStringLiteral("Type")).toString();
            // This member is "Type" with a capital, unlike the OCR reader's "type", and JSON keys
            // are case-sensitive. Other types change nothing, so the detection values survive
            // whichever part comes first.
            if (type != QLatin1String("det_rectangle") && type != QLatin1String("det_rotate_rectangle"))
                return;
            readText(report, out);
            readNumber(report, "mAP", out->score1);
        },
        result);
}

// Detection and recognition share one text, each part under its label in the order met: texts A
// and B give "文本定位性能：A文本识别性能：B", with no separator. The figure comes from detection alone.
void CCatModelDetailTips::showOcrReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(
        reports, true,
        [](const QJsonObject &report, bool element, _VideoModelEvaluateResult_ *out) {
            const QString type = report.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("ocr_detection")) {
                // The figure's key depends on the form: "mAP" for an array element, "precision"
                // for a single object.
                readNumber(report, element ? "mAP" : "precision", out->score1);
                appendText(report, "文本定位性能：", out);
                const QJsonValue firstClass = report.value(QStringLiteral("class_1"));
                // If "class_1" is an object, its AP replaces the figure just read, and a missing
                // AP replaces it with 0.
                if (firstClass.isObject())
                    out->score1 = lenientNumber(firstClass.toObject().value(QStringLiteral("AP")));
            } else if (type == QLatin1String("ocr_recognition")) {
                appendText(report, "文本识别性能：", out);
            }
        },
        result);
}

void CCatModelDetailTips::showContrastReport(std::vector<std::string> reports, _VideoModelEvaluateResult_ *result)
{
    readReports(
        reports, false,
        [](const QJsonObject &report, bool, _VideoModelEvaluateResult_ *out) {
            // Unlike the text, score1 is written for each report: without a "class_1" object,
            // toObject gives an empty one, AP is undefined and the figure becomes 0.
            readText(report, out);
            out->score1 =
                lenientNumber(report.value(QStringLiteral("class_1")).toObject().value(QStringLiteral("AP")));
        },
        result);
}
