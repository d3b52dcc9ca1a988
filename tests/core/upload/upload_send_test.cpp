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
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"
#include "upload/UploadPicThread.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <set>

using namespace uploadfixtures;
using Brannock::clsVertex;

namespace {

const char kPolicyRoute[] = "/algorithms/detection/img/policy/saas";
const char kMarkRoute[] = "/algorithms/detection/tag/add";
const char kDeleteRoute[] = "/algorithms/datasets/file/delete";

std::vector<clsVertex> rect(float x1, float y1, float x2, float y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

std::string readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

class UploadSendTest : public UploadParseFixture
{
protected:
    void SetUp() override
    {
        UploadParseFixture::SetUp();
        ASSERT_TRUE(m_storage.start());
        m_core->Init();
        m_manager->setUploadThreadsHeld(false);
        m_finish = std::make_unique<QSignalSpy>(m_progress, &UploadPicProcessMgr::uploadFinish);
    }

    void TearDown() override
    {
        m_manager->stop();
        UploadPicThread::setEncryptorPath(QString());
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

    // The finish signal of the data set: (failed, total).
    std::vector<int> waitFinish(int dataSetId)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_finish->count() >= 1; }, 30000));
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

    bool encodeFolderEmpty() const
    {
        return QDir(QString::fromStdString(folder() + "uploadPicEncode"))
            .entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)
            .isEmpty();
    }

    FakeObjectStorage m_storage{m_fake};
    UploadPicMgr* m_manager = UploadPicMgr::getInstance();
    UploadPicProcessMgr* m_progress = UploadPicProcessMgr::getInstance();
    std::unique_ptr<QSignalSpy> m_finish;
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
    std::set<std::string> originals{readAll(media("a.jpg")), readAll(media("c.jpg"))};
    for (const FakeStoredObject& object : stored) {
        std::string plain, error;
        ASSERT_TRUE(CCryptoText::aesEcbDecrypt("0123456789abcdef", CCryptoText::base64Decode(readAll(object.path)),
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.countTo(kMarkRoute) >= 2; }, 30000));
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
    for (const char* name : {"pack", "empty"}) {
        QProcess zip;
        zip.setWorkingDirectory(QString::fromStdString(folder() + name));
        zip.start("7za", {"a", "-tzip", QString::fromStdString(folder() + name + ".zip"), "."});
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0);
    }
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

} // namespace
