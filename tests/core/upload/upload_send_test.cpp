// The upload threads against the fake platform and its object storage:
// policies, the enciphered form upload, mark posts, failures and their
// reasons, re-uploads, and the temporary copies.
#include "UploadParseFixture.h"

#include "common/CCryptoText.h"
#include "CHttpClient.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakeState.h"
#include "QtWait.h"
#include "QueuedSignalSpy.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"
#include "upload/UploadPicThread.h"
#include "ReadFile.h"
#include "Tarnet.h"
#include "TarnetCapture.h"
#include "ZipPackages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

using namespace uploadfixtures;
using Brannock::clsVertex;
using markfile::rect;

namespace {

const char kPolicyRoute[] = "/algorithms/detection/img/policy/saas";
const char kMarkRoute[] = "/algorithms/detection/tag/add";
const char kDeleteRoute[] = "/algorithms/datasets/file/delete";

class UploadSendTest : public UploadParseFixture
{
protected:
    void SetUp() override
    {
        UploadParseFixture::SetUp();
        ASSERT_TRUE(m_storage.start());
        m_core->Init();
        m_manager->setUploadThreadsHeld(false);
        m_finish = std::make_unique<QueuedSignalSpy>(m_progress, &UploadPicProcessMgr::uploadFinish);
    }

    void TearDown() override
    {
        m_manager->stop();
        UploadPicThread::setEncryptorPath(QString());
        UploadPicThread::setVideoEncryptorPath(QString());
        m_finish.reset();
        UploadParseFixture::TearDown();
        m_storage.stop();
    }

    // A detection data set with the label "car" and a mark file of three
    // pictures of which the second is too small for its box.
    _DataSetVerInfo_ detectionUpload()
    {
        const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
        addLabel(set.dataSetID, "car");
        writePicture(media("a.jpg"), 200, 100);
        writePicture(media("b.jpg"), 200, 100);
        writePicture(media("c.jpg"), 120, 80);
        markfile::write(media("Result/marks.json"),
                        markfile::pictures({
                            {"a.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}},
                            {"b.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.11f, 0.11f), {"car"})}},
                            {"c.jpg", {markfile::box(1, 1, rect(0.2f, 0.2f, 0.6f, 0.6f), {"car"})}},
                        }));
        return set;
    }

    void startUpload(const _DataSetVerInfo_& set)
    {
        m_fake.clearRequests();
        std::string error;
        ASSERT_TRUE(m_core->uploadPictureMarkInfo(set, media("Result/marks.json"), error)) << error;
        EXPECT_EQ(error, "");
    }

    // The finish signal of the data set: (failed, total). The wait only
    // stops a hung upload: on a loaded machine the conversion and
    // enciphering of two videos by outside programs took more than 30 s.
    std::vector<int> waitFinish(int dataSetId)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_finish->count() >= 1; }, 180000 * kTalveroTimeScale));
        if (m_finish->isEmpty())
            return {};
        const QList<QVariant> args = m_finish->takeFirst();
        EXPECT_EQ(args[0].toInt(), dataSetId);
        return {args[1].toInt(), args[2].toInt()};
    }

    std::vector<int> failedReasons(int dataSetId)
    {
        std::vector<_UploadPicInfo_> failed;
        m_core->queryUploadFailedPic(dataSetId, failed);
        std::vector<int> reasons;
        for (const _UploadPicInfo_& job : failed)
            reasons.push_back(job.failReason);
        return reasons;
    }

    // "<folder>/<name>.zip" with the content of "<folder>/<name>/".
    void zipFolder(const std::string& name)
    {
        QProcess zip;
        zip.setWorkingDirectory(QString::fromStdString(folder() + name));
        zip.start("7za", {"a", "-tzip", QString::fromStdString(folder() + name + ".zip"), "."});
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0);
    }

    std::vector<std::string> labelNames(int dataSetId)
    {
        std::vector<_BasicTag_> labels;
        CHttpClient::getInstance()->GetClassifyTagListAPI(dataSetId, labels);
        std::vector<std::string> names;
        for (const _BasicTag_& label : labels)
            names.push_back(label.tagName);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The data set's failed list as (name the list gives, reason), in the
    // list's order: a package's files by their names in it.
    std::vector<std::pair<std::string, int>> failedNames(int dataSetId)
    {
        std::vector<_UploadPicInfo_> failed;
        m_core->queryUploadFailedPic(dataSetId, failed);
        std::vector<std::pair<std::string, int>> names;
        for (const _UploadPicInfo_& job : failed)
            names.emplace_back(job.packageEntry.empty() ? job.filePath : job.packageEntry, job.failReason);
        std::sort(names.begin(), names.end());
        return names;
    }

    int uploadState(int dataSetId)
    {
        int state = 0;
        EXPECT_TRUE(m_store->getDataSetUploadState(dataSetId, &state));
        return state;
    }

    bool encodeFolderEmpty() const
    {
        return QDir(QString::fromStdString(folder() + "uploadPicEncode"))
            .entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)
            .isEmpty();
    }

    FakeObjectStorage m_storage{m_fake};
    UploadPicMgr* m_manager = UploadPicMgr::getInstance();
    UploadPicProcessMgr* m_progress = UploadPicProcessMgr::getInstance();
    // The pictures' threads report the end.
    std::unique_ptr<QueuedSignalSpy> m_finish;
};

TEST_F(UploadSendTest, AMarkFileOfThreePicturesStoresTwoAndPostsTheirBoxes)
{
    const _DataSetVerInfo_ set = detectionUpload();
    startUpload(set);
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{1, 3}));
    EXPECT_EQ(m_fake.countTo(kPolicyRoute), 2);
    EXPECT_EQ(m_storage.uploads().size(), 2u);
    EXPECT_EQ(m_fake.countTo(kMarkRoute), 2);
    EXPECT_EQ(failedReasons(set.dataSetID), (std::vector<int>{UPLOAD_FAIL_MARK_REGION}));
    EXPECT_TRUE(encodeFolderEmpty());

    // Each mark post names the stored file and carries the pixel box.
    for (const FakeRequest& request : m_fake.requestsTo(kMarkRoute)) {
        const std::string body = CHttpClient::urlDecode(request.body);
        EXPECT_NE(body.find("\"isRect\": 1"), std::string::npos) << body;
        EXPECT_NE(body.find("\"dataTagId\": \"F"), std::string::npos) << body;
        EXPECT_NE(body.find("\"x1\": "), std::string::npos) << body;
    }

    // What the storage holds deciphers, with the policy's key, back to the
    // picture's own bytes.
    std::vector<FakeStoredObject> stored;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        stored = FakeContent::of(m_fake.state()).stored;
    }
    ASSERT_EQ(stored.size(), 2u);
    std::set<std::string> originals{readFileBytes(media("a.jpg")), readFileBytes(media("c.jpg"))};
    for (const FakeStoredObject& object : stored) {
        std::string plain, error;
        ASSERT_TRUE(CCryptoText::aesEcbDecrypt("0123456789abcdef", CCryptoText::base64Decode(readFileBytes(object.path)),
                                               plain, error))
            << error;
        const std::string prefix = "data:image/jpeg;base64,";
        ASSERT_EQ(plain.compare(0, prefix.size(), prefix), 0);
        EXPECT_EQ(originals.count(CCryptoText::base64Decode(plain.substr(prefix.size()))), 1u);
    }
}

TEST_F(UploadSendTest, RefusedMarksDeleteTheStoredPicture)
{
    const _DataSetVerInfo_ set = detectionUpload();
    m_fake.script(kMarkRoute, FakeReply::envelope("500", "refused"), 100);
    startUpload(set);
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{3, 3}));
    std::vector<int> reasons = failedReasons(set.dataSetID);
    std::sort(reasons.begin(), reasons.end());
    EXPECT_EQ(reasons, (std::vector<int>{UPLOAD_FAIL_MARK_REGION, UPLOAD_FAIL_MARK_POST, UPLOAD_FAIL_MARK_POST}));
    EXPECT_EQ(m_fake.countTo(kMarkRoute), 6);  // three tries each
    EXPECT_EQ(m_fake.countTo(kDeleteRoute), 2);
}

TEST_F(UploadSendTest, ARefusedPolicyIsRetryableAndAReUploadClearsIt)
{
    const _DataSetVerInfo_ set = detectionUpload();
    m_fake.script(kPolicyRoute, FakeReply::envelope("500", "no policy"), 2);
    startUpload(set);
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{3, 3}));
    std::vector<int> reasons = failedReasons(set.dataSetID);
    std::sort(reasons.begin(), reasons.end());
    EXPECT_EQ(reasons, (std::vector<int>{UPLOAD_FAIL_MARK_REGION, UPLOAD_FAIL_NO_POLICY, UPLOAD_FAIL_NO_POLICY}));
    EXPECT_TRUE(m_storage.uploads().empty());

    std::string error;
    ASSERT_TRUE(m_core->reUploadFailedPic(set.dataSetID, error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_storage.uploads().size(), 2u);
    // The re-upload took the list; nothing failed again.
    EXPECT_TRUE(failedReasons(set.dataSetID).empty());
}

// A transfer to the storage that fails and is sent again with success is a
// warning of the log; a picture that could not be stored after every try
// fails its job and is the one error. (A test that counts error lines must
// not fail for a handshake that a loaded machine let time out once.) A
// picture gets three tries of three transfers each.
TEST_F(UploadSendTest, AFailedTransferThatTheRetryMendsIsAWarningNotAnError)
{
    struct Case
    {
        int failedTransfers;
        std::vector<int> finish;  // failed, total
        int errors;
    };
    m_manager->stop();
    m_manager->setThreadLimit(1);
    for (const Case& c : {Case{1, {0, 1}, 0}, Case{4, {0, 1}, 0}, Case{9, {1, 1}, 1}}) {
        SCOPED_TRACE(c.failedTransfers);
        const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
        QFile::remove(QString::fromStdString(folder() + "one.zip"));
        writePicture(folder() + "one/one.jpg", 200, 100);
        zipFolder("one");
        m_storage.clearUploads();
        m_storage.script(FakeReply::truncate("{\"code\":\"20"), c.failedTransfers);
        m_log->clear();
        m_finish->clear();
        std::string error;
        ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "one.zip", error)) << error;
        EXPECT_EQ(waitFinish(set.dataSetID), c.finish);
        const int stored = c.finish[0] == 0 ? 1 : 0;
        EXPECT_EQ(int(m_storage.uploads().size()), c.failedTransfers + stored);
        int warnings = 0;
        int errors = 0;
        for (const TarnetCapture::Line& line : m_log->lines()) {
            warnings += line.level == TARNET_WARN && line.text.find("upoload pic failed") != std::string::npos;
            errors += line.level == TARNET_ERROR;
        }
        EXPECT_EQ(warnings, c.failedTransfers);
        EXPECT_EQ(errors, c.errors) << m_log->joined();
        EXPECT_EQ(m_log->contains("upload pic failed after 3 tries"), c.errors == 1);
        EXPECT_EQ(failedReasons(set.dataSetID),
                  c.errors == 1 ? std::vector<int>{UPLOAD_FAIL_NETWORK} : std::vector<int>{});
    }
    m_manager->setThreadLimit(0);
}

// A folder of more pictures than the parser queues ahead: while the upload
// threads work, the parser waits for them once a thousand jobs are queued
// rather than queue a job for every picture of the folder at once.
TEST_F(UploadSendTest, TheParserQueuesAtMostAThousandJobsAheadOfTheUploadThreads)
{
    const int pictures = 1300;
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    for (int i = 0; i < pictures; ++i)
        writePicture(folder() + "many/" + std::to_string(i) + ".jpg", 64, 64);
    m_manager->stop();
    m_manager->setThreadLimit(1);
    // A slow network: the one upload thread takes a job now and then.
    m_fake.setLatencyMs(200);
    const std::shared_ptr<void> restore(nullptr, [this](void*) {
        m_manager->stop();
        m_manager->setThreadLimit(0);
        m_fake.setLatencyMs(0);
    });
    m_manager->addMaterialTask(folder() + "many", set);
    std::size_t most = 0;
    int finished = 0;
    // Until the parser is a thousand ahead and three jobs are done meanwhile:
    // by then it has long gone through the folder unless it waits.
    TALVERO_WAIT_TRUE(([&] {
                          most = std::max(most, m_manager->queuedJobs());
                          int success = 0;
                          int failed = 0;
                          int total = 0;
                          m_progress->getDataSetUploadProcess(set.dataSetID, success, failed, total);
                          finished = success + failed;
                          return most >= 1000 && finished >= 3;
                      }()),
                      120000);
    EXPECT_EQ(most, 1000u);
    EXPECT_LT(finished, pictures - 1000);
}

TEST_F(UploadSendTest, AFailingEncryptorEndsTheJobWithoutAStoragePost)
{
    const _DataSetVerInfo_ set = detectionUpload();
    UploadPicThread::setEncryptorPath(QStringLiteral("/bin/false"));
    startUpload(set);
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{3, 3}));
    std::vector<int> reasons = failedReasons(set.dataSetID);
    std::sort(reasons.begin(), reasons.end());
    EXPECT_EQ(reasons, (std::vector<int>{UPLOAD_FAIL_NETWORK, UPLOAD_FAIL_NETWORK, UPLOAD_FAIL_MARK_REGION}));
    EXPECT_TRUE(m_storage.uploads().empty());
    EXPECT_EQ(m_fake.countTo(kPolicyRoute), 2);  // one policy serves every try
    EXPECT_TRUE(encodeFolderEmpty());
}

TEST_F(UploadSendTest, AStuckEncryptorIsKilledAndTheJobFails)
{
    const _DataSetVerInfo_ set = detectionUpload();
    const std::string script = folder() + "stuck.sh";
    writeBytes(script, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::ExeOwner);
    UploadPicThread::setEncryptorPath(QString::fromStdString(script));
    UploadPicThread::setProgramTimeoutMs(100);
    startUpload(set);
    const std::vector<int> finish = waitFinish(set.dataSetID);
    UploadPicThread::setProgramTimeoutMs(120000);
    EXPECT_EQ(finish, (std::vector<int>{3, 3}));
    EXPECT_TRUE(m_storage.uploads().empty());
}

TEST_F(UploadSendTest, AMarkFileWithoutFramesIsRefusedBeforeAnythingIsQueued)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writeBytes(media("Result/empty.json"), "{\"calibInfo\":{\"VideoChannels\":[]}}");
    writeBytes(media("Result/broken.json"), "{ not json");
    for (const std::string& path : {media("Result/missing.json"), media("Result/empty.json"), media("Result/broken.json")}) {
        std::string error;
        EXPECT_FALSE(m_core->uploadPictureMarkInfo(set, path, error)) << path;
        EXPECT_EQ(error, "标注文件中图片/视频数量为0") << path;
        error.clear();
        EXPECT_FALSE(m_core->uploadContrastPictMark(set, "S1", path, error)) << path;
        EXPECT_EQ(error, "标注文件中图片/视频数量为0") << path;
    }
    EXPECT_FALSE(m_manager->isBusy());
}

TEST_F(UploadSendTest, BatchUploadUploadsEveryFolderAndFinitWaitsForIt)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    addLabel(set.dataSetID, "car");
    for (const char* name : {"one", "two"}) {
        const std::string sub = folder() + "batch/" + name + "/";
        writePicture(sub + "p.jpg", 100, 100);
        markfile::write(sub + "Result/" + name + ".json",
                        markfile::pictures({{"p.jpg", {markfile::box(1, 1, rect(0.1f, 0.1f, 0.5f, 0.5f), {"car"})}}}));
    }
    m_core->BatchUploadMarkFile(set, folder() + "batch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.countTo(kMarkRoute) >= 2; }, 30000 * kTalveroTimeScale));
    EXPECT_EQ(m_storage.uploads().size(), 2u);
    m_core->Finit();
}

TEST_F(UploadSendTest, AClassificationPackageIsUnpackedIntoItsTagAndUploaded)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_SINGLE_CLASSIFY);
    addClassifyLabel(set.dataSetID, "cat");
    writePicture(folder() + "pack/1.jpg", 64, 64);
    writePicture(folder() + "pack/2.png", 64, 64);
    writeBytes(folder() + "empty/readme.txt", "no pictures");
    zipFolder("pack");
    zipFolder("empty");
    std::string error;
    EXPECT_FALSE(m_core->uploadTagUnderClassifyPic(set, "cat", folder() + "empty.zip", IMAGE_TYPE(0), error));
    EXPECT_EQ(error, "该压缩包下没有图片");
    EXPECT_FALSE(m_core->uploadTagUnderClassifyPic(set, "cat", folder() + "missing.zip", IMAGE_TYPE(0), error));
    EXPECT_EQ(error, "图片解压失败");
    EXPECT_FALSE(m_core->uploadMaterialPic(set, folder() + "pack.zip", error));
    EXPECT_EQ(error, "改数据集不支持上传素材图片");

    m_fake.clearRequests();
    ASSERT_TRUE(m_core->uploadTagUnderClassifyPic(set, "cat", folder() + "pack.zip", IMAGE_TYPE(0), error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_fake.countTo("/algorithms/classification/img/policy/saas"), 2);
    EXPECT_EQ(m_storage.uploads().size(), 2u);
}

// 7za held at its start until the test opens its gate: a package's unpacking
// waits there (the quick checks of a package never start 7za).
class HeldSevenZip
{
public:
    explicit HeldSevenZip(const std::string& folder)
        : m_bin(QString::fromStdString(folder + "held-bin")),
          m_gate(QString::fromStdString(folder + "held-gate")),
          m_started(QString::fromStdString(folder + "held-started")),
          m_path(qgetenv("PATH"))
    {
        const QString real = QStandardPaths::findExecutable(QStringLiteral("7za"));
        QDir().mkpath(m_bin);
        QFile script(m_bin + QStringLiteral("/7za"));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\n: > '%1'\nwhile [ ! -e '%2' ]; do sleep 0.01; done\nexec '%3' \"$@\"\n")
                         .arg(m_started, m_gate, real)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_path);
    }
    ~HeldSevenZip()
    {
        open();
        qputenv("PATH", m_path);
    }
    void open() { QFile(m_gate).open(QIODevice::WriteOnly); }
    bool started() const { return QFile::exists(m_started); }

private:
    QString m_bin;
    QString m_gate;
    QString m_started;
    QByteArray m_path;
};

// Files below the core's unpacking folder.
QStringList unpackedFiles(const std::string& programFolder)
{
    QStringList files;
    QDirIterator it(QString::fromStdString(programFolder + "uploadPic"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The call answers from the package's listing and comes back at once: no
// local event loop on the caller's thread holds the user's keys meanwhile.
// The unpacking follows on the upload's own thread; the upload runs as
// before, and a log-out meanwhile is asked about as for any upload.
TEST_F(UploadSendTest, AMaterialPackageIsUnpackedAfterTheCallHasReturned)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    for (int i = 0; i < 3; ++i)
        writePicture(folder() + "material/" + std::to_string(i) + ".jpg", 64, 64);
    zipFolder("material");
    TarnetCapture log;
    HeldSevenZip held(folder());
    // A call that waited for the unpacking in a loop of its own would run
    // this timer there and come back only after the gate opened.
    bool inCall = true;
    bool openedInCall = false;
    QTimer gate;  // stops with the test
    gate.setSingleShot(true);
    QObject::connect(&gate, &QTimer::timeout, [&] {
        openedInCall = inCall;
        held.open();
    });
    gate.start(300);
    std::string error;
    const bool queued = m_core->uploadMaterialPic(set, folder() + "material.zip", error);
    inCall = false;
    ASSERT_TRUE(queued) << error;
    EXPECT_EQ(error, "");
    EXPECT_FALSE(openedInCall);
    std::string message;
    EXPECT_TRUE(m_core->IsExistTaskRunning(message));
    EXPECT_EQ(message, "仍有图片在上传");
    held.open();
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_storage.uploads().size(), 3u);
    // Each stored picture is a success, logged as information, never as an error.
    std::vector<int> successLevels;
    for (const TarnetCapture::Line& line : log.lines())
        if (line.text.find("素材图片上传成功") != std::string::npos)
            successLevels.push_back(line.level);
    EXPECT_EQ(successLevels, std::vector<int>(3, TARNET_INFO)) << log.joined();
}

// A log-out confirmed while the package is being unpacked ends the unpacking
// with the upload: nothing of it is uploaded later, nothing stays behind.
TEST_F(UploadSendTest, ALogOutWhileAPackageIsUnpackedEndsItsUpload)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    for (int i = 0; i < 3; ++i)
        writePicture(folder() + "material/" + std::to_string(i) + ".jpg", 64, 64);
    zipFolder("material");
    HeldSevenZip held(folder());
    bool inCall = true;
    bool openedInCall = false;
    QTimer gate;  // stops with the test
    gate.setSingleShot(true);
    QObject::connect(&gate, &QTimer::timeout, [&] {
        openedInCall = inCall;
        held.open();
    });
    gate.start(3000);
    std::string error;
    const bool queued = m_core->uploadMaterialPic(set, folder() + "material.zip", error);
    inCall = false;
    ASSERT_TRUE(queued) << error;
    ASSERT_FALSE(openedInCall);
    TALVERO_WAIT_TRUE(held.started(), 10000);
    std::string message;
    EXPECT_TRUE(m_core->IsExistTaskRunning(message));
    m_core->changeAccountAndExitClient();
    EXPECT_FALSE(m_core->IsExistTaskRunning(message));
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 0}));
    held.open();
    EXPECT_EQ(m_storage.uploads().size(), 0u);
    EXPECT_EQ(unpackedFiles(folder()), QStringList());
}

// A package whose listing reads well but whose content is damaged passes
// the call's checks; its unpacking then fails: the upload ends as failed,
// uploads nothing and says why in the log.
TEST_F(UploadSendTest, APackageThatFailsToUnpackEndsItsUploadAsFailed)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writePicture(folder() + "broken/0.jpg", 64, 64);
    zipFolder("broken");
    {
        QFile zip(QString::fromStdString(folder() + "broken.zip"));
        ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
        // The first entry's data follows its local header and name.
        const QByteArray header = zip.read(30);
        const int dataAt = 30 + (uchar(header[26]) | uchar(header[27]) << 8) + (uchar(header[28]) | uchar(header[29]) << 8);
        zip.seek(dataAt + 16);
        zip.write(QByteArray(64, '\xff'));
    }
    TarnetCapture log;
    std::string error;
    ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "broken.zip", error)) << error;
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_finish->count() >= 1; }, 30000 * kTalveroTimeScale));
    ASSERT_EQ(m_finish->count(), 1);
    const QList<QVariant> finish = m_finish->takeFirst();
    EXPECT_EQ(finish[0].toInt(), set.dataSetID);
    EXPECT_EQ(finish[2].toInt(), 0);
    EXPECT_FALSE(finish[3].toBool());
    EXPECT_EQ(m_storage.uploads().size(), 0u);
    EXPECT_EQ(unpackedFiles(folder()), QStringList());
    EXPECT_NE(log.joined().find("图片解压失败"), std::string::npos) << log.joined();
    EXPECT_EQ(uploadState(set.dataSetID), UPLOAD_STATE_UNPACK_FAILED);
}

// Every road a package takes into a data set: a picture of it that does not
// arrive is a failed job of its own, named as the package names it, with
// the reason a folder's picture would have: too large (never unpacked), or
// damaged in the package (7za unpacks the others) as a picture that cannot
// be read. A package of which nothing at all can be unpacked ends its upload
// as such, never as all uploaded.
TEST_F(UploadSendTest, APackagesPicturesThatDoNotArriveFailWithTheirReasonsOnEveryRoad)
{
    const struct
    {
        const char* road;
        std::string inside;  // the pictures' folder in the package
        // Uploads the package into a data set made for it; the data set.
        std::function<int(const std::string& zip, const std::string& run, std::string& error)> upload;
    } roads[] = {
        {"material of a detection set", "day/",
         [this](const std::string& zip, const std::string&, std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
             return m_core->uploadMaterialPic(set, zip, error) ? set.dataSetID : -1;
         }},
        {"material of a multi-label set", "",
         [this](const std::string& zip, const std::string&, std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_MULTI_CLASSIFY);
             return m_core->uploadMaterialPic(set, zip, error) ? set.dataSetID : -1;
         }},
        {"material of a mixed classification set", "",
         [this](const std::string& zip, const std::string&, std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_BLEND, BIRD_TYPE_ONE_LEVEL);
             return m_core->uploadMaterialPic(set, zip, error) ? set.dataSetID : -1;
         }},
        {"pictures of a classification tag", "",
         [this](const std::string& zip, const std::string&, std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_SINGLE_CLASSIFY);
             addClassifyLabel(set.dataSetID, "cat");
             return m_core->uploadTagUnderClassifyPic(set, "cat", zip, IMAGE_TYPE(0), error) ? set.dataSetID : -1;
         }},
        {"foreground pictures of a scene set", "",
         [this](const std::string& zip, const std::string&, std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
             addLabel(set.dataSetID, "s1");
             return m_core->uploadTagUnderClassifyPic(set, "s1", zip, IMAGE_TYPE(2), error) ? set.dataSetID : -1;
         }},
        {"scene folders added to a comparison set", "s2/前景图/",
         [this](const std::string& zip, const std::string&, std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
             return m_core->createTagWithUpload(set, zip, error) ? set.dataSetID : -1;
         }},
        {"a classification set made from tag folders", "cat/",
         [this](const std::string& zip, const std::string& run, std::string& error) {
             int id = -1;
             int code = 0;
             return m_core->createDataSetTagWithUpload("分类" + run, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                                       DATASET_NATURE_TRAIN, zip, id, code, error)
                        ? id
                        : -1;
         }},
        {"a multi-label set made from a package", "",
         [this](const std::string& zip, const std::string& run, std::string& error) {
             int id = -1;
             int code = 0;
             return m_core->createDataSetTagWithUpload("多标签" + run, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                                       DATASET_NATURE_TRAIN, zip, id, code, error)
                        ? id
                        : -1;
         }},
    };
    int run = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // Two pictures that arrive, one too large and one damaged.
        const std::string mixed = "mixed" + std::to_string(++run);
        const std::string pictures = folder() + mixed + "/" + road.inside;
        writePicture(pictures + "good1.jpg", 64, 64);
        writePicture(pictures + "good2.png", 64, 64);
        writePicture(pictures + "bad.jpg", 200, 100);
        writeBytes(pictures + "big.jpg", std::string((4 << 20) + 1, '\0'));
        zipFolder(mixed);
        const QString mixedZip = QString::fromStdString(folder() + mixed + ".zip");
        ASSERT_TRUE(testzip::damageEntry(mixedZip, QString::fromStdString(road.inside + "bad.jpg")));
        const std::size_t storedBefore = m_storage.uploads().size();
        std::string error;
        const int id = road.upload(mixedZip.toStdString(), std::to_string(run), error);
        ASSERT_GT(id, 0) << error;
        EXPECT_EQ(waitFinish(id), (std::vector<int>{2, 4}));
        EXPECT_EQ(m_storage.uploads().size(), storedBefore + 2);
        const std::string zipName = mixed + ".zip/" + road.inside;
        EXPECT_EQ(failedNames(id), (std::vector<std::pair<std::string, int>>{
                                       {zipName + "bad.jpg", UPLOAD_FAIL_PIC_READ},
                                       {zipName + "big.jpg", UPLOAD_FAIL_PIC_TOO_LARGE}}));
        EXPECT_EQ(uploadState(id), UPLOAD_STATE_FINISHED_WITH_FAILURES);

        // Nothing of it can be unpacked.
        const std::string broken = "broken" + std::to_string(run);
        writePicture(folder() + broken + "/" + road.inside + "bad.jpg", 200, 100);
        zipFolder(broken);
        const QString brokenZip = QString::fromStdString(folder() + broken + ".zip");
        ASSERT_TRUE(testzip::damageEntry(brokenZip, QString::fromStdString(road.inside + "bad.jpg")));
        const int brokenId = road.upload(brokenZip.toStdString(), std::to_string(run) + "b", error);
        ASSERT_GT(brokenId, 0) << error;
        EXPECT_EQ(waitFinish(brokenId), (std::vector<int>{0, 0}));
        EXPECT_EQ(uploadState(brokenId), UPLOAD_STATE_UNPACK_FAILED);
        EXPECT_EQ(failedNames(brokenId), (std::vector<std::pair<std::string, int>>{}));
        EXPECT_EQ(m_storage.uploads().size(), storedBefore + 2);
    }
    EXPECT_FALSE(m_manager->isBusy());
    EXPECT_EQ(unpackedFiles(folder()), QStringList());
}

// The failed list names a package's files as the package does, not by
// their unpacked copies (gone once the upload ends); those a re-upload may
// send are kept, and the re-upload sends them.
TEST_F(UploadSendTest, AFailedPackageFileIsNamedByItsPathInThePackageAndAReUploadSendsIt)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writePicture(folder() + "trip/day/a.jpg", 64, 64);
    writePicture(folder() + "trip/b.jpg", 64, 64);
    writePicture(folder() + "trip/tiny.jpg", 20, 20);  // refused for its size
    zipFolder("trip");
    m_fake.script(kPolicyRoute, FakeReply::envelope("500", "no policy"), 2);
    std::string error;
    ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "trip.zip", error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{3, 3}));
    EXPECT_EQ(failedNames(set.dataSetID), (std::vector<std::pair<std::string, int>>{
                                              {"trip.zip/b.jpg", UPLOAD_FAIL_NO_POLICY},
                                              {"trip.zip/day/a.jpg", UPLOAD_FAIL_NO_POLICY},
                                              {"trip.zip/tiny.jpg", UPLOAD_FAIL_PIC_RESOLUTION}}));
    std::vector<_UploadPicInfo_> failed;
    m_core->queryUploadFailedPic(set.dataSetID, failed);
    for (const _UploadPicInfo_& job : failed)
        EXPECT_NE(job.filePath.find("uploadPic/"), std::string::npos) << job.filePath;

    ASSERT_TRUE(m_core->reUploadFailedPic(set.dataSetID, error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_storage.uploads().size(), 2u);
    TALVERO_WAIT_EQ(unpackedFiles(folder()), QStringList(), 10000);
}

// A file of a package larger than any upload takes is never written, and
// the upload takes the others. A picture among them fails for its size, as
// it would from a folder, and its log line names it as the failed list does;
// any other file is not the upload's: its name and size go to the log.
TEST_F(UploadSendTest, APackageFileTooLargeForAnyUploadIsNeverUnpacked)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writePicture(folder() + "material/0.jpg", 64, 64);
    writePicture(folder() + "material/1.jpg", 64, 64);
    writeBytes(folder() + "material/big.jpg", std::string(5 << 20, '\0'));
    writeBytes(folder() + "material/notes/data.bin", std::string(6 << 20, '\0'));
    zipFolder("material");
    TarnetCapture log;
    std::string error;
    ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "material.zip", error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{1, 3}));
    EXPECT_EQ(m_storage.uploads().size(), 2u);
    EXPECT_EQ(failedNames(set.dataSetID),
              (std::vector<std::pair<std::string, int>>{{"material.zip/big.jpg", UPLOAD_FAIL_PIC_TOO_LARGE}}));
    const std::string lines = log.joined();
    EXPECT_EQ(log.count("big.jpg"), 1) << lines;
    EXPECT_EQ(log.count("[PicNotLegal]material.zip/big.jpg size is over 4M"), 1) << lines;
    EXPECT_NE(lines.find("skipped notes/data.bin: 6291456 bytes"), std::string::npos) << lines;
}

// Whoever reads the log finds each picture that failed its check once, named
// as the failed list names it: a package's picture by its path in the
// package (its unpacked copy is gone by then), a folder's by its path.
TEST_F(UploadSendTest, EachFailedPictureHasOneLogLineNamingItAsTheFailedListDoes)
{
    const struct
    {
        const char* source;
        // Uploads pictures that fail (20x20, not a picture, and for a package
        // too large) beside one that passes; the data set.
        std::function<int(std::string& error)> upload;
        size_t failures;
    } sources[] = {
        {"a package",
         [this](std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
             writePicture(folder() + "pack/dir/good.jpg", 64, 64);
             writePicture(folder() + "pack/dir/tiny.jpg", 20, 20);
             writeBytes(folder() + "pack/dir/junk.jpg", "not a picture");
             writeBytes(folder() + "pack/dir/big.jpg", std::string((4 << 20) + 1, '\0'));
             writePicture(folder() + "pack/dir/bad.jpg", 200, 100);
             zipFolder("pack");
             if (!testzip::damageEntry(QString::fromStdString(folder() + "pack.zip"), "dir/bad.jpg"))
                 return -1;
             return m_core->uploadMaterialPic(set, folder() + "pack.zip", error) ? set.dataSetID : -1;
         },
         4},
        {"a folder",
         [this](std::string& error) {
             const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
             addLabel(set.dataSetID, "car");
             writePicture(media("good.jpg"), 64, 64);
             writePicture(media("tiny.jpg"), 20, 20);
             writeBytes(media("junk.jpg"), "not a picture");
             markfile::write(media("Result/marks.json"),
                             markfile::pictures({{"good.jpg", {}}, {"tiny.jpg", {}}, {"junk.jpg", {}}}));
             return m_core->uploadPictureMarkInfo(set, media("Result/marks.json"), error) ? set.dataSetID : -1;
         },
         2},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.source);
        TarnetCapture log;
        std::string error;
        const int id = source.upload(error);
        ASSERT_GT(id, 0) << error;
        ASSERT_EQ(waitFinish(id).size(), 2u);
        const std::vector<std::pair<std::string, int>> failed = failedNames(id);
        ASSERT_EQ(failed.size(), source.failures);
        for (const auto& entry : failed) {
            const std::string name = entry.first;
            const std::string file = name.substr(name.rfind('/') + 1);
            std::vector<std::string> naming;
            for (const TarnetCapture::Line& line : log.lines()) {
                if (line.text.find(file) != std::string::npos)
                    naming.push_back(line.text);
            }
            ASSERT_EQ(naming.size(), 1u) << name << "\n" << log.joined();
            EXPECT_NE(naming[0].find("[PicNotLegal]" + name + " "), std::string::npos) << naming[0];
        }
    }
}

// A package whose directory declares more than the disk has free is refused
// by every call that takes a package, with the user's text, before anything
// is written or queued.
TEST_F(UploadSendTest, APackageLargerThanTheFreeSpaceIsRefusedAndNothingIsWritten)
{
    writeZipDeclaring(folder() + "huge.zip", "cat/clip.mp4", std::string(4000, 'v'), 1ULL << 60);
    const std::string zip = folder() + "huge.zip";
    const _DataSetVerInfo_ behaviour = createDataSet(DATASET_VIDEO_BEHAVIOR);
    const _DataSetVerInfo_ classes = createDataSet(DATASET_VIDEO_CLASSIFY);
    addClassifyLabel(classes.dataSetID, "cat");
    const struct
    {
        const char* call;
        std::function<bool(std::string&)> run;
    } cases[] = {
        {"uploadMaterialPic", [&](std::string& e) { return m_core->uploadMaterialPic(behaviour, zip, e); }},
        {"uploadTagUnderClassifyPic",
         [&](std::string& e) { return m_core->uploadTagUnderClassifyPic(classes, "cat", zip, IMAGE_TYPE(0), e); }},
        {"createTagWithUpload", [&](std::string& e) { return m_core->createTagWithUpload(classes, zip, e); }},
        {"createDataSetTagWithUpload",
         [&](std::string& e) {
             int id = 0;
             int code = 0;
             return m_core->createDataSetTagWithUpload("视频", DATASET_VIDEO_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                                       _DataSetNature_(), zip, id, code, e);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::string error;
        EXPECT_FALSE(c.run(error));
        EXPECT_EQ(error, "磁盘空间不足，无法解压该压缩包，请清理空间！");
        EXPECT_EQ(QDir(QString::fromStdString(folder() + "uploadPic"))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
        EXPECT_FALSE(m_manager->isBusy());
    }
}

// The unpacked files of a package go when its upload ends; only those a
// re-upload may still send stay, until it has sent them.
TEST_F(UploadSendTest, APackagesUnpackedFilesGoWhenItsUploadEnds)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writePicture(folder() + "material/a.jpg", 64, 64);
    writePicture(folder() + "material/b.jpg", 64, 64);
    writePicture(folder() + "material/tiny.jpg", 20, 20);  // refused for its size
    writeBytes(folder() + "material/readme.txt", "not uploaded");
    zipFolder("material");
    const auto fileNames = [this] {
        QStringList names;
        for (const QString& path : unpackedFiles(folder()))
            names << QFileInfo(path).fileName();
        names.sort();
        return names;
    };

    // Every file uploaded or refused for good: nothing stays.
    std::string error;
    ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "material.zip", error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{1, 3}));
    TALVERO_WAIT_EQ(fileNames(), QStringList(), 10000);

    // The two pictures fail for want of a policy: they stay for the
    // re-upload, which sends them and then removes them.
    m_fake.script(kPolicyRoute, FakeReply::envelope("500", "no policy"), 2);
    ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "material.zip", error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{3, 3}));
    TALVERO_WAIT_EQ(fileNames(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}), 10000);
    ASSERT_TRUE(m_core->reUploadFailedPic(set.dataSetID, error)) << error;
    EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 2}));
    TALVERO_WAIT_EQ(fileNames(), QStringList(), 10000);
    EXPECT_EQ(m_storage.uploads().size(), 4u);
}

// Whoever handles the finish (a user who logs out or closes right after
// "上传完成") finds no upload running: on the thread that signals it and on
// the main thread that the core passes it to, asked at once, many times.
TEST_F(UploadSendTest, AFinishedUploadNoLongerRunsForTheFinishsReceivers)
{
    std::vector<std::string> answers;
    std::mutex answersMutex;
    const auto ask = [&](const char* where) {
        for (int i = 0; i < 50; ++i) {
            std::string message;
            if (m_core->IsExistTaskRunning(message)) {
                std::lock_guard<std::mutex> lock(answersMutex);
                answers.push_back(std::string(where) + ": " + message);
            }
        }
    };
    const QMetaObject::Connection onThread = QObject::connect(
        m_progress, &UploadPicProcessMgr::uploadFinish, [&](int, int, int, bool) { ask("upload thread"); });
    int finishes = 0;
    const QMetaObject::Connection onMain = QObject::connect(
        m_core.get(), &TalveroCore::uploadPicProcess, [&](int, int, int, int, bool, bool finished) {
            if (finished) {
                ++finishes;
                ask("main thread");
            }
        });
    for (int run = 0; run < 3; ++run) {
        const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
        const std::string pictures = folder() + "twenty" + std::to_string(run) + "/";
        for (int i = 0; i < 20; ++i)
            writePicture(pictures + std::to_string(i) + ".jpg", 48, 48);
        ASSERT_TRUE(m_manager->addMaterialTask(pictures, set));
        EXPECT_EQ(waitFinish(set.dataSetID), (std::vector<int>{0, 20}));
        TALVERO_WAIT_EQ(finishes, run + 1, 10000);
    }
    QObject::disconnect(onThread);
    QObject::disconnect(onMain);
    EXPECT_EQ(answers, std::vector<std::string>{});
}

const char kLabelSaveRoute[] = "/algorithms/classification/label/save";
const char kDataSetSaveRoute[] = "/algorithms/dataset/save";

TEST_F(UploadSendTest, APackageOfTagFoldersCreatesTheDataSetItsTagsAndUploadsIntoThem)
{
    writePicture(folder() + "tags/cat/1.jpg", 64, 64);
    writePicture(folder() + "tags/cat/deep/2.png", 64, 64);
    writePicture(folder() + "tags/dog/3.jpg", 64, 64);
    zipFolder("tags");
    m_fake.clearRequests();
    int id = 0;
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->createDataSetTagWithUpload("宠物", DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                                   DATASET_NATURE_TRAIN, folder() + "tags.zip", id, code, error))
        << error;
    EXPECT_GT(id, 0);
    EXPECT_EQ(labelNames(id), (std::vector<std::string>{"cat", "dog"}));
    EXPECT_EQ(waitFinish(id), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_storage.uploads().size(), 3u);

    // Adding a package to it creates only the tag it lacks.
    writePicture(folder() + "more/dog/4.jpg", 64, 64);
    writePicture(folder() + "more/bird/5.jpg", 64, 64);
    zipFolder("more");
    _DataSetVerInfo_ set;
    ASSERT_TRUE(m_core->getDataSetByID(id, set));
    m_fake.clearRequests();
    ASSERT_TRUE(m_core->createTagWithUpload(set, folder() + "more.zip", error)) << error;
    EXPECT_EQ(m_fake.countTo(kLabelSaveRoute), 1);
    EXPECT_EQ(labelNames(id), (std::vector<std::string>{"bird", "cat", "dog"}));
    EXPECT_EQ(waitFinish(id), (std::vector<int>{0, 2}));
}

TEST_F(UploadSendTest, APackageThatCannotBecomeADataSetCreatesNothing)
{
    const _DataSetVerInfo_ taken = createDataSet(DATASET_SINGLE_CLASSIFY);  // its name is taken below
    writePicture(folder() + "notag/1.jpg", 64, 64);
    writePicture(folder() + "emptytag/cat/1.jpg", 64, 64);
    writeBytes(folder() + "emptytag/dog/readme.txt", "none");
    writePicture(folder() + "badname/a-b/1.jpg", 64, 64);
    for (const char* name : {"notag", "emptytag", "badname"})
        zipFolder(name);

    struct Case
    {
        std::string name;
        DATASET_TYPE type;
        std::string package;
        std::string error;
    };
    const std::vector<Case> cases{
        {"检测", DATASET_DETECTION, "notag.zip", "该类型数据集不支持上传zip"},
        {taken.dataName, DATASET_SINGLE_CLASSIFY, "notag.zip", "数据集名称不能重复"},
        {"a b", DATASET_SINGLE_CLASSIFY, "notag.zip", "数据集名含非法字符"},
        {"无标签", DATASET_SINGLE_CLASSIFY, "notag.zip", "该压缩包下没有分类标签"},
        {"空标签", DATASET_SINGLE_CLASSIFY, "emptytag.zip", "标签下没有图片"},
        {"坏标签", DATASET_SINGLE_CLASSIFY, "badname.zip", "标签名a-b含非法字符"},
        {"无包", DATASET_SINGLE_CLASSIFY, "missing.zip", "解压路径不存在"},
        {"无场景", DATASET_IMAGE_CONTRAST, "notag.zip", "该压缩包下没有场景集"},
        {"无场景图", DATASET_IMAGE_CONTRAST, "emptytag.zip", "压缩包下没有前景图或者背景图"},
        {"无视频", DATASET_VIDEO_BEHAVIOR, "notag.zip", "该压缩包下没有MP4视频"},
    };
    m_fake.clearRequests();
    for (const Case& c : cases) {
        int id = 7;
        int code = 0;
        std::string error;
        EXPECT_FALSE(m_core->createDataSetTagWithUpload(c.name, c.type, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN,
                                                        folder() + c.package, id, code, error))
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(id, c.type == DATASET_DETECTION ? 7 : -1) << c.name;
    }
    EXPECT_EQ(m_fake.countTo(kDataSetSaveRoute), 0);
    EXPECT_FALSE(m_manager->isBusy());

    // Tags the platform keeps refusing take the new data set away again.
    writePicture(folder() + "ok/cat/1.jpg", 64, 64);
    zipFolder("ok");
    m_fake.script(kLabelSaveRoute, FakeReply::envelope("500", "refused"), 3);
    int id = 0;
    int code = 0;
    std::string error;
    EXPECT_FALSE(m_core->createDataSetTagWithUpload("拒绝", DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                                    DATASET_NATURE_TRAIN, folder() + "ok.zip", id, code, error));
    EXPECT_EQ(error, "创建标签失败");
    EXPECT_EQ(id, -1);
    EXPECT_EQ(m_fake.countTo(kLabelSaveRoute), 3);
    EXPECT_EQ(m_fake.countTo("/algorithms/dataset/delete"), 1);

    // Without a package the data set is only created.
    ASSERT_TRUE(m_core->createDataSetTagWithUpload("只建", DATASET_VIDEO_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                                   DATASET_NATURE_TRAIN, std::string(), id, code, error))
        << error;
    EXPECT_GT(id, 0);
    EXPECT_FALSE(m_manager->isBusy());
}

TEST_F(UploadSendTest, AMarkExplanationDocumentIsStoredEnciphered)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writeBytes(folder() + "doc/说明.docx", std::string("PK\x03\x04 instructions", 17));
    m_fake.clearRequests();
    std::string error = "untouched";
    EXPECT_TRUE(m_core->uploadMarkExplainFile(set.dataSetID, folder() + "doc/missing.docx", error));
    EXPECT_TRUE(m_core->uploadMarkExplainFile(set.dataSetID, folder() + "doc/说明.docx", error));
    EXPECT_EQ(error, "untouched");
    m_core->Finit();  // waits for both jobs

    const std::vector<FakeRequest> policies = m_fake.requestsTo("/algorithms/datasets/append/file/policy");
    ASSERT_EQ(policies.size(), 1u);
    const QJsonObject form =
        QJsonDocument::fromJson(QByteArray::fromStdString(policies[0].field("formData"))).object();
    EXPECT_EQ(form.value("dataSetId").toInt(), set.dataSetID);
    EXPECT_EQ(form.value("fileName").toString(), QStringLiteral("说明.docx"));
    EXPECT_EQ(form.value("uploadType").toInt(), 3);

    std::vector<FakeStoredObject> stored;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        stored = FakeContent::of(m_fake.state()).stored;
    }
    ASSERT_EQ(stored.size(), 1u);
    std::string plain, cipherError;
    ASSERT_TRUE(CCryptoText::aesEcbDecrypt("0123456789abcdef", CCryptoText::base64Decode(readFileBytes(stored[0].path)),
                                           plain, cipherError))
        << cipherError;
    const std::size_t comma = plain.find(',');
    ASSERT_NE(comma, std::string::npos);
    EXPECT_EQ(CCryptoText::base64Decode(plain.substr(comma + 1)), readFileBytes(folder() + "doc/说明.docx"));
    EXPECT_TRUE(encodeFolderEmpty());
}

TEST_F(UploadSendTest, DeletingByAMarkFileDeletesTheListedFilesInBatchesOfFifty)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (int i = 0; i < 130; ++i) {
            FakeFile file;
            file.id = "F" + std::to_string(i);
            file.name = "p" + std::to_string(i) + ".jpg";
            FakeContent::of(m_fake.state()).dataSets[set.dataSetID].files.push_back(file);
        }
    }
    // 60 names of the first page, one of the second (in a subfolder), one unknown.
    std::vector<std::pair<std::string, std::vector<Brannock::clsTarget>>> frames;
    for (int i = 0; i < 60; ++i)
        frames.push_back({"p" + std::to_string(i) + ".jpg", {}});
    frames.push_back({"sub/p120.jpg", {}});
    frames.push_back({"unknown.jpg", {}});
    markfile::write(media("Result/delete.json"), markfile::pictures(frames));

    m_fake.clearRequests();
    m_core->BatchDeleteFileByMarkFile(set, media("Result/delete.json"));
    m_core->Finit();
    EXPECT_EQ(m_fake.countTo("/algorithms/datasets/file/page-list/query"), 2);
    const std::vector<FakeRequest> deletions = m_fake.requestsTo(kDeleteRoute);
    ASSERT_EQ(deletions.size(), 2u);
    std::set<std::string> left;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (const FakeFile& file : FakeContent::of(m_fake.state()).dataSets[set.dataSetID].files)
            left.insert(file.name);
    }
    EXPECT_EQ(left.size(), 130u - 61u);
    EXPECT_EQ(left.count("p0.jpg"), 0u);
    EXPECT_EQ(left.count("p120.jpg"), 0u);
    EXPECT_EQ(left.count("p60.jpg"), 1u);
}

// Videos made here with the ffmpeg tool from its test pattern: `codec`
// arguments pick the coding ("-c:v libx264 -bf 2", "-c:v mpeg4", ...).
void makeVideo(const std::string& path, const QStringList& codec, const QString& size = QStringLiteral("352x288"),
               bool audio = false)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    QStringList arguments{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=" + size + ":rate=25:duration=2"};
    if (audio)
        arguments << "-f" << "lavfi" << "-i" << "sine=frequency=440:sample_rate=44100:duration=2" << "-c:a"
                  << "aac" << "-ac" << "2";
    arguments << codec << "-pix_fmt" << "yuv420p" << QString::fromStdString(path);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

const char kVideoPolicyRoute[] = "/algorithms/datasets/file/upload/policy/saas";
const char kVideoFramesRoute[] = "/algorithms/datasets/videos/frames";

class UploadVideoTest : public UploadSendTest
{
protected:
    // A behaviour data set and its material upload of the videos in "videos/".
    std::vector<int> uploadVideos(_DataSetVerInfo_& set)
    {
        set = createDataSet(DATASET_VIDEO_BEHAVIOR);
        zipFolder("videos");
        m_fake.clearRequests();
        std::string error;
        EXPECT_TRUE(m_core->uploadMaterialPic(set, folder() + "videos.zip", error)) << error;
        return waitFinish(set.dataSetID);
    }

    std::vector<std::string> storedNames()
    {
        std::vector<std::string> names;
        for (const FakeObjectStorage::Upload& upload : m_storage.uploads())
            names.push_back(upload.fileName);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(UploadVideoTest, BFramesAreConvertedAndASecondVideoNeedsNoNewKey)
{
    // One thread, so both videos meet the same key cache.
    m_manager->stop();
    m_manager->setThreadLimit(1);
    makeVideo(folder() + "videos/clip.mp4", {"-c:v", "libx264", "-bf", "2"}, "352x288", true);
    makeVideo(folder() + "videos/plain.mp4", {"-c:v", "libx264", "-bf", "0"}, "640x480");
    _DataSetVerInfo_ set;
    const std::vector<int> finish = uploadVideos(set);
    m_manager->setThreadLimit(0);
    EXPECT_EQ(finish, (std::vector<int>{0, 2}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"clip.jpeg", "clip.mp4", "plain.jpeg", "plain.mp4"}));
    // Only the video with B frames was converted (a copy written beside the
    // unpacked source and stored in its place); a video without them is
    // stored as it is. Copy and sources went with the package's upload.
    int conversions = 0;
    for (const auto& line : m_log->lines())
        conversions += line.text.find("目标视频信息") != std::string::npos;
    EXPECT_EQ(conversions, 1);
    TALVERO_WAIT_EQ(unpackedFiles(folder()), QStringList(), 10000);
    EXPECT_TRUE(m_log->contains("视频加密成功"));
    EXPECT_EQ(m_log->count("源目标信息"), 2);
    for (const auto& line : m_log->lines()) {
        EXPECT_EQ(line.text.find("0123456789abcdef"), std::string::npos) << line.text;
        // Uploads that went well, a conversion included, leave no error line.
        EXPECT_NE(line.level, TARNET_ERROR) << line.text;
    }
    // The key once, then one policy request per video.
    EXPECT_EQ(m_fake.countTo(kVideoPolicyRoute), 3);
    EXPECT_EQ(m_fake.countTo(kVideoFramesRoute), 2);
    for (const FakeRequest& request : m_fake.requestsTo(kVideoFramesRoute)) {
        const std::string frames = request.field("frameInfo");
        EXPECT_EQ(frames.find('\n'), std::string::npos) << frames;
        ASSERT_FALSE(frames.empty());
        EXPECT_NE(frames.back(), ',') << frames;
    }
}

TEST_F(UploadVideoTest, UnsupportedCodingsAndSizesAreRefusedWithTheirReasons)
{
    makeVideo(folder() + "videos/old.mp4", {"-c:v", "mpeg4"});
    makeVideo(folder() + "videos/small.mp4", {"-c:v", "libx264", "-bf", "0"}, "320x240");
    _DataSetVerInfo_ set;
    EXPECT_EQ(uploadVideos(set), (std::vector<int>{2, 2}));
    std::vector<int> reasons = failedReasons(set.dataSetID);
    std::sort(reasons.begin(), reasons.end());
    EXPECT_EQ(reasons, (std::vector<int>{UPLOAD_FAIL_VIDEO_RESOLUTION, UPLOAD_FAIL_VIDEO_CODEC}));
    EXPECT_TRUE(m_storage.uploads().empty());
    EXPECT_EQ(m_fake.countTo(kVideoFramesRoute), 0);
}

TEST_F(UploadVideoTest, TheTotalsDecideTheSizeAndAStuckEncryptorFailsTheJob)
{
    // A Kolvex whose totals name a width of 351 (no encoder writes one).
    const std::string script = folder() + "kolvex.sh";
    writeBytes(script, "#!/bin/sh\ncp \"$4\" \"$5\"\nprintf '0 0 0\\n25 100 40\\n' > \"$5-index.txt\"\n"
                       "printf '50 2000 100 351 288 25\\n' > \"$5-total.txt\"\n: > \"$5-jpeg.jpeg\"\n");
    QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::ExeOwner);
    UploadPicThread::setVideoEncryptorPath(QString::fromStdString(script));
    makeVideo(folder() + "videos/narrow.mp4", {"-c:v", "libx264", "-bf", "0"});
    _DataSetVerInfo_ set;
    EXPECT_EQ(uploadVideos(set), (std::vector<int>{1, 1}));
    EXPECT_EQ(failedReasons(set.dataSetID), (std::vector<int>{UPLOAD_FAIL_VIDEO_RESOLUTION}));
    EXPECT_TRUE(m_storage.uploads().empty());

    // One that never ends is killed; the job fails with the encryption reason.
    writeBytes(script, "#!/bin/sh\nexec sleep 30\n");
    UploadPicThread::setProgramTimeoutMs(100);
    m_finish->clear();
    std::string error;
    ASSERT_TRUE(m_core->uploadMaterialPic(set, folder() + "videos.zip", error)) << error;
    const std::vector<int> finish = waitFinish(set.dataSetID);
    UploadPicThread::setProgramTimeoutMs(120000);
    UploadPicThread::setVideoEncryptorPath(QString());
    EXPECT_EQ(finish, (std::vector<int>{1, 1}));
    EXPECT_EQ(failedReasons(set.dataSetID), (std::vector<int>{UPLOAD_FAIL_VIDEO_ENCRYPT}));
}

} // namespace
