// Video check results: reading the result texts into rows, re-encoding an
// added video with a scripted stream tool, and the page with its list,
// table and added videos.

#include "ClientTestSupport.h"
#include "QtWait.h"
#include "ScopedProgramFolder.h"

#include "model-check-results/CVideoCheckResult.h"
#include "model-check-results/CheckVideoReencoder.h"
#include "model-check-results/VideoCheckRows.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include "CModalTipDialog.h"
#include "TarnetCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>

namespace {

using clienttest::utf8;

// The numbers in the placeholders decide what goes where, not their order in the text: attrConf is
// %3 although it stands before attrValue. The labels are pasted in first and unescaped, so they
// must hold no quote and nothing like "%2", which a later arg() would replace.
QString classifyText(const char *labels, int attrValue, int attrConf)
{
    return QStringLiteral(R"({"data":{"mapping":[{"labels":["%1"]}],"results":[{"targets":[{"properties":[
                              {"classify":{"attrConf":%3,"attrValue":%2}}]}]}]}})")
        .arg(QString::fromUtf8(labels))
        .arg(attrValue)
        .arg(attrConf);
}

// The label list is fixed and varies the blanks on purpose: one, two and three between number and
// name, and a name of two words. alerts is pasted into the array as it is, so several alerts have
// to be separated by commas.
QString behaviourText(int frame, const char *alerts)
{
    return QStringLiteral(R"({"data":{"mapping":[{"labels":["1 run","2  fall","3   jump","4 a b"]}],
                              "results":[{"frameNum":%1,"events":{"alertInfo":[%2]}}]}})")
        .arg(frame)
        .arg(QString::fromUtf8(alerts));
}

// The member w is a bare number while x, y and h are texts. BehaviourAlertsAreTimedByTheirFrame
// relies on this difference.
const char kRunAlert[] = R"({"target":{"confidence":875,"type":1,"region":{"rect":{"x":"0.1","y":"0.2","w":0.3,"h":"0.4"}}}})";

// Reduces rows to their label names, so that a comparison covers their count, their order and the
// empty names at once.
std::vector<std::string> names(const std::vector<VideoCheckRow> &rows)
{
    std::vector<std::string> texts;
    for (const VideoCheckRow &row : rows)
        texts.push_back(row.labelTag.labelName);
    return texts;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves just this helper; the
// calling test goes on with the failure noted. Missing parent folders are created and earlier
// content is replaced.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A stand-in for the stream tool: logs each run's source, then runs `body`
// with $5 the output path.
void writeKolvex(const QString &program, const QString &logFile, const QByteArray &body)
{
    // The log line comes before the body, so a run is counted even if the body hangs or is killed.
    // The log is appended to, and its path stands in single quotes, so the path itself must not
    // contain one.
    writeBytes(program, "#!/bin/sh\necho \"$4\" >> '" + logFile.toUtf8() + "'\n" + body);
    // The file is started as a program, which the shebang line allows only together with the
    // execute permission.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Writes the output, a cover naming the source and totals with this rate.
QByteArray workingKolvex(int frameRate, const QByteArray &extra = QByteArray())
{
    // extra runs first, so a sleep in it delays the moment at which the output appears. The frame
    // rate is the sixth number of the totals, and the cover names its source, which lets a test
    // see which video a cover was made from.
    return extra + "printf video > \"$5\"\nprintf \"cover of $4\" > \"$5-jpeg.jpeg\"\nprintf '1 2 3 4 5 "
         + QByteArray::number(frameRate) + "\\n' > \"$5-total.txt\"\n";
}

} // namespace

TEST(VideoRows, AClassificationTextGivesOneRowNamedFromItsLabels)
{
    // The pairs of id and name start at the fourth word. attrValue is compared with the id and not
    // used as a position: with ids 1 and 2 the value 2 gives "dog", as the value 1 does with ids 0
    // and 1. An id that is not found still gives a row with an empty name, whereas a text that is
    // no JSON or has no classify branch gives none.
    const struct
    {
        const char *name;
        QStringList texts;
        std::vector<std::string> rows;
    } cases[] = {
        {"ids from 0", {classifyText("x y 2 0 cat 1 dog", 1, 875)}, {"dog"}},
        {"ids from 1", {classifyText("x y 2 1 cat 2 dog", 2, 875)}, {"dog"}},
        {"an id not listed", {classifyText("x y 2 0 cat 1 dog", 5, 875)}, {""}},
        {"a trailing blank ends the reading", {classifyText("x y 3 0 cat 1 ", 1, 875)}, {""}},
        {"three blanks end the reading", {classifyText("x y 2 0 cat   1 dog", 1, 875)}, {""}},
        {"texts in order, one not json", {classifyText("x y 1 0 cat", 0, 1), "{", classifyText("x y 1 0 dog", 0, 1)},
         {"cat", "dog"}},
        {"no classify branch", {QStringLiteral(R"({"data":{"results":[{"targets":[]}]}})")}, {}},
        {"no texts", {}, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Three rows are there beforehand, so a parser that appended instead of replacing would
        // fail, also in the case without texts.
        std::vector<VideoCheckRow> rows(3);
        VideoCheckRows::parseClassifyResult(row.texts, &rows);
        EXPECT_EQ(names(rows), row.rows);
    }
    std::vector<VideoCheckRow> rows;
    VideoCheckRows::parseClassifyResult({classifyText("x y 2 0 cat 1 dog", 1, 875)}, &rows);
    EXPECT_EQ(rows[0].confidence, 875);
    // Confidences count in thousandths: 875 is 87.5%. A whole percentage is written without a
    // decimal, so 900 gives 90% and not 90.0%.
    EXPECT_EQ(VideoCheckRows::confidenceText(875), QStringLiteral("87.5%"));
    EXPECT_EQ(VideoCheckRows::confidenceText(900), QStringLiteral("90%"));
}

TEST(VideoRows, BehaviourAlertsAreTimedByTheirFrame)
{
    // Seconds are cut and not rounded: 90 / 25 is 3.6 and shows as 3, and 24 frames are still
    // second 0. 90000 frames make 3600 seconds, one hour. Hours do not wrap at a day and may take
    // three digits, as the 360000 seconds of the last case show.
    const struct
    {
        int frame;
        const char *time;
    } times[] = {{90, "00:00:03"}, {24, "00:00:00"}, {90000, "01:00:00"}, {9000000, "100:00:00"}};
    for (const auto &row : times)
        EXPECT_EQ(VideoCheckRows::frameTimeText(row.frame, 25), row.time) << row.frame;

    // The three added alerts have neither confidence nor region, and they still have to give rows.
    // The second result text has events without alertInfo and must add none.
    const QString alerts = QString::fromUtf8(kRunAlert) + QStringLiteral(R"(,{"target":{"type":2}},{"target":{"type":3}},{"target":{"type":4}})");
    std::vector<VideoCheckRow> rows;
    VideoCheckRows::parseBehaviourResult(
        {behaviourText(300, alerts.toUtf8().constData()), QStringLiteral(R"({"data":{"results":[{"frameNum":5,"events":{}}]}})")},
        30, &rows);
    // "2  fall" is read as two parts; "3   jump" and "4 a b" are not.
    EXPECT_EQ(names(rows), (std::vector<std::string>{"run", "fall", "", ""}));
    // The four rows come from the same frame, 300, which at 30 frames a second is second 10.
    for (const VideoCheckRow &row : rows)
        EXPECT_EQ(row.timeText, "00:00:10");
    EXPECT_EQ(rows[0].confidence, 875);
    EXPECT_FLOAT_EQ(rows[0].x, 0.1f);
    EXPECT_FLOAT_EQ(rows[0].w, 0.0f);  // a number, not a text
    EXPECT_FLOAT_EQ(rows[0].h, 0.4f);
}

TEST(VideoTotals, TheSixthNumberIsTheFrameRate)
{
    // With fewer than six numbers the rate falls back to 25. A sixth number that is there is
    // returned as it stands, even 0, and numbers after it are ignored.
    const struct
    {
        const char *totals;
        int frameRate;
    } cases[] = {{"1 2 3 4 5 30\n", 30}, {"1 2 3", 25}, {"1 2 3 4 5 30 7\n", 30}, {"1 2 3 4 5 0", 0}, {"", 25}};
    for (const auto &row : cases)
        EXPECT_EQ(CheckVideoReencoder::frameRateOfTotals(row.totals), row.frameRate) << row.totals;
}

namespace {

// Gives the re-encoder a folder of its own and a scripted tool in place of the real one. A test
// writes the script with writeKolvex, calls getVideoPrama with m_settings and then compares the
// log of runs, the cover and the frame rate with what the script did.
class VideoReencoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings.programFolder = m_dir.path() + QLatin1Char('/');
        m_settings.kolvexProgram = m_dir.filePath(QStringLiteral("Kolvex/Kolvex"));
        m_settings.key = "0123456789abcdef";
        // The name has a blank and non-ASCII characters, so it reaches the script whole only if it
        // is passed as a single argument. The file itself is never created; the script uses
        // nothing but its name.
        m_source = m_dir.filePath(QStringLiteral("源 视频.mp4")).toStdString();
        m_cover = m_dir.filePath(QStringLiteral("picDecode/cover_0.jpeg")).toStdString();
    }

    // The script logs one line per start, so the line breaks count the attempts, including those
    // that were killed. Without a log file the result is 0.
    int runs() const { return readBytes(m_dir.filePath(QStringLiteral("runs.txt"))).count('\n'); }
    QString output() const { return m_settings.outputPath(); }

    QTemporaryDir m_dir;
    CheckVideoEncoding m_settings;
    std::string m_source;
    std::string m_cover;
};

} // namespace

TEST_F(VideoReencoding, TheToolRunsUntilItsOutputAppearsAtMostThreeTimes)
{
    // An attempt is good once the output exists and the tool has ended in time; an empty output is
    // enough. In the second case this means one run, but without a cover nothing is copied, and
    // without totals the rate becomes 25. In the last case the output exists, yet the tool is
    // killed after 300 ms, so all three attempts are used up. exec puts sleep in the place of the
    // shell, so killing the tool leaves no sleeping child behind.
    const struct
    {
        const char *name;
        QByteArray body;
        int timeoutMs;
        int runs;
        bool copied;
        int frameRate;
    } cases[] = {
        {"works", workingKolvex(30), 20000, 1, true, 30},
        {"converts nothing but makes the output", "printf '' > \"$5\"\n", 20000, 1, false, 25},
        {"never makes the output", "exit 0\n", 20000, 3, false, 77},
        {"hangs after making the output", "printf partial > \"$5\"\nexec sleep 30\n", 300, 3, false, 77},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The script appends to its log, so the runs of the preceding case would be counted again.
        QFile::remove(m_dir.filePath(QStringLiteral("runs.txt")));
        writeKolvex(m_settings.kolvexProgram, m_dir.filePath(QStringLiteral("runs.txt")), row.body);
        // Files an earlier video left must not pass for this one's.
        writeBytes(output(), "old");
        // Old totals with the rate 60, which appears in no expected result: reading them by
        // mistake would show at once.
        writeBytes(output() + QStringLiteral("-total.txt"), "1 2 3 4 5 60\n");
        writeBytes(output() + QStringLiteral("-jpeg.jpeg"), "old cover");
        writeBytes(QString::fromStdString(m_cover), "stale cover");
        m_settings.timeoutMs = row.timeoutMs;
        // 77 is a value that neither the totals nor the fallback produce. Finding it afterwards
        // means that the frame rate was not written, which is expected when no attempt succeeds.
        int frameRate = 77;
        EXPECT_EQ(CheckVideoReencoder::getVideoPrama(m_settings, m_source, m_cover, &frameRate), row.copied);
        EXPECT_EQ(runs(), row.runs);
        EXPECT_EQ(frameRate, row.frameRate);
        // When nothing is copied the target must be gone and not still hold "stale cover";
        // otherwise the list would show the picture of another video.
        EXPECT_EQ(readBytes(QString::fromStdString(m_cover)),
                  row.copied ? "cover of " + QByteArray::fromStdString(m_source) : QByteArray("<none>"));
    }
}

TEST_F(VideoReencoding, AStopFlagEndsARunningAttemptAndMakesNoOther)
{
    writeKolvex(m_settings.kolvexProgram, m_dir.filePath(QStringLiteral("runs.txt")), "exec sleep 30\n");
    std::atomic<bool> stop{false};
    // The timer fires in the event loop of this thread. The re-encoding therefore runs in another
    // one, and the flag is atomic because both threads use it.
    QTimer::singleShot(200, [&stop] { stop.store(true); });
    int frameRate = 77;
    QElapsedTimer clock;
    clock.start();
    auto future = QtConcurrent::run([&] { return CheckVideoReencoder::getVideoPrama(m_settings, m_source, m_cover, &frameRate, &stop); });
    // The limit lies well below the 30 seconds the script sleeps, so the wait can succeed only if
    // the flag cuts the attempt short.
    TALVERO_WAIT_TRUE(future.isFinished(), 5000);
    EXPECT_FALSE(future.result());
    EXPECT_EQ(runs(), 1);
}

TEST_F(VideoReencoding, TheKeyIsASettingThatNoLogLineHolds)
{
    const QString keyFile = m_dir.filePath(QStringLiteral("key.txt"));
    // The value "short" is not accepted as a key: the same fallback key results as with an empty
    // configuration.
    const struct
    {
        QByteArray config;
        std::string key;
    } cases[] = {
        {"[CLIENTCONFIG]\nCheckVideoKey=fedcba9876543210\n", "fedcba9876543210"},
        {"[CLIENTCONFIG]\nCheckVideoKey=short\n", "c3f1d2b8e6a4f5c1"},
        {QByteArray(), "c3f1d2b8e6a4f5c1"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.key);
        // The capture is set up before the core, so that it also receives what is logged while the
        // core starts and reads its configuration.
        TarnetCapture log;
        clienttest::ScopedCore core(row.config);
        ASSERT_TRUE(core.ok());
        CheckVideoEncoding settings = CheckVideoEncoding::fromConfiguration();
        EXPECT_EQ(settings.key, row.key);
        EXPECT_EQ(settings.kolvexProgram, core.path(QStringLiteral("Kolvex/Kolvex")));
        // The script stores its second argument, the key, in a file. This proves that the key
        // really reaches the tool, so its absence from the log cannot come from its not being
        // used.
        writeKolvex(settings.kolvexProgram, m_dir.filePath(QStringLiteral("runs.txt")),
                    "echo \"$2\" > '" + keyFile.toUtf8() + "'\n" + workingKolvex(25));
        int frameRate = 0;
        EXPECT_TRUE(CheckVideoReencoder::getVideoPrama(settings, m_source, core.path(QStringLiteral("c.jpeg")).toStdString(),
                                                       &frameRate));
        EXPECT_EQ(readBytes(keyFile), QByteArray::fromStdString(row.key + "\n"));
        // The log has to be complete before it is searched: looking for the key too early would
        // succeed simply because the line with the command had not arrived.
        TALVERO_WAIT_TRUE(log.contains("视频加密成功"), 2000);
        EXPECT_TRUE(log.contains("视频加密命令"));
        EXPECT_FALSE(log.contains(row.key)) << log.joined();
    }
}

namespace {

// Runs the page in a temporary program folder, with a file chooser that returns m_chosen instead
// of opening a dialog. A test sets m_chosen, clicks the upload button and then reads the page
// through its widgets and its result model.
class VideoResultPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder.reset(new ScopedProgramFolder(m_dir.path()));
        m_page.reset(new CVideoCheckResult);
        m_page->setFileChooser([this](const QString &, const QString &) { return m_chosen; });
    }
    void TearDown() override
    {
        // The page goes first: it may still be running a program from the folder, and its chooser
        // refers to this fixture.
        m_page.reset();
        m_folder.reset();
    }

    // Makes list entries only; neither the videos nor the covers exist as files. A frame rate of 0
    // stands for an unknown rate, which the page replaces with 25.
    std::vector<CheckVideoInfo> videos(int count, int firstCover = 0, int frameRate = 0)
    {
        std::vector<CheckVideoInfo> list;
        for (int i = 0; i < count; ++i) {
            CheckVideoInfo video;
            video.videoPath = m_dir.filePath(QStringLiteral("listed%1.mp4").arg(i));
            video.coverPath = m_dir.filePath(QStringLiteral("picDecode/cover_%1.jpeg").arg(firstCover + i));
            video.frameRate = frameRate;
            list.push_back(video);
        }
        return list;
    }

    void list(std::vector<CheckVideoInfo> videos)
    {
        _ModelVerInfo_ version;
        m_page->setVideoList(version, videos);
    }

    QString chosenFile(const QString &name, qint64 size = 16)
    {
        const QString file = m_dir.filePath(name);
        // Creates the folder and empties a file left from an earlier call. resize() then sets the
        // size without the test having to write 50 MB of content.
        writeBytes(file, QByteArray());
        QFile resized(file);
        EXPECT_TRUE(resized.resize(size));
        return file;
    }

    // Goes through the index and not through the item, so a cell without an item gives an empty
    // text instead of a null pointer.
    QStringList table(int column) const
    {
        QStringList texts;
        QStandardItemModel *model = m_page->resultModel();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    // The widgets are found by object name. If a name changes, findChild returns null and the
    // tests crash here instead of failing with a message.
    QString counter() const { return m_page->findChild<QLabel *>("label_2")->text(); }
    QPushButton *uploadButton() const { return m_page->findChild<QPushButton *>("uploadVideoBtn"); }

    QTemporaryDir m_dir;
    std::unique_ptr<ScopedProgramFolder> m_folder;
    std::unique_ptr<CVideoCheckResult> m_page;
    QStringList m_chosen;
    clienttest::ScopedClientState m_state;
};

} // namespace

TEST_F(VideoResultPage, ListsTheFirstTwentyVideosAndShowsEachOnesResult)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    // Five more than the page takes: the list is cut at 20, and the unknown frame rates are set to
    // 25.
    list(videos(25));
    EXPECT_EQ(m_page->videoPaths().size(), size_t(20));
    EXPECT_EQ(m_page->frameRates(), std::vector<int>(20, 25));
    EXPECT_EQ(counter(), utf8("视频（1/20）"));
    EXPECT_EQ(m_page->currentIndex(), 0);
    EXPECT_EQ(table(0), QStringList{utf8("正在校验中，请等待")});
    EXPECT_FALSE(m_page->isNoTargetShown());

    const std::string second = m_page->videoPaths()[1];
    // The result belongs to the second video while the first is shown. It has to be stored without
    // touching the table, which still says that the check is running, and appears after the change
    // to that video.
    m_page->addCheckResult(second, {classifyText("x y 1 0 cat", 0, 875)});
    EXPECT_EQ(table(0), QStringList{utf8("正在校验中，请等待")});
    m_page->SlotChangeVideoIndex(1, 2);
    EXPECT_EQ(counter(), utf8("视频（2/20）"));
    EXPECT_EQ(table(0), QStringList{"cat"});
    EXPECT_EQ(table(1), QStringList{"87.5%"});
    // An empty list of texts is a finished check that found nothing. It replaces the earlier
    // result, and the page shows its notice instead of the waiting text.
    m_page->addCheckResult(second, {});
    EXPECT_EQ(m_page->resultModel()->rowCount(), 0);
    EXPECT_TRUE(m_page->isNoTargetShown());

    // Video numbers count from 1 and the index from 0. Numbers 0 and 21 lie outside the 20 videos
    // and are ignored, and 2 is the video already shown, so the index stays 1.
    for (int number : {0, 21, 2}) {
        m_page->SlotChangeVideoIndex(2, number);
        EXPECT_EQ(m_page->currentIndex(), 1);
    }
}

TEST_F(VideoResultPage, BehaviourResultsAreTimedWithEachVideosFrameRate)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_BEHAVIOR);
    std::vector<CheckVideoInfo> listed = videos(2, 0, 30);
    // The first video has no known rate and is timed with 25, the second with 30. The same frame
    // 300 thus lies at second 12 in one and at second 10 in the other.
    listed[0].frameRate = 0;
    list(listed);
    EXPECT_EQ(m_page->resultModel()->columnCount(), 3);
    // While the result is awaited the row has no item in the third column, so code that reads it
    // has to expect null.
    EXPECT_EQ(m_page->resultModel()->item(0, 2), nullptr);
    for (int index : {0, 1}) {
        m_page->SlotChangeVideoIndex(0, index + 1);
        m_page->addCheckResult(m_page->videoPaths()[static_cast<size_t>(index)], {behaviourText(300, kRunAlert)});
        EXPECT_EQ(table(0), QStringList{"run"});
        EXPECT_EQ(table(1), QStringList{index == 0 ? "00:00:12" : "00:00:10"});
        EXPECT_EQ(table(2), QStringList{"87.5%"});
    }
}

// The format test reads the path's end only, in any case.
TEST(VideoFileCheck, OnlyTheFormatTestIgnoresCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make = [&dir](const QString &name, qint64 size) {
        const QString file = dir.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile created(file);
        EXPECT_TRUE(created.open(QIODevice::WriteOnly) && created.resize(size));
        return file.toStdString();
    };
    // The limit is 50 * 1024 * 1024 = 52428800 bytes and still accepted; one byte more is refused.
    // The forbidden characters are looked for in the whole path, as the percent sign in a folder
    // name shows, while the format depends on the end alone. A file that does not exist is refused
    // without a text.
    const struct
    {
        const char *name;
        std::string path;
        bool accepted;
        const char *error;
    } cases[] = {
        {"capitals", make(QStringLiteral("Dir/Clip.MP4"), 100), true, ""},
        {"capitals, too large", make(QStringLiteral("Big/Clip.MP4"), 52428801), false, "单个视频大小不能超过50M"},
        {"exactly 50 MiB", make(QStringLiteral("limit.mp4"), 52428800), true, ""},
        {"a folder named like a video", make(QStringLiteral("clips.mp4/b.mp4"), 100), true, ""},
        {"a folder ending in .mp4x", make(QStringLiteral("a.mp4x/b.mp4"), 100), true, ""},
        {"the suffix twice", make(QStringLiteral("clip.mp4.mp4"), 100), true, ""},
        {"a suffix that only starts with .mp4", make(QStringLiteral("b.mp4x"), 100), false, "视频格式只支持mp4"},
        {"another format in a folder named like a video", make(QStringLiteral("v.mp4/c.avi"), 100), false,
         "视频格式只支持mp4"},
        {"another format", make(QStringLiteral("c.avi"), 100), false, "视频格式只支持mp4"},
        {"a percent sign", make(QStringLiteral("50%/c.mp4"), 100), false, "视频名不能包含$,%以及&"},
        {"missing", dir.filePath(QStringLiteral("none.mp4")).toStdString(), false, ""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The earlier text must be gone even when the file is accepted, so callers get no message
        // left from another file.
        std::string error = "earlier";
        EXPECT_EQ(CVideoCheckResult::checkVideoFile(row.path, &error), row.accepted);
        EXPECT_EQ(error, row.error);
    }
}

TEST_F(VideoResultPage, AChoiceIsRefusedWholeAtTheFirstRefusedFile)
{
    // With 18 videos listed, three more would make 21 and are refused by count. Two still fit, so
    // the second case gets as far as the format test, and there the acceptable a.mp4 is turned
    // away together with b.mp4x.
    list(videos(18));
    const struct
    {
        const char *name;
        QStringList chosen;
        const char *title;
        const char *text;
    } cases[] = {
        {"more than twenty", {chosenFile("a.mp4"), chosenFile("b.mp4"), chosenFile("c.mp4")}, "上传校验视频失败？",
         "无法上传视频 视频已满20个，请清空后再试"},
        {"not mp4", {chosenFile("a.mp4"), chosenFile("b.mp4x")}, "上传校验视频失败", "视频格式只支持mp4"},
        {"too large", {chosenFile("Dir/Clip.MP4", 52428801)}, "上传校验视频失败", "单个视频大小不能超过50M"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        m_chosen = row.chosen;
        uploadButton()->click();
        EXPECT_EQ(m_page->videoPaths().size(), size_t(18));
        EXPECT_FALSE(m_page->isEncoding());
        auto *notice = m_page->findChild<Lumafold::CModalTipDialog *>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->contentTitle(), utf8(row.title));
        EXPECT_EQ(notice->contentText(), utf8(row.text));
        // The notice is a child of the page. Left in place, it would be found again in the next
        // case and its old text compared.
        delete notice;
    }
}

TEST_F(VideoResultPage, AddedVideosAreReencodedOneAfterAnotherForTheirCovers)
{
    const QString runs = m_dir.filePath(QStringLiteral("runs.txt"));
    // The script logs its source at the start and again with "end" after a pause. Two runs at the
    // same time would mix these lines, which the comparison of the whole log below would reveal.
    writeKolvex(m_dir.filePath(QStringLiteral("Kolvex/Kolvex")), runs,
                workingKolvex(30, "sleep 0.2\necho \"end $4\" >> '" + runs.toUtf8() + "'\n"));
    // Listed: covers 0 and 2 (the upload of the video in between failed);
    // cover_3 is a stale file of an earlier check.
    std::vector<CheckVideoInfo> listed = videos(2);
    // New covers are numbered after the highest listed one and not by the count of videos. With
    // covers 0 and 2 the next are 3 and 4; counting would give 2 and overwrite the cover of the
    // second video.
    listed[1].coverPath = m_dir.filePath(QStringLiteral("picDecode/cover_2.jpeg"));
    list(listed);
    writeBytes(m_dir.filePath(QStringLiteral("picDecode/cover_3.jpeg")), "stale");
    m_chosen = QStringList{chosenFile("Dir/Clip.MP4"), chosenFile("b.mp4")};
    // The spy is connected before the click, so the signal cannot be missed however soon it comes.
    QSignalSpy done(m_page.get(), &CVideoCheckResult::signalVideosReencoded);
    uploadButton()->click();
    // The added videos are in the list at once, but the counter still says 2 until they are
    // re-encoded. The upload button stays disabled meanwhile, so no second batch can start.
    EXPECT_EQ(m_page->videoPaths().size(), size_t(4));
    EXPECT_TRUE(m_page->isEncoding());
    EXPECT_FALSE(uploadButton()->isEnabled());
    EXPECT_EQ(counter(), utf8("视频（1/2）"));
    TALVERO_WAIT_TRUE(done.count() == 1, 10000);
    EXPECT_TRUE(uploadButton()->isEnabled());
    EXPECT_EQ(m_page->frameRates(), (std::vector<int>{25, 25, 30, 30}));
    const QString covers[] = {m_dir.filePath(QStringLiteral("picDecode/cover_3.jpeg")),
                              m_dir.filePath(QStringLiteral("picDecode/cover_4.jpeg"))};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_page->coverPaths()[static_cast<size_t>(2 + i)], covers[i]);
        EXPECT_EQ(readBytes(covers[i]), "cover of " + m_chosen[i].toUtf8());
    }
    // One run at a time, in the order added.
    EXPECT_EQ(readBytes(runs), (m_chosen[0] + "\nend " + m_chosen[0] + "\n" + m_chosen[1] + "\nend " + m_chosen[1] + "\n").toUtf8());
    EXPECT_EQ(m_page->findChild<ShareWidget::PCFilePreviewWidget *>("videoFileWidget")->rowCount(), 4);
}

TEST_F(VideoResultPage, ABehaviourResultBeforeTheReencodingIsTimedAgainAfterIt)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_BEHAVIOR);
    const QString runs = m_dir.filePath(QStringLiteral("runs.txt"));
    // The pause leaves time to deliver a result while the real frame rate is still unknown.
    writeKolvex(m_dir.filePath(QStringLiteral("Kolvex/Kolvex")), runs, workingKolvex(30, "sleep 0.5\n"));
    list(videos(1));
    m_chosen = QStringList{chosenFile("added.mp4")};
    QSignalSpy done(m_page.get(), &CVideoCheckResult::signalVideosReencoded);
    uploadButton()->click();
    m_page->SlotChangeVideoIndex(1, 2);
    m_page->addCheckResult(m_chosen[0].toStdString(), {behaviourText(300, kRunAlert)});
    // Until the tool reports a rate the page reckons with 25: 300 / 25 is 12 seconds. Afterwards
    // the rate is 30 and the shown row has to change to 10 seconds without a new result being
    // delivered.
    EXPECT_EQ(table(1), QStringList{"00:00:12"});
    TALVERO_WAIT_TRUE(done.count() == 1, 10000);
    EXPECT_EQ(table(1), QStringList{"00:00:10"});
}

TEST_F(VideoResultPage, ClosingThePageStopsAHungReencoding)
{
    // The hung program notes its end only if it lives through its minute:
    // its sleep runs as a child the shell waits for, whose number is kept
    // so that the test can end it.
    const QString runs = m_dir.filePath(QStringLiteral("runs.txt"));
    const QString shell = m_dir.filePath(QStringLiteral("shell.pid"));
    const QString sleeper = m_dir.filePath(QStringLiteral("sleeper.pid"));
    writeKolvex(m_dir.filePath(QStringLiteral("Kolvex/Kolvex")), runs,
                "echo $$ > '" + shell.toUtf8() + "'\nsleep 60 &\necho $! > '" + sleeper.toUtf8()
                    + "'\nwait $!\necho ended >> '" + runs.toUtf8() + "'\n");
    list(videos(1));
    // Two files, so that a second run would follow if closing the page ended just the current
    // program and not the whole queue.
    m_chosen = QStringList{chosenFile("a.mp4"), chosenFile("b.mp4")};
    uploadButton()->click();
    // The script writes this number last, after that of the shell, so a finished line here means
    // that both files can be read.
    TALVERO_WAIT_TRUE(readBytes(sleeper).endsWith('\n'), 10000);
    const pid_t shellPid = readBytes(shell).trimmed().toInt();
    // A number that cannot be read becomes 0, and kill() with 0 addresses the process group of the
    // test itself.
    ASSERT_GT(shellPid, 0);

    m_page.reset();
    // The page killed the first video's program and started no other.
    EXPECT_NE(::kill(shellPid, 0), 0) << "the hung program still runs";
    // One line means one start: neither "ended" nor the second file may appear.
    EXPECT_EQ(readBytes(runs), m_chosen[0].toUtf8() + '\n');
    ::kill(readBytes(sleeper).trimmed().toInt(), SIGKILL);
}

TEST_F(VideoResultPage, ClearingAsksAndThenSendsTheUserBack)
{
    list(videos(2));
    QSignalSpy back(m_page.get(), &CVideoCheckResult::returnSelectPicWidget);
    // The answer is arranged before the click, because the prompt opens inside the click and has
    // to be answered before click() returns.
    clienttest::answerNextPrompt(false);
    m_page->findChild<QPushButton *>("clearVideoBtn")->click();
    EXPECT_EQ(back.count(), 0);
    clienttest::answerNextPrompt(true);
    m_page->findChild<QPushButton *>("clearVideoBtn")->click();
    EXPECT_EQ(back.count(), 1);
    // The page only sends the signal and keeps its own list; what happens to the videos is left to
    // the receiver.
    EXPECT_EQ(m_page->videoPaths().size(), size_t(2));
}
