// Image comparison: the click-to-upload frame, the scene tabs, and the scene
// page with the core's check worker running against the fake platform.

#include "CheckResultsFixture.h"
#include "ClientTestSupport.h"
#include "QtWait.h"

#include "model-check-results/CImageContrastCheckResult.h"
#include "model-check-results/CImageContrastSelectPicture.h"
#include "model-check-results/CUploadPicture.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CShowPictureWidget.h"

#include "CFancyTabBar.h"
#include "CFancyTabWidget.h"
#include "CModalTipDialog.h"
#include "FakeReply.h"
#include "TalveroCore.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using clienttest::settle;
using clienttest::utf8;

// Tests image comparison from the upload frame up to the running check. The first tests need no
// platform: they send mouse and drop events, parse replies and count tabs, and use paths of files
// that do not exist. The ContrastScenes tests write real pictures and let the core send each
// background and foreground pair to the fake. A pair goes out only when both sides of a scene are
// set, and its result comes back as a core signal carrying a task number and both paths. The scene
// keeps results by foreground path and draws those of the picture shown.
const char kPairCheckRoute[] = "/algorithms/models/verify";

// A comparison result with one region per confidence; coordinates as texts.
QJsonObject comparisonData(std::initializer_list<QJsonValue> confidences)
{
    // Every region gets the same rectangle, so only the confidences tell them apart. They are JSON
    // values, which lets a caller pass a number or a text. An empty list still gives a well-formed
    // result, with an empty alertInfo.
    QJsonArray alerts;
    for (const QJsonValue &confidence : confidences) {
        const QJsonObject rect{{"x", "0.1"}, {"y", "0.2"}, {"w", "0.3"}, {"h", "0.4"}};
        alerts.append(QJsonObject{
            {"target", QJsonObject{{"confidence", confidence}, {"region", QJsonObject{{"rect", rect}}}}}});
    }
    return QJsonObject{{"results", QJsonArray{QJsonObject{{"events", QJsonObject{{"alertInfo", alerts}}}}}}};
}

std::string comparisonReply(std::initializer_list<QJsonValue> confidences)
{
    // Uses the body the fake itself would send, so results made by hand have the same form as
    // those that are served.
    return FakeReply::ok(comparisonData(confidences)).body;
}

std::vector<std::string> regionTexts(const std::vector<ResultRegion> &regions)
{
    std::vector<std::string> texts;
    for (const ResultRegion &region : regions)
        texts.push_back(region.text);
    return texts;
}

std::vector<std::string> shownTexts(const CImageContrastSelectPicture *scene)
{
    // Reads what the overlay of the foreground view is drawing, not what the scene has stored.
    return regionTexts(scene->foregroundView()->findChild<COverlyWidget *>()->resultRegions());
}

QStringList paths(const QString &prefix, int count)
{
    // The numbers start at 1. No such files exist, so this serves only tests that count or compare
    // paths.
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("/no/such/%1%2.png").arg(prefix).arg(i);
    return list;
}

} // namespace

TEST(UploadFrame, ReportsClicksEndingOverItAndDroppedLocalFiles)
{
    CUploadPicture frame;
    frame.resize(300, 200);
    frame.show();
    EXPECT_EQ(frame.frame()->geometry(), QRect(0, 0, 300, 200));
    QSignalSpy clicks(&frame, &CUploadPicture::signalMouseButtonPress);
    QSignalSpy drops(&frame, &CUploadPicture::signalFilePathChoose);

    QTest::mousePress(frame.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The light background is taken away while the button is down.
    EXPECT_FALSE(frame.frame()->styleSheet().contains(QStringLiteral("#fafcff")));
    QTest::mouseRelease(frame.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(frame.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // x = 400 lies outside the 300 wide frame, so this release is no click. The frame must still
    // get its light background back.
    QTest::mouseRelease(frame.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 60));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(frame.frame()->styleSheet().contains(QStringLiteral("#fafcff")));

    auto drop = [&frame](QMimeData *data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.frame(), &enter);
        // Holds for all three drops, plain text included: the frame accepts the drag and sorts out
        // the content only when it is dropped.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.frame(), &event);
        // The events do not take ownership of the data, so it is deleted here once both have been
        // handled.
        delete data;
    };
    auto *three = new QMimeData;
    three->setUrls({QUrl::fromLocalFile("/tmp/a b.png"), QUrl::fromLocalFile("/tmp/c.png"),
                    QUrl::fromLocalFile("/tmp/d.png")});
    drop(three);
    auto *web = new QMimeData;
    web->setUrls({QUrl(QStringLiteral("https://example.com/e.png"))});
    drop(web);
    auto *text = new QMimeData;
    text->setText(QStringLiteral("just text"));
    drop(text);
    // Three drops give one signal: from three local files only the first path is passed on, while
    // a web address and plain text give none.
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/a b.png")});

    frame.resize(500, 120);
    EXPECT_EQ(frame.frame()->geometry(), QRect(0, 0, 500, 120));
}

TEST(ContrastResult, ReadsRegionsWithTheirConfidence)
{
    const struct
    {
        // Confidences count in tenths of a percent: 955 reads 95.5% and 1000 reads 100%, without
        // ".0". The text "87" is taken as a number and gives 8.7%, and 954.6 is rounded to 95.5%.
        // Replies that lack the expected parts give an empty list instead of an error.
        const char *name;
        std::string json;
        std::vector<std::string> texts;
    } cases[] = {
        {"tenths of a percent", comparisonReply({955, 1000, QStringLiteral("87"), 954.6}),
         {"置信度95.5%", "置信度100%", "置信度8.7%", "置信度95.5%"}},
        {"no alerts", R"({"data":{"results":[{"events":{}}]}})", {}},
        {"empty results", R"({"data":{"results":[]}})", {}},
        {"not json", "<html>", {}},
        {"data of another type", R"({"data":[1]})", {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(regionTexts(CImageContrastSelectPicture::parseContrastResult(row.json)), row.texts);
    }
    const std::vector<ResultRegion> regions = CImageContrastSelectPicture::parseContrastResult(
        R"({"data":{"results":[{"events":{"alertInfo":[{"target":{"confidence":5,"region":{"rect":
           {"x":"0.5","y":"0.25","w":"0.25","h":0.5}}}}]}}]}})");
    ASSERT_EQ(regions.size(), size_t(1));
    // A coordinate that is not a text counts as 0.
    const std::vector<std::pair<float, float>> corners{{0.5f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.25f}};
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_FLOAT_EQ(regions[0].points[i].x, corners[i].first);
        EXPECT_FLOAT_EQ(regions[0].points[i].y, corners[i].second);
    }
}

namespace {

QStringList tabTexts(const Lumafold::CFancyTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

QStringList sceneNames(int count)
{
    // There are five numerals, so count must not go above 5, the most tabs a page keeps.
    const char *numerals[] = {"一", "二", "三", "四", "五"};
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << utf8("场景") + utf8(numerals[i]);
    return names;
}

} // namespace

TEST(ContrastTabs, NumberScenesAndKeepAtMostFive)
{
    CImageContrastCheckResult page;
    Lumafold::CFancyTabWidget *tabs = page.tabWidget();
    EXPECT_EQ(tabs->count(), 0);
    // The first tab comes with the version; before that the page is empty. A tab that stands alone
    // cannot be closed.
    page.setModelVersion(_ModelVerInfo_());
    EXPECT_EQ(tabTexts(tabs), sceneNames(1));
    EXPECT_FALSE(tabs->tabBar()->tabsClosable());
    EXPECT_EQ(page.scenePage(0)->sceneNumber(), 1);

    // One tab and five clicks would make six.
    for (int i = 0; i < 5; ++i)
        tabs->addButton()->click();
    settle();
    EXPECT_EQ(tabTexts(tabs), sceneNames(5));  // the sixth went at once
    EXPECT_TRUE(tabs->tabBar()->tabsClosable());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.scenePage(i)->sceneNumber(), i + 1);

    tabs->setTabText(0, QStringLiteral("kept"));
    // Announcing an added item without a widget must not number the tabs again, so the changed
    // title stays.
    emit tabs->addedItem(0, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("kept"));

    // A new version starts again at scene one.
    page.setModelVersion(_ModelVerInfo_());
    settle();
    EXPECT_EQ(tabTexts(tabs), sceneNames(1));
    EXPECT_FALSE(tabs->tabBar()->tabsClosable());
    // The second scene is number 2 again: the counter started over with the new version and did
    // not go on from the scenes before.
    tabs->addButton()->click();
    EXPECT_EQ(page.scenePage(1)->sceneNumber(), 2);
}

TEST(ContrastTabs, ClosingRenamesByPositionButSceneNumbersGoOn)
{
    CImageContrastCheckResult page;
    Lumafold::CFancyTabWidget *tabs = page.tabWidget();
    page.setModelVersion(_ModelVerInfo_());
    tabs->addButton()->click();
    tabs->addButton()->click();
    tabs->addButton()->click();
    ASSERT_EQ(tabs->count(), 4);
    // Closes scene 2 of 1, 2, 3, 4. The titles are counted again by position, but position 1 now
    // holds scene number 3.
    emit tabs->tabBar()->tabCloseRequested(1);
    settle();
    EXPECT_EQ(tabTexts(tabs), sceneNames(3));
    EXPECT_EQ(page.scenePage(1)->sceneNumber(), 3);
    tabs->addButton()->click();
    // The next number is 5, although only three tabs were left: numbers are not used twice, so a
    // late result cannot land in a newer scene.
    EXPECT_EQ(page.scenePage(3)->sceneNumber(), 5);

    // Closing one of two leaves a tab that cannot be closed.
    page.setModelVersion(_ModelVerInfo_());
    tabs->addButton()->click();
    tabs->addButton()->click();
    // Closes number 3, the newest. The tab added next takes its position but gets number 4.
    emit tabs->tabBar()->tabCloseRequested(2);
    tabs->addButton()->click();
    settle();
    EXPECT_EQ(page.scenePage(2)->sceneNumber(), 4);
    // Closed from the back, so that index 1 still names the intended tab after the first has gone.
    emit tabs->tabBar()->tabCloseRequested(2);
    emit tabs->tabBar()->tabCloseRequested(1);
    settle();
    EXPECT_EQ(tabTexts(tabs), sceneNames(1));
    EXPECT_FALSE(tabs->tabBar()->tabsClosable());
    tabs->addButton()->click();
    EXPECT_TRUE(tabs->tabBar()->tabsClosable());
}

TEST(ContrastScene, KeepsAtMostTwoHundredForegroundPictures)
{
    CImageContrastSelectPicture scene;
    QStringList answer = paths("f", 250);
    // The chooser holds answer by reference, so assigning a new list to it decides what the next
    // upload gets.
    scene.setFileChooser([&answer](const QString &, const QString &) { return answer; });
    scene.SlotUploadPGPicture();
    // Of 250 chosen paths the first 200 are kept and the rest dropped. The first one is shown.
    ASSERT_EQ(scene.foregroundPaths().size(), size_t(200));
    EXPECT_EQ(scene.foregroundView()->picturePath(), answer.first().toStdString());
    EXPECT_EQ(scene.currentForegroundIndex(), 0);
    EXPECT_EQ(scene.previewStrip()->rowCount(), 200);

    answer = paths("g", 10);
    scene.findChild<QPushButton *>("uploadPGBtn")->click();
    EXPECT_EQ(scene.foregroundPaths().size(), size_t(200));
    auto *notice = scene.findChild<Lumafold::CModalTipDialog *>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->contentTitle(), utf8("上传图片失败"));
    EXPECT_EQ(notice->contentText(), utf8("无法上传图片 图片已满200张，请清空后再试"));
    // The notice does not block, so the test can go on without answering it.
    EXPECT_FALSE(notice->isModal());

    scene.findChild<QPushButton *>("clearPGBtn")->click();
    // 190 and 10 fill the scene to exactly 200. The limit itself is allowed, so the last of the
    // new paths must be there.
    answer = paths("h", 190);
    scene.SlotUploadPGPicture();
    answer = paths("g", 10);
    scene.findChild<QPushButton *>("uploadPGBtn")->click();
    EXPECT_EQ(scene.foregroundPaths().size(), size_t(200));
    EXPECT_EQ(scene.previewStrip()->rowCount(), 200);
    EXPECT_EQ(scene.foregroundPaths().back(), answer.back().toStdString());
}

namespace {

class ContrastScenes : public CheckResultsFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, as addVersion and the core rely on it. m_results collects the
        // results of all scenes, so it tells when the core is done, whichever scene a result
        // belongs to.
        CheckResultsFixture::SetUp();
        m_version = addVersion(MODEL_IMAGE_CONTRAST);
        QObject::connect(CDataCenter::instance()->getCore(), &TalveroCore::checkContrastResult, &m_context,
                         [this](ContrastCheckResult result) { m_results.push_back(result); });
        m_page.reset(new CImageContrastCheckResult);
        m_page->setModelVersion(m_version);
    }
    void TearDown() override
    {
        // The page goes before the base fixture is torn down.
        m_page.reset();
        CheckResultsFixture::TearDown();
    }

    // The check answers every pair with a region of this confidence.
    void answerPairs(int confidence, int delayMs = 0)
    {
        // A delay keeps pairs waiting in the core, which gives a test time to set another scene in
        // the meantime.
        m_fake.script(kPairCheckRoute, FakeReply::ok(comparisonData({confidence})), 1000, delayMs);
    }

    QStringList pictures(const QString &prefix, int count)
    {
        // Unlike paths(), this writes the files, because the core's worker has to check real
        // pictures.
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list << writePicture(QStringLiteral("%1%2.png").arg(prefix).arg(i));
        return list;
    }

    CImageContrastSelectPicture *scene(int index = 0) const { return m_page->scenePage(index); }

    _ModelVerInfo_ m_version;
    QObject m_context;
    std::vector<ContrastCheckResult> m_results;
    std::unique_ptr<CImageContrastCheckResult> m_page;
};

} // namespace

TEST_F(ContrastScenes, PairsGoToTheCoreOnceWhenTheSecondSideIsSet)
{
    answerPairs(955);
    const QString background = writePicture(QStringLiteral("bg.png"));
    const QStringList foregrounds = pictures(QStringLiteral("fg"), 2);
    // Either side may come first; the scene has to send the pairs when the second one arrives, and
    // only then.
    for (bool backgroundFirst : {true, false}) {
        SCOPED_TRACE(backgroundFirst ? "background first" : "foreground first");
        m_results.clear();
        m_fake.clearRequests();
        // Each round works in a new tab, the last one, so no picture or result is left over from
        // the round before.
        m_page->tabWidget()->addButton()->click();
        CImageContrastSelectPicture *page = scene(m_page->tabWidget()->count() - 1);
        page->setFileChooser([&background](const QString &, const QString &) { return QStringList{background}; });
        if (backgroundFirst)
            page->SlotUploadBGPicture();
        else
            page->SlotDropPGPicture(foregrounds);
        // With one side set nothing may go out; 300 ms is the time allowed for a wrong request to
        // appear.
        QTest::qWait(300);
        EXPECT_EQ(m_fake.countTo(kPairCheckRoute), 0);
        if (backgroundFirst)
            page->SlotDropPGPicture(foregrounds);
        else
            page->SlotUploadBGPicture();
        TALVERO_WAIT_EQ(m_results.size(), size_t(2), 15000);
        // Two foregrounds make two pairs. The extra wait gives a pair sent twice time to be seen
        // in the count.
        QTest::qWait(200);
        EXPECT_EQ(m_fake.countTo(kPairCheckRoute), 2);
        for (const QString &foreground : foregrounds)
            EXPECT_EQ(regionTexts(page->results().at(foreground.toStdString())), std::vector<std::string>{"置信度95.5%"});
        EXPECT_EQ(shownTexts(page), std::vector<std::string>{"置信度95.5%"});
    }
}

TEST_F(ContrastScenes, ForegroundsAddedBeforeABackgroundWaitForIt)
{
    answerPairs(500);
    CImageContrastSelectPicture *page = scene();
    page->SlotDropPGPicture(pictures(QStringLiteral("first"), 1));
    QStringList answer = pictures(QStringLiteral("added"), 2);
    page->setFileChooser([&answer](const QString &, const QString &) { return answer; });
    page->findChild<QPushButton *>("uploadPGBtn")->click();
    ASSERT_EQ(page->foregroundPaths().size(), size_t(3));
    QTest::qWait(300);
    EXPECT_EQ(m_fake.countTo(kPairCheckRoute), 0);

    // The same chooser now answers with the background, since it reads answer at the moment it is
    // called.
    answer = QStringList{writePicture(QStringLiteral("bg.png"))};
    page->SlotUploadBGPicture();
    TALVERO_WAIT_EQ(m_results.size(), size_t(3), 15000);
    for (const ContrastCheckResult &result : m_results) {
        EXPECT_EQ(result.bgPicPath, answer.first().toStdString());
        EXPECT_FALSE(result.result.empty());
    }
    EXPECT_EQ(page->results().size(), size_t(3));
}

// Each scene's full submission replaces only its own pending pairs: a second
// scene set while the first one's pairs wait leaves them to be checked.
TEST_F(ContrastScenes, TwoScenesSetInTurnGetResultsForAllTheirPairs)
{
    // With 300 ms an answer, the three pairs of the first scene are still waiting when the second
    // scene is set. If that wiped the first scene's pairs, fewer than 3 + 2 = 5 results would
    // arrive.
    answerPairs(700, 300);
    m_page->tabWidget()->addButton()->click();
    // Both scenes share the background, so its path cannot tell their results apart.
    const QString background = writePicture(QStringLiteral("bg.png"));
    for (int index : {0, 1}) {
        CImageContrastSelectPicture *page = scene(index);
        page->SlotDropBGPicture({background});
        page->SlotDropPGPicture(pictures(QStringLiteral("scene%1-").arg(index), index == 0 ? 3 : 2));
    }
    TALVERO_WAIT_EQ(m_results.size(), size_t(5), 20000);
    EXPECT_EQ(scene(0)->results().size(), size_t(3));
    EXPECT_EQ(scene(1)->results().size(), size_t(2));
}

TEST_F(ContrastScenes, OnlyTheScenesOwnResultsForItsBackgroundCount)
{
    answerPairs(955);
    CImageContrastSelectPicture *page = scene();
    const QString background = writePicture(QStringLiteral("bg.png"));
    const QStringList foregrounds = pictures(QStringLiteral("fg"), 2);
    page->SlotDropBGPicture({background});
    page->SlotDropPGPicture(foregrounds);
    TALVERO_WAIT_EQ(m_results.size(), size_t(2), 15000);
    TalveroCore *core = CDataCenter::instance()->getCore();

    // Builds a record like the core's, so that results with a foreign task number or an old
    // background can be emitted at will.
    auto result = [&](int task, const QString &bg, const QString &fg, std::initializer_list<QJsonValue> confidences) {
        ContrastCheckResult record;
        record.taskNum = task;
        record.bgPicPath = bg.toStdString();
        record.fgPicPath = fg.toStdString();
        record.result = comparisonReply(confidences);
        return record;
    };
    // Scene 0 has number 1. The first record carries number 2, the second a background the scene
    // does not have. Either one, if taken, would change the text to 10%.
    emit core->checkContrastResult(result(2, background, foregrounds[0], {100}));
    emit core->checkContrastResult(result(1, path(QStringLiteral("old.png")), foregrounds[0], {100}));
    EXPECT_EQ(shownTexts(page), std::vector<std::string>{"置信度95.5%"});

    // A result for the picture not shown is kept until the user moves to it.
    emit core->checkContrastResult(result(1, background, foregrounds[1], {300, 310}));
    EXPECT_EQ(shownTexts(page), std::vector<std::string>{"置信度95.5%"});
    page->SlotCatNextPic();
    EXPECT_EQ(page->previewStrip()->currentNumber(), 2);
    EXPECT_EQ(shownTexts(page), (std::vector<std::string>{"置信度30%", "置信度31%"}));
    // A later result replaces the stored one even when it has no regions, and as its picture is
    // being shown the overlay empties at once.
    emit core->checkContrastResult(result(1, background, foregrounds[1], {}));
    EXPECT_TRUE(shownTexts(page).empty());

    // Browsing past either end, or to the picture shown, changes nothing.
    page->SlotCatNextPic();
    EXPECT_EQ(page->currentForegroundIndex(), 1);
    // Picture numbers start at 1 while the index starts at 0. With two pictures 0 and 3 are out of
    // range, and 2 is the one already shown.
    for (int number : {0, 3, 2}) {
        page->SlotChangePGPicture(1, number);
        EXPECT_EQ(page->currentForegroundIndex(), 1);
    }
    page->SlotCatPrePic();
    page->SlotCatPrePic();
    EXPECT_EQ(page->currentForegroundIndex(), 0);
    EXPECT_EQ(page->foregroundView()->picturePath(), foregrounds[0].toStdString());
}

TEST_F(ContrastScenes, ReplacingTheBackgroundClearsTheForegroundOnlyForAnotherFile)
{
    answerPairs(955);
    CImageContrastSelectPicture *page = scene();
    const QString background = writePicture(QStringLiteral("bg.png"));
    page->SlotDropBGPicture({background});
    page->SlotDropPGPicture(pictures(QStringLiteral("fg"), 2));
    TALVERO_WAIT_EQ(m_results.size(), size_t(2), 15000);
    auto *foregroundSide = page->findChild<QStackedWidget *>("stackedWidget_2");

    // Only a path, no file: the prompt that follows is declined, so the replacement must not
    // happen.
    QString answer = path(QStringLiteral("other.png"));
    page->setFileChooser([&answer](const QString &, const QString &) { return QStringList{answer}; });
    // Prepared before the click, because the prompt comes up while the click is being handled.
    clienttest::answerNextPrompt(false);
    page->findChild<QPushButton *>("replaceBGBtn")->click();
    // Accepted this time, but with the file already in use. The foregrounds and their results
    // stay, and the side keeps showing its pictures at stack index 1.
    answer = background;
    clienttest::answerNextPrompt(true);
    page->findChild<QPushButton *>("replaceBGBtn")->click();
    EXPECT_EQ(page->backgroundPath(), background.toStdString());
    EXPECT_EQ(page->foregroundPaths().size(), size_t(2));
    EXPECT_EQ(page->results().size(), size_t(2));
    EXPECT_EQ(foregroundSide->currentIndex(), 1);

    answer = writePicture(QStringLiteral("other.png"));
    clienttest::answerNextPrompt(true);
    page->findChild<QPushButton *>("replaceBGBtn")->click();
    EXPECT_EQ(page->backgroundPath(), answer.toStdString());
    EXPECT_TRUE(page->foregroundPaths().empty());
    EXPECT_TRUE(page->results().empty());
    EXPECT_EQ(foregroundSide->currentIndex(), 0);
    // With the foregrounds gone there is no pair left to send, so the count must still be two
    // after the wait.
    QTest::qWait(300);
    EXPECT_EQ(m_results.size(), size_t(2));
}
