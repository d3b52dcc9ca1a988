// Picture downloads against the fake platform and its object storage: paging
// modes, deciphering, marks, stale tasks, failures and shutdown.

#include "WorkersFixture.h"

#include "CCurlDownload.h"
#include "FakePictureStore.h"
#include "QtWait.h"
#include "common/CCryptoText.h"
#include "common/CPictureCheck.h"
#include "workers/DownloadPicMgr.h"
#include "workers/DownloadPicThread.h"
#include "ReadFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>

namespace {

// Without start and end positions a task lists through the page route by page number. Ranges and
// assigned positions go through the offset route, so the tests below tell the paging modes apart
// by the route that was hit.
const char kPageRoute[] = "/algorithms/datasets/file/page-list/query";
const char kOffsetRoute[] = "/algorithms/datasets/file/offset-list/query";

// Keeps the order of the requests and any repeats, so comparing the result with a fixed vector
// checks how many requests were sent as well as what each one asked for.
std::vector<std::string> formValues(const std::vector<FakeRequest>& requests, const char* name)
{
    std::vector<std::string> values;
    for (const FakeRequest& request : requests)
        values.push_back(request.field(name));
    return values;
}

class WorkersPicDownload : public WorkersFixture
{
protected:
    // Positions in order of arrival. Sort them, or set one job thread first, before comparing them
    // with a fixed sequence.
    std::vector<int> indexes() const
    {
        std::vector<int> result;
        for (const _DownloadPicInfo_& picture : m_pictures)
            result.push_back(picture.PicID);
        return result;
    }

    // With both indexes left at -1 the whole data set is listed page by page. The check inside is
    // EXPECT because gtest's ASSERT macros need a function returning void; after a failed start
    // the test therefore goes on with whatever task id it got.
    int start(int dataSetId, int startIndex = -1, int endIndex = -1, int picKind = 0, bool listFailures = false)
    {
        _DownloadPicParam_ request;
        request.dataSetID = dataSetId;
        request.startIndex = startIndex;
        request.endIndex = endIndex;
        request.picKind = picKind;
        request.listFailures = listFailures;
        int taskId = 0;
        EXPECT_TRUE(m_core->startDownloadPic(request, taskId));
        return taskId;
    }
};

TEST_F(WorkersPicDownload, ListedPicturesArriveDecipheredByPageWithTheirPositions)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    seedPictures(dataSet.dataSetID, 120, "A");
    const int taskId = start(dataSet.dataSetID);

    TALVERO_WAIT_EQ(m_pictures.size(), size_t(120), 30000);
    // A fourth request would fail this too, so the listing has to recognise page 3 as the last one
    // without asking for an empty page.
    EXPECT_EQ(formValues(m_fake.requestsTo(kPageRoute), "pageNo"), (std::vector<std::string>{"1", "2", "3"}));
    // Arrival order is not fixed here, as the number of job threads is left alone. Sorted, the
    // positions must be exactly 1 to 120, which rules out gaps and repeats across the page
    // borders.
    std::vector<int> seen = indexes();
    std::sort(seen.begin(), seen.end());
    std::vector<int> expected(120);
    for (int i = 0; i < 120; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(seen, expected);
    // This is whichever picture arrived first, not necessarily position 1, so the file name below
    // is compared with the picture's own id.
    const _DownloadPicInfo_& first = m_pictures.front();
    EXPECT_EQ(first.taskId, taskId);
    EXPECT_EQ(first.total, 120);
    EXPECT_EQ(first.dataSetID, dataSet.dataSetID);
    // The file id names the local file; the extension is the name's, lowered.
    EXPECT_EQ(QFileInfo(QString::fromStdString(first.localPath)).fileName().toStdString(), first.fileID + ".png");
    EXPECT_EQ(readFileBytes(first.localPath), pngBytes());
    // Detection marks come from their own request, one per picture.
    EXPECT_EQ(m_fake.countTo("/algorithms/detection/tag/list"), 120);
}

// The platform's keys choose the AES key size by their length: a listing
// whose pictures carry keys of 16, 24 and 32 characters shows every one.
TEST_F(WorkersPicDownload, PicturesUnderKeysOfEveryAesSizeArrive)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_MULTI_CLASSIFY);
    // The kind and name are spelled out only to reach the last argument, the key. The three
    // literals are 16, 24 and 32 characters long; ids are the prefix plus a number from 1.
    seedPictures(dataSet.dataSetID, 2, "K16-", 0, "p.PNG", std::string(16, 'k'));
    seedPictures(dataSet.dataSetID, 2, "K24-", 0, "p.PNG", std::string("0123456789abcdefghijklmn"));
    seedPictures(dataSet.dataSetID, 2, "K32-", 0, "p.PNG", std::string("0123456789abcdefghijklmnopqrstuv"));
    start(dataSet.dataSetID);

    TALVERO_WAIT_EQ(m_pictures.size(), size_t(6), 30000);
    // Together with the count of six, the set shows that no picture came twice in place of
    // another.
    std::set<std::string> ids;
    for (const _DownloadPicInfo_& picture : m_pictures) {
        ids.insert(picture.fileID);
        EXPECT_EQ(readFileBytes(picture.localPath), pngBytes()) << picture.fileID;
    }
    EXPECT_EQ(ids, (std::set<std::string>{"K16-1", "K16-2", "K24-1", "K24-2", "K32-1", "K32-2"}));
}

TEST_F(WorkersPicDownload, PicturesRemovedWhilePagingDoNotStopTheListing)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_OCR);
    seedPictures(dataSet.dataSetID, 120, "R");
    // After the first page two pictures of it go away: the later pages move
    // up by two, and every one of them still has to arrive.
    DownloadPicMgr::getInstance()->setJobThreads(1);
    std::atomic<bool> removed{false};
    // Connected without a context object, the lambda runs in whichever thread emits the signal.
    // The atomic exchange makes only the first picture trigger the removal, and later ones return
    // at once.
    QObject::connect(m_core.get(), &TalveroCore::downloadPicRes, [&](DownloadPicInfo&) {
        if (removed.exchange(true))
            return;
        // The fake's state is shared with its request handling, so the list may be cut only under
        // its mutex. Only the listing shrinks; pictures already handed out with page 1 can still
        // be downloaded.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto& files = FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].files;
        files.erase(files.begin(), files.begin() + 2);
    });
    // Page 1 at once, page 2 late, so that the removal comes in between.
    m_fake.delay(kPageRoute, 0, 1);
    m_fake.delay(kPageRoute, 3000, 1);
    start(dataSet.dataSetID);
    auto arrived = [this](const std::string& id) {
        return std::any_of(m_pictures.begin(), m_pictures.end(),
                           [&id](const _DownloadPicInfo_& picture) { return picture.fileID == id; });
    };
    // Waits for the last id and not for a count, since the number of arrivals depends on when the
    // removal strikes. The extra wait lets pictures still on their way come in.
    TALVERO_WAIT_TRUE(arrived("R120"), 90000);
    QTest::qWait(500);
    EXPECT_TRUE(removed.load());
    std::set<std::string> ids;
    for (const _DownloadPicInfo_& picture : m_pictures)
        ids.insert(picture.fileID);
    // The bound follows from pages of 50. Page 1 gave R1 to R50; once R1 and R2 are gone, page 2
    // starts at R53 and runs to R102, and page 3 holds R103 to R120. That is 50 + 50 + 18 = 118,
    // with R51 and R52 having slipped onto the page already read.
    EXPECT_GE(ids.size(), size_t(118));
}

TEST_F(WorkersPicDownload, AssignedPositionComesFirstThenThePicturesBeforeIt)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    seedPictures(dataSet.dataSetID, 100, "P");
    // One job thread makes pictures arrive in listing order; with several, the exact sequence
    // compared below would not be stable.
    DownloadPicMgr::getInstance()->setJobThreads(1);
    _DownloadPicParam_ request;
    request.dataSetID = dataSet.dataSetID;
    request.startIndex = 30;
    request.endIndex = 60;
    int taskId = 0;
    ASSERT_TRUE(m_core->downloadAssignedPositionPic(request, taskId));
    // The request is passed by reference and changed: the end position 60 is discarded, so the
    // listing runs from 30 to the end of the data set.
    EXPECT_EQ(request.endIndex, -1);

    TALVERO_WAIT_EQ(m_pictures.size(), size_t(100), 30000);
    // Expected are positions 30 to 100 first and then 1 to 29, each once. Position 30 itself must
    // not turn up again in the second part.
    std::vector<int> expected;
    for (int i = 30; i <= 100; ++i)
        expected.push_back(i);
    for (int i = 1; i < 30; ++i)
        expected.push_back(i);
    EXPECT_EQ(indexes(), expected);
    EXPECT_EQ(m_pictures.front().fileID, "P30");
    // Offsets count from 0 while positions count from 1. Position 30 is offset 29, the next page
    // of 50 starts at 79 and ends the list, and the last request goes back to 0 for the 29
    // pictures before the start.
    EXPECT_EQ(formValues(m_fake.requestsTo(kOffsetRoute), "offset"),
              (std::vector<std::string>{"29", "79", "0"}));
}

TEST_F(WorkersPicDownload, RangesAreOneRequestAndAReversedRangeNone)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_MULTI_CLASSIFY);
    seedPictures(dataSet.dataSetID, 100, "G");
    start(dataSet.dataSetID, 51, 100);
    TALVERO_WAIT_EQ(m_pictures.size(), size_t(50), 30000);
    // Both ends of a range are included: 51 to 100 becomes offset 50 with a page size of 100 - 51
    // + 1 = 50, all in a single request.
    EXPECT_EQ(formValues(m_fake.requestsTo(kOffsetRoute), "offset"), std::vector<std::string>{"50"});
    EXPECT_EQ(formValues(m_fake.requestsTo(kOffsetRoute), "pageSize"), std::vector<std::string>{"50"});
    std::vector<int> seen = indexes();
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 51);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 100);

    // Earlier requests are dropped so that the count at the end covers the reversed range alone.
    // The start itself still reports success; the range is turned down later, which only the log
    // shows, so the test waits for that line.
    m_fake.clearRequests();
    start(dataSet.dataSetID, 10, 5);
    TALVERO_WAIT_TRUE(m_log->contains("iStartIndex > iEndIndex"), 5000);
    EXPECT_EQ(m_fake.countTo(kOffsetRoute), 0);
}

TEST_F(WorkersPicDownload, ComparisonListsInterleaveWithMarksAsFractions)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_IMAGE_CONTRAST);
    // Three pictures of image type 1 and five of type 2: the unequal lengths show what happens
    // once the shorter list runs out.
    seedPictures(dataSet.dataSetID, 3, "B", 1);
    seedPictures(dataSet.dataSetID, 5, "F", 2);
    {
        // The block ends before the task starts, so the lock is released by the time the fake has
        // to answer requests.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // All of the scene set "scene-1"; the foregrounds are marked.
        for (FakeFile& file : FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].files) {
            file.labelItemId = "scene-1";
            if (file.imgType == 2)
                file.isTag = 3;
            if (file.id == "F1")
                file.marks = QJsonArray{QStringLiteral("100 50 300 150")};
        }
    }
    DownloadPicMgr::getInstance()->setJobThreads(1);
    _DownloadPicParam_ request;
    request.dataSetID = dataSet.dataSetID;
    // Kind 3 brings both image types in one task, fetched as two separate page lists.
    request.picKind = 3;
    request.PicState = 1;
    request.tagFilter = "scene-1";
    int taskId = 0;
    ASSERT_TRUE(m_core->startDownloadPic(request, taskId));

    TALVERO_WAIT_EQ(m_pictures.size(), size_t(8), 30000);
    std::vector<std::string> order;
    for (const _DownloadPicInfo_& picture : m_pictures)
        order.push_back(picture.fileID);
    // The lists are merged in pairs, background first, until the backgrounds end after B3; F4 and
    // F5 then follow alone. Positions are counted within each list, which is why 1, 2 and 3 appear
    // twice.
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "F1", "B2", "F2", "B3", "F3", "F4", "F5"}));
    EXPECT_EQ(indexes(), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 5}));
    const _DownloadPicInfo_& foreground = m_pictures[1];
    EXPECT_EQ(foreground.imgType, 2);
    EXPECT_EQ(foreground.labelItemId, "scene-1");
    ASSERT_EQ(foreground.marks.size(), size_t(1));
    // The mark text gives two corners in pixels, and the result is their share of the picture's
    // size. The expected values fit a picture of 400 by 200: 100/400 and 50/200 are 0.25, 300/400
    // and 150/200 are 0.75. The text is emptied once it has been converted.
    const _MarkRect_& rect = foreground.marks.front().rect;
    EXPECT_FLOAT_EQ(rect.x1, 0.25f);
    EXPECT_FLOAT_EQ(rect.y1, 0.25f);
    EXPECT_FLOAT_EQ(rect.x2, 0.75f);
    EXPECT_FLOAT_EQ(rect.y2, 0.75f);
    EXPECT_TRUE(foreground.marks.front().coordText.empty());
    // The background list is asked for every picture, whatever the request's state.
    const std::vector<FakeRequest> lists = m_fake.requestsTo(kPageRoute);
    ASSERT_EQ(lists.size(), size_t(2));
    EXPECT_FALSE(lists[0].hasField("isTag"));
    EXPECT_EQ(lists[1].field("isTag"), "1");
}

TEST_F(WorkersPicDownload, AnErrorPageIsNeverAPictureAndLeavesNoFile)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_SINGLE_CLASSIFY);
    seedPictures(dataSet.dataSetID, 2, "E");
    m_storage->setNotFoundPage(true);
    start(dataSet.dataSetID);
    // No picture signal will come to wait for, so the log line of each failed picture marks the
    // end. The short wait after it gives a wrongly delivered picture time to show up.
    TALVERO_WAIT_TRUE(m_log->count("download failed") >= 2, 20000);
    QTest::qWait(200);
    EXPECT_TRUE(m_pictures.empty());
    // Three tries per picture, nothing left behind in either folder.
    EXPECT_EQ(m_storage->getRanges().size(), size_t(6));
    // Hidden files are counted too, so a partial download under a dotted name would also be
    // caught.
    for (const char* name : {"pic", "picDecode"})
        EXPECT_TRUE(QDir(QString::fromStdString(programFile(name))).isEmpty(QDir::Files | QDir::Hidden)) << name;
}

// A list that asks for failures gets a picture whose file cannot be
// downloaded all the same, flagged, with its name and without a local file;
// other requests get none, as before.
TEST_F(WorkersPicDownload, APictureThatCannotBeDownloadedComesFlaggedWhenTheListAsks)
{
    const struct
    {
        const char *name;
        bool listFailures;
        size_t delivered;
    } requests[] = {{"a list that asks", true, 2}, {"a request that does not", false, 0}};
    m_storage->setNotFoundPage(true);
    for (const auto &request : requests) {
        SCOPED_TRACE(request.name);
        // Both rounds share one fixture. Without clearing the log, the two failures of the first
        // round would satisfy the second round's wait before its downloads had failed.
        m_pictures.clear();
        m_log->clear();
        const _DataSetVerInfo_ dataSet = createDataSet(DATASET_SINGLE_CLASSIFY);
        seedPictures(dataSet.dataSetID, 2, "F");
        const int taskId = start(dataSet.dataSetID, -1, -1, 0, request.listFailures);
        TALVERO_WAIT_TRUE(m_log->count("download failed") >= 2, 20000);
        QTest::qWait(200);
        ASSERT_EQ(request.delivered, m_pictures.size());
        for (const _DownloadPicInfo_ &picture : m_pictures) {
            EXPECT_TRUE(picture.downloadFailed);
            EXPECT_TRUE(picture.localPath.empty());
            EXPECT_FALSE(picture.imgName.empty());
            EXPECT_EQ(taskId, picture.taskId);
            // The total counts listed pictures, including those that could not be downloaded.
            EXPECT_EQ(2, picture.total);
        }
    }
}

TEST_F(WorkersPicDownload, ARestartDropsThePicturesOfTheTaskBefore)
{
    const _DataSetVerInfo_ first = createDataSet(DATASET_OCR);
    const _DataSetVerInfo_ second = createDataSet(DATASET_OCR);
    seedPictures(first.dataSetID, 6, "X");
    seedPictures(second.dataSetID, 4, "Y");
    // The stall keeps the first task's downloads open long enough for the stop to hit them in
    // flight; the wait below makes sure at least one has reached the storage.
    m_storage->setGetStallMs(300);
    const int oldTask = start(first.dataSetID);
    TALVERO_WAIT_TRUE(!m_storage->getRanges().empty(), 10000);
    m_core->stopDownloadPic();
    const int newTask = start(second.dataSetID);
    // Task ids run from 1 to the maximum and then start again at 1, never giving 0. After 7 comes
    // 8; after the maximum itself the remainder is 0, so the next id is 1.
    EXPECT_EQ(newTask, oldTask % DownloadPicMgr::kMaxTaskId + 1);
    TALVERO_WAIT_EQ(m_pictures.size(), size_t(4), 20000);
    // Much longer than the 300 ms stall, so any picture of the stopped task that still got through
    // would have arrived by now.
    QTest::qWait(1000);
    for (const _DownloadPicInfo_& picture : m_pictures) {
        EXPECT_EQ(picture.taskId, newTask);
        EXPECT_EQ(picture.dataSetID, second.dataSetID);
    }
    EXPECT_EQ(m_pictures.size(), size_t(4));
}

TEST_F(WorkersPicDownload, StartsInQuickSuccessionDeliverOnlyTheLastTasksPictures)
{
    // Starts return before their workers run; workers superseded meanwhile
    // must neither deliver nor outlive the manager's bookkeeping.
    const _DataSetVerInfo_ first = createDataSet(DATASET_DETECTION);
    const _DataSetVerInfo_ second = createDataSet(DATASET_DETECTION);
    seedPictures(first.dataSetID, 6, "X");
    seedPictures(second.dataSetID, 4, "Y");
    int last = 0;
    // The last round has i = 19, which is odd, so the second data set with its four pictures must
    // win. No stop is called in between: each start has to replace the task before it.
    for (int i = 0; i < 20; ++i)
        last = start(i % 2 == 0 ? first.dataSetID : second.dataSetID);
    TALVERO_WAIT_EQ(m_pictures.size(), size_t(4), 20000);
    QTest::qWait(500);
    ASSERT_EQ(m_pictures.size(), size_t(4));
    for (const _DownloadPicInfo_& picture : m_pictures) {
        EXPECT_EQ(picture.taskId, last);
        EXPECT_EQ(picture.dataSetID, second.dataSetID);
    }
    // Shutting down right after the burst also covers the ending of workers that were superseded.
    m_core->Finit();
}

TEST_F(WorkersPicDownload, FinitDuringStalledDownloadsReturnsAtOnce)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    seedPictures(dataSet.dataSetID, 10, "S");
    m_storage->setGetStallMs(60000);
    start(dataSet.dataSetID);
    // Waits until at least three downloads hang in the storage, so that Finit meets several open
    // transfers and not an idle pool.
    TALVERO_WAIT_TRUE(m_storage->getRanges().size() >= 3, 10000);
    m_core->Finit();
    // Ended while the host still held every answer back.
    EXPECT_EQ(m_storage->answeredGets(), 0);
    m_storage->setGetStallMs(0);
}

// ---------------------------------------------------------------------------

TEST(WorkersPicDownloadNames, ExtensionsAndIdsAreSafeLocalNames)
{
    // The extension is lowered and kept only for picture types. A missing, empty, overlong or
    // foreign one, or one with a slash in it, becomes .jpg, so a name from the platform cannot
    // steer the local path.
    const std::pair<const char*, const char*> extensions[] = {
        {"a.PNG", ".png"}, {"clip.mp4", ".jpg"}, {"noext", ".jpg"}, {"x.jpeg", ".jpeg"},
        {"a.b/../../etc", ".jpg"}, {"evil.p/g", ".jpg"}, {"a.", ".jpg"}, {"long.abcdefghij", ".jpg"}};
    for (const auto& entry : extensions)
        EXPECT_EQ(DownloadPicThread::localExtension(entry.first), entry.second) << entry.first;
    // The id becomes the local file's name, so letters, digits, underscore and hyphen pass, while
    // an empty id, dots, slashes and spaces are refused.
    for (const char* good : {"F12", "a_b-C9"})
        EXPECT_TRUE(DownloadPicThread::validFileId(good)) << good;
    for (const char* bad : {"", "../x", "a/b", "a b", "x.y"})
        EXPECT_FALSE(DownloadPicThread::validFileId(bad)) << bad;
}

TEST(WorkersPicDownloadNames, DecipheringHandlesPaddingAndRefusesBadInput)
{
    const std::string key = "0123456789abcdef";
    // Three bytes encode to Base64 without padding, four need two padding characters, and 3000
    // bytes span many cipher blocks.
    for (const std::string& bytes : {std::string("abc"), std::string("abcd"), std::string(3000, '\x7f')}) {
        std::string picture;
        std::string error;
        ASSERT_TRUE(DownloadPicThread::decipher(FakePictureStore::encipher(bytes, key), key, picture, error))
            << error;
        EXPECT_EQ(picture, bytes);
    }
    // A plain text without a comma is the picture's Base64 as a whole.
    std::string cipher;
    std::string error;
    // Builds the stored form by hand: the picture as Base64, enciphered with AES in ECB mode, and
    // the cipher encoded as Base64 again. Deciphering undoes these layers in reverse.
    ASSERT_TRUE(CCryptoText::aesEcbEncrypt(key, CCryptoText::base64Encode("xyz", false), cipher, error));
    std::string picture;
    EXPECT_TRUE(DownloadPicThread::decipher(CCryptoText::base64Encode(cipher, false), key, picture, error));
    EXPECT_EQ(picture, "xyz");
    // Three refusals: a key of no AES size, a body that is no Base64 cipher, and a wrong key of
    // the right size. ECB has no integrity check, so a wrong key can only show in what it
    // deciphers to, such as broken padding or text that is not Base64.
    EXPECT_FALSE(DownloadPicThread::decipher(FakePictureStore::encipher("abc", key), "short", picture, error));
    EXPECT_FALSE(DownloadPicThread::decipher("<html>404</html>", key, picture, error));
    EXPECT_FALSE(DownloadPicThread::decipher(FakePictureStore::encipher("abc", key), "fedcba9876543210", picture,
                                             error));
}

// Every key length both ways: AES's three sizes decipher what was enciphered
// under them; any other length is refused, never cut or padded to one.
TEST(WorkersPicDownloadNames, DecipheringTakesEveryAesKeySizeAndNoOther)
{
    const std::string bytes = "\x89PNG picture bytes";
    // 48 characters, as long as the longest length tried, so each key below is a true prefix and
    // none is cut short by substr.
    const std::string longest = "0123456789abcdefghijklmnopqrstuvwxyz0123456789ab";
    const std::string stored32 = FakePictureStore::encipher(bytes, longest.substr(0, 32));
    // Each AES size is tried along with the lengths one below and one above it, plus nothing, a
    // single byte and 48, which is a multiple of 16 but still no AES size.
    for (size_t length : {0, 1, 15, 16, 17, 23, 24, 25, 31, 32, 33, 48}) {
        SCOPED_TRACE(length);
        const std::string key = longest.substr(0, length);
        const bool aesSize = length == 16 || length == 24 || length == 32;
        std::string picture;
        std::string error;
        if (aesSize) {
            const std::string stored = FakePictureStore::encipher(bytes, key);
            ASSERT_FALSE(stored.empty());
            EXPECT_TRUE(DownloadPicThread::decipher(stored, key, picture, error)) << error;
            EXPECT_EQ(picture, bytes);
        } else {
            // The 32-byte key's cipher, tried with a key one size off.
            EXPECT_FALSE(DownloadPicThread::decipher(stored32, key, picture, error));
            // The exact text shows that the length itself was refused, rather than a deciphering
            // that ran and then failed.
            EXPECT_EQ(error, "AES key must be 16, 24 or 32 bytes");
            EXPECT_TRUE(picture.empty());
        }
    }
    // A key of the right size but another AES size's prefix is no key.
    std::string picture;
    std::string error;
    // Both keys pass the length check, so here the refusal has to come from the deciphered
    // content.
    EXPECT_FALSE(DownloadPicThread::decipher(stored32, longest.substr(0, 16), picture, error));
    EXPECT_FALSE(DownloadPicThread::decipher(stored32, longest.substr(0, 24), picture, error));
}

TEST(WorkersPicDownloadNames, ComparisonMarksWithoutAPictureSizeStayAsTheyCame)
{
    _DownloadPicInfo_ picture;
    // A single zero side is enough to leave the marks alone, since turning pixels into fractions
    // divides by both width and height.
    picture.width = 0;
    picture.height = 200;
    _PicMark_ mark;
    mark.coordText = "100 50 300 150";
    picture.marks.push_back(mark);
    DownloadPicThread::normalizeContrastMarks(picture);
    EXPECT_EQ(picture.marks.front().coordText, "100 50 300 150");
}

// ---------------------------------------------------------------------------
// The file transfer helper, shared with the video workers.

class CurlDownloadTest : public WorkersFixture
{
};

TEST_F(CurlDownloadTest, RangesLimitsAndFailuresLeaveNoFile)
{
    // 8388609 bytes are 8 MiB plus one, a single byte over the limit set below. The differing
    // first byte lets the range check see that the body starts at the very beginning.
    std::string content(8388609, 'z');
    content[0] = 'a';
    ASSERT_TRUE(m_storage->putObject("big", content));
    ASSERT_TRUE(m_storage->putObject("exact", content.substr(0, 8388608)));
    const std::string base = m_storage->objectUrl() + "/";
    const std::string target = programFile("pic/out.bin");

    CCurlDownload::Request request;
    request.maxBytes = 8388608;
    request.url = base + "exact";
    CCurlDownload::Outcome outcome = CCurlDownload::toFile(request, target);
    // The limit is inclusive: a file of exactly maxBytes goes through.
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(QFileInfo(QString::fromStdString(target)).size(), 8388608);

    request.url = base + "big";
    outcome = CCurlDownload::toFile(request, target);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.tooLarge);
    // The target still holds the earlier transfer of 8388608 bytes, so a transfer that fails must
    // leave an existing file as it was.
    EXPECT_EQ(QFileInfo(QString::fromStdString(target)).size(), 8388608) << "a failed transfer replaced the file";

    // A limit of 0 does not refuse the ten bytes that follow. Both range ends are included, so 0
    // to 9 gives the leading 'a' and nine 'z'.
    request.maxBytes = 0;
    request.rangeFirst = 0;
    request.rangeLast = 9;
    std::string body;
    outcome = CCurlDownload::toMemory(request, body);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.httpStatus, 206);
    EXPECT_EQ(body, "azzzzzzzzz");
    EXPECT_EQ(m_storage->getRanges().back(), "bytes=0-9");

    request.rangeFirst = -1;
    request.url = base + "missing";
    // The body still holds the ten bytes of the range request, so finding it empty afterwards
    // shows that a failed transfer clears it.
    outcome = CCurlDownload::toMemory(request, body);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.httpStatus, 404);
    EXPECT_TRUE(body.empty());

    // Only the finished file may remain; a partial file of the refused transfer would show up here
    // even if hidden.
    const QStringList left = QDir(QString::fromStdString(programFile("pic"))).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("out.bin")});
}

TEST_F(CurlDownloadTest, ACancelEndsAStalledTransfer)
{
    ASSERT_TRUE(m_storage->putObject("slow", "content"));
    m_storage->setGetStallMs(30000);
    std::atomic<bool> cancel{false};
    CCurlDownload::Request request;
    request.url = m_storage->objectUrl() + "/slow";
    request.cancel = &cancel;
    // The transfer blocks the test's own thread, so the flag has to be raised from another one. It
    // is atomic because both threads use it, and it must outlive the transfer, which holds only
    // its address.
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    std::string body;
    const CCurlDownload::Outcome outcome = CCurlDownload::toMemory(request, body);
    canceller.join();
    // The separate flag lets callers tell a cancelled transfer from one that failed by itself.
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.cancelled);
    m_storage->setGetStallMs(0);
}

}  // namespace

namespace {

class PictureCheckTest : public WorkersFixture
{
};

TEST_F(PictureCheckTest, AWholePictureIsOneAndACutOrForeignFileIsNot)
{
    const std::string png = pngBytes();
    const struct
    {
        std::string bytes;
        bool picture;
    } cases[] = {{png, true}, {png.substr(0, png.size() - 4), false}, {"<html>404</html>", false}, {"", false}};
    for (const auto& entry : cases) {
        const std::string path = programFile("picDecode/sample.png");
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the check reads them. Truncating removes the longer content of the case before;
        // the empty case leaves a file of zero length, not a missing one.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << entry.bytes;
        int width = 0;
        int height = 0;
        EXPECT_EQ(CPictureCheck::isPicture(path, &width, &height), entry.picture) << entry.bytes.size();
        if (entry.picture) {
            // The sample is a single pixel, so the product confirms that both sizes were filled
            // in.
            EXPECT_EQ(width * height, 1);
        }
    }
}

}  // namespace
