// Upload policies and the object-storage form upload against the fake
// platform and its storage listener.

#include "EndpointFixture.h"
#include "FakeObjectStorage.h"
#include "QtWait.h"

#include "CCurlDownload.h"
#include "CIniProfile.h"
#include "CObjectStorageUpload.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

namespace {

using Keys = std::vector<std::string>;

class StorageEndpoints : public EndpointFixture
{
protected:
    void SetUp() override
    {
        EndpointFixture::SetUp();
        std::string error;
        ASSERT_TRUE(m_storage.start(&error)) << error;
        m_dataSetId = seedDataSet(DATASET_DETECTION);
    }

    void TearDown() override
    {
        m_storage.stop();
        EndpointFixture::TearDown();
    }

    std::string writeFile(const std::string& name, size_t size)
    {
        const std::string path = folder() + name;
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(static_cast<char>('a' + i % 26));
        return path;
    }

    std::vector<FakeStoredObject> stored()
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        return FakeContent::of(m_fake.state()).stored;
    }

    FakeObjectStorage m_storage{m_fake};
    int m_dataSetId = 0;
};

TEST_F(StorageEndpoints, PolicyRequestsSendTheirFieldsInOrder)
{
    _PolicyInfo_ policy;
    int serviceFileId = 0;
    _PolicyInfo_ video, cover;
    struct Row
    {
        const char* route;
        std::function<int()> call;
        Keys keys;
    };
    const std::vector<Row> rows = {
        {"/algorithms/detection/img/policy/saas",
         [&] { return m_client->GetDetectionPolicyAPI("t1", m_dataSetId, "a.jpg", 640, 480, policy); },
         {"accessToken", "dataSetId", "imgName", "imgWidth", "imgHeight"}},
        {"/algorithms/classification/img/policy/saas",
         [&] { return m_client->GetClassifyPolicyAPI("t1", m_dataSetId, "a.jpg", "L1", 2, 640, 480, policy); },
         {"accessToken", "dataSetId", "imgName", "labelItemId", "imgWidth", "imgHeight", "imgType"}},
        {"/algorithms/model/verify/policy/saas", [&] { return m_client->GetCheckPolicyAPI(policy); },
         {"accessToken"}},
        {"/algorithms/datasets/append/file/policy",
         [&] {
             return m_client->GetMarkExplainAPI("{\"dataSetId\":1,\"fileName\":\"说明.pdf\",\"uploadType\":3}", policy);
         },
         {"accessToken", "formData"}},
        {"/algorithms/datasets/file/upload/policy/saas",
         [&] {
             return m_client->GetUploadVideoPolicyAPI(m_dataSetId, "v.mp4", 1280, 720, "L1", 1, serviceFileId, video,
                                                      cover);
         },
         {"accessToken", "dataSetId", "fileName", "frameWidth", "frameHeight", "labelItemId", "uploadType"}},
        {"/algorithms/datasets/file/upload/policy/saas",
         [&] {
             return m_client->GetUploadVideoPolicyAPI(m_dataSetId, "v.mp4", 1280, 720, "", 3, serviceFileId, video,
                                                      cover);
         },
         {"accessToken", "dataSetId", "fileName", "frameWidth", "frameHeight"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.route);
        policy = _PolicyInfo_();
        EXPECT_EQ(0, row.call());
        EXPECT_EQ(row.keys, lastKeys(row.route));
    }
    EXPECT_FALSE(video.policy.empty());
    EXPECT_FALSE(cover.policy.empty());
    EXPECT_NE(video.filename, cover.filename);
    EXPECT_GT(serviceFileId, 0);
}

TEST_F(StorageEndpoints, UploadPostsTheFormInOrderAndStoresTheFile)
{
    _PolicyInfo_ policy;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", m_dataSetId, "a.jpg", 640, 480, policy));
    const std::string path = writeFile("a.jpg.enc", 300000);
    std::string reference;
    ASSERT_EQ(0, m_client->UploadPicAPI("a.jpg", path, policy, reference, "t1"));

    const std::vector<FakeObjectStorage::Upload> uploads = m_storage.uploads();
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(FakeObjectStorage::expectedPartOrder(), uploads[0].partNames);
    const std::map<std::string, std::string>& texts = uploads[0].texts;
    EXPECT_EQ("a.jpg", texts.at("name"));
    EXPECT_EQ(policy.dir + policy.filename, texts.at("key"));
    EXPECT_EQ("200", texts.at("success_action_status"));
    EXPECT_EQ(policy.accessid, texts.at("OSSAccessKeyId"));
    EXPECT_EQ("a.jpg", uploads[0].fileName);

    const std::vector<FakeStoredObject> objects = stored();
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(300000, objects[0].size);
    QFile kept(QString::fromStdString(objects[0].path));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    QFile sent(QString::fromStdString(path));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == sent.readAll());
    // The fake's reply holds "id" first; the picture is now a file of the data set.
    EXPECT_EQ('F', reference.front());
    EXPECT_EQ(1, [&] {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        return static_cast<int>(FakeContent::of(m_fake.state()).dataSets[m_dataSetId].files.size());
    }());
}

// A clip uploaded under a tag of a video classification set, with its cover,
// as the client's upload sends them: every object the tag's list then gives
// answers from storage, the cover that its tile shows included.
TEST_F(StorageEndpoints, EveryObjectListedAfterAClipUploadAnswersFromStorage)
{
    const int dataSetId = seedDataSet(DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE);
    const std::string tag = seedLabel(dataSetId, "街道");
    int serviceFileId = 0;
    _PolicyInfo_ video, cover;
    ASSERT_EQ(0, m_client->GetUploadVideoPolicyAPI(dataSetId, "mystreet.mp4", 768, 576, tag, 1, serviceFileId, video,
                                                   cover));
    std::string reference;
    ASSERT_EQ(0, m_client->UploadPicAPI("mystreet.mp4", writeFile("mystreet.mp4.enc", 4000), video, reference, "t1"));
    ASSERT_EQ(0, m_client->UploadPicAPI("mystreet.mp4.jpeg", writeFile("mystreet.jpeg.enc", 300), cover, reference,
                                        "t1"));

    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
    std::vector<_DownloadPicInfo_> files;
    int total = 0, pages = 0;
    ASSERT_EQ(0, m_client->QueryVideoAPI(dataSet, tag, 0, 1, 50, 0, files, total, pages));
    ASSERT_EQ(1u, files.size());
    const std::pair<std::string, size_t> listed[] = {{files[0].videoInfo.cloudUrl, 4000}, {files[0].imgUrl, 300}};
    for (const auto& object : listed) {
        SCOPED_TRACE(object.first);
        CCurlDownload::Request request;
        // Listed without a scheme, as the platform lists them; the cover's
        // reader has added it.
        request.url = (object.first.find("://") == std::string::npos ? "http://" : "") + object.first;
        std::string body;
        const CCurlDownload::Outcome outcome = CCurlDownload::toMemory(request, body);
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(200, outcome.httpStatus);
        EXPECT_EQ(object.second, body.size());
    }
}

TEST_F(StorageEndpoints, HostWithoutSchemeGetsHttpsAndAnHttpHostStaysHttp)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).hostWithoutScheme = true;
    }
    _PolicyInfo_ policy;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", m_dataSetId, "a.jpg", 1, 1, policy));
    EXPECT_EQ(0u, policy.host.find("127.0.0.1:"));
    const std::string path = writeFile("b.enc", 1000);
    std::string reference;
    EXPECT_EQ(0, m_client->UploadPicAPI("b.jpg", path, policy, reference, "t1"));

    // A host that names "http://" is posted to as it stands, not as "https://http://...".
    policy.host = m_fake.baseUrl() + "/oss";
    EXPECT_EQ(-2, m_client->UploadPicAPI("b.jpg", path, policy, reference, "t1"));
    const std::vector<FakeRequest> plain = m_fake.requestsTo("/oss");
    ASSERT_EQ(1u, plain.size());
    EXPECT_FALSE(plain[0].https);
    EXPECT_EQ(8u, plain[0].parts.size());
}

TEST_F(StorageEndpoints, FailedUploadsGiveNoReference)
{
    _PolicyInfo_ good;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", m_dataSetId, "a.jpg", 1, 1, good));
    const std::string path = writeFile("c.enc", 5000);
    struct Row
    {
        const char* name;
        std::function<void(_PolicyInfo_&, std::string&)> prepare;
        int expected;
    };
    const std::vector<Row> rows = {
        {"policy without signature", [](_PolicyInfo_& p, std::string&) { p.signature.clear(); }, -2},
        {"policy without host", [](_PolicyInfo_& p, std::string&) { p.host.clear(); }, -2},
        {"policy of another key", [](_PolicyInfo_& p, std::string&) { p.filename += "x"; }, -2},
        {"missing local file", [](_PolicyInfo_&, std::string& file) { file += ".missing"; }, -2},
        {"empty storage reply",
         [this](_PolicyInfo_&, std::string&) { m_storage.script(FakeReply::raw(200, "")); }, -2},
        {"truncated storage reply",
         [this](_PolicyInfo_&, std::string&) { m_storage.script(FakeReply::truncate("{\"code\":\"20")); }, -2},
        {"reply that is no JSON",
         [this](_PolicyInfo_&, std::string&) { m_storage.script(FakeReply::raw(200, "<Error/>")); }, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _PolicyInfo_ policy = good;
        std::string file = path;
        row.prepare(policy, file);
        std::string reference;
        EXPECT_EQ(row.expected, m_client->UploadPicAPI("c.jpg", file, policy, reference, "t1"));
        EXPECT_TRUE(reference.empty());
        m_storage.clearUploads();
    }
    // Only the three rows whose reply was lost got as far as storing the object.
    EXPECT_EQ(3u, stored().size());
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    EXPECT_EQ(3u, FakeContent::of(m_fake.state()).dataSets[m_dataSetId].files.size());
}

TEST_F(StorageEndpoints, StorageCertificatesAreVerified)
{
    _PolicyInfo_ policy;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", m_dataSetId, "a.jpg", 1, 1, policy));
    const std::string path = writeFile("d.enc", 1000);
    // Without the fake's authority the storage host is a stranger.
    ASSERT_TRUE(CIniProfile::writeString(folder() + "VAVare.dll", "CLIENTCONFIG", "CaFile", ""));
    m_store->loadConfig();
    m_store->setToken(m_fake.issueToken());
    std::string reference;
    EXPECT_EQ(-2, m_client->UploadPicAPI("d.jpg", path, policy, reference, "t1"));
    EXPECT_TRUE(m_storage.uploads().empty());
    EXPECT_TRUE(stored().empty());
}

// The storage host refuses a form whose parts come out of order or whose
// body ends early, and keeps nothing of it.
TEST_F(StorageEndpoints, FormsOutOfOrderOrCutShortAreRefusedAndNothingIsKept)
{
    _PolicyInfo_ policy;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", m_dataSetId, "a.jpg", 1, 1, policy));
    const std::string path = writeFile("e.enc", 20000);

    CObjectStorageUpload swapped(m_fake.caFile());
    swapped.addText("key", policy.dir + policy.filename);  // "name" belongs first
    swapped.addText("name", "e.jpg");
    swapped.addText("policy", policy.policy);
    swapped.addText("OSSAccessKeyId", policy.accessid);
    swapped.addText("success_action_status", "200");
    swapped.addText("signature", policy.signature);
    swapped.addText("callback", policy.callback);
    ASSERT_EQ(CObjectStorageUpload::Sent, swapped.post(m_storage.url(), path, "e.jpg"));
    EXPECT_NE(std::string::npos, swapped.reply().find("表单字段顺序错误")) << swapped.reply();

    // A well-ordered form whose connection closes halfway through the file.
    const std::string boundary = "----cut";
    std::string body;
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"name", "f.jpg"},           {"key", policy.dir + policy.filename}, {"policy", policy.policy},
        {"OSSAccessKeyId", policy.accessid}, {"success_action_status", "200"}, {"signature", policy.signature},
        {"callback", policy.callback}};
    for (const auto& text : texts)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + text.first + "\"\r\n\r\n" +
                text.second + "\r\n";
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.jpg\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n" +
            std::string(5000, 'x');
    const std::string port = m_storage.url().substr(m_storage.url().rfind(':') + 1);
    const std::string head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                             "\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                             "\r\nContent-Length: " + std::to_string(body.size() + 50000) + "\r\n\r\n";
    {
        QSslSocket socket;
        QSslConfiguration tls = socket.sslConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(m_fake.caFile())));
        socket.setSslConfiguration(tls);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(std::stoi(port)));
        ASSERT_TRUE(socket.waitForEncrypted(30000)) << socket.errorString().toStdString();
        const QByteArray bytes = QByteArray::fromStdString(head + body);
        ASSERT_EQ(bytes.size(), socket.write(bytes));
        while (socket.bytesToWrite() > 0)
            ASSERT_TRUE(socket.waitForBytesWritten(30000));
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(30000);
    }
    QElapsedTimer timer;
    timer.start();
    while (m_storage.uploads().size() < 2u && timer.elapsed() < 60000)
        QThread::msleep(5);

    const std::vector<FakeObjectStorage::Upload> uploads = m_storage.uploads();
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(400, uploads[0].status);
    EXPECT_EQ(400, uploads[1].status);
    EXPECT_NE(std::string::npos, uploads[1].answer.find("表单不完整")) << uploads[1].answer;
    EXPECT_TRUE(stored().empty());
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    EXPECT_TRUE(FakeContent::of(m_fake.state()).dataSets[m_dataSetId].files.empty());
}

TEST_F(StorageEndpoints, PolicyRefusalAndUnknownDataSet)
{
    _PolicyInfo_ policy;
    EXPECT_EQ(-2, m_client->GetDetectionPolicyAPI("t1", 999999, "a.jpg", 1, 1, policy));
    EXPECT_TRUE(policy.host.empty());
    m_fake.script("/algorithms/model/verify/policy/saas", FakeReply::drop());
    EXPECT_LT(m_client->GetCheckPolicyAPI(policy), 0);
}

} // namespace

namespace {

class StorageFallback : public EndpointFixture
{
};

// Without a storage listener the fake's own HTTPS listener takes the form,
// as in hand runs of the fake-platform program.
TEST_F(StorageFallback, PlatformsOwnHttpsListenerTakesUploads)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    _PolicyInfo_ policy;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", dataSetId, "a.jpg", 1, 1, policy));
    EXPECT_EQ(m_fake.httpsBaseUrl() + FakeObjectStorage::kFallbackPath, policy.host);
    const std::string path = folder() + "e.enc";
    std::ofstream(path) << "picture bytes";
    std::string reference;
    ASSERT_EQ(0, m_client->UploadPicAPI("a.jpg", path, policy, reference, "t1"));
    EXPECT_FALSE(reference.empty());
    // The same policy with another signature is refused.
    policy.signature += "x";
    EXPECT_EQ(-2, m_client->UploadPicAPI("a.jpg", path, policy, reference, "t1"));
}

} // namespace

namespace {

class StorageLowSpeed : public EndpointFixture
{
};

// A storage host that stops taking the file is left once the transfer has
// been below 1,000 B/s for 10 s (libcurl averages the speed over a few
// seconds, so about 16 s in all) instead of holding the upload thread for good.
TEST_F(StorageLowSpeed, StalledHostIsAbandoned)
{
    FakeObjectStorage::Options options;
    // The host would take the file again after the stall. How soon libcurl
    // notices depends on how fast the socket buffers filled, which stretches
    // to over 20 s on a busy machine; the stall is long enough that an upload
    // only ends before it when it was abandoned. A sanitizer build, slower
    // still, gets a longer one.
    options.stallMs = kTalveroTimeScale > 1 ? 60000 : 40000;
    FakeObjectStorage storage(m_fake, options);
    std::string error;
    ASSERT_TRUE(storage.start(&error)) << error;
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    _PolicyInfo_ policy;
    ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", dataSetId, "big.jpg", 1, 1, policy));
    const std::string path = folder() + "big.enc";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 8; ++i)
            out << block;
    }
    QElapsedTimer timer;
    timer.start();
    std::string reference;
    EXPECT_EQ(-2, m_client->UploadPicAPI("big.jpg", path, policy, reference, "t1"));
    EXPECT_GE(timer.elapsed(), 9000);
    // Abandoned while the host still stalled: it never read the form.
    EXPECT_TRUE(storage.uploads().empty());
    storage.stop();
}

} // namespace

namespace {

class StorageKeptConnections : public EndpointFixture
{
};

// A worker that keeps its connections sends every picture after the first
// over the connection the first one opened, to a host that keeps it open;
// without a keeper, or to a host that closes each, every picture connects
// anew. Every picture is stored either way.
TEST_F(StorageKeptConnections, PicturesOfAWorkerGoOverOneConnectionWhileItKeepsThem)
{
    struct Row
    {
        const char* what;
        bool hostKeepsThem;
        bool workerKeepsThem;
        bool oneConnection;
    };
    const Row rows[] = {
        {"kept by both", true, true, true},
        {"the worker keeps none", true, false, false},
        {"the host closes each", false, true, false},
    };
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeObjectStorage::Options options;
        options.keepAlive = row.hostKeepsThem;
        FakeObjectStorage storage(m_fake, options);
        std::string error;
        ASSERT_TRUE(storage.start(&error)) << error;
        {
            std::unique_ptr<CObjectStorageUpload::KeptConnections> kept;
            if (row.workerKeepsThem)
                kept.reset(new CObjectStorageUpload::KeptConnections);
            for (int i = 0; i < 4; ++i) {
                const std::string name = "k" + std::to_string(i) + ".jpg";
                _PolicyInfo_ policy;
                ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", dataSetId, name, 1, 1, policy));
                const std::string path = folder() + name + ".enc";
                std::ofstream(path, std::ios::binary) << std::string(20000 + i, 'p');
                std::string reference;
                EXPECT_EQ(0, m_client->UploadPicAPI(name, path, policy, reference, "t1")) << name;
                EXPECT_FALSE(reference.empty()) << name;
            }
        }
        const std::vector<FakeObjectStorage::Upload> uploads = storage.uploads();
        ASSERT_EQ(4u, uploads.size());
        std::set<int> ports;
        for (size_t i = 0; i < uploads.size(); ++i) {
            EXPECT_EQ(200, uploads[i].status);
            EXPECT_EQ(20000 + static_cast<long long>(i), uploads[i].fileSize);
            ports.insert(uploads[i].clientPort);
        }
        // A new connection may take a port an earlier one had.
        if (row.oneConnection)
            EXPECT_EQ(1u, ports.size());
        else
            EXPECT_GT(ports.size(), 1u);
        storage.stop();
    }
}

// The host closes a kept connection left idle (the fake after two seconds,
// as between two packages): the next picture is stored, not failed on the
// closed connection.
TEST_F(StorageKeptConnections, APictureAfterTheHostClosedTheKeptConnectionIsStored)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    FakeObjectStorage::Options options;
    options.keepAlive = true;
    FakeObjectStorage storage(m_fake, options);
    std::string error;
    ASSERT_TRUE(storage.start(&error)) << error;
    const CObjectStorageUpload::KeptConnections kept;
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            QThread::msleep(2500);
        const std::string name = "idle" + std::to_string(i) + ".jpg";
        _PolicyInfo_ policy;
        ASSERT_EQ(0, m_client->GetDetectionPolicyAPI("t1", dataSetId, name, 1, 1, policy));
        const std::string path = folder() + name + ".enc";
        std::ofstream(path, std::ios::binary) << std::string(30000, 'q');
        std::string reference;
        EXPECT_EQ(0, m_client->UploadPicAPI(name, path, policy, reference, "t1")) << name;
        EXPECT_FALSE(reference.empty()) << name;
    }
    const std::vector<FakeObjectStorage::Upload> uploads = storage.uploads();
    ASSERT_EQ(2u, uploads.size());
    for (const FakeObjectStorage::Upload& upload : uploads) {
        EXPECT_EQ(200, upload.status);
        EXPECT_EQ(30000, upload.fileSize);
    }
}

} // namespace
