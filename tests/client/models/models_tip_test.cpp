// The model detail tip with its report readers, the popover that hosts it,
// and the application types read from "TrainApplyTypeConfig.xml".
#include "ClientTestSupport.h"
#include "TarnetCapture.h"

#include "hub/widgets/CCatModelDetailPopover.h"
#include "models/CCatModelDetailTips.h"
#include "hub/CApplicationTypeModel.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using clienttest::utf8;

// What the tip shows of a report: the figure as a percentage and the text.
struct ReaderCase
{
    // Shown through SCOPED_TRACE when a case fails, so each name states the rule that the row pins
    // down.
    const char *name;
    // Picks the reader. The same JSON can give different results by kind, so a report moved to
    // another kind needs new expected values.
    MODEL_TYPE kind;
    // Whole report documents, each one a JSON text. A document may be a single object or an array
    // of objects.
    std::vector<std::string> reports;
    // The expected percentage with one decimal. A figure that is absent or cannot be read is
    // expected as "0.0%", not as an empty text.
    const char *figure;
    const char *text;
};

// Table test of the static report reader: no widget is built, and each row feeds one kind's reader
// and compares the figure and the text. To change a reader safely, find the rows of its kind
// first, because the kinds differ on purpose in how they treat strings, wrappers and missing
// members.
TEST(ModelTipReaders, EachKindReadsItsFigureAndText)
{
    // A wrapper: the real report sits as escaped JSON text inside the "report" member. Unwrapped,
    // top1 0.9876 becomes 98.76 and is printed as "98.8%".
    const std::string wrapped = R"({"report":"{\"evl_report\":\"inner\",\"top1\":0.9876}"})";
    // The same wrapper for detection. The table uses it bare, where it stays wrapped and gives
    // 0.0%, and between square brackets, where the element is unwrapped and gives 50.0%.
    const std::string detectWrapped = R"({"report":"{\"evl_report\":\"inner\",\"mAP\":0.5}"})";
    // For mixed models the inner report also needs its "Type", since that reader takes detection
    // reports and passes over "cls_multi_label".
    const std::string mixedWrapped = R"({"report":"{\"Type\":\"det_rectangle\",\"evl_report\":\"inner\",\"mAP\":0.5}"})";
    // With several reports the later one does not win in the same way for each kind. Mixed keeps
    // the last figure that is present: mAP 0.5 followed by a report without mAP stays "50.0%".
    // Comparison starts afresh: class_1 AP 0.9 followed by a report without class_1 falls back to
    // "0.0%". In OCR a class_1 object replaces mAP even when it is empty, so mAP 0.8 beside an
    // empty class_1 gives "0.0%". OCR also accepts AP as a string, while mAP or top1 as a string
    // counts as 0.
    const std::vector<ReaderCase> cases = {
        {"single: figure and text", MODEL_SINGLE_CLASSIFY, {R"({"evl_report":"好","top1":1})"}, "100.0%", "好"},
        {"single: a whole-document report string is unwrapped", MODEL_SINGLE_CLASSIFY, {wrapped}, "98.8%", "inner"},
        {"single: top1 as a string", MODEL_SINGLE_CLASSIFY, {R"({"top1":"0.9"})"}, "0.0%", ""},
        {"single: the last of two reports", MODEL_SINGLE_CLASSIFY, {R"([{"top1":0.1},{"top1":0.2}])"}, "20.0%", ""},
        {"multi", MODEL_MULTI_CLASSIFY, {R"({"evl_report":"m","top1":0.25})"}, "25.0%", "m"},
        {"detection: a whole document stays wrapped", MODEL_DETECTION, {detectWrapped}, "0.0%", ""},
        {"detection: an array element is unwrapped", MODEL_DETECTION, {"[" + detectWrapped + "]"}, "50.0%", "inner"},
        {"mixed: classification only", MODEL_BLEND, {R"({"Type":"cls_multi_label","mean_top1":0.7})"}, "0.0%", ""},
        {"mixed: quadrilateral detection", MODEL_BLEND,
         {R"({"Type":"det_rotate_rectangle","evl_report":"q","mAP":0.6})"}, "60.0%", "q"},
        {"mixed: type in capitals or spelt type", MODEL_BLEND,
         {R"([{"Type":"DET_RECTANGLE","mAP":0.6},{"type":"det_rectangle","mAP":0.7}])"}, "0.0%", ""},
        {"mixed: whole-document wrapper is not unwrapped", MODEL_BLEND, {mixedWrapped}, "0.0%", ""},
        {"mixed: wrapper in an array is unwrapped", MODEL_BLEND, {"[" + mixedWrapped + "]"}, "50.0%", "inner"},
        {"mixed: the last text and the last figure present", MODEL_BLEND,
         {R"([{"Type":"det_rectangle","mAP":0.5,"evl_report":"a"},{"Type":"det_rectangle","evl_report":"b"}])"},
         "50.0%", "b"},
        {"ocr: detection then recognition", MODEL_OCR,
         {R"([{"type":"ocr_detection","mAP":0.8,"evl_report":"A"},{"type":"ocr_recognition","evl_report":"B"}])"},
         "80.0%", "文本定位性能：A文本识别性能：B"},
        {"ocr: class_1 AP as a number", MODEL_OCR,
         {R"([{"type":"ocr_detection","mAP":0.8,"class_1":{"AP":0.75}}])"}, "75.0%", ""},
        {"ocr: class_1 AP as a string", MODEL_OCR,
         {R"([{"type":"ocr_detection","mAP":0.8,"class_1":{"AP":"0.7"}}])"}, "70.0%", ""},
        {"ocr: an empty class_1", MODEL_OCR, {R"([{"type":"ocr_detection","mAP":0.8,"class_1":{}}])"}, "0.0%", ""},
        {"ocr: a whole document takes precision", MODEL_OCR, {R"({"type":"ocr_detection","mAP":0.8})"}, "0.0%", ""},
        {"ocr: a whole document with precision", MODEL_OCR, {R"({"type":"ocr_detection","precision":0.8})"}, "80.0%",
         ""},
        {"ocr: mAP as a string", MODEL_OCR, {R"([{"type":"ocr_detection","mAP":"0.8"}])"}, "0.0%", ""},
        {"video", MODEL_VIDEO_BEHAVIOR, {R"({"evl_report":"v","top1":0.9123})"}, "91.2%", "v"},
        {"video: top1 as a string", MODEL_VIDEO_CLASSIFY, {R"({"top1":"0.9"})"}, "0.0%", ""},
        {"comparison: mAP alone", MODEL_IMAGE_CONTRAST, {R"({"mAP":0.9})"}, "0.0%", ""},
        {"comparison: a later report without class_1", MODEL_IMAGE_CONTRAST,
         {R"([{"class_1":{"AP":0.9}},{"evl_report":"c"}])"}, "0.0%", "c"},
        {"comparison: class_1 AP", MODEL_IMAGE_CONTRAST, {R"({"class_1":{"AP":0.9}})"}, "90.0%", ""},
        {"no reader for the kind", static_cast<MODEL_TYPE>(5), {R"({"top1":0.9})"}, "0.0%", ""},
        {"not JSON", MODEL_SINGLE_CLASSIFY, {"{top1:"}, "0.0%", ""},
        {"empty", MODEL_DETECTION, {""}, "0.0%", ""},
        {"a report member that is no string", MODEL_SINGLE_CLASSIFY, {R"({"report":5,"top1":0.3})"}, "30.0%", ""},
        {"a report string that is no JSON", MODEL_SINGLE_CLASSIFY, {R"([{"report":"x","top1":0.3}])"}, "30.0%", ""},
    };
    for (const ReaderCase &c : cases) {
        // The rows run in one loop, so without the trace a failed comparison would not tell which
        // report caused it.
        SCOPED_TRACE(c.name);
        // A fresh result for each row; a figure or text left from the row before would hide a
        // reader that sets nothing.
        _VideoModelEvaluateResult_ result;
        // The kind without a reader and the broken JSON pass through here too: the call has to
        // return normally and leave the figure at 0 and the text empty.
        CCatModelDetailTips::showEvaluateReport(c.kind, c.reports, &result);
        // score1 holds a fraction from 0 to 1, so it is multiplied by 100 here. Comparing the
        // rounded text avoids an exact comparison of doubles: 0.9123 gives "91.2%".
        EXPECT_EQ(QString::fromUtf8(c.figure), QString::asprintf("%.1lf%%", result.score1 * 100));
        EXPECT_EQ(std::string(c.text), result.evlReport);
    }
}

// Builds a version with each value the tip shows filled in, so a test changes just the field it is
// about. Platform 2 and algorithm version 1 are the codes that the tip turns into "IPC-R2" and
// "VEXO_V1.0".
_ModelVerInfo_ finishedVersion(const std::string &report, MODEL_TYPE kind = MODEL_SINGLE_CLASSIFY)
{
    _ModelVerInfo_ version;
    version.modelName = "model";
    version.version = "V2";
    version.platform = 2;
    version.algVersion = 1;
    version.dataSetName = "set";
    version.imgCount = 42;
    // The tip shows figures for a finished version; in the training state the accuracy row holds
    // "--" instead.
    version.trainState = TRAIN_STATE_FINISHED;
    version.modelType = kind;
    // Stored as raw text and parsed by the tip itself, so a broken report can be passed in here as
    // well.
    version.reportData = report;
    return version;
}

// Runs one tip through several versions in turn, so it also checks that values of the version
// before do not stay behind. The second argument of setModelInfo is an in-out count: the tip
// reports through it how many text lines it needs beyond one for each wrapped value, and callers
// turn that into height.
TEST(ModelTip, FillsTheEightRowsAndCountsExtraLines)
{
    CCatModelDetailTips tip;
    int extra = 0;
    tip.setModelInfo(finishedVersion(R"({"evl_report":"良好","top1":0.9876})"), extra);
    const QStringList values = {tip.value(CCatModelDetailTips::NameRow)->text(),
                                tip.value(CCatModelDetailTips::VersionRow)->text(),
                                tip.value(CCatModelDetailTips::TypeRow)->text(),
                                tip.value(CCatModelDetailTips::AlgorithmRow)->text(),
                                tip.value(CCatModelDetailTips::DataSetRow)->text(),
                                tip.value(CCatModelDetailTips::PicturesRow)->text(),
                                tip.value(CCatModelDetailTips::AccuracyRow)->text(),
                                tip.value(CCatModelDetailTips::EvaluationRow)->text()};
    // The codes appear as names and the picture count as plain text. top1 0.9876 is rounded to
    // "98.8%".
    EXPECT_EQ((QStringList{"model", "V2", "IPC-R2", "VEXO_V1.0", "set", "42", "98.8%", utf8("良好")}), values);
    // The name and the evaluation text each fit on one line, so nothing is added to the count.
    EXPECT_EQ(0, extra);

    // An empty model name: "--" everywhere and the caller's count kept.
    _ModelVerInfo_ nameless;
    extra = 0;
    tip.setModelInfo(nameless, extra);
    EXPECT_EQ(QStringLiteral("--"), tip.value(CCatModelDetailTips::PicturesRow)->text());
    EXPECT_EQ(0, extra);

    // Unfinished: "--" for the figures; another algorithm version.
    _ModelVerInfo_ training = finishedVersion("");
    training.trainState = TRAIN_STATE_TRAINING;
    training.algVersion = 0;
    // A platform code without a known name leaves the type row empty, which differs from the "--"
    // used for a missing model or missing figures.
    training.platform = 99;
    tip.setModelInfo(training, extra);
    EXPECT_EQ(QStringLiteral("--"), tip.value(CCatModelDetailTips::AccuracyRow)->text());
    EXPECT_EQ(QStringLiteral("VEXO_V2.0"), tip.value(CCatModelDetailTips::AlgorithmRow)->text());
    EXPECT_TRUE(tip.value(CCatModelDetailTips::TypeRow)->text().isEmpty());

    // A name of three lines and no evaluation text: 2 for the name, -1 for the empty text.
    const QFontMetrics metrics = tip.value(CCatModelDetailTips::NameRow)->fontMetrics();
    // The name is grown by measuring, not typed at a fixed length, because the font and so the
    // number of letters per line differ between machines.
    QString longName;
    // Stops at the first name wider than two value widths, so it needs a third line. The tip's own
    // textWidth is used, since the expected count depends on that measure and not on the plain
    // font advance.
    while (CCatModelDetailTips::textWidth(metrics, longName) <= 2 * CCatModelDetailTips::kValueWidth)
        longName += QLatin1Char('n');
    _ModelVerInfo_ longOne = finishedVersion(R"({"top1":0.5})");
    longOne.modelName = longName.toStdString();
    extra = 0;
    tip.setModelInfo(longOne, extra);
    // Three lines are two more than one, and the missing evaluation text takes one off: 2 - 1 = 1.
    EXPECT_EQ(1, extra);
    // A malformed report: 0.0% and an empty text.
    extra = 0;
    tip.setModelInfo(finishedVersion("{broken"), extra);
    EXPECT_EQ(QStringLiteral("0.0%"), tip.value(CCatModelDetailTips::AccuracyRow)->text());
    // The short name adds nothing and the empty text takes one off, so the count may become
    // negative. A caller that adds 30 px per line then gets a lower popover.
    EXPECT_EQ(-1, extra);
}

// Pins the tip's own width measure, which is not the sum of the character advances. The line count
// rests on it, so another measure here would change the height that callers give the popover.
TEST(ModelTip, LatinOneCharactersCountTwiceAndSkipTheNextTwo)
{
    QLabel label;
    const QFontMetrics metrics = label.fontMetrics();
    const int a = metrics.horizontalAdvance(QLatin1Char('a'));
    const int e = metrics.horizontalAdvance(QChar(0xE9));
    EXPECT_EQ(3 * a, CCatModelDetailTips::textWidth(metrics, QStringLiteral("aaa")));
    // Traced: "a" counts once, "é" (0xE9) counts twice, "b" and "c" right after it are skipped,
    // and the last "a" counts once again.
    EXPECT_EQ(a + 2 * e + a, CCatModelDetailTips::textWidth(metrics, QString::fromUtf8("aébca")));
}

// The popover of the model checking screen: 360 x 360, arrow on top at 40,
// 10 x 10; and the training screen's: 450 x 180, arrow on the left at 90.
TEST(ModelPopover, BodyArrowAndContainerFollowSizeAndArrow)
{
    const QSize check(360, 360);
    // The arrow's base runs from x 40 to 50 on the body's top edge at y 25, and its point lies in
    // the middle at x 45, 10 px higher. The offset is thus measured from the popover's edge to the
    // start of the arrow, not to its point.
    const QPolygon top = CCatModelDetailPopover::arrowPolygon(CCatModelDetailPopover::ArrowTop, check, 40, 10, 10);
    EXPECT_EQ((QPolygon({QPoint(40, 25), QPoint(45, 15), QPoint(50, 25)})), top);
    // A margin of 15 px is kept on each side, and the arrow's 10 px come off the side it points
    // from: width 360 - 15 - 15 = 330, height 360 - 25 - 15 = 320.
    EXPECT_EQ(QRect(15, 25, 330, 320), CCatModelDetailPopover::bodyRect(CCatModelDetailPopover::ArrowTop, check, 10));
    // The container depends on the size alone: 30 px in from left and right and 40 px from top and
    // bottom, so 360 x 360 leaves 300 x 280. It stays the same whichever side the arrow is on.
    EXPECT_EQ(QRect(30, 40, 300, 280), CCatModelDetailPopover::containerRect(check));

    const QSize hint(450, 180);
    EXPECT_EQ((QPolygon({QPoint(25, 90), QPoint(15, 95), QPoint(25, 100)})),
              CCatModelDetailPopover::arrowPolygon(CCatModelDetailPopover::ArrowLeft, hint, 90, 10, 10));
    // With the arrow on the left the 10 px come off the width: 450 - 25 - 15 = 410, while the
    // height loses just the margins, 180 - 30 = 150.
    EXPECT_EQ(QRect(25, 15, 410, 150), CCatModelDetailPopover::bodyRect(CCatModelDetailPopover::ArrowLeft, hint, 10));
    EXPECT_EQ(QRect(30, 40, 390, 100), CCatModelDetailPopover::containerRect(hint));
    // A direction that is none of the known ones gives a null rectangle.
    EXPECT_TRUE(CCatModelDetailPopover::bodyRect(7, hint, 10).isNull());

    QWidget screen;
    CCatModelDetailPopover popover(&screen);
    popover.setArrowDirection(2);
    popover.setArrowOffset(40);
    popover.setArrowSize(10, 10);
    popover.resize(check);
    screen.show();
    popover.show();
    EXPECT_EQ(QRect(30, 40, 300, 280), popover.contentWidget()->geometry());
    // The popover has to stay a child of the screen. As a window of its own it would be placed in
    // global coordinates and would not move with the screen.
    EXPECT_FALSE(popover.isWindow());
}

// Covers ownership of the hosted widget: the popover deletes the content it replaces, so a caller
// must not keep a plain pointer to it.
TEST(ModelPopover, ANewContentReplacesTheOldAndNullOrTheSameIsIgnored)
{
    QWidget screen;
    CCatModelDetailPopover popover(&screen);
    // QPointer turns null when the widget is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QWidget> first = new CCatModelDetailTips(popover.contentWidget());
    popover.setContentWidget(first);
    popover.setContentWidget(nullptr);
    // Setting the same widget again must not take the replacing path, which would delete the very
    // widget that is being set.
    popover.setContentWidget(first);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.data(), popover.hostedWidget());
    auto *second = new CCatModelDetailTips(popover.contentWidget());
    popover.setContentWidget(second);
    // No event loop runs between the replacement and this check, so the old content has to be gone
    // at once; a deferred deletion would fail here.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second, popover.hostedWidget());
}

// The checking screen's popover is 360 px high and 30 px more for each line
// the tip reports beyond one per wrapped value: every row, the last line of
// the evaluation text included, lies inside it.
TEST(ModelPopover, TheTipFitsTheHeightItsCallerGivesIt)
{
    const struct
    {
        const char *name;
        const char *modelName;
        const char *evaluation;
    } cases[] = {{"one line", "安全帽检测", "模型整体表现良好。"},
                 {"two lines", "安全帽检测", "模型整体表现良好，夜间场景召回率略低。"},
                 {"three lines", "安全帽检测", "模型整体表现良好，夜间场景召回率略低，建议补充夜间样本后再训练一次。"},
                 {"long name", "港口集装箱安全帽与反光衣联合检测", "模型整体表现良好。"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget screen;
        auto *popover = new CCatModelDetailPopover(&screen);
        auto *tip = new CCatModelDetailTips(popover->contentWidget());
        popover->setContentWidget(tip);
        // The evaluation is put into the JSON text as it is, so a case text with a quote or a
        // backslash would break the report and test an empty evaluation instead.
        _ModelVerInfo_ version = finishedVersion(std::string(R"({"mAP":0.9,"evl_report":")") + c.evaluation + "\"}",
                                                 MODEL_DETECTION);
        version.modelName = c.modelName;
        int extra = 0;
        tip->setModelInfo(version, extra);
        // One extra line gives 390 px, of which the container keeps 390 - 80 = 310.
        popover->setGeometry(0, 0, 360, 360 + 30 * extra);
        screen.resize(400, 400 + 30 * extra);
        screen.show();
        // Lets pending layout and resize events run, so that the heights read below are the final
        // ones.
        QApplication::processEvents();
        const int room = popover->contentWidget()->height();
        for (int row = 0; row < CCatModelDetailTips::RowCount; ++row) {
            SCOPED_TRACE(row);
            const QLabel *value = tip->value(static_cast<CCatModelDetailTips::Row>(row));
            // A wrapped value needs the height for the width it really got; for a value on a
            // single line the font height is enough.
            const int needed = value->wordWrap() ? value->heightForWidth(value->width())
                                                 : value->fontMetrics().height();
            EXPECT_GE(value->height(), needed);
            // The label's lower edge is mapped into the container's coordinates, since a label can
            // be tall enough itself and still reach below the visible part.
            EXPECT_LE(value->mapTo(popover->contentWidget(), QPoint(0, value->height())).y(), room);
        }
    }
}

// Fixture for reading application types: it writes small XML files, reads them into one model and
// captures the log that failures write to.
class ApplicationTypes : public ::testing::Test
{
protected:
    QString write(const QByteArray &text)
    {
        // The counter gives each file its own name, so a test can hold a good and a broken file
        // side by side. The QFile closes and flushes when it goes out of scope, before the model
        // opens the path.
        const QString path = m_dir.filePath(QStringLiteral("types%1.xml").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Lists the texts of one level: the top rows without a parent, otherwise the direct children
    // of the given item.
    QStringList texts(const QStandardItem *parent = nullptr) const
    {
        QStringList list;
        QStandardItemModel *tree = m_model.getModel();
        const int rows = parent ? parent->rowCount() : tree->rowCount();
        for (int row = 0; row < rows; ++row)
            list << (parent ? parent->child(row) : tree->item(row))->text();
        return list;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    CApplicationTypeModel m_model;
    TarnetCapture m_log;
};

// Covers which section is chosen, what each level keeps from its attributes, and that reading
// twice replaces the tree.
TEST_F(ApplicationTypes, ReadsTheSectionOfTheKindIntoThreeLevels)
{
    // Section names must match exactly: the first one ends in a blank and is passed over. Of the
    // two equal names the first is read, so "second section" must not appear.
    const QString file = write(R"(<r>
  <s Describe="单检测 "><g Describe="trailing blank"/></s>
  <s Describe="单检测">
    <g Describe="IPC" PlatformValue="" MarkType="m">
      <t Describe="IPC-R2" PlatformValue="2" VersionValue="1" chlidType="c"/>
      <!-- a comment -->
      <t Describe="IPC-R6" PlatformValue="abc" chlidType="c" parType="p">
        <v Describe="VEXO_V2.0" PlatformValue="5" VersionValue="2"/>
      </t>
    </g>
  </s>
  <s Describe="单检测"><g Describe="second section"/></s>
  <s Describe="图像比对"/>
</r>)");
    ASSERT_TRUE(m_model.ReadXML(file, 1));
    QStandardItemModel *tree = m_model.getModel();
    EXPECT_EQ(QStringList{QStringLiteral("IPC")}, texts());
    QStandardItem *group = tree->item(0);
    EXPECT_TRUE(group->isCheckable());
    EXPECT_EQ(QString(), group->data(CApplicationTypeModel::PlatformValueRole).toString());
    // An empty attribute is stored as an empty text, so the role is valid though there is nothing
    // in it.
    EXPECT_TRUE(group->data(CApplicationTypeModel::PlatformValueRole).isValid());
    EXPECT_EQ(QStringLiteral("m"), group->data(CApplicationTypeModel::MarkTypeRole).toString());
    // The XML comment between the two targets takes a row of its own with no text. Code that walks
    // the children has to expect such a blank row.
    EXPECT_EQ((QStringList{QStringLiteral("IPC-R2"), QString(), QStringLiteral("IPC-R6")}), texts(group));
    const QStandardItem *r2 = group->child(0);
    EXPECT_FALSE(r2->isCheckable());
    // The file gives this entry a chlidType too, yet the role stays unset. IPC-R6, which also has
    // a parType and a nested entry, keeps its value.
    EXPECT_FALSE(r2->data(CApplicationTypeModel::ChildTypeRole).isValid());
    EXPECT_EQ(QString(), group->child(1)->data(CApplicationTypeModel::PlatformValueRole).toString());
    const QStandardItem *r6 = group->child(2);
    EXPECT_EQ(QStringLiteral("c"), r6->data(CApplicationTypeModel::ChildTypeRole).toString());
    EXPECT_EQ(QStringLiteral("p"), r6->data(CApplicationTypeModel::ParentTypeRole).toString());
    EXPECT_EQ(0, CApplicationTypeModel::codeOf(r6->data(CApplicationTypeModel::PlatformValueRole).toString()));
    ASSERT_EQ(1, r6->rowCount());
    EXPECT_TRUE(r6->child(0)->isCheckable());
    EXPECT_EQ(QStringLiteral("2"), r6->child(0)->data(CApplicationTypeModel::VersionValueRole).toString());
    EXPECT_EQ(QStringLiteral("IPC"), m_model.groupOfTarget(QStringLiteral("IPC-R6")));
    EXPECT_EQ(QString(), m_model.groupOfTarget(QStringLiteral("NVR-R2")));

    // Reading again gives the same tree; the pointer stays.
    ASSERT_TRUE(m_model.ReadXML(file, 1));
    // The model object is refilled, not replaced, so a view that was given the pointer earlier
    // stays connected.
    EXPECT_EQ(tree, m_model.getModel());
    EXPECT_EQ(1, tree->rowCount());
    EXPECT_EQ(3, tree->item(0)->rowCount());
    // A section without entries; a kind without a section.
    EXPECT_TRUE(m_model.ReadXML(file, 8));
    EXPECT_EQ(0, tree->rowCount());
    // True does not mean that entries were found: a kind without a section succeeds with an empty
    // tree, so callers have to look at the row count.
    EXPECT_TRUE(m_model.ReadXML(file, 5));
    EXPECT_EQ(0, tree->rowCount());
}

TEST_F(ApplicationTypes, FailuresLogAndSayWhatTheTreeHolds)
{
    const QString file = write(R"(<r><s Describe="单标签分类"><g Describe="G"><t Describe="T"/></g></s></r>)");
    ASSERT_TRUE(m_model.ReadXML(file, 0));
    for (int kind : {-1, 9}) {
        // Emptied for each kind, so the count of 1 below belongs to this call alone.
        m_log.clear();
        EXPECT_FALSE(m_model.ReadXML(file, kind));
        EXPECT_EQ(1, m_log.count("can not find Model string type"));
        EXPECT_EQ(1, m_model.getModel()->rowCount());  // unchanged
    }
    // Unlike a bad kind, a file that cannot be opened empties the tree, so entries of an earlier
    // read do not survive.
    EXPECT_FALSE(m_model.ReadXML(m_dir.filePath(QStringLiteral("missing.xml")), 0));
    EXPECT_TRUE(m_log.contains("open XML file Failed,path is"));
    EXPECT_EQ(0, m_model.getModel()->rowCount());
    // Fills the tree again; without this the empty tree after the broken XML would prove nothing.
    ASSERT_TRUE(m_model.ReadXML(file, 0));
    EXPECT_FALSE(m_model.ReadXML(write("<r><s"), 0));
    EXPECT_TRUE(m_log.contains("QDomDocument setContent failed "));
    EXPECT_EQ(0, m_model.getModel()->rowCount());
}

TEST(ApplicationTypeValues, CodesAreDecimalTextAndBadTextIsZero)
{
    EXPECT_EQ(utf8("单检测"), CApplicationTypeModel::modelTypeSection(1));
    EXPECT_EQ(utf8("图像比对"), CApplicationTypeModel::modelTypeSection(8));
    EXPECT_TRUE(CApplicationTypeModel::modelTypeSection(9).isEmpty());
    const _ApplyTypeValue_ value = CApplicationTypeModel::applyTypeValue(QStringLiteral("5"), QStringLiteral("x"));
    EXPECT_EQ(5, value.platform);
    EXPECT_EQ(0, value.version);
    EXPECT_EQ(0, CApplicationTypeModel::codeOf(QString()));
    // The text is read as decimal, with no prefix for other bases, so "0x10" is bad text and gives
    // 0, not 16.
    EXPECT_EQ(0, CApplicationTypeModel::codeOf(QStringLiteral("0x10")));
    // A value that was never set holds -1 and so differs from 0, the result of unreadable text.
    EXPECT_EQ(-1, _ApplyTypeValue_().platform);
}

// The installed file names, for every kind, only targets the client knows.
TEST(ApplicationTypeValues, TheInstalledFileNamesKnownTargets)
{
    CApplicationTypeModel model;
    for (int kind = 0; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(model.ReadXML(QStringLiteral(TALVERO_SOURCE_DIR "/client/training/TrainApplyTypeConfig.xml"), kind));
        // Stops here on an empty tree, as the loops below would otherwise check nothing and pass.
        ASSERT_GT(model.getModel()->rowCount(), 0);
        for (int row = 0; row < model.getModel()->rowCount(); ++row) {
            const QStandardItem *group = model.getModel()->item(row);
            for (int child = 0; child < group->rowCount(); ++child) {
                const QStandardItem *target = group->child(child);
                const int code =
                    CApplicationTypeModel::codeOf(target->data(CApplicationTypeModel::PlatformValueRole).toString());
                // The name in the file and the client's name for the code have to be equal, so
                // renaming a target means changing both places.
                EXPECT_EQ(target->text(), CDataCenter::getDeployTypeName(code));
            }
        }
    }
}

}  // namespace
