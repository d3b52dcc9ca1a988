// Data set exports and single picture downloads against the fake platform
// and its object storage: names, the enciphered marks file, failures.

#include "WorkersFixture.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FakeReply.h"
#include "FakePictureStore.h"
#include "HeldThreadPool.h"
#include "QtWait.h"
#include "common/CCryptoText.h"
#include "workers/DownloadModelMgr.h"
#include "workers/DownloadModelThread.h"
#include "workers/ExporeDataMgr.h"
#include "workers/ExporeDataThread.h"
#include "ReadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QProcess>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Each test starts a job through m_core, waits for one finish report in m_results and then
// compares the files in a temporary folder with what was seeded. Data set exports and single
// picture downloads report through the same signal, so a test that runs several jobs has to clear
// m_results between them.
class WorkersExport : public WorkersFixture
{
protected:
    void SetUp() override
    {
        WorkersFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no export is started
        // towards a folder that doesn't exist.
        ASSERT_TRUE(m_target.isValid());
        QObject::connect(m_core.get(), &TalveroCore::signalFinishExportData,
                         [this](bool ok, QString message) { m_results.emplace_back(ok, message); });
    }

    QString target(const QString& name) const { return QDir(m_target.path()).filePath(name); }

    // googletest builds a new fixture for each test, so every test gets an empty folder of its
    // own, removed again with the fixture.
    QTemporaryDir m_target;
    std::vector<std::pair<bool, QString>> m_results;
};

TEST_F(WorkersExport, ExportWritesEveryPictureByIdAndTheEncipheredMarks)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    // All 60 pictures share the name IMG_01.PNG. On disk they are told apart by id, so equal names
    // don't overwrite one another.
    const std::vector<std::string> ids = seedPictures(dataSet.dataSetID, 60, "E", 0, "IMG_01.PNG");
    QString error;
    ASSERT_TRUE(m_core->ExportDataSetMark(dataSet, m_target.path(), error)) << error.toStdString();

    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 60000);
    EXPECT_TRUE(m_results[0].first) << m_results[0].second.toStdString();
    EXPECT_EQ(m_results[0].second, QStringLiteral("导出数据成功"));
    // The extension comes from the picture's name in lower case: IMG_01.PNG is written as its id
    // plus .png. Equal bytes show that the content was deciphered on the way.
    for (const std::string& id : ids)
        EXPECT_EQ(readFileBytes(target(QString::fromStdString(id + ".png"))), pngBytes()) << id;
    // The manager must already be free when the result arrives, so that a new export can be
    // started in answer to it.
    EXPECT_FALSE(ExporeDataMgr::getInstance()->isExporting());

    // "Result/1.json": Base64 of the marks enciphered with the mark-file key.
    std::string plain;
    std::string cipherError;
    // Undoes the writing in reverse: Base64 first, then AES in ECB mode with the mark-file key,
    // which leaves the JSON text.
    ASSERT_TRUE(CCryptoText::aesEcbDecrypt(CPublicData::getInstance()->getMarkFileKey(),
                                           CCryptoText::base64Decode(readFileBytes(target("Result/1.json"))), plain,
                                           cipherError))
        << cipherError;
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(plain)).object();
    EXPECT_EQ(document.value("dataSetId").toInt(), dataSet.dataSetID);
    const QJsonArray files = document.value("files").toArray();
    // Fatal on purpose, since the next line reads the first entry.
    ASSERT_EQ(files.size(), 60);
    // The marks keep the original name with its capitals, which is the link back from a file named
    // by id.
    EXPECT_EQ(files[0].toObject().value("imgName").toString(), QStringLiteral("IMG_01.PNG"));
}

// The pictures' own keys choose the AES key size: an export of pictures under
// keys of 16, 24 and 32 characters writes every one of them.
TEST_F(WorkersExport, PicturesUnderKeysOfEveryAesSizeAreExported)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    // The key length goes into the id prefix, A16-, A24- and A32-, so the three pictures get
    // different ids and therefore different files.
    std::vector<std::string> ids = seedPictures(dataSet.dataSetID, 1, "A16-", 0, "a.png", std::string(16, 'k'));
    // The digits and the letters up to n make 24 characters; going on to v makes 32.
    for (const std::string& key : {std::string("0123456789abcdefghijklmn"),
                                   std::string("0123456789abcdefghijklmnopqrstuv")}) {
        const std::vector<std::string> more =
            seedPictures(dataSet.dataSetID, 1, "A" + std::to_string(key.size()) + "-", 0, "a.png", key);
        ids.insert(ids.end(), more.begin(), more.end());
    }
    QString error;
    ASSERT_TRUE(m_core->ExportDataSetMark(dataSet, m_target.path(), error)) << error.toStdString();

    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 60000);
    EXPECT_EQ(m_results[0], std::make_pair(true, QStringLiteral("导出数据成功")));
    for (const std::string& id : ids)
        EXPECT_EQ(readFileBytes(target(QString::fromStdString(id + ".png"))), pngBytes()) << id;
}

// The core's long jobs run on threads of their own, not on the shared pool
// that the screens' short tasks use: an export started while that pool is
// taken by someone else's work still runs to its end. Once started there, it
// kept a shared thread for the whole export, and a screen waiting on the
// pool had its task run on the GUI thread instead.
TEST_F(WorkersExport, AnExportRunsWhileTheSharedPoolIsTaken)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    const std::vector<std::string> ids = seedPictures(dataSet.dataSetID, 3, "S");
    // Created before the export starts and alive until the test ends, so the pool stays taken for
    // the whole run.
    HeldThreadPool shared;
    QString error;
    ASSERT_TRUE(m_core->ExportDataSetMark(dataSet, m_target.path(), error)) << error.toStdString();

    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 60000);
    EXPECT_EQ(m_results[0], std::make_pair(true, QStringLiteral("导出数据成功")));
    for (const std::string& id : ids)
        EXPECT_EQ(readFileBytes(target(QString::fromStdString(id + ".png"))), pngBytes()) << id;
}

// With 199 good pictures and one broken, the report has to name exactly one failure. The good
// files still land in the folder although the export as a whole counts as failed.
TEST_F(WorkersExport, OneBrokenPictureOfTwoHundredMakesTheExportAFailure)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_SINGLE_CLASSIFY);
    seedPictures(dataSet.dataSetID, 199, "G");
    FakeFile broken;
    broken.id = "broken";
    broken.name = "b.jpg";
    broken.key = "0123456789abcdef";
    // Stored through the same helper as a picture, but the content is an HTML page: the download
    // itself works and the content has to be recognized as no picture.
    ASSERT_TRUE(FakePictureStore::add(m_fake, *m_storage, dataSet.dataSetID, broken, "<html>not a picture</html>"));

    QString error;
    ASSERT_TRUE(m_core->ExportDataSetMark(dataSet, m_target.path(), error));
    // A second export while the first runs is refused at once.
    QString second;
    // The first export may already be over when this line is reached, and then a second one would
    // rightly be accepted; hence the condition.
    if (ExporeDataMgr::getInstance()->isExporting()) {
        EXPECT_FALSE(m_core->ExportDataSetMark(dataSet, m_target.path(), second));
        EXPECT_EQ(second, QStringLiteral("请等待上一个导出任务结束后再试"));
    }

    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 120000);
    EXPECT_FALSE(m_results[0].first);
    EXPECT_EQ(m_results[0].second, QStringLiteral("导出数据失败，1张图片未能导出"));
    // Its id and the extension of b.jpg would give broken.jpg. The file must not exist, not even
    // with the wrong content.
    EXPECT_FALSE(QFile::exists(target("broken.jpg")));
    EXPECT_EQ(readFileBytes(target("G199.png")), pngBytes());
    EXPECT_FALSE(ExporeDataMgr::getInstance()->isExporting());
}

// Shows the two ways to fail. An empty folder is refused by the return value, with no text. A list
// that cannot be fetched lets the export start and is reported through the signal.
TEST_F(WorkersExport, ExportRefusesAnEmptyFolderAndAnUnreachableList)
{
    QString error;
    EXPECT_FALSE(m_core->ExportDataSetMark(createDataSet(DATASET_DETECTION), QString(), error));
    EXPECT_TRUE(error.isEmpty());

    _DataSetVerInfo_ missing;
    missing.dataSetType = DATASET_DETECTION;
    missing.dataSetID = 987654;
    FakeReply dropped;
    dropped.kind = FakeReply::Kind::Drop;
    // Enough drops to outlast repeated queries, so the list stays out of reach for the whole
    // export.
    m_fake.script("/algorithms/datasets/file/page-list/query", dropped, 100);
    ASSERT_TRUE(m_core->ExportDataSetMark(missing, m_target.path(), error));
    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 30000);
    m_fake.clearScripts();
    EXPECT_FALSE(m_results[0].first);
    // Without a list there is nothing to describe, so no marks file may appear either.
    EXPECT_FALSE(QFile::exists(target("Result/1.json")));
}

// The folder given by the user must hold the result whatever the picture is called: a path is cut
// to its last part, and a name of which nothing usable is left is refused.
TEST_F(WorkersExport, SinglePictureKeepsItsOwnNameInsideTheFolder)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    seedPictures(dataSet.dataSetID, 1, "S", 0, "IMG_01.PNG");
    std::vector<_DownloadPicInfo_> listed;
    int total = 0;
    int pages = 0;
    // The record is taken from the platform's list, so everything but the name, which the cases
    // below replace, is what a real download would use.
    ASSERT_EQ(CHttpClient::getInstance()->QueryVideoAPI(dataSet, "", 0, 1, 10, 0, listed, total, pages), 0);
    ASSERT_EQ(listed.size(), size_t(1));

    struct Case
    {
        std::string name;
        QString expected;  // empty: refused
    };
    // The second name keeps only escape.png. The third is nothing but a step upwards, so no file
    // name remains and the download is reported as failed.
    const Case cases[] = {
        {"IMG_01.PNG", "IMG_01.PNG"},
        {"../../escape.png", "escape.png"},
        {"..", ""},
    };
    for (const Case& c : cases) {
        // Each case waits for a size of one, which the entry of the case before would satisfy at
        // once.
        m_results.clear();
        _DownloadPicInfo_ picture = listed[0];
        picture.imgName = c.name;
        QString folder = m_target.path();
        // True even for the name that is refused: that refusal comes through the signal, like a
        // failed transfer.
        EXPECT_TRUE(m_core->DownloadSinglePicture(picture, folder));
        TALVERO_WAIT_EQ(m_results.size(), size_t(1), 30000);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(m_results[0], std::make_pair(false, QStringLiteral("下载图片失败"))) << c.name;
        } else {
            EXPECT_EQ(m_results[0], std::make_pair(true, QStringLiteral("下载图片成功"))) << c.name;
            EXPECT_EQ(readFileBytes(target(c.expected)), pngBytes()) << c.name;
        }
    }
    EXPECT_FALSE(QFile::exists(QDir(m_target.path()).filePath("../escape.png")));
}

// Calls the path function directly, so it needs neither platform nor fixture. An empty path stands
// for a refusal.
TEST(ExporeDataThreadNames, TargetPathsStayInTheFolder)
{
    struct Case
    {
        std::string id;
        std::string name;
        bool ownName;
        QString expected;
    };
    // Naming by id takes over a picture extension in lower case and falls back to .jpg for none or
    // for .mp4. An id with a path in it is refused outright, whereas an own name is cut to its
    // last part, with the backslash counted as a separator too.
    const Case cases[] = {
        {"17", "IMG_01.PNG", false, "/t/17.png"},
        {"17", "noext", false, "/t/17.jpg"},
        {"17", "a.mp4", false, "/t/17.jpg"},
        {"../17", "a.png", false, ""},
        {"17", "IMG_01.PNG", true, "/t/IMG_01.PNG"},
        {"17", "sub\\..\\x.png", true, "/t/x.png"},
        {"17", "", true, ""},
    };
    for (const Case& c : cases) {
        _DownloadPicInfo_ picture;
        picture.fileID = c.id;
        picture.imgName = c.name;
        EXPECT_EQ(ExporeDataThread::targetPath(picture, "/t", c.ownName), c.expected) << c.id << " " << c.name;
    }
}

} // namespace

namespace {

// Runs model package exports into a temporary folder and looks inside the archive that comes out.
// The finish report and the confirmation of a stop are separate signals; the one collected here
// carries success or failure, and the cancel test connects the other itself.
class WorkersModelPackage : public WorkersFixture
{
protected:
    void SetUp() override
    {
        WorkersFixture::SetUp();
        ASSERT_TRUE(m_target.isValid());
        QObject::connect(m_core.get(), &TalveroCore::signalDownloadModelFinish,
                         [this](bool ok, QString message) { m_results.emplace_back(ok, message); });
    }

    // Looks at the top level of the folder only, where the finished archive is expected.
    QStringList archives() const { return QDir(m_target.path()).entryList({"*.zip"}, QDir::Files); }

    // The entry names of an archive, as 7za lists them.
    static QStringList entries(const QString& archive)
    {
        QProcess lister;
        // Needs 7za on the search path. If it cannot be started the output is empty, and so is the
        // list, which fails the comparison in the test.
        lister.start("7za", {"l", "-slt", archive});
        lister.waitForFinished(30000);
        QStringList names;
        // The technical listing prints a line "Path = name" for each entry and one for the archive
        // itself, which is skipped. The 7 cut off is the length of "Path = ".
        for (const QString& line : QString::fromUtf8(lister.readAllStandardOutput()).split('\n'))
            if (line.startsWith("Path = ") && line.mid(7).trimmed() != archive)
                names << line.mid(7).trimmed();
        // Sorted, so the comparison doesn't depend on the order in which the entries were packed.
        names.sort();
        return names;
    }

    QTemporaryDir m_target;
    std::vector<std::pair<bool, QString>> m_results;
};

TEST_F(WorkersModelPackage, PackageArchiveHoldsTheDescriptionAndThePackage)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    const std::string package(50000, 'm');
    // The package is stored under the version's id, models/<id>.zip, where the export has to find
    // it.
    ASSERT_TRUE(m_storage->putObject("models/" + std::to_string(version.versionID) + ".zip", package));
    std::string folder = m_target.path().toStdString();
    std::string message;
    ASSERT_TRUE(m_core->DownloadModel(version, folder, message)) << message;

    TALVERO_WAIT_EQ(m_results.size(), size_t(1), 60000);
    EXPECT_EQ(m_results[0], std::make_pair(true, QStringLiteral("导出成功")));
    const QStringList zips = archives();
    ASSERT_EQ(zips.size(), 1);
    QString packageName = zips[0];
    // Drops ".zip", because the package inside the archive carries the archive's name without an
    // extension.
    packageName.chop(4);
    // Only the end is compared, as the front of the name holds the time of the export.
    EXPECT_TRUE(packageName.endsWith(QString::fromStdString(version.version) + QStringLiteral("单检测")))
        << packageName.toStdString();
    // The expected list must be in sorted order like the one it is compared with: 1.json comes
    // before a name that starts with the year.
    EXPECT_EQ(entries(QDir(m_target.path()).filePath(zips[0])), (QStringList{"1.json", packageName}));
    // Waits for the job itself and not just for its report, before asking whether it still runs.
    DownloadModelMgr::getInstance()->waitForDone();
    EXPECT_FALSE(DownloadModelMgr::getInstance()->isRunning());
}

TEST_F(WorkersModelPackage, ErrorPageOrMissingPackageIsAFailureAndNothingLands)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    struct Case
    {
        bool stored;
        size_t bytes;
    };
    // In the first round the storage delivers 40960 bytes of '<', which must fail although the
    // transfer works. The second stores nothing and turns on the not-found page instead. Both end
    // with the same message.
    for (const Case& c : {Case{true, 40960}, Case{false, 0}}) {
        m_results.clear();
        if (c.stored)
            ASSERT_TRUE(m_storage->putObject("models/" + std::to_string(version.versionID) + ".zip",
                                             std::string(c.bytes, '<')));
        else
            m_storage->setNotFoundPage(true);
        std::string folder = m_target.path().toStdString();
        std::string message;
        // The export is accepted in both rounds; that the package is unusable turns out later and
        // comes through the signal.
        ASSERT_TRUE(m_core->DownloadModel(version, folder, message));
        TALVERO_WAIT_EQ(m_results.size(), size_t(1), 60000);
        EXPECT_EQ(m_results[0], std::make_pair(false, QStringLiteral("模型包下载失败"))) << c.bytes;
        EXPECT_TRUE(archives().isEmpty());
        // Switched off again at the end of the round, so the setting doesn't outlast the case that
        // needs it.
        m_storage->setNotFoundPage(false);
    }
}

// A cancel ends the export at whatever step it is: nothing is reported,
// nothing stays in the chosen folder or below the program folder, and the
// stop is confirmed once the job has ended.
TEST_F(WorkersModelPackage, CancelStopsTheExportLeavesNothingAndConfirmsTheStop)
{
    _ModelVerInfo_ version = seedVersion(MODEL_DETECTION);
    ASSERT_TRUE(m_storage->putObject("models/" + std::to_string(version.versionID) + ".zip", std::string(50000, 'x')));
    int stops = 0;
    QObject::connect(m_core.get(), &TalveroCore::signalDownloadModelStopped, [&stops]() { ++stops; });
    // The working folder below the program folder, checked for leftovers along with the chosen
    // one.
    const QString packages = QDir(QString::fromStdString(CPublicData::getInstance()->getModulePath()))
                                 .filePath(QStringLiteral("modelPackage"));
    // 0: at once; otherwise while the package transfer stalls.
    for (const int stallMs : {0, 30000}) {
        SCOPED_TRACE(stallMs);
        stops = 0;
        m_storage->setGetStallMs(stallMs);
        std::string folder = m_target.path().toStdString();
        std::string message;
        ASSERT_TRUE(m_core->DownloadModel(version, folder, message));
        // Gives the job time to reach the stalled transfer. The round without a stall cancels
        // straight away and so meets an earlier step.
        if (stallMs > 0)
            QThread::msleep(300);
        // Within the wait, well before the stalled transfer would answer.
        m_core->CancelDownloadModel();
        // The limit of 20 seconds is shorter than the stall of 30, so the stop cannot come from
        // the transfer ending by itself.
        TALVERO_WAIT_EQ(stops, 1, 20000);
        EXPECT_FALSE(DownloadModelMgr::getInstance()->isRunning());
        // Delivers signals still in the queue, so that a late finish report would be seen by the
        // next check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_results.empty());
        // Folders are listed too, so an emptied working directory left behind would also count.
        EXPECT_TRUE(QDir(m_target.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        EXPECT_TRUE(QDir(packages).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
    m_storage->setGetStallMs(0);
    // With no export pending the stop is confirmed all the same.
    stops = 0;
    // A caller that waits for the confirmation is therefore answered even if the export ended just
    // before the cancel.
    m_core->CancelDownloadModel();
    TALVERO_WAIT_EQ(stops, 1, 5000);
}

// Covers the static name functions. The number 1 is written with two digits after the time:
// 20261214195500 becomes 2026121419550001, followed by name, platform word, version and kind.
TEST(DownloadModelNames, PlatformAndKindWordsAndSafeNames)
{
    // Platform 4 adds no word between name and version, while platform 1 below inserts Cloud.
    EXPECT_EQ(DownloadModelThread::packageName("20261214195500", 1, "m", 4, "V1", "单分类"),
              QStringLiteral("2026121419550001mV1单分类"));
    // Slash and colon become underscores, so "../a/b" turns into ".._a_b": the dots stay but no
    // longer lead out of a folder.
    EXPECT_EQ(DownloadModelThread::packageName("20261214195500", 1, "../a/b", 1, "V:1", "OCR"),
              QStringLiteral("2026121419550001.._a_bCloudV_1OCR"));
    EXPECT_EQ(DownloadModelThread::kindWord(MODEL_BLEND, 2), QStringLiteral("混合检测"));
    // The second argument decides for the blended kind: 2 gives a word, 0 gives an empty string.
    EXPECT_EQ(DownloadModelThread::kindWord(MODEL_BLEND, 0), QString());
    // A name of 600 characters is cut so that the whole stays within 200 bytes. The limit counts
    // UTF-8 bytes, of which a Chinese character usually takes three.
    EXPECT_LE(DownloadModelThread::packageName("20261214195500", 1, std::string(600, 'n'), 1, "V1", "")
                  .toUtf8()
                  .size(),
              200);
}

} // namespace
