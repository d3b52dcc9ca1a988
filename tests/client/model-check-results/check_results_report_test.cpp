// The check-set report: reading the platform's reply per model kind, the
// percentage texts and the CSV file, byte for byte against golden files.

#include "model-check-results/CheckSetReport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The reply around one label object: {"code","msg","data":{"results":[{member: labels}]}}.
QString reply(const char *member, const char *labelsJson)
{
    // The second element of results carries its own evl_report, "second". A parser that read past
    // the first element would show that text, so the tests also prove that the first one counts.
    // Both "%1" take the member name, and the two-argument arg() replaces them in one pass, so a
    // percent sign inside labelsJson is left alone.
    return QStringLiteral(R"({"code":"200","msg":"","data":{"results":[{"%1":%2},{"%1":{"evl_report":"second"}}]}})")
        .arg(QLatin1String(member), QString::fromUtf8(labelsJson));
}

QByteArray golden(const char *name)
{
    // The source folder is compiled in through the macro, so the lookup does not depend on the
    // folder the tests are started from.
    QFile file(QStringLiteral(TALVERO_SOURCE_DIR "/tests/client/golden/check-sets/") + QLatin1String(name));
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If the file cannot
    // be opened the failure is noted and readAll() gives an empty array, so the comparison in the
    // caller fails too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

LabelEvaluation label(const char *name, double score, double precision, double recall)
{
    LabelEvaluation entry;
    entry.name = name;
    entry.score = score;
    entry.precision = precision;
    entry.recall = recall;
    return entry;
}

} // namespace

TEST(CheckSetReport, ReadsNumberedLabelsUntilTheFirstMissingNumber)
{
    CheckSetReport classify;
    // Reading goes by number: attr_1 is an object, attr_2 exists but is a text and still takes a
    // place, attr_3 does not exist and ends the reading. "dog" under attr_4 is therefore never
    // reached and two labels remain.
    CheckSetReportText::parseClassifyReport(
        reply("clsRes", R"({"evl_report":"good","attr_1":{"label":"cat","f1_score":0.9,"precision":"0.875"},
                            "attr_2":"not an object","attr_4":{"label":"dog"}})"),
        classify);
    EXPECT_EQ(classify.evaluationText, QStringLiteral("good"));
    // ASSERT guards the indexing below: with fewer labels the element access would be out of
    // bounds.
    ASSERT_EQ(classify.labels.size(), size_t(2));
    EXPECT_EQ(classify.labels[0].name, "cat");
    EXPECT_DOUBLE_EQ(classify.labels[0].score, 0.9);
    EXPECT_DOUBLE_EQ(classify.labels[0].precision, 0.875);  // a figure given as text
    EXPECT_DOUBLE_EQ(classify.labels[0].recall, 0.0);       // a missing figure
    EXPECT_EQ(classify.labels[1].name, "");                 // present, but not an object

    CheckSetReport noFirst;
    CheckSetReportText::parseClassifyReport(reply("clsRes", R"({"attr_2":{"label":"cat"}})"), noFirst);
    EXPECT_TRUE(noFirst.labels.empty());

    // The detection reply numbers its labels with "class_" and takes the score from AP, where the
    // classification reply uses "attr_" and f1_score.
    CheckSetReport detect;
    CheckSetReportText::parseDetectReport(
        reply("detRes", R"({"evl_report":{"x":1},"class_1":{"label":"car","AP":0.5,"precision":0.25,"recall":1}})"),
        detect);
    EXPECT_EQ(detect.evaluationText, QString());  // an object is no text
    ASSERT_EQ(detect.labels.size(), size_t(1));
    EXPECT_DOUBLE_EQ(detect.labels[0].score, 0.5);
    EXPECT_DOUBLE_EQ(detect.labels[0].recall, 1.0);

    // Kind 0: the "attr_" numbering starts again inside every class.
    CheckSetMultiLabelReport multi;
    // The first level takes its precision from top1. class_1 yields B and C, while class_2 has
    // attr_2 but no attr_1, so its second level stays empty. Its top1 is given as the text "0.4"
    // and is still read as a number.
    CheckSetReportText::parseEvaluateReport(
        reply("clsRes", R"({"evl_report":"multi","class_1":{"label":"A","top1":0.9,"attr_1":{"label":"B","precision":0.855},
                            "attr_2":{"label":"C","precision":0.5}},"class_2":{"label":"D","top1":"0.4","attr_2":{"label":"E"}}})"),
        multi);
    ASSERT_EQ(multi.labels.size(), size_t(2));
    EXPECT_EQ(multi.labels[0].name, "A");
    EXPECT_DOUBLE_EQ(multi.labels[0].precision, 0.9);
    ASSERT_EQ(multi.labels[0].secondLevel.size(), size_t(2));
    EXPECT_EQ(multi.labels[0].secondLevel[1].name, "C");
    EXPECT_DOUBLE_EQ(multi.labels[1].precision, 0.4);
    EXPECT_TRUE(multi.labels[1].secondLevel.empty());
}

TEST(CheckSetReport, AReplyOfAnotherShapeEmptiesTheReport)
{
    // The replies fail at successive depths: no JSON, an array at the root, no data, data that is
    // a text, an empty results array, and results that is an object instead of an array.
    const char *replies[] = {
        "not json",
        "[1,2]",
        R"({"code":"200"})",
        R"({"data":"text"})",
        R"({"data":{"results":[]}})",
        R"({"data":{"results":{"clsRes":{}}}})",
    };
    for (const char *text : replies) {
        SCOPED_TRACE(text);
        CheckSetReport report;
        // The report is filled beforehand, so the test tells clearing apart from merely leaving an
        // empty report untouched.
        report.evaluationText = QStringLiteral("earlier");
        report.labels.push_back(label("earlier", 1, 1, 1));
        CheckSetReportText::parseClassifyReport(QString::fromUtf8(text), report);
        EXPECT_TRUE(report.evaluationText.isEmpty());
        EXPECT_TRUE(report.labels.empty());

        CheckSetMultiLabelReport multi;
        multi.labels.resize(1);
        CheckSetReportText::parseEvaluateReport(QString::fromUtf8(text), multi);
        EXPECT_TRUE(multi.labels.empty());
    }
}

TEST(CheckSetReport, PercentTextsHaveOneDecimal)
{
    // The values are fractions of one: 0.9567 is 95.67 percent and rounds up to 95.7%, 0.1234 is
    // 12.34 percent and rounds down to 12.3%. Whole values keep their decimal, as in 100.0%.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.9567, "95.7%"}, {1, "100.0%"}, {0, "0.0%"}, {0.1234, "12.3%"}, {0.855, "85.5%"}};
    for (const auto &row : cases)
        EXPECT_EQ(CheckSetReportText::percentText(row.value), QString::fromUtf8(row.text)) << row.value;
}

TEST(CheckSetCsv, MatchesTheGoldenFiles)
{
    CheckSetReport single;
    single.labels = {label("cat", 0.9, 0.8, 0.7), label("dog", 0.5, 0.25, 1)};
    CheckSetMultiLabelReport multi;
    FirstLevelLabelEvaluation a;
    a.name = "A";
    a.precision = 0.9;
    a.secondLevel = {label("B", 0, 0.855, 0), label("C", 0, 0.5, 0)};
    multi.labels = {a};
    const CheckSetReport empty;
    CheckSetReport unsafe;
    // The first three names hold the characters that CSV itself uses: comma, quote and line break.
    // The next four begin with signs that spreadsheet programs take as the start of a formula, and
    // "=1,2" combines both cases.
    for (const char *name : {"a,b", "say \"hi\"", "two\nlines", "=SUM(A1)", "-1", "@cmd", "+y", "=1,2"})
        unsafe.labels.push_back(label(name, 0.1, 0.1, 0.1));

    // The rows hold references, so the reports they name have to stay alive until the loop is
    // done. csvText gets both report types in each call, and the kind decides the layout: kind 0
    // is compared with the multi-label file although the single-label report is passed as well.
    const struct
    {
        const char *name;
        int kind;
        const CheckSetReport &report;
        const char *file;
    } cases[] = {
        {"single-label", 1, single, "single-label.csv"},
        {"multi-label", 0, single, "multi-label.csv"},
        {"detection without result", 2, empty, "detection-no-result.csv"},
        {"another kind", 3, single, "other-kind.csv"},
        {"names that need quoting", 1, unsafe, "quoted-names.csv"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckSetReportText::csvText(row.kind, row.report, multi), golden(row.file));
    }
}
