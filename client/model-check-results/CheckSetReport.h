#pragma once

// The evaluation report of a model version checked against a check set, as
// the platform's check-result reply gives it, and the texts the check-set
// page makes of it: percentages and the CSV file.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// One label's figures; fractions as the platform sends them.
struct LabelEvaluation
{
    std::string name;
    double score = 0.0;      // "f1_score" of a classification label, "AP" of a detection label
    double precision = 0.0;
    double recall = 0.0;
};

// A first-level label of a multi-label model with its second-level labels;
// its "top1" is kept in precision.
struct FirstLevelLabelEvaluation : LabelEvaluation
{
    std::vector<LabelEvaluation> secondLevel;
};

// Report of a single-label classification or detection model.
struct CheckSetReport
{
    QString evaluationText;
    std::vector<LabelEvaluation> labels;
};

// Report of a multi-label classification model.
struct CheckSetMultiLabelReport
{
    QString evaluationText;
    std::vector<FirstLevelLabelEvaluation> labels;
};

// Readers of the reply and writers of its texts. A reader first empties the
// report, so a reply it cannot read leaves an empty report.
namespace CheckSetReportText {

// Model kind 1: "clsRes" with numbered "attr_" labels.
void parseClassifyReport(const QString &reply, CheckSetReport &report);
// Model kind 2: "detRes" with numbered "class_" labels.
void parseDetectReport(const QString &reply, CheckSetReport &report);
// Model kind 0: "clsRes" with "class_" labels, each with its "attr_" labels.
void parseEvaluateReport(const QString &reply, CheckSetMultiLabelReport &report);

// v x 100 with one decimal and "%": 0.9567 gives "95.7%".
QString percentText(double value);

// The CSV file of the report that belongs to the model kind (0, 1 or 2; any
// other kind gives an empty file): a header line and one line per label,
// "\n" line ends, UTF-8 without byte-order mark. A name holding a comma, a
// double quote or a line break is quoted; one starting with "=", "+", "-"
// or "@" is prefixed with "'" so that no spreadsheet takes it for a formula.
QByteArray csvText(int modelKind, const CheckSetReport &report, const CheckSetMultiLabelReport &multiLabelReport);

} // namespace CheckSetReportText
