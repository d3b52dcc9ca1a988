// The evaluation report: collecting the report texts from the reply, and the
// readers of each model kind on sample reports.

#include "TarnetCapture.h"
#include "replies/CParseJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// {"code":"200","msg":"","data":{"result":[{"report":<text>}, ...]}}
QByteArray replyWithReports(const std::vector<std::string>& texts)
{
    // Built with Qt's JSON classes so that a report, itself JSON, is escaped correctly as a string
    // value. Written by hand, each inner quote would need its own backslash.
    QJsonArray result;
    for (const std::string& text : texts)
        result.append(QJsonObject{{"report", QString::fromStdString(text)}});
    QJsonObject root{{"code", "200"}, {"msg", ""}, {"data", QJsonObject{{"result", result}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Parses a reply for one model kind into a fresh report, so whatever the reply does not set keeps
// its default. The kind is an int so that a number without a reader can be passed too. codeOut may
// be null when the caller does not need the reply code.
_VideoModelEvaluateResult_ evaluate(int modelType, const QByteArray& reply, int* codeOut = nullptr)
{
    _ModelVerInfo_ version;
    // The kind decides which reader handles the report texts.
    version.modelType = static_cast<MODEL_TYPE>(modelType);
    _VideoModelEvaluateResult_ report;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseEvaluateReport(reply, code, message, version, report);
    if (codeOut)
        *codeOut = code;
    return report;
}

TEST(RecordsEvaluateReport, SingleLabelClassification)
{
    // "top1" goes to score1 and each "f1_score" to the entry's score. There is no attr_3, so
    // attr_4 is never reached and two entries remain.
    const auto report = evaluate(MODEL_SINGLE_CLASSIFY, replyWithReports({R"({"evl_report":"S","top1":0.9,
        "attr_1":{"label":"cat","f1_score":0.8,"precision":0.7,"recall":0.6},
        "attr_2":{"label":"dog","f1_score":0.5},
        "attr_4":{"label":"after a gap"}})"}));
    EXPECT_EQ("S", report.evlReport);
    EXPECT_DOUBLE_EQ(0.9, report.score1);
    ASSERT_EQ(2u, report.labelResults.size()) << "numbered entries stop at the first gap";
    EXPECT_EQ("cat", report.labelResults[0].label);
    EXPECT_DOUBLE_EQ(0.8, report.labelResults[0].score);
    EXPECT_DOUBLE_EQ(0.7, report.labelResults[0].precision);
    EXPECT_DOUBLE_EQ(0.6, report.labelResults[0].recall);
    EXPECT_EQ("dog", report.labelResults[1].label);
}

TEST(RecordsEvaluateReport, MultiLabelClassification)
{
    // Two levels are numbered here: classes as class_N and, inside each, attributes as attr_N.
    const auto report = evaluate(MODEL_MULTI_CLASSIFY, replyWithReports({R"({"evl_report":"M","top1":0.75,
        "class_1":{"label":"colour","top1":0.8,"attr_1":{"label":"red","f1_score":0.9,"precision":0.8,"recall":0.7},
                                                "attr_2":{"label":"blue","f1_score":0.6}},
        "class_2":{"label":"shape","top1":0.5},
        "class_3":"not an object"})"}));
    EXPECT_EQ("M", report.evlReport);
    EXPECT_DOUBLE_EQ(0.75, report.score1);
    // class_3 is a string, not an object, and adds no entry.
    ASSERT_EQ(2u, report.classResults.size());
    EXPECT_EQ("colour", report.classResults[0].label);
    // A class's "top1" lands in precision, while its score stays 0. Attributes use score for their
    // "f1_score".
    EXPECT_DOUBLE_EQ(0.8, report.classResults[0].precision);
    EXPECT_DOUBLE_EQ(0.0, report.classResults[0].score);
    ASSERT_EQ(2u, report.classResults[0].attributes.size());
    EXPECT_EQ("red", report.classResults[0].attributes[0].label);
    EXPECT_DOUBLE_EQ(0.9, report.classResults[0].attributes[0].score);
    EXPECT_TRUE(report.classResults[1].attributes.empty());
    // This kind fills classResults and leaves labelResults empty, the reverse of single-label
    // classification.
    EXPECT_TRUE(report.labelResults.empty());
}

TEST(RecordsEvaluateReport, DetectionAndVideo)
{
    // Carries both "mAP" and "top1", so the expected 0.66 shows that detection takes its overall
    // figure from "mAP".
    const std::string detection = R"({"evl_report":"D","mAP":0.66,"top1":0.1,
        "class_1":{"label":"car","AP":0.7,"precision":0.8,"recall":0.9}})";
    const auto report = evaluate(MODEL_DETECTION, replyWithReports({detection}));
    EXPECT_EQ("D", report.evlReport);
    EXPECT_DOUBLE_EQ(0.66, report.score1);
    ASSERT_EQ(1u, report.labelResults.size());
    EXPECT_DOUBLE_EQ(0.7, report.labelResults[0].score);
    EXPECT_DOUBLE_EQ(0.8, report.labelResults[0].precision);
    EXPECT_DOUBLE_EQ(0.9, report.labelResults[0].recall);

    // Both video kinds take the overall figure from "top1" and number their entries attr_N, but
    // the score of an entry comes from "AP", as in detection.
    for (int kind : {MODEL_VIDEO_BEHAVIOR, MODEL_VIDEO_CLASSIFY}) {
        SCOPED_TRACE(kind);
        const auto video = evaluate(kind, replyWithReports({R"({"evl_report":"V","top1":0.9123,
            "attr_1":{"label":"run","AP":0.5,"precision":0.4,"recall":0.3}})"}));
        EXPECT_EQ("V", video.evlReport);
        EXPECT_DOUBLE_EQ(0.9123, video.score1);
        ASSERT_EQ(1u, video.labelResults.size());
        EXPECT_DOUBLE_EQ(0.5, video.labelResults[0].score);
    }
}

TEST(RecordsEvaluateReport, MixedModelFillsBothParts)
{
    // "Type" routes each part: detection fills evlReport, score1 and labelResults, classification
    // fills clsEvlReport, score2 and classResults. The third part spells the key in lower case and
    // is ignored; otherwise its text would replace "det".
    const std::string parts = R"([
        {"Type":"det_rectangle","evl_report":"det","mAP":0.5,"class_1":{"label":"box","AP":0.4}},
        {"Type":"cls_multi_label","evl_report":"cls","mean_top1":0.6,"class_1":{"label":"c","top1":0.7}},
        {"type":"det_rectangle","evl_report":"wrong key spelling"}
    ])";
    const auto report = evaluate(MODEL_BLEND, replyWithReports({parts}));
    EXPECT_EQ("det", report.evlReport);
    EXPECT_DOUBLE_EQ(0.5, report.score1);
    ASSERT_EQ(1u, report.labelResults.size());
    EXPECT_EQ("box", report.labelResults[0].label);
    EXPECT_EQ("cls", report.clsEvlReport);
    EXPECT_DOUBLE_EQ(0.6, report.score2);
    ASSERT_EQ(1u, report.classResults.size());
    EXPECT_DOUBLE_EQ(0.7, report.classResults[0].precision);

    // A single-label classification part names its class in "firstClsLabel".
    const std::string single = R"([{"Type":"cls_single_label","evl_report":"one","top1":0.8,
        "firstClsLabel":"0 helmet worn","attr_1":{"label":"yes","f1_score":0.9}}])";
    // The class name is the second word of "firstClsLabel": "0 helmet worn" gives "helmet". The
    // part's attr_N entries become the attributes of that one class.
    const auto singleReport = evaluate(MODEL_BLEND, replyWithReports({single}));
    EXPECT_EQ("one", singleReport.clsEvlReport);
    EXPECT_DOUBLE_EQ(0.8, singleReport.score2);
    ASSERT_EQ(1u, singleReport.classResults.size());
    EXPECT_EQ("helmet", singleReport.classResults[0].label);
    // The part's single "top1" of 0.8 is used twice, as the overall score2 and as the precision of
    // the class.
    EXPECT_DOUBLE_EQ(0.8, singleReport.classResults[0].precision);
    ASSERT_EQ(1u, singleReport.classResults[0].attributes.size());

    // ... but not when the text is that one object, nor without a class name.
    const auto whole = evaluate(MODEL_BLEND, replyWithReports({R"({"Type":"cls_single_label","evl_report":"one",
        "firstClsLabel":"0 helmet"})"}));
    EXPECT_EQ("", whole.clsEvlReport);
    const auto unnamed = evaluate(MODEL_BLEND, replyWithReports({R"([{"Type":"cls_single_label","evl_report":"one",
        "firstClsLabel":""}])"}));
    EXPECT_EQ("", unnamed.clsEvlReport);
}

TEST(RecordsEvaluateReport, OcrJoinsBothSectionsInOrder)
{
    // OCR parts are told apart by a lower-case "type", unlike the mixed model's "Type". Detection
    // sets score1 from "mAP" and recognition sets score4 from "precision".
    const auto report = evaluate(MODEL_OCR, replyWithReports({R"([
        {"type":"ocr_detection","mAP":0.8,"evl_report":"A"},
        {"type":"ocr_recognition","precision":0.6,"evl_report":"B"}])"}));
    // Each section gets a fixed heading in front of its text, and the sections are joined without
    // a separator.
    EXPECT_EQ("文本定位性能：A文本识别性能：B", report.evlReport);
    EXPECT_DOUBLE_EQ(0.8, report.score1);
    EXPECT_DOUBLE_EQ(0.6, report.score4);

    const auto withClass = evaluate(MODEL_OCR, replyWithReports({R"([{"type":"ocr_detection","mAP":0.8,
        "class_1":{"AP":0.75,"recall":0.7,"precision":0.65}}])"}));
    // When class_1 is present, its "AP" of 0.75 replaces the part's "mAP" of 0.8, and recall and
    // precision fill score2 and score3.
    EXPECT_DOUBLE_EQ(0.75, withClass.score1);
    EXPECT_DOUBLE_EQ(0.7, withClass.score2);
    EXPECT_DOUBLE_EQ(0.65, withClass.score3);

    // A detection part that is the whole text takes its figure from "precision".
    const auto whole = evaluate(MODEL_OCR, replyWithReports({R"({"type":"ocr_detection","mAP":0.8})"}));
    EXPECT_DOUBLE_EQ(0.0, whole.score1);
    const auto wholePrecision = evaluate(MODEL_OCR, replyWithReports({R"({"type":"ocr_detection","precision":0.8})"}));
    EXPECT_DOUBLE_EQ(0.8, wholePrecision.score1);
}

TEST(RecordsEvaluateReport, ImageComparison)
{
    const auto report = evaluate(MODEL_IMAGE_CONTRAST, replyWithReports({R"({"evl_report":"C","mAP":0.9})"}));
    EXPECT_EQ("C", report.evlReport);
    EXPECT_DOUBLE_EQ(0.9, report.score1);
    // As with OCR detection, the figures of class_1 take over: score1 becomes 0.7 and not the 0.9
    // of "mAP", which counts just when there is no class_1.
    const auto withClass = evaluate(MODEL_IMAGE_CONTRAST, replyWithReports({R"({"mAP":0.9,
        "class_1":{"AP":0.7,"recall":0.6,"precision":0.5}})"}));
    EXPECT_DOUBLE_EQ(0.7, withClass.score1);
    EXPECT_DOUBLE_EQ(0.6, withClass.score2);
    EXPECT_DOUBLE_EQ(0.5, withClass.score3);
}

// How the reply's "data"."result" becomes report texts.
TEST(RecordsEvaluateReport, ResultForms)
{
    struct Row
    {
        const char* name;
        // A full reply with the inner report escaped by hand, because the exact form of "result"
        // is what these rows vary.
        const char* reply;
        const char* evlReport;
        double score1;
        int code;
    };
    // The cutting row decodes to ["{"top1":0.5}"], which is not valid JSON. Dropping two
    // characters at each end leaves {"top1":0.5}, which can be read. A string containing the word
    // report is already a complete object, and cutting would break it. "{}" has just two
    // characters, so nothing is left after the cut.
    const Row rows[] = {
        {"array of report objects", R"({"code":"200","data":{"result":[{"report":"{\"evl_report\":\"a\"}"}]}})", "a",
         0.0, 200},
        {"array of strings, numbers skipped", R"({"code":"200","data":{"result":[5,"{\"evl_report\":\"b\"}"]}})", "b",
         0.0, 200},
        {"string holding the word report stays whole",
         R"({"code":"200","data":{"result":"{\"report\":\"{\\\"evl_report\\\":\\\"c\\\"}\"}"}})", "c", 0.0, 200},
        {"other strings lose two characters at each end", R"({"code":"200","data":{"result":"[\"{\"top1\":0.5}\"]"}})",
         "", 0.5, 200},
        {"too short to cut gives no text", R"({"code":"200","data":{"result":"{}"}})", "", 0.0, 200},
        {"an empty string calls no reader", R"({"code":"200","data":{"result":""}})", "", 0.0, 200},
        {"a refused request still reaches the reader",
         R"({"code":"500","msg":"no","data":{"result":["{\"evl_report\":\"e\"}"]}})", "e", 0.0, 500},
        {"no data: the reader gets no text", R"({"code":"200"})", "", 0.0, 200},
        {"not JSON", "<html>", "", 0.0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // evaluate overwrites this with its own code, which starts at 0, so a reply that is not
        // JSON is expected to end with 0, not -1.
        int code = -1;
        // The kind stays fixed because the way texts are collected is under test. Its reader takes
        // "evl_report" and "top1", the two values the table checks.
        const auto report = evaluate(MODEL_VIDEO_BEHAVIOR, QByteArray(row.reply), &code);
        EXPECT_EQ(row.evlReport, report.evlReport);
        EXPECT_DOUBLE_EQ(row.score1, report.score1);
        EXPECT_EQ(row.code, code);
    }

    // A kind without a reader keeps the report as it was.
    const auto unknown = evaluate(5, replyWithReports({R"({"evl_report":"x","top1":1})"}));
    EXPECT_EQ("", unknown.evlReport);
    EXPECT_DOUBLE_EQ(0.0, unknown.score1);
}

TEST(RecordsEvaluateReport, UnreadableTextsChangeNothingAndAreLogged)
{
    // Created before the parser calls so that their log lines are there to be counted.
    TarnetCapture log;
    _VideoModelEvaluateResult_ report;
    // Values other than the defaults, so that a reader which reset the report would be noticed.
    report.evlReport = "before";
    report.score1 = 0.5;
    // Four ways to be unusable: no JSON at all, a bare number, an array without objects, and a
    // readable object whose inner report is broken. Each text is logged once, but the complaint
    // about a missing array or object is expected for two of them.
    CParseJson::getInstance()->parseVideoEvaluat({"not json", "42", R"([1,"x"])", R"({"report":"{broken"})"}, report);
    EXPECT_EQ("before", report.evlReport);
    EXPECT_DOUBLE_EQ(0.5, report.score1);
    EXPECT_EQ(4, log.count("EvaluatVideoMsg:"));
    EXPECT_EQ(2, log.count("evaluation report is not a JSON array or object")) << log.joined();

    // Drops the lines of the first call, so that the counts below belong to the OCR reader alone.
    log.clear();
    CParseJson::getInstance()->parseOCRAvargEvaluat({"{}"}, report);
    // Matches the prefix up to "line=" and leaves the number out, so the check still holds when
    // the logging statement moves within its source.
    EXPECT_EQ(1, log.count("[CParseJson::parseOCRAvargEvaluat line=")) << log.joined();
    EXPECT_EQ(1, log.count("EvaluatMsg:{}"));
}

} // namespace
