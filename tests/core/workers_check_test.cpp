// Model checks against the fake platform: start check, pictures, pairs,
// check sets and check videos with a stand-in for the video tool.

#include "WorkersFixture.h"

#include "QtWait.h"
#include "VideoStreamMaker.h"
#include "workers/CheckPicThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Scripted replies and request counts are both looked up under this string. A script set under
// another spelling would leave the fake platform on its normal answer.
const char kVerifyRoute[] = "/algorithms/models/verify";

// Turns the core's four result signals into vectors. A test starts a job through m_core, waits
// until the matching vector has grown to the expected size, then reads its entries. What the
// platform answers is decided beforehand through m_fake.script, so the scripts have to be in place
// before the job starts.
class WorkersCheck : public WorkersFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the connections below dereference m_core, and worker() searches its
        // children.
        WorkersFixture::SetUp();
        // No receiver object is given, so Qt calls these lambdas directly in the thread that emits
        // the signal.
        QObject::connect(m_core.get(), &TalveroCore::checkResult,
                         [this](CheckModelResult result) { m_results.push_back(result); });
        QObject::connect(m_core.get(), &TalveroCore::startModelCheckSuccess,
                         [this](StartModelCheckResult result) { m_started.push_back(result); });
        QObject::connect(m_core.get(), &TalveroCore::checkContrastResult,
                         [this](ContrastCheckResult result) { m_pairs.push_back(result); });
        QObject::connect(m_core.get(), &TalveroCore::signalUploadCheckVideoResult,
                         [this](CheckVideoUploadResult result) { m_uploads.push_back(result); });
        // The first delay stays at the class constant because the first test measures real gaps
        // between requests. The second is cut to 50, so tests that walk through several loading
        // replies stay short.
        worker()->setRetryDelays(CheckPicThread::kStartRetryMs, 50);
    }

    // Looked up by type on each call instead of being kept, since Finit removes the worker.
    // findChild then gives null, which the last test relies on.
    CheckPicThread* worker() const { return m_core->findChild<CheckPicThread*>(); }

    // A real 352 x 288 clip: the player probes its picture size.
    std::string writeClip(const std::string& name)
    {
        const std::string path = programFile(name);
        const QString error = VideoStreamMaker::makeClip(QString::fromStdString(path), 352, 288, 25, 10);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value and doesn't compile
        // in a function that returns a string.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return path;
    }

    // Replaces a file that already has this name. The temporary stream is destroyed at the end of
    // its statement, so the bytes are written out and the file closed before the path is returned.
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = programFile(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The video tool's stand-in: writes the target, and the side files unless told not to.
    void useKolvex(bool totals, const std::string& totalsText = "1 7000 3 352 288 25")
    {
        // The fifth argument is the target path, and the side files take their names from it:
        // target X gives X, X-total.txt and X-jpeg.jpeg.
        std::string script = "#!/bin/sh\nprintf video > \"$5\"\n";
        // With totals false the script still writes the target and ends normally, but leaves no
        // totals to read. The text becomes the format of a single-quoted printf, so it must
        // contain neither a quote nor a percent sign.
        if (totals)
            script += "printf '" + totalsText + "\\n' > \"$5-total.txt\"\nprintf jpeg > \"$5-jpeg.jpeg\"\n";
        const std::string path = writeFile("fake-kolvex.sh", script);
        // A file written through a stream has no execute permission, and without it the script
        // could not be started as a program.
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        worker()->setKolvexProgram(QString::fromStdString(path));
    }

    // Holds the outcomes of pictures, check sets and videos alike; contrast pairs arrive in
    // m_pairs. Entries pile up until a test clears them, so a size waited for counts from the last
    // clear.
    std::vector<CheckModelResult> m_results;
    std::vector<StartModelCheckResult> m_started;
    std::vector<ContrastCheckResult> m_pairs;
    std::vector<CheckVideoUploadResult> m_uploads;
};

TEST_F(WorkersCheck, StartCheckRetriesALoadingModelEveryTwoSecondsUntilCancelled)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    // A hundred loading replies outlast the three requests awaited here, so the check cannot
    // finish by itself and only the cancel ends it.
    m_fake.script(kVerifyRoute, FakeReply::envelope("20044", "模型加载中"), 100);
    MODEL_STATE state = MODEL_STATE_NONE;
    std::string message;
    ASSERT_TRUE(m_core->startModelCheck(version, state, message)) << message;
    TALVERO_WAIT_TRUE(m_fake.countTo(kVerifyRoute) >= 1, 5000);
    QElapsedTimer interval;
    // Started once the first request has been seen, so the limits cover one and two retry gaps:
    // 2000 ms and 4000 ms, lowered to 1800 and 3600 because the wait may notice the first request
    // a little late.
    interval.start();
    TALVERO_WAIT_TRUE(m_fake.countTo(kVerifyRoute) >= 2, 5000);
    EXPECT_GE(interval.elapsed(), 1800);
    TALVERO_WAIT_TRUE(m_fake.countTo(kVerifyRoute) >= 3, 5000);
    EXPECT_GE(interval.elapsed(), 3600);
    m_core->cancelModelCheck();
    QTest::qWait(100);
    // A cancelled start check reports neither success nor failure. The short wait before gives a
    // signal already on its way the time to arrive.
    EXPECT_TRUE(m_started.empty());
}

// A dropped connection is reported with a fixed network text, a refusal with the platform's own
// words, and a started check with an empty message.
TEST_F(WorkersCheck, StartCheckReportsNetworkFailuresAndRefusalsAsNotStarted)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    const struct
    {
        FakeReply reply;
        const char* message;
    } cases[] = {{FakeReply::drop(), "请检查网络，稍后再试"},
                 {FakeReply::envelope("20064", "模型正在自动标注"), "模型正在自动标注"},
                 {FakeReply::ok(), ""}};
    for (const auto& entry : cases) {
        m_started.clear();
        // Takes away what the previous case scripted, so each case meets its own reply.
        m_fake.clearScripts();
        m_fake.script(kVerifyRoute, entry.reply);
        MODEL_STATE state = MODEL_STATE_NONE;
        std::string message;
        // True in all three cases, even for the dropped request: the call says that the check was
        // taken on, and the outcome comes later through the signal.
        ASSERT_TRUE(m_core->startModelCheck(version, state, message));
        TALVERO_WAIT_EQ(m_started.size(), size_t(1), 10000);
        // The empty message doubles as the mark of the one case that is expected to start.
        EXPECT_EQ(m_started[0].started, std::string(entry.message).empty()) << entry.message;
        EXPECT_EQ(m_started[0].message.toStdString(), entry.message);
        EXPECT_EQ(m_started[0].versionID, version.versionID);
    }
}

// Here startModelCheck itself returns false and fills in state and message, with no signal to wait
// for. Failed and stopped trainings share one state, so only the text tells them apart.
TEST_F(WorkersCheck, VersionsStillTrainingAreAnsweredByTheFacade)
{
    const struct
    {
        MODELVER_TRAIN_STATE train;
        MODEL_STATE state;
        const char* message;
    } cases[] = {{TRAIN_STATE_TRAINING, MODEL_STATE_TRAINING, "模型正在训练中，请稍后再试"},
                 {TRAIN_STATE_FAILED, MODEL_STATE_NOT_CHECKABLE, "模型训练失败，请联系技术支持排查问题"},
                 {TRAIN_STATE_STOPPED, MODEL_STATE_NOT_CHECKABLE, "该模型已停止训练"}};
    for (const auto& entry : cases) {
        _ModelVerInfo_ version = seedVersion(MODEL_DETECTION, entry.train);
        MODEL_STATE state = MODEL_STATE_NONE;
        std::string message;
        EXPECT_FALSE(m_core->startModelCheck(version, state, message));
        EXPECT_EQ(state, entry.state);
        EXPECT_EQ(message, entry.message);
    }
    // Counted after all three cases: none of them may reach the platform.
    EXPECT_EQ(m_fake.countTo(kVerifyRoute), 0);
}

TEST_F(WorkersCheck, PicturesAreCheckedOnceEvenWhenMoreAreAddedLater)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    // The second path is named but never written, so reading that picture has to fail.
    std::vector<std::string> first{writeFile("a.png", pngBytes()), programFile("missing.png")};
    m_core->setModelCheckList(version, first);
    TALVERO_WAIT_EQ(m_results.size(), size_t(2), 10000);
    EXPECT_FALSE(m_results[0].result.isEmpty());
    EXPECT_EQ(m_results[0].state, 2);
    // The missing picture: three upload attempts, then a record without result.
    EXPECT_TRUE(m_results[1].result.isEmpty());
    EXPECT_EQ(m_log->count("上传校验图片失败"), 2);
    // One request for two pictures: the missing one never gets past its upload, so there is
    // nothing to ask the platform about.
    EXPECT_EQ(m_fake.countTo(kVerifyRoute), 1);

    std::vector<std::string> more{writeFile("b.png", pngBytes())};
    m_core->addModelCheckList(more);
    TALVERO_WAIT_EQ(m_results.size(), size_t(3), 10000);
    // Gives a wrongly repeated check of a.png time to show up. It would raise the results to four
    // and the requests to three.
    QTest::qWait(200);
    EXPECT_EQ(m_results.size(), size_t(3));
    EXPECT_EQ(m_results[2].filePath.toStdString(), more[0]);
    EXPECT_EQ(m_fake.countTo(kVerifyRoute), 2);
    // The upload file: Base64 lines of 72 characters.
    std::ifstream encoded(programFile("uploadPicEncode/check.png"));
    std::string line;
    ASSERT_TRUE(std::getline(encoded, line));
    // 72 Base64 characters stand for 54 bytes, since four characters carry three. getline drops
    // the line feed, so a carriage return before it would make the size 73.
    EXPECT_EQ(line.size(), size_t(72));
}

TEST_F(WorkersCheck, ARestartCancelsTheRunningCheck)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    // Keeps the first check in its retry loop for as long as the test needs it there.
    m_fake.script(kVerifyRoute, FakeReply::envelope("20044"), 1000);
    std::vector<std::string> old{writeFile("old.png", pngBytes())};
    m_core->setModelCheckList(version, old);
    // The second request proves that the old check is already retrying and not still uploading
    // when the restart comes.
    TALVERO_WAIT_TRUE(m_fake.countTo(kVerifyRoute) >= 2, 10000);
    // Cleared before the restart, or the new check would be told that the model is loading as
    // well.
    m_fake.clearScripts();
    std::vector<std::string> fresh{writeFile("new.png", pngBytes())};
    m_core->setModelCheckList(version, fresh);
    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 10000);
    // Several times the 50 ms retry delay, so an old check that had survived would have reported
    // by now.
    QTest::qWait(300);
    ASSERT_EQ(m_results.size(), size_t(1));
    EXPECT_EQ(m_results[0].filePath.toStdString(), fresh[0]);
}

TEST_F(WorkersCheck, PairsSharingABackgroundUploadItOnce)
{
    _ModelVerInfo_ version = seedVersion(MODEL_IMAGE_CONTRAST);
    const std::string background = writeFile("bg.png", pngBytes());
    std::vector<_ContrastCheckPicture_> pairs{{1, background, writeFile("f1.png", pngBytes())},
                                              {1, background, writeFile("f2.png", pngBytes())}};
    m_core->setContrastCheckList(pairs, version);
    TALVERO_WAIT_EQ(m_pairs.size(), size_t(2), 10000);
    // Three uploads for four picture slots: bg.png once, then f1.png and f2.png.
    EXPECT_EQ(m_storage->uploads().size(), size_t(3));
    for (const ContrastCheckResult& result : m_pairs)
        EXPECT_FALSE(result.result.empty());
    const std::vector<FakeRequest> checks = m_fake.requestsTo(kVerifyRoute);
    // Sharing the upload doesn't merge the checks: each pair has a request of its own.
    ASSERT_EQ(checks.size(), size_t(2));
    // Both addresses of a pair travel in one field, separated by a comma.
    EXPECT_NE(checks[0].field("fileUrls").find(','), std::string::npos);
}

// A check request lost on the way counts by the last reply that came: while
// that reply said the model is still loading, the check waits on and hands
// over the finished reply; a later refusal of another kind ends it.
TEST_F(WorkersCheck, ADroppedRequestWhileTheModelLoadsIsRetried)
{
    enum class Check
    {
        Picture,
        Pair,
        CheckSet
    };
    // This reply and the refusal in the third script carry the same code 500, so the code alone
    // cannot decide between waiting on and giving up; the text differs.
    const FakeReply loading = FakeReply::envelope("500", "该模型正在加载中，请2分钟后再试");
    const struct
    {
        const char *name;
        std::vector<FakeReply> replies;  // then the platform answers
        bool finished;
        // Counts every request, the lost ones too. In the first script loading, drop and answer
        // make 3; in the third the refusal ends the check at 2 and the scripted drop is never
        // used.
        int requests;
    } scripts[] = {
        {"loading, dropped", {loading, FakeReply::drop()}, true, 3},
        {"loading, dropped twice", {loading, FakeReply::drop(), FakeReply::drop()}, true, 4},
        {"loading, refused, dropped", {loading, FakeReply::envelope("500", "服务异常"), FakeReply::drop()}, false, 2},
    };
    const _ModelVerInfo_ picture = seedVersion(MODEL_DETECTION);
    const _ModelVerInfo_ contrast = seedVersion(MODEL_IMAGE_CONTRAST);
    const std::string first = writeFile("first.png", pngBytes());
    const std::string second = writeFile("second.png", pngBytes());
    // Three kinds of check times three scripts give nine rounds, all on the same two pictures and
    // the two versions seeded above.
    for (Check check : {Check::Picture, Check::Pair, Check::CheckSet}) {
        for (const auto &script : scripts) {
            SCOPED_TRACE(::testing::Message() << int(check) << ": " << script.name);
            m_results.clear();
            m_pairs.clear();
            // Needed between rounds: the refused script leaves its drop unused, and it would
            // otherwise hit the next round's first request. The request count has to start from
            // zero as well.
            m_fake.clearScripts();
            m_fake.clearRequests();
            for (const FakeReply &reply : script.replies)
                m_fake.script(kVerifyRoute, reply);
            _ModelVerInfo_ version = check == Check::Pair ? contrast : picture;
            QString result;
            if (check == Check::Pair) {
                std::vector<_ContrastCheckPicture_> pairs{{1, first, second}};
                m_core->setContrastCheckList(pairs, version);
                TALVERO_WAIT_EQ(m_pairs.size(), size_t(1), 20000);
                result = QString::fromStdString(m_pairs[0].result);
            } else {
                std::vector<std::string> pictures{first};
                if (check == Check::Picture)
                    m_core->setModelCheckList(version, pictures);
                else
                    m_core->setCheckSetID(7, version);
                TALVERO_WAIT_EQ(m_results.size(), size_t(1), 20000);
                result = m_results[0].result;
                // A picture without result keeps state 2; a check set's
                // refusal carries the platform's words with state 1.
                EXPECT_EQ(m_results[0].state, check == Check::CheckSet && !script.finished ? 1 : 2);
                if (check == Check::CheckSet && !script.finished) {
                    EXPECT_EQ(result, QString::fromUtf8("服务异常"));
                }
            }
            EXPECT_EQ(m_fake.countTo(kVerifyRoute), script.requests);
            if (script.finished) {
                EXPECT_FALSE(result.isEmpty());
            } else if (check != Check::CheckSet) {
                // A refused check set is left out because its result holds the platform's words,
                // compared above.
                EXPECT_TRUE(result.isEmpty());
            }
        }
    }
}

// Tries both sides of each limit. The length has to exceed it: 6000 is refused and 6001 passes for
// behavior, 500 and 501 for classification. The picture limits themselves are allowed: 352 x 288
// and 3264 x 2448 pass, while a width of 351 or a height of 2449 fails.
TEST_F(WorkersCheck, JudgeBoundaries)
{
    const struct
    {
        int kind;
        const char* totals;
        bool legal;
        const char* message;
    } cases[] = {
        {MODEL_VIDEO_BEHAVIOR, "1 6000 3 352 288 25\n", false, "视频时长没有超过6s"},
        {MODEL_VIDEO_BEHAVIOR, "1 6001 3 352 288 25\n", true, ""},
        {MODEL_VIDEO_CLASSIFY, "1 500 3 352 288 25\n", false, "视频时长没有超过0.5s"},
        {MODEL_VIDEO_CLASSIFY, "1 501 3 3264 2448 25\n", true, ""},
        {MODEL_VIDEO_BEHAVIOR, "1 7000 3 351 288 25\n", false, "视频分辨率应在352*288与3264*2448之间"},
        {MODEL_VIDEO_BEHAVIOR, "1 7000 3 352 2449 25\n", false, "视频分辨率应在352*288与3264*2448之间"},
    };
    for (const auto& entry : cases) {
        // Set to zero for each case, so the 25 checked below cannot be left over from the case
        // before.
        int values[6] = {0};
        QString message;
        EXPECT_EQ(CheckPicThread::judgeVideoLegal(entry.kind, entry.totals, values, message), entry.legal)
            << entry.totals;
        EXPECT_EQ(message.toStdString(), entry.message);
        // The values are filled in even when the video is refused, so a caller can show them next
        // to the message.
        EXPECT_EQ(values[5], 25);
    }
}

TEST_F(WorkersCheck, CheckVideosAreUploadedJudgedAndPolled)
{
    _ModelVerInfo_ version = seedVersion(MODEL_VIDEO_BEHAVIOR);
    // The default totals are legal: 7000 exceeds the 6000 limit, and 352 x 288 is the smallest
    // size allowed.
    useKolvex(true);
    const std::string video = writeClip("clip.mp4");
    m_core->uploadCheckVideo({video}, version);
    // Waiting for the check result is enough, as the upload has been reported by then; the next
    // line makes sure it was reported once.
    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 25000);
    ASSERT_EQ(m_uploads.size(), size_t(1));
    EXPECT_EQ(m_uploads[0].stateText, "上传成功");
    EXPECT_EQ(m_uploads[0].message, "--");
    // The last number of the totals text, handed through to the upload report.
    EXPECT_EQ(m_uploads[0].sixthVideoValue, 25);
    EXPECT_FALSE(m_uploads[0].videoUrl.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_uploads[0].coverPath)));
    EXPECT_EQ(m_results[0].filePath.toStdString(), video);
    EXPECT_EQ(m_results[0].resultList.size(), 1);
    EXPECT_EQ(m_fake.requestsTo("/algorithms/datasets/file/upload/policy/saas").back().field("frameWidth"), "352");
}

// The same clip goes through three times, so side files of an earlier run could be found again
// under the same names. The runs give 7000, no totals, then 5000, and each must be judged on its
// own.
TEST_F(WorkersCheck, AVideoIsNeverJudgedOnThePreviousVideosTotals)
{
    _ModelVerInfo_ version = seedVersion(MODEL_VIDEO_BEHAVIOR);
    const std::string video = writeClip("clip.mp4");
    useKolvex(true);
    m_core->uploadCheckVideo({video}, version);
    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 25000);

    useKolvex(false);
    m_uploads.clear();
    m_core->uploadCheckVideo({video}, version);
    TALVERO_WAIT_EQ(m_uploads.size(), size_t(1), 15000);
    EXPECT_EQ(m_uploads[0].stateText, "上传失败");
    EXPECT_EQ(m_uploads[0].message, "解析视频信息失败");

    // 5000 lies below the 6000 limit, so this refusal can only come from the new totals.
    useKolvex(true, "1 5000 3 352 288 25");
    m_uploads.clear();
    m_core->uploadCheckVideo({video}, version);
    TALVERO_WAIT_EQ(m_uploads.size(), size_t(1), 15000);
    EXPECT_EQ(m_uploads[0].message, "视频时长没有超过6s");
    for (const TarnetCapture::Line& line : m_log->lines()) {
        if (line.text.find("[check]") != std::string::npos) {
            EXPECT_EQ(line.text.find("0123456789abcdef"), std::string::npos) << "the video key reached the log";
        }
    }
}

TEST_F(WorkersCheck, FinitEndsARetryingCheckAtOnce)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    m_fake.script(kVerifyRoute, FakeReply::envelope("20044"), 1000);
    MODEL_STATE state = MODEL_STATE_NONE;
    std::string message;
    ASSERT_TRUE(m_core->startModelCheck(version, state, message));
    // Makes sure the check is under way, so that Finit meets a running worker and not an idle one.
    TALVERO_WAIT_TRUE(m_fake.countTo(kVerifyRoute) >= 1, 5000);
    m_core->Finit();
    // The worker is gone from the core's children, not merely stopped, so a pointer taken from
    // worker() must not be used after Finit.
    EXPECT_EQ(m_core->findChild<CheckPicThread*>(), nullptr);
}

}  // namespace
