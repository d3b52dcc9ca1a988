/*
 * Tests the quality page of the data set workspace on three levels: the script text built for the
 * chart pages, the cards and tabs over recorded web views, and the cards' shadows under a real
 * pointer. The fixture replaces the factory of ChartViewLoader, so a card gets a plain widget that
 * notes its loads and scripts; nothing is drawn until the test calls finish() on it. What the page
 * learns about a data set is put into the fake platform with setQuality() and read when the page
 * next opens that set. Start requests are counted over a whole test, so later checks build on
 * earlier clicks. The on-screen tests reuse this fixture, but skip unless Qt runs on xcb.
 */
#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "QtWait.h"
#include "data-set-management/CDataQualityMainWidget.h"
#include "data-set-management/CPrimaryWidget.h"
#include "data-set-management/CShowEchartsWidget.h"
#include "data-set-management/ChartViewLoader.h"
#include "data-set-management/DataQualityOverView.h"
#include "data-set-management/IChartView.h"
#include "data-set-management/ImageQualityDiagnosis.h"
#include "data-set-management/QualityChartScript.h"
#include "data-set-management/TargetQualityDiagnosis.h"
#include "hub/CDataCenter.h"

#include "CFancyTabWidget.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "lumafold/CustomShadowEffect.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include <mutex>

namespace {

using clienttest::utf8;

// Stands for the web view: keeps what the card loads and runs; the test
// finishes the loads.
class RecordingChartView : public QWidget, public IChartView
{
public:
    explicit RecordingChartView(QWidget *parent)
        : QWidget(parent)
    {
    }
    QWidget *widget() override { return this; }
    // Only notes the address: no load result follows by itself, so the card stays undrawn until
    // the test calls finish().
    void load(const QUrl &url) override { loads << url; }
    void runScript(const QString &script) override { scripts << script; }
    void setLoadFinishedHandler(std::function<void(bool)> handler) override { m_handler = std::move(handler); }
    void setFailureHandler(std::function<void()> handler) override { m_failed = std::move(handler); }
    // Reports one load result to the handler last set. It is not tied to the number of noted
    // loads: two calls count as two finished loads, whatever is in loads.
    void finish(bool ok = true)
    {
        if (m_handler)
            m_handler(ok);
    }
    // The page process ends.
    void fail()
    {
        // Calling an empty std::function throws, so an unset handler is passed over.
        if (m_failed)
            m_failed();
    }

    // Both lists only grow and are never cleared, so tests compare sizes before and after a step,
    // or look at the last entry.
    QList<QUrl> loads;
    QStringList scripts;

private:
    std::function<void(bool)> m_handler;
    std::function<void()> m_failed;
};

// ---- The data handed to the chart pages -----------------------------------------

struct ScriptCase
{
    // For the reader of the table only: the test names are built from the row's index, because a
    // test name may not hold spaces or punctuation.
    const char *what;
    int chartType;
    int dataSetType;
    // A plain function pointer, so the lambdas in the rows must not capture anything. Each row
    // fills a fresh analysis; fields it leaves alone keep their defaults.
    void (*fill)(_DataSetQualityAnalysis_ &);
    // Tells an analysis full of zeros from no analysis at all. With the same default analysis,
    // chart type 1 gives "[0, 0, 0, 0]" when this is true and an empty script when it is false.
    bool hasData;
    const char *script;  // "" : nothing to draw
};

class QualityChartScriptTable : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(QualityChartScriptTable, WritesTheInitDataCall)
{
    const ScriptCase c = GetParam();
    _DataSetQualityAnalysis_ analysis;
    c.fill(analysis);
    EXPECT_EQ(utf8(c.script), QualityChartScript::script(c.chartType, analysis, c.dataSetType, c.hasData));
}

// Inserted as b, then a, but std::map walks its keys in order, so the expected lists read 'a','b'
// and 5,2. Names and counts must stay paired by position.
void twoKeys(std::map<std::string, int> &map)
{
    map["b"] = 2;
    map["a"] = 5;
}

// Each chart type must read its own map. The "empty distribution" row shows it: objRatio is
// filled, but type 6 is asked for, and the script comes out empty. The distribution and progress
// charts pass four arguments: names, counts, a colour and a "1" or "0" flag. The label chart, type
// 2, passes only names and values. Names stand in single quotes inside a double-quoted argument,
// which is why the last rows need two levels of escaping.
INSTANTIATE_TEST_SUITE_P(
    Charts, QualityChartScriptTable,
    ::testing::Values(
        ScriptCase{"resolution keys come sorted", 3, DATASET_DETECTION,
                   [](_DataSetQualityAnalysis_ &a) { twoKeys(a.imgResolution); }, true,
                   R"(initData("['a','b']","[5,2]","#6B5EFF","1"))"},
        ScriptCase{"aspect ratio", 4, DATASET_DETECTION, [](_DataSetQualityAnalysis_ &a) { twoKeys(a.imgWh); }, true,
                   R"(initData("['a','b']","[5,2]","#4C9FF5","0"))"},
        ScriptCase{"target density", 7, DATASET_DETECTION,
                   [](_DataSetQualityAnalysis_ &a) { twoKeys(a.boxesDense); }, true,
                   R"(initData("['a','b']","[5,2]","#4C9FF5","0"))"},
        ScriptCase{"unknown type: density data, no colour", 9, DATASET_DETECTION,
                   [](_DataSetQualityAnalysis_ &a) { twoKeys(a.boxesDense); }, true,
                   R"(initData("['a','b']","[5,2]","","0"))"},
        ScriptCase{"empty distribution", 6, DATASET_DETECTION, [](_DataSetQualityAnalysis_ &a) { twoKeys(a.objRatio); },
                   true, ""},
        ScriptCase{"mark progress with zero counts", 1, DATASET_DETECTION, [](_DataSetQualityAnalysis_ &) {}, true,
                   "initData(\"['待确认','未标注','无目标标注','有目标标注']\",\"[0, 0, 0, 0]\",\"#832FFF\",\"0\")"},
        ScriptCase{"mark progress in its order", 1, DATASET_DETECTION,
                   [](_DataSetQualityAnalysis_ &a) {
                       // Four different values, so that a swapped pair would show: the captions
                       // are fixed and the counts must follow them as 1, 2, 3, 4.
                       a.picInfo.waitConfirmFileNum = 1;
                       a.picInfo.noLabelFileNum = 2;
                       a.picInfo.noTagFileNum = 3;
                       a.picInfo.validLabelFileNum = 4;
                   },
                   true, "initData(\"['待确认','未标注','无目标标注','有目标标注']\",\"[1, 2, 3, 4]\",\"#832FFF\",\"0\")"},
        ScriptCase{"mark progress before any analysis", 1, DATASET_DETECTION, [](_DataSetQualityAnalysis_ &) {}, false,
                   ""},
        ScriptCase{"labels in stored order", 2, DATASET_DETECTION,
                   [](_DataSetQualityAnalysis_ &a) {
                       // Stored with dog first and expected with dog first: labels keep their
                       // stored order, where the distribution maps come out sorted by key.
                       a.labelStats = {{"dog", 7, {}}, {"cat", 12, {}}};
                   },
                   true, R"(initData("['dog','cat']","[7,12]"))"},
        ScriptCase{"labels with sub-counts", 2, DATASET_MULTI_CLASSIFY,
                   [](_DataSetQualityAnalysis_ &a) {
                       // For this kind of data set the values are one object per label instead of
                       // its total: the totals 4, 5 and 0 do not appear. Red is given first but
                       // blue comes out first, so the sub-counts are sorted by key. A label
                       // without sub-counts still yields {}, which keeps names and values the same
                       // length.
                       a.labelStats = {{"colour", 4, {{"red", 3}, {"blue", 1}}}, {"目标", 5, {{"目标数", 5}}},
                                       {"none", 0, {}}};
                   },
                   true, "initData(\"['colour','目标','none']\",\"[{'blue':1,'red':3},{'目标数':5},{}]\")"},
        ScriptCase{"no labels", 2, DATASET_BLEND, [](_DataSetQualityAnalysis_ &) {}, true, ""},
        ScriptCase{"a name that would break the call", 2, DATASET_DETECTION,
                   [](_DataSetQualityAnalysis_ &a) {
                       // Two quoting levels show here. The single quote becomes \\' so that, once
                       // the outer string is decoded, \' is left for the inner one. A double quote
                       // only has to survive the outer string and gets one backslash. A newline
                       // becomes \\n and one backslash becomes four. The slash of </script> is
                       // escaped too, so that the closing tag never stands literally in the
                       // script.
                       a.labelStats = {{"it's \"big\" </script>\n\\", 1, {}}};
                   },
                   true, R"(initData("['it\\'s \"big\" <\/script>\\n\\\\']","[1]"))"},
        ScriptCase{"a key that would break the call", 2, DATASET_BLEND,
                   [](_DataSetQualityAnalysis_ &a) {
                       // Sub-count keys go through the same two levels as label names: a'b is
                       // written a\\'b inside its object.
                       a.labelStats = {{"x", 1, {{"a'b", 1}}}};
                   },
                   true, R"(initData("['x']","[{'a\\'b':1}]"))"}),
    [](const ::testing::TestParamInfo<ScriptCase> &info) { return "case" + std::to_string(info.index); });

// The second number in the summary is how many labels there are, not what they add up to: entries
// a with 4 and b with 5 give 2.
TEST(QualityChartSummary, NamesTheCountsOfTheDataSetKind)
{
    _DataSetQualityAnalysis_ analysis;
    analysis.totalTargetNum = 9;
    analysis.labelStats = {{"a", 4, {}}, {"b", 5, {}}};
    // The data set type picks the nouns. OCR names the total alone, video behaviour counts 行为
    // instead of 目标, and image contrast counts 场景集 where others count labels. Chart type 1 has no
    // summary, whatever the data.
    const struct
    {
        int chartType;
        int dataSetType;
        const char *text;
    } rows[] = {
        {2, DATASET_OCR, "总计目标<font color=#1b1b1b>9</font>个"},
        {2, DATASET_BLEND, "总计目标<font color=#1b1b1b>9</font>个，检测标签<font color=#1b1b1b>2</font>个"},
        {2, DATASET_VIDEO_CLASSIFY, "总计目标<font color=#1b1b1b>9</font>个，分类标签<font color=#1b1b1b>2</font>个"},
        {2, DATASET_VIDEO_BEHAVIOR, "总计行为<font color=#1b1b1b>9</font>个，检测标签<font color=#1b1b1b>2</font>个"},
        {2, DATASET_IMAGE_CONTRAST, "总计目标<font color=#1b1b1b>9</font>个，场景集<font color=#1b1b1b>2</font>个"},
        {1, DATASET_DETECTION, ""},
    };
    // The rows carry no name, so a failure prints the data set type to show which one it was.
    for (const auto &row : rows)
        EXPECT_EQ(utf8(row.text), QualityChartScript::summary(row.chartType, analysis, row.dataSetType))
            << row.dataSetType;
}

// ---- Chart cards and the quality page over recorded views -------------------------

class DataSetQuality : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        // The factory is shared by all cards, not owned by one, so it must be in place before a
        // test makes its first card with data. The lambda captures this fixture and is valid only
        // as long as the fixture lives.
        ChartViewLoader::setFactory([this](QWidget *parent) {
            auto *view = new RecordingChartView(parent);
            m_views << view;
            return view;
        });
    }
    void TearDown() override
    {
        // Drops the lambda that captured this fixture before the fixture goes, so that no later
        // card calls into a destroyed object.
        ChartViewLoader::setFactory(nullptr);
        DataSetWorkspaceFixture::TearDown();
    }

    // The views still alive, in the order they were made.
    QList<RecordingChartView *> liveViews() const
    {
        QList<RecordingChartView *> views;
        // A QPointer turns null when its widget is deleted, so views that died with their card are
        // left out here although m_views still has their entries.
        for (const QPointer<RecordingChartView> &view : m_views) {
            if (view)
                views << view.data();
        }
        return views;
    }
    static RecordingChartView *viewOf(CShowEchartsWidget *card)
    {
        // A null card gives a null view, so callers need one ASSERT for both. RecordingChartView
        // declares no Q_OBJECT, so findChild can check the child only as a QWidget; the object
        // name is what picks out the right one.
        return card ? card->findChild<RecordingChartView *>(QStringLiteral("webEngineView")) : nullptr;
    }
    // Changes the platform's side only. An open page shows the new data after the next
    // showSetInfo(), so tests call that, or open the page, afterwards.
    void setQuality(int dataSetId, const QJsonObject &quality)
    {
        // The fake's state is guarded by its mutex, which has to be held for the whole write.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[dataSetId].quality = quality;
    }
    // Takes the workspace's own way to the page rather than building one. The EXPECT does not stop
    // the test, so the result may be null and callers assert on it first.
    CDataQualityMainWidget *openQuality(int dataSetId)
    {
        m_workspace->slotsSkipDataQualityDiagnosisWidget(dataSetId);
        auto *page = m_workspace->findChild<CDataQualityMainWidget *>();
        EXPECT_EQ(page, m_workspace->stack()->currentWidget());
        return page;
    }
    // The total since the test began, whichever data set the requests were for. Tests with several
    // starts therefore expect 1, 2, 3 in turn.
    int startRequests() const { return m_fake.countTo("/algorithms/datasets/quality/analysis"); }

    // One entry for each view made, dead ones included. Its size counts views made, while
    // liveViews() counts views still there; the tab test needs both numbers. It owns nothing.
    QList<QPointer<RecordingChartView>> m_views;
};

TEST_F(DataSetQuality, CardLoadsItsPageOnlyWithDataAndDrawsAfterEachLoad)
{
    open(APPLICATION_DETECTION);
    CShowEchartsWidget card;
    // Setting the type gives the card its title at once, but must not make a view yet.
    card.setChartType(QualityChartScript::ImageResolution);
    EXPECT_EQ(utf8("图片分辨率分布"), card.findChild<QLabel *>(QStringLiteral("label"))->text());
    EXPECT_TRUE(m_views.isEmpty()) << "no web view before there is something to show";

    _DataSetQualityAnalysis_ analysis;
    analysis.imgResolution = {{"b", 2}, {"a", 5}};
    // Two calls must share one view and load its page twice, which is what the two noted loads
    // below prove.
    card.setQualityData(analysis);
    card.setQualityData(analysis);
    RecordingChartView *view = viewOf(&card);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(2, view->loads.size()) << "every call loads the page again";
    EXPECT_EQ(QUrl::fromLocalFile(ChartViewLoader::folder() + QStringLiteral("/qualityDiagnosis.html")),
              view->loads[0]);
    EXPECT_TRUE(view->scripts.isEmpty()) << "the page is drawn only once it has loaded";
    // Each finished load draws again from the card's current data, so two results give two
    // scripts, even though the data did not change in between.
    view->finish(true);
    view->finish(true);
    EXPECT_EQ(2, view->scripts.size());
    EXPECT_EQ(utf8(R"(initData("['a','b']","[5,2]","#6B5EFF","1"))"), view->scripts.last());
    // The card is never shown in this test, so isVisible() would be false for all its children.
    // isHidden() tells whether the card itself hid them.
    EXPECT_TRUE(card.findChild<QWidget *>(QStringLiteral("widget_2"))->isHidden());
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("label_2"))->isHidden());
}

// Whatever goes wrong with the web view, the card says so in its own area,
// and the next good load draws the chart again.
TEST_F(DataSetQuality, AChartThatCannotBeShownSaysSoInItsCard)
{
    open(APPLICATION_DETECTION);
    _DataSetQualityAnalysis_ analysis;
    analysis.imgResolution = {{"a", 5}};
    // The two rows fail at different moments: the first before anything was drawn, the second
    // after a good load had already run its script.
    const struct
    {
        const char *name;
        void (*breakIt)(RecordingChartView *view);
    } rows[] = {
        {"the page did not load", [](RecordingChartView *view) { view->finish(false); }},
        {"the page process ended", [](RecordingChartView *view) {
             view->finish(true);
             view->fail();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CShowEchartsWidget card;
        card.setChartType(QualityChartScript::ImageResolution);
        // A real size and a shown card are needed here: isVisible() is true only under a shown
        // parent, and the width check below compares against the laid-out label.
        card.resize(496, 425);
        card.show();
        card.setQualityData(analysis);
        RecordingChartView *view = viewOf(&card);
        ASSERT_NE(nullptr, view);
        row.breakIt(view);
        EXPECT_TRUE(view->isHidden());
        EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("widget_2"))->isHidden());
        QLabel *failure = card.failureLabel();
        EXPECT_TRUE(failure->isVisible());
        EXPECT_EQ(utf8("图表加载失败，请重新打开统计面板"), failure->text());
        EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("NoDataPicLabel"))->isHidden()) << "no \"no data\" picture";
        // If the label were narrower than its size hint, the sentence would be cut off.
        EXPECT_LE(failure->sizeHint().width(), failure->width()) << "the whole text shows";

        // Zero for the load that failed and one for the process that ended after drawing, so the
        // check below counts from here instead of expecting a fixed number.
        const int drawn = view->scripts.size();
        // The retry goes through the same view pointer, so the card must keep its view when a
        // chart fails and only hide it.
        card.setQualityData(analysis);
        view->finish(true);
        EXPECT_EQ(drawn + 1, view->scripts.size());
        EXPECT_FALSE(view->isHidden());
        EXPECT_TRUE(failure->isHidden());
        EXPECT_TRUE(card.findChild<QWidget *>(QStringLiteral("widget_2"))->isHidden());
    }

    // No web engine at all.
    ChartViewLoader::setFactory([](QWidget *) { return nullptr; });
    // With a null view there is no handler to report a failure, so setQualityData() itself has to
    // bring up the failure label.
    CShowEchartsWidget card;
    card.setChartType(QualityChartScript::ImageResolution);
    card.resize(496, 425);
    card.show();
    card.setQualityData(analysis);
    EXPECT_TRUE(card.failureLabel()->isVisible());
}

TEST_F(DataSetQuality, LabelCardWithoutLabelsShowsThePlaceholderAndTheSummary)
{
    open(APPLICATION_DETECTION);
    CShowEchartsWidget card;
    card.setChartType(QualityChartScript::LabelData);
    EXPECT_EQ(QStringLiteral("dataDistribution.html"), card.pageFile());
    // A default analysis has no labels, yet the card still makes a view and waits for its page.
    // Only after the load does the empty script lead to the placeholder. The summary stays visible
    // beside it, with both counts 0.
    card.setQualityData(_DataSetQualityAnalysis_());
    RecordingChartView *view = viewOf(&card);
    ASSERT_NE(nullptr, view);
    view->finish(true);
    EXPECT_TRUE(view->scripts.isEmpty());
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("widget_2"))->isHidden());
    auto *summary = card.findChild<QLabel *>(QStringLiteral("label_2"));
    EXPECT_FALSE(summary->isHidden());
    EXPECT_EQ(utf8("总计目标<font color=#1b1b1b>0</font>个，检测标签<font color=#1b1b1b>0</font>个"), summary->text());
}

TEST_F(DataSetQuality, LabelCardPicksThePageOfTheModelKind)
{
    // The page follows the application type: three kinds share objectDetect.html and the others
    // here use dataDistribution.html. No data is set, as pageFile() can be asked before any view
    // exists.
    const struct
    {
        int application;
        const char *page;
    } rows[] = {
        {APPLICATION_MULTI_CLASSIFY, "objectDetect.html"},
        {APPLICATION_BLEND, "objectDetect.html"},
        {APPLICATION_BLEND_DETECTION, "objectDetect.html"},
        {APPLICATION_DETECTION, "dataDistribution.html"},
        {APPLICATION_VIDEO_BEHAVIOR, "dataDistribution.html"},
    };
    for (const auto &row : rows) {
        // The type is held in the shared CDataCenter, so it is set before each card is made;
        // otherwise the row would see the type of the row before.
        CDataCenter::instance()->setApplicationType(row.application);
        CShowEchartsWidget card;
        card.setChartType(QualityChartScript::LabelData);
        EXPECT_EQ(QString::fromLatin1(row.page), card.pageFile()) << row.application;
    }
}

struct OpeningCase
{
    const char *what;
    QJsonObject quality;  // empty: never analysed
    // Either 0 or 1. It also decides whether the first-time toast is expected, since the two must
    // come together.
    int starts;
    const char *button;
    int buttonWidth;
    const char *timeLabel;  // nullptr: hidden
};

// DataSetQuality is not parameterised, so the parameter interface is mixed in here; its SetUp and
// TearDown run for each row.
class DataSetQualityOpening : public DataSetQuality, public ::testing::WithParamInterface<OpeningCase>
{
};

TEST_P(DataSetQualityOpening, StartsTheFirstAnalysisOnlyWhenNeverAnalysed)
{
    const OpeningCase c = GetParam();
    const int id = addDataSet("quality", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    // Must come before the page opens, because opening is when the status is read and a first
    // analysis may be started.
    if (!c.quality.isEmpty())
        setQuality(id, c.quality);
    CDataQualityMainWidget *page = openQuality(id);
    ASSERT_NE(nullptr, page);

    EXPECT_EQ(c.starts, startRequests());
    if (c.starts) {
        const auto requests = m_fake.requestsTo("/algorithms/datasets/quality/analysis");
        EXPECT_EQ(std::to_string(id), requests.front().field("dataSetId"));
    }
    EXPECT_EQ(utf8(c.button), page->refreshButton()->text());
    // The button changes its width with its text: 146 while busy, 96 when idle, with the height
    // fixed at 32.
    EXPECT_EQ(QSize(c.buttonWidth, 32), page->refreshButton()->size());
    EXPECT_EQ(c.timeLabel == nullptr, page->timeLabel()->isHidden());
    if (c.timeLabel) {
        EXPECT_EQ(utf8(c.timeLabel), page->timeLabel()->text());
    }
    // The toast exists exactly when opening started an analysis, so toast() may be null and is
    // checked before its text is read.
    ASSERT_EQ(c.starts == 1, page->toast() != nullptr);
    if (page->toast()) {
        EXPECT_EQ(utf8("首次进行质量诊断，需要耗费较长时间"), page->toast()->msgText());
    }
}

// Opening starts an analysis only for the set with no quality data at all. Status 1 keeps the
// button busy but starts nothing, and the stored time still shows. Status 0 with a result behaves
// like status 2: idle button, time shown, no start. The result field is JSON text inside JSON,
// hence the escaped quotes.
INSTANTIATE_TEST_SUITE_P(
    Quality, DataSetQualityOpening,
    ::testing::Values(
        OpeningCase{"never analysed", QJsonObject(), 1, "刷新中,请稍后...", 146, nullptr},
        OpeningCase{"still analysing",
                    QJsonObject{{"status", 1}, {"createTime", "2026-12-01 08:00:00"}, {"result", "[{\"img_wh\":{\"4:3\":5}}]"}},
                    0, "刷新中,请稍后...", 146, "最近刷新时间\n2026-12-01 08:00:00"},
        OpeningCase{"finished",
                    QJsonObject{{"status", 2}, {"createTime", "2026-12-01 09:00:00"}, {"result", "[{\"img_wh\":{\"4:3\":5}}]"}},
                    0, "刷新", 96, "最近刷新时间\n2026-12-01 09:00:00"},
        OpeningCase{"read while the platform says never analysed",
                    QJsonObject{{"status", 0}, {"createTime", "2026-12-01 10:00:00"}, {"result", "[{\"img_wh\":{\"4:3\":5}}]"}},
                    0, "刷新", 96, "最近刷新时间\n2026-12-01 10:00:00"}),
    [](const ::testing::TestParamInfo<OpeningCase> &info) { return "case" + std::to_string(info.index); });

TEST_F(DataSetQuality, OneClickStartsOneAnalysisAndTheButtonStaysBusy)
{
    const int id = addDataSet("quality", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    // A finished analysis, so that opening the page sends no start and the first click is the
    // first request.
    setQuality(id, QJsonObject{{"status", 2}, {"createTime", "2026-12-01"}, {"result", "[{\"img_wh\":{\"1:1\":1}}]"}});
    CDataQualityMainWidget page;
    // The positions checked below follow from this width of 1000, so the two have to change
    // together.
    page.resize(1000, 600);
    page.show();
    page.showSetInfo(id);
    EXPECT_EQ(QPoint(872, 12), page.refreshButton()->pos());
    EXPECT_EQ(QPoint(660, 12), page.timeLabel()->pos());

    page.refreshButton()->click();
    // The second click comes while the first analysis runs and must be swallowed: the count stays
    // at 1.
    page.refreshButton()->click();
    EXPECT_EQ(1, startRequests());
    EXPECT_EQ(utf8("刷新中,请稍后..."), page.refreshButton()->text());
    // The right edge stays put while the button grows: 872 + 96 and 822 + 146 are both 968, which
    // is 32 short of the page's 1000. The time label moves by the same 50, from 660 to 610, and so
    // keeps its distance from the button.
    EXPECT_EQ(QPoint(822, 12), page.refreshButton()->pos());
    EXPECT_EQ(QPoint(610, 12), page.timeLabel()->pos());

    // Opening again while the platform still analyses keeps the button busy.
    setQuality(id, QJsonObject{{"status", 1}, {"createTime", "2026-12-02"}, {"result", "[{\"img_wh\":{\"1:1\":1}}]"}});
    page.showSetInfo(id);
    page.refreshButton()->click();
    EXPECT_EQ(1, startRequests());
    EXPECT_EQ(utf8("刷新中,请稍后..."), page.refreshButton()->text());
}

TEST_F(DataSetQuality, ARefusedStartSaysSoAndLeavesTheButtonIdle)
{
    const int id = addDataSet("quality", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    setQuality(id, QJsonObject{{"status", 2}, {"createTime", "2026-12-01"}, {"result", "[{\"img_wh\":{\"1:1\":1}}]"}});
    CDataQualityMainWidget page;
    page.resize(1000, 600);
    page.show();
    page.showSetInfo(id);
    // Scripted only now, so the refusal meets the start sent by the click.
    m_fake.script("/algorithms/datasets/quality/analysis", FakeReply::envelope("500", "分析服务繁忙"));

    page.refreshButton()->click();
    EXPECT_EQ(1, startRequests());
    EXPECT_EQ(utf8("刷新"), page.refreshButton()->text());
    ASSERT_NE(nullptr, page.toast());
    EXPECT_EQ(1, page.toast()->state());
    // The platform's own message has to reach the user; only its presence is checked, not the
    // words around it.
    EXPECT_TRUE(page.toast()->msgText().contains(utf8("分析服务繁忙"))) << page.toast()->msgText().toStdString();

    page.refreshButton()->click();
    EXPECT_EQ(2, startRequests()) << "the user may try again";

    // A never analysed set starts on opening; refused, it neither waits nor says it runs.
    const int fresh = addDataSet("fresh", DATASET_DETECTION);
    m_fake.script("/algorithms/datasets/quality/analysis", FakeReply::envelope("500", "分析服务繁忙"));
    // This set has no quality data, so opening alone sends the third request. Refused, the button
    // shows the idle text, where an accepted first start would show the busy one.
    page.showSetInfo(fresh);
    EXPECT_EQ(3, startRequests());
    EXPECT_EQ(utf8("刷新"), page.refreshButton()->text());
    EXPECT_EQ(1, page.toast()->state());
}

// The page has its three tabs and no more: no control of the tab row adds
// one (an added tab would be blank, with no title).
TEST_F(DataSetQuality, TheTabRowOffersItsThreeTabsAndNothingToAdd)
{
    const int id = addDataSet("quality", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    // Without a shown workspace every control would report itself invisible, and the loop below
    // would click nothing.
    m_workspace->show();
    CDataQualityMainWidget *page = openQuality(id);
    ASSERT_NE(nullptr, page);
    // Only direct children of the tab widget are taken: the controls of the tab row itself, not
    // buttons inside the pages.
    for (QAbstractButton *control :
         page->tabs()->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isVisible())
            control->click();
    }
    EXPECT_EQ(3, page->tabs()->count());
}

TEST_F(DataSetQuality, TabsMakeTheirCardsWhenShownAndDropThemWhenHidden)
{
    const int id = addDataSet("quality", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    // Holds one picture distribution and one target distribution, so the second and the third tab
    // each have a first chart to draw.
    setQuality(id, QJsonObject{{"status", 2},
                               {"createTime", "2026-12-01"},
                               {"result", "[{\"img_resolution\":{\"1920*1080\":3},\"obj_ratio\":{\"0.1\":2}}]"}});
    // Cards are made when their tab is shown, so the workspace has to be on display before any
    // card can be expected.
    m_workspace->show();
    CDataQualityMainWidget *page = openQuality(id);
    ASSERT_NE(nullptr, page);
    auto *overview = page->findChild<DataQualityOverView *>();
    auto *pictures = page->findChild<ImageQualityDiagnosis *>();
    auto *targets = page->findChild<TargetQualityDiagnosis *>();
    ASSERT_TRUE(overview && pictures && targets);
    EXPECT_EQ(utf8("概览"), page->tabs()->tabText(0));
    EXPECT_EQ(utf8("图像质量诊断"), page->tabs()->tabText(1));
    EXPECT_EQ(utf8("目标质量诊断"), page->tabs()->tabText(2));

    ASSERT_NE(nullptr, overview->card(0));
    EXPECT_EQ(QStringLiteral("m_pMarkProgressEcharts"), overview->card(0)->objectName());
    EXPECT_EQ(nullptr, pictures->card(0)) << "a hidden tab holds no cards";
    RecordingChartView *firstProgress = viewOf(overview->card(0));
    ASSERT_NE(nullptr, firstProgress);
    firstProgress->finish();
    ASSERT_EQ(1, firstProgress->scripts.size());
    EXPECT_TRUE(firstProgress->scripts[0].startsWith(QStringLiteral("initData(")));

    page->tabs()->setCurrentIndex(1);
    // No event loop runs inside the test, so deferred deletions are carried out here by hand.
    // Without this the views of the hidden tab would still count as alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nullptr, overview->card(0));
    EXPECT_EQ(2, liveViews().size()) << "hiding the tab deletes its web views; the shown tab has two";
    ASSERT_NE(nullptr, pictures->card(0));
    RecordingChartView *resolution = viewOf(pictures->card(0));
    ASSERT_NE(nullptr, resolution);
    resolution->finish();
    EXPECT_EQ(utf8(R"(initData("['1920*1080']","[3]","#6B5EFF","1"))"), resolution->scripts.value(0));

    page->tabs()->setCurrentIndex(2);
    ASSERT_NE(nullptr, targets->card(0));
    // The layout must give the card its full size as soon as the tab is shown.
    EXPECT_EQ(QSize(496, 430), targets->card(0)->size());
    // The target tab redraws its shown cards at once when new data come.
    RecordingChartView *area = viewOf(targets->card(0));
    ASSERT_NE(nullptr, area);
    // Taken after the load that came with showing the tab. The new data must then add exactly one
    // load to this same view, not replace the card.
    const int loadsBefore = area->loads.size();
    setQuality(id, QJsonObject{{"status", 2}, {"createTime", "2026-12-03"}, {"result", "[{\"obj_ratio\":{\"0.2\":4}}]"}});
    page->showSetInfo(id);
    EXPECT_EQ(loadsBefore + 1, area->loads.size());
    area->finish();
    // Only the new key may appear: 0.2 with 4 replaces 0.1 with 2.
    EXPECT_EQ(utf8(R"(initData("['0.2']","[4]","#6B5EFF","0"))"), area->scripts.last());

    // Counts all views made so far, so the rise by 2 below means new cards, not old ones shown
    // again.
    const int madeBefore = m_views.size();
    page->tabs()->setCurrentIndex(0);
    EXPECT_EQ(madeBefore + 2, m_views.size()) << "showing the tab again makes new cards";
    RecordingChartView *secondProgress = viewOf(overview->card(0));
    ASSERT_NE(nullptr, secondProgress);
    EXPECT_EQ(1, secondProgress->loads.size()) << "and loads their pages anew";
}

}  // namespace

// ---- On a real display ------------------------------------------------------------
// The pointer resting on a chart card while its tab goes away: only a window
// system sends the card its leave in the middle of Qt's hiding walk. Run by
// the ctest entry client_on_screen (xcb, with a window manager).

namespace {

class DataSetQualityOnScreen : public DataSetQuality
{
protected:
    void SetUp() override
    {
        // A skip here leaves out the base SetUp and the test body, but GoogleTest still calls
        // TearDown. Whatever the TearDown functions undo must therefore also cope with a SetUp
        // that was never run.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window system (QT_QPA_PLATFORM=xcb)";
        DataSetQuality::SetUp();
    }

    // The quality page of a fresh data set, shown in a window on the screen,
    // and the pointer far from it.
    CDataQualityMainWidget *showOnScreen()
    {
        m_id = addDataSet("quality", DATASET_DETECTION);
        open(APPLICATION_DETECTION);
        // The window starts at 100, 100, so the pointer parked at 5, 5 lies outside it.
        m_workspace->setGeometry(100, 100, 1280, 800);
        // The pointer goes before the window comes: a fresh display has it in
        // the middle of the screen, where the window will lie, and the enter
        // of the window's mapping could reach a card ahead of the leave that
        // a later move sends.
        QCursor::setPos(5, 5);
        m_workspace->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get()));
        // The page is opened only once the pointer is known to be off the window, so no card gets
        // an enter event, and with it a shadow, before rest().
        EXPECT_TRUE(QTest::qWaitFor([this]() { return !m_workspace->underMouse(); }, 3000 * kTalveroTimeScale));
        CDataQualityMainWidget *page = openQuality(m_id);
        settle();
        return page;
    }
    // The window manager has placed and activated the window and the layouts
    // are done: the cards stand where the user sees them.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_workspace.get()));
        // Delivers the layout requests still waiting, so that a card's centre is computed from its
        // final place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    // The pointer on the card, as a user moves it there.
    void rest(CShowEchartsWidget *card)
    {
        settle();
        QTest::mouseMove(card, card->rect().center());
        // The shadow is made only when the pointer arrives, so both conditions are awaited. The
        // outcome is dropped on purpose: callers check the pointer and the shadow themselves and
        // fail with a clearer message.
        static_cast<void>(QTest::qWaitFor([card]() { return card->underMouse() && card->graphicsEffect(); },
                                          3000 * kTalveroTimeScale));
    }
    // An ASSERT in here leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well. Raised means a blur of 54 instead of 24, a faint blue instead of
    // white, and a lower shadow moved down by 26.
    static void expectShadow(const QGraphicsEffect *effect, bool raised)
    {
        const auto *shadow = qobject_cast<const Lumafold::CustomShadowEffect *>(effect);
        ASSERT_NE(nullptr, shadow);
        EXPECT_EQ(raised ? 54 : 24, shadow->topBlurRadius());
        EXPECT_EQ(raised ? 54 : 24, shadow->bottomBlurRadius());
        EXPECT_EQ(raised ? QColor(30, 62, 137, 20) : QColor(Qt::white), shadow->color());
        // The normal shadow has no colour of its own below.
        EXPECT_EQ(raised ? 20 : 0, shadow->bottomColor().alpha());
        EXPECT_EQ(raised ? QPointF(0, 26) : QPointF(0, 0), shadow->bottomOffset());
        EXPECT_EQ(QPointF(0, 0), shadow->topOffset());
    }

    // Set by showOnScreen(); kept so that a test can open the same page again after leaving it.
    int m_id = 0;
};

// Hiding the tab (another tab, the breadcrumb's way back, the window going)
// while the pointer rests on a card: the card's leave must not delete the
// shadow Qt is still walking past; it goes with its card afterwards. Each
// way is taken several times: a freed shadow does not crash every time.
struct HideWay
{
    // Used directly as the test's name, so it may hold only letters, digits and underscores.
    const char *what;
    void (*hide)(CPrimaryWidget *workspace, CDataQualityMainWidget *page);
};

class DataSetQualityOnScreenHiding : public DataSetQualityOnScreen, public ::testing::WithParamInterface<HideWay>
{
};

TEST_P(DataSetQualityOnScreenHiding, APointerOnACardLeavesItsShadowWholeWhileTheTabHides)
{
    CDataQualityMainWidget *page = showOnScreen();
    ASSERT_NE(nullptr, page);
    auto *overview = page->findChild<DataQualityOverView *>();
    ASSERT_NE(nullptr, overview);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // True after the breadcrumb's way, which leaves the page for the list; the other two ways
        // keep the page current.
        if (m_workspace->stack()->currentWidget() != page)
            openQuality(m_id);
        // The cards of the last round are gone, so this waits for the new ones made when the tab
        // is shown again.
        TALVERO_WAIT_TRUE(overview->isVisible() && overview->card(0), 3000);
        CShowEchartsWidget *card = overview->card(0);
        rest(card);
        ASSERT_TRUE(card->underMouse());
        ASSERT_NO_FATAL_FAILURE(expectShadow(card->graphicsEffect(), true));
        // Both guards are taken before hiding. They turn null on deletion, so the test can ask
        // about the objects afterwards without touching freed memory.
        QPointer<QGraphicsEffect> shadow = card->graphicsEffect();
        QPointer<CShowEchartsWidget> cardGuard = card;

        GetParam().hide(m_workspace.get(), page);
        ASSERT_FALSE(overview->isVisible());
        // Checked before any deferred deletion is carried out: at this point the shadow must still
        // exist, whichever way the tab was hidden.
        EXPECT_FALSE(shadow.isNull()) << "the shadow was deleted while the tab was being hidden";
        if (cardGuard && shadow) {
            EXPECT_EQ(shadow.data(), cardGuard->graphicsEffect()) << "the card keeps its one shadow";
        }
        // Now the card's deferred deletion runs. A widget owns its graphics effect, so both guards
        // must be null after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cardGuard.isNull());
        EXPECT_TRUE(shadow.isNull()) << "the shadow goes with its card";

        // Parks the pointer before the page comes back, so that the next round's move onto the
        // card is a fresh enter.
        QCursor::setPos(5, 5);
        // Undoes the way that hid the window; the tab check below undoes the one that switched
        // tabs. Each round thus starts from the shown first tab.
        if (!m_workspace->isVisible()) {
            m_workspace->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get()));
        }
        if (page->tabs()->currentIndex() != 0)
            page->tabs()->setCurrentIndex(0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DataSetQualityOnScreenHiding,
    ::testing::Values(
        HideWay{"AnotherTab", [](CPrimaryWidget *, CDataQualityMainWidget *page) { page->tabs()->setCurrentIndex(1); }},
        // What the breadcrumb's click on the list reaches, a turn later.
        HideWay{"TheBreadcrumb",
                [](CPrimaryWidget *workspace, CDataQualityMainWidget *) { workspace->slotsCrumbNodeClicked(0); }},
        HideWay{"TheWindowHides", [](CPrimaryWidget *workspace, CDataQualityMainWidget *) { workspace->hide(); }}),
    [](const ::testing::TestParamInfo<HideWay> &info) { return std::string(info.param.what); });

// Under the pointer the card takes the raised shadow and, once the pointer
// has left it, the normal one: both on one shadow, changed in place.
TEST_F(DataSetQualityOnScreen, TheCardsShadowRisesUnderThePointerAndSettlesAfter)
{
    CDataQualityMainWidget *page = showOnScreen();
    ASSERT_NE(nullptr, page);
    auto *overview = page->findChild<DataQualityOverView *>();
    ASSERT_TRUE(overview && overview->card(1));
    CShowEchartsWidget *card = overview->card(1);
    // Holds only because showOnScreen() kept the pointer off the window while the cards were made.
    EXPECT_EQ(nullptr, card->graphicsEffect()) << "no shadow before the pointer first comes";
    rest(card);
    ASSERT_NO_FATAL_FAILURE(expectShadow(card->graphicsEffect(), true));
    QPointer<QGraphicsEffect> shadow = card->graphicsEffect();
    // A point inside the window but off the card: the card gets its leave while its tab stays
    // shown, unlike in the hiding tests.
    QTest::mouseMove(m_workspace.get(), QPoint(5, 5));
    TALVERO_WAIT_TRUE(!card->underMouse(), 3000);
    ASSERT_NO_FATAL_FAILURE(expectShadow(card->graphicsEffect(), false));
    // The same object must carry both looks; a replaced effect would have another address.
    EXPECT_EQ(shadow.data(), card->graphicsEffect());
}

}  // namespace
