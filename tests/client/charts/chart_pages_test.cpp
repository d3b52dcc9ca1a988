// The chart pages as the cards drive them, in the web engine: what each page
// parsed from the card's data texts, read back from the page.

#include "QtWait.h"
#include "data-set-management/CShowEchartsWidget.h"
#include "data-set-management/ChartViewLoader.h"
#include "data-set-management/QualityChartScript.h"
#include "hub/CDataCenter.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

#include <signal.h>
#include <unistd.h>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The card lives in m_card rather than in a local, so a test can call drawn() and afterwards look
// up the same view, ask the page more questions or send the card new data.
class ChartPages : public ::testing::Test
{
protected:
    void SetUp() override { ChartViewLoader::setFolder(QStringLiteral(TALVERO_BIN_DIR)); }
    // The application type sits in a singleton that outlives the fixture. Without this reset a
    // test that sets no type of its own would run with the one left by the test before it.
    void TearDown() override { CDataCenter::instance()->setApplicationType(APPLICATION_NONE); }

    // Runs the script in the page and waits for its text result.
    static QString evaluate(QWebEngineView *view, const QString &script)
    {
        QString result;
        bool done = false;
        // runJavaScript returns at once and hands the value over later through the event loop,
        // which qWaitFor keeps running. A plain blocking loop here would never see `done` turn
        // true. The value is read as text, so scripts passed in should end in a string or a
        // number.
        view->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value.toString();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&]() { return done; }, 10000)) << "the page's script gave no answer";
        return result;
    }

    // Shows a card of the chart type with the analysis and returns what its
    // page reports once drawn.
    QJsonObject drawn(int chartType, const _DataSetQualityAnalysis_ &analysis)
    {
        // The new card is built before reset() deletes the old one. Each call therefore gets a
        // page of its own and cannot read the report a previous table row left behind.
        m_card.reset(new CShowEchartsWidget);
        m_card->resize(496, 425);
        m_card->setChartType(chartType);
        m_card->show();
        m_card->setQualityData(analysis);
        auto *view = m_card->findChild<QWebEngineView *>(QStringLiteral("webEngineView"));
        // ASSERT cannot be used in a function that returns a value, and EXPECT goes on after a
        // failure, so the null view needs the explicit return below before the page is asked
        // anything.
        EXPECT_NE(nullptr, view) << "the chart plug-in did not load";
        if (!view)
            return QJsonObject();
        QString report;
        // An empty string means the page has not set window.chartReport yet, so the poll goes on.
        // Each pass may itself wait up to 10 seconds in evaluate(), so a page that hangs can hold
        // the test beyond the 20 seconds given here.
        const bool reported = QTest::qWaitFor(
            [&]() {
                report = evaluate(view, QStringLiteral("window.chartReport ? JSON.stringify(window.chartReport) : ''"));
                return !report.isEmpty();
            },
            20000);
        EXPECT_TRUE(reported) << "the chart page never wrote its report";
        // Text that is empty or no JSON object gives an empty object here, which callers can test
        // with isEmpty().
        return QJsonDocument::fromJson(report.toUtf8()).object();
    }

    // The card has no parent widget, so this pointer is its owner; views found in it are valid
    // only until the next drawn() or the end of the test.
    std::unique_ptr<CShowEchartsWidget> m_card;
};

QJsonArray strings(std::initializer_list<const char *> texts)
{
    QJsonArray array;
    for (const char *text : texts)
        array.append(utf8(text));
    return array;
}

TEST_F(ChartPages, EachPageDrawsWhatTheCardSent)
{
    struct Row
    {
        const char *what;
        int application;
        int chartType;
        std::function<void(_DataSetQualityAnalysis_ &)> fill;
        const char *page;
        QJsonArray names;
        QJsonArray values;
        const char *colour;  // nullptr: not a one-colour chart
    };
    // The first row enters b before a and expects a, b with 5, 2: a changed order must move names
    // and values together. The second has an empty analysis and still expects four names, each
    // with 0. The third puts quotes, a backslash, a line break and a closing script tag in a
    // label, which must come back character for character.
    const Row rows[] = {
        {"resolution", APPLICATION_DETECTION, QualityChartScript::ImageResolution,
         [](_DataSetQualityAnalysis_ &a) { a.imgResolution = {{"b", 2}, {"a", 5}}; }, "qualityDiagnosis",
         strings({"a", "b"}), QJsonArray{5, 2}, "#6B5EFF"},
        {"mark progress", APPLICATION_DETECTION, QualityChartScript::MarkProgress, [](_DataSetQualityAnalysis_ &) {},
         "qualityDiagnosis", strings({"待确认", "未标注", "无目标标注", "有目标标注"}), QJsonArray{0, 0, 0, 0},
         "#832FFF"},
        {"label names that would break the call", APPLICATION_DETECTION, QualityChartScript::LabelData,
         [](_DataSetQualityAnalysis_ &a) { a.labelStats = {{"it's \"big\" </script>\n\\", 3, {}}, {"猫", 1, {}}}; },
         "dataDistribution", strings({"it's \"big\" </script>\n\\", "猫"}), QJsonArray{3, 1}, "#4C9FF5"},
        {"labels with sub-counts", APPLICATION_MULTI_CLASSIFY, QualityChartScript::LabelData,
         [](_DataSetQualityAnalysis_ &a) {
             // The expected values hold one inner array per label, with one number per key in the
             // order blue, red, 目标数. So colour gives 1, 3, 0, 目标 gives 0, 0, 5, and none, which
             // has no sub-counts, gives three zeros.
             a.labelStats = {{"colour", 4, {{"red", 3}, {"blue", 1}}}, {"目标", 5, {{"目标数", 5}}}, {"none", 0, {}}};
         },
         "objectDetect", strings({"colour", "目标", "none"}),
         QJsonArray{QJsonArray{1, 3, 0}, QJsonArray{0, 0, 5}, QJsonArray{0, 0, 0}}, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Set before drawn() builds the card and sends the data. The chart type alone does not
        // name the page: the two LabelData rows, with different applications and data, expect
        // dataDistribution and objectDetect.
        CDataCenter::instance()->setApplicationType(row.application);
        _DataSetQualityAnalysis_ analysis;
        row.fill(analysis);
        const QJsonObject report = drawn(row.chartType, analysis);
        EXPECT_FALSE(report.contains(QStringLiteral("error"))) << QJsonDocument(report).toJson().toStdString();
        EXPECT_EQ(QString::fromLatin1(row.page), report.value(QStringLiteral("page")).toString());
        EXPECT_EQ(row.names, report.value(QStringLiteral("names")).toArray());
        EXPECT_EQ(row.values, report.value(QStringLiteral("values")).toArray());
        // The keys compared in the else branch belong to the sub-count row. A further row without
        // a colour would be held to the same three keys unless the table gets a column for them.
        if (row.colour)
            EXPECT_EQ(QString::fromLatin1(row.colour), report.value(QStringLiteral("colour")).toString());
        else
            EXPECT_EQ(strings({"blue", "red", "目标数"}), report.value(QStringLiteral("keys")).toArray());
    }
}

// Run as root with no sandbox setting from outside (a test entry of its own
// clears it), the chart view still starts the engine, and the chart draws.
TEST_F(ChartPages, AsRootTheEngineStartsWithoutASandboxSettingFromOutside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root needs the engine without its sandbox";
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    _DataSetQualityAnalysis_ analysis;
    analysis.imgResolution = {{"a", 5}};
    const QJsonObject report = drawn(QualityChartScript::ImageResolution, analysis);
    EXPECT_EQ(QStringLiteral("qualityDiagnosis"), report.value(QStringLiteral("page")).toString());
    EXPECT_EQ(QJsonArray{5}, report.value(QStringLiteral("values")).toArray());
}

// The page process of a drawn chart is killed: the card says so in its own
// area, the program goes on, and the next showing draws again.
TEST_F(ChartPages, AKilledPageProcessLeavesAMessageInTheCard)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    _DataSetQualityAnalysis_ analysis;
    analysis.imgResolution = {{"a", 5}};
    // A report must be there first: it shows that the page was up and drawn, so the message
    // awaited below can only come from the kill.
    ASSERT_FALSE(drawn(QualityChartScript::ImageResolution, analysis).isEmpty());
    auto *view = m_card->findChild<QWebEngineView *>(QStringLiteral("webEngineView"));
    ASSERT_NE(nullptr, view);
    const qint64 pid = view->page()->renderProcessPid();
    // kill() with 0 as the process id signals the caller's whole process group, which would end
    // the test program itself, so a missing page process has to stop the test here.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(0, ::kill(static_cast<pid_t>(pid), SIGKILL));
    // The end of the page process reaches the card through the event loop, some time after kill()
    // has returned.
    TALVERO_WAIT_TRUE(m_card->failureLabel()->isVisible(), 20000);
    EXPECT_TRUE(view->isHidden());

    // The same card gets the data again, not a new one, so this checks that a card recovers after
    // its page process has died.
    m_card->setQualityData(analysis);
    TALVERO_WAIT_TRUE(m_card->failureLabel()->isHidden(), 20000);
    EXPECT_FALSE(view->isHidden());
}

TEST_F(ChartPages, ManyCategoriesScrollSideways)
{
    _DataSetQualityAnalysis_ analysis;
    // The keys run from k100 to k159, all different, so none overwrites another and 60 names must
    // come back.
    for (int i = 0; i < 60; ++i)
        analysis.boxesDense["k" + std::to_string(100 + i)] = i;
    ASSERT_EQ(60, drawn(QualityChartScript::TargetDensity, analysis).value(QStringLiteral("names")).toArray().size());
    auto *view = m_card->findChild<QWebEngineView *>(QStringLiteral("webEngineView"));
    // The value of the last expression is the script's result, so both widths arrive in one text
    // such as "1800 480". A content width above the visible width means that the frame can scroll.
    const QString widths = evaluate(view, QStringLiteral("var f = document.getElementById('frame');"
                                                         "f.scrollWidth + ' ' + f.clientWidth"));
    const QStringList parts = widths.split(QLatin1Char(' '));
    ASSERT_EQ(2, parts.size()) << widths.toStdString();
    EXPECT_GT(parts[0].toInt(), parts[1].toInt());
}

TEST_F(ChartPages, PagesReachNothingBeyondThisMachine)
{
    // The server listens but never answers. A request that got through would wait as a pending
    // connection and the probe would stay at 'waiting', so 'refused' shows that the engine turned
    // the request down itself.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    _DataSetQualityAnalysis_ analysis;
    analysis.imgWh = {{"1:1", 1}};
    drawn(QualityChartScript::ImageAspectRatio, analysis);
    auto *view = m_card->findChild<QWebEngineView *>(QStringLiteral("webEngineView"));
    evaluate(view, QStringLiteral("window.probe = 'waiting'; var i = new Image();"
                                  "i.onload = function () { window.probe = 'loaded'; };"
                                  "i.onerror = function () { window.probe = 'refused'; };"
                                  "i.src = 'http://127.0.0.1:%1/picture.png'; 'started'")
                       .arg(server.serverPort()));
    TALVERO_WAIT_EQ(evaluate(view, QStringLiteral("window.probe")), QStringLiteral("refused"), 10000);

    // Nor can the view itself be sent to a remote page.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    // The spy already exists at this point, so a refusal reported at once is not missed. The first
    // argument of loadFinished tells whether the load succeeded.
    view->load(QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(server.serverPort())));
    TALVERO_WAIT_TRUE(!loaded.isEmpty(), 10000);
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(ChartPages, DataThatDoNotParseAreReportedNotRun)
{
    _DataSetQualityAnalysis_ analysis;
    analysis.imgWh = {{"1:1", 1}};
    drawn(QualityChartScript::ImageAspectRatio, analysis);
    auto *view = m_card->findChild<QWebEngineView *>(QStringLiteral("webEngineView"));
    // The text [alert(1)] is valid JavaScript but not valid JSON. Code that evaluated it would run
    // the call, while a JSON parser rejects it, and initData() then returns a report with an
    // `error` entry.
    const QString report = evaluate(
        view, QStringLiteral("initData(\"[alert(1)]\",\"[1]\",\"#000000\",\"0\")"));
    EXPECT_TRUE(QJsonDocument::fromJson(report.toUtf8()).object().contains(QStringLiteral("error"))) << report.toStdString();
}

}  // namespace
