// The client update area of the fake platform: the list of client files with
// their MD5s, the files themselves, and the publishing of a client version
// (upload task, per-file policies for the object storage, version text).
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"
#include "FakeRouteHelpers.h"
#include "FakeUpdateContent.h"

#include <openssl/evp.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

using namespace fakeroutes;

namespace {

// Plays the client update service: it lists and serves client files and takes a new client version
// through an upload task. startUpload opens a task, uploadPolicy compares the request's id with
// the open one and issues a policy per file, and endUpload closes the task so that the next can
// start. The data lives in one FakeUpdateContent per FakeState, found through a registry keyed by
// the state's address. Two mutexes are involved: state.mutex guards the content, this one only the
// registry. Handlers take state.mutex first and this one inside FakeUpdateContent::of, and that
// order must stay, or two threads could block each other.
std::mutex& updateRegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hold updateRegistryMutex() while using the result. The contents sit behind pointers, so a
// reference from FakeUpdateContent::of stays good when other states are added.
std::map<FakeState*, std::unique_ptr<FakeUpdateContent>>& updateRegistry()
{
    static std::map<FakeState*, std::unique_ptr<FakeUpdateContent>> contents;
    return contents;
}

// A missing key or a value that is no string gives an empty text, so handlers that must tell these
// apart test isString() first.
std::string jsonText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString().toStdString();
}

FakeReply fileList(const FakeRequest&, FakeState& state, FakePlatform* fake)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    QJsonArray list;
    for (const FakeUpdateFile& file : FakeUpdateContent::of(state).files) {
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), qs(file.id));
        entry.insert(QStringLiteral("fileName"), qs(file.fileName));
        entry.insert(QStringLiteral("filePath"), qs(file.filePath));
        // The built address has to match the route that fakeAddUpdateFile adds: id "7" gives
        // "/files/7" behind the base URL.
        entry.insert(QStringLiteral("fileUrl"),
                     qs(file.fileUrl.empty() ? fake->baseUrl() + "/files/" + file.id : file.fileUrl));
        // Computed at each listing, so it follows the content as it is now. An MD5 that was set
        // goes out as it is, without a comparison with the content.
        entry.insert(QStringLiteral("md5"), qs(file.md5.empty() ? fakeMd5Hex(file.content) : file.md5));
        entry.insert(QStringLiteral("version"), qs(file.version));
        list.append(entry);
    }
    return FakeReply::ok(list);
}

FakeReply insertVersion(const FakeRequest& request, FakeState& state)
{
    if (!request.isJson || !request.json.value(QStringLiteral("version")).isString())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeUpdateContent::of(state).insertedVersions.push_back(jsonText(request.json, "version"));
    return FakeReply::ok();
}

// Answers with an empty "uploadId", not an error, while no task is open.
FakeReply lastUploadId(const FakeRequest&, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    QJsonObject data;
    data.insert(QStringLiteral("uploadId"), qs(FakeUpdateContent::of(state).openUploadId));
    return FakeReply::ok(data);
}

FakeReply startUpload(const FakeRequest&, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeUpdateContent& content = FakeUpdateContent::of(state);
    // One task at a time: a second start is refused and the open one keeps its id until endUpload.
    if (!content.openUploadId.empty())
        return FakeReply::envelope("500", "上一个上传任务未结束");
    content.openUploadId = state.nextId("upload-");
    content.startedUploads.push_back(content.openUploadId);
    QJsonObject data;
    data.insert(QStringLiteral("uploadId"), qs(content.openUploadId));
    return FakeReply::ok(data);
}

FakeReply uploadPolicy(const FakeRequest& request, FakeState& state, FakePlatform* fake)
{
    // Checks all five before the lock and before anything is recorded, so an incomplete request
    // leaves no trace in publishedFiles or policies.
    for (const char* key : {"fileName", "filePath", "md5", "uploadId", "version"}) {
        if (!request.isJson || !request.json.value(QLatin1String(key)).isString())
            return missingField();
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeUpdateContent& update = FakeUpdateContent::of(state);
    if (jsonText(request.json, "uploadId") != update.openUploadId)
        return FakeReply::envelope("500", "上传任务不存在");
    update.publishedFiles.push_back(jsonText(request.json, "filePath") + " " + jsonText(request.json, "version") + " "
                                    + jsonText(request.json, "md5"));
    FakeContent& content = FakeContent::of(state);
    FakeIssuedPolicy issued;
    issued.dir = "client/" + update.openUploadId + "/";
    // The file's path is not part of the object key, so the id keeps "/a/x.dll" and "/b/x.dll"
    // apart. In task "upload-3" the first may get "client/upload-3/C4_x.dll".
    issued.filename = state.nextId("C") + "_" + jsonText(request.json, "fileName");
    issued.accessid = "fake-access-id";
    issued.signature = "sig-" + state.nextId("S");
    QJsonObject document;
    document.insert(QStringLiteral("expiration"), QStringLiteral("2099-01-01T00:00:00Z"));
    document.insert(QStringLiteral("key"), qs(issued.dir + issued.filename));
    const std::string policyText = QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64().toStdString();
    // The same map that holds the picture and video policies; the "client/" folder keeps these
    // keys apart from the "ds" ones.
    content.policies[policyText] = issued;
    const std::string host = content.storageHost.empty() ? fake->httpsBaseUrl() + FakeObjectStorage::kFallbackPath
                                                         : content.storageHost;
    QJsonObject data;
    data.insert(QStringLiteral("accessid"), qs(issued.accessid));
    data.insert(QStringLiteral("callback"), QStringLiteral("eyJjYWxsYmFja1VybCI6ImZha2UifQ=="));
    data.insert(QStringLiteral("dir"), qs(issued.dir));
    data.insert(QStringLiteral("filename"), qs(issued.filename));
    data.insert(QStringLiteral("host"), qs(host));
    data.insert(QStringLiteral("key"), QStringLiteral("0123456789abcdef"));
    data.insert(QStringLiteral("policy"), qs(policyText));
    data.insert(QStringLiteral("signature"), qs(issued.signature));
    return FakeReply::ok(data);
}

FakeReply endUpload(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeUpdateContent& content = FakeUpdateContent::of(state);
    const std::string id = request.isJson ? jsonText(request.json, "uploadId") : std::string();
    // The test for an empty id is needed because openUploadId is empty too when no task is open,
    // and the two would match.
    if (id.empty() || id != content.openUploadId)
        return FakeReply::envelope("500", "上传任务不存在");
    content.openUploadId.clear();
    content.endedUploads.push_back(id);
    return FakeReply::ok();
}

void registerUpdateRoutes(FakePlatform& fake)
{
    using namespace std::placeholders;
    {
        // A new fake may take the place of an old one: start empty.
        std::lock_guard<std::mutex> lock(updateRegistryMutex());
        // The key is only an address, so a new state at an old address would otherwise find the
        // old content. This destroys what was there, so files must be added after the routes are
        // registered, and no earlier reference may be used.
        updateRegistry()[&fake.state()].reset(new FakeUpdateContent);
    }
    FakePlatform* self = &fake;
    const FakeGateway gw = FakeGateway::ClientService;
    fake.addRoute(gw, "POST", "/client/auto/update/version/file", std::bind(fileList, _1, _2, self));
    fake.addRoute(gw, "POST", "/client/auto/update/version/insert", insertVersion);
    fake.addRoute(gw, "POST", "/client/auto/update/version/file/uploadId", lastUploadId);
    fake.addRoute(gw, "POST", "/client/auto/update/version/startUpload", startUpload);
    fake.addRoute(gw, "POST", "/client/auto/update/version/file/policy", std::bind(uploadPolicy, _1, _2, self));
    fake.addRoute(gw, "POST", "/client/auto/update/version/endUpload", endUpload);
}

} // namespace

FakeUpdateContent& FakeUpdateContent::of(FakeState& state)
{
    // Covers the lookup alone. The reference is used after this lock is gone, which is why callers
    // hold state.mutex for as long as they work with it.
    std::lock_guard<std::mutex> lock(updateRegistryMutex());
    std::unique_ptr<FakeUpdateContent>& content = updateRegistry()[&state];
    if (!content)
        content.reset(new FakeUpdateContent);
    return *content;
}

std::string fakeMd5Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Sets `length` to the bytes written, 16 for MD5, so the text has 32 digits.
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3A gives "3", then "a".
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

void fakeAddUpdateFile(FakePlatform& fake, FakeUpdateFile file)
{
    // The handler outlives this call, so it keeps its own copy of the id.
    const std::string id = file.id;
    {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        FakeUpdateContent::of(fake.state()).files.push_back(file);
    }
    // Only the id is bound, not the file: the content is looked up at each request, so a change in
    // `files` shows in the next download and a file no longer listed gives 404.
    fake.addRoute(FakeGateway::None, "GET", "/files/" + id,
                  [id](const FakeRequest&, FakeState& state) {
                      std::lock_guard<std::mutex> lock(state.mutex);
                      FakeUpdateContent& content = FakeUpdateContent::of(state);
                      // Counted before the lookup, so requests that end in 404 count as well.
                      ++content.downloads[id];
                      for (const FakeUpdateFile& listed : content.files) {
                          // If two files share an id, the one listed first is served.
                          if (listed.id == id)
                              return FakeReply::raw(200, listed.content, "application/octet-stream");
                      }
                      return FakeReply::raw(404, "not found");
                  },
                  false);
}

FAKE_PLATFORM_AREA(update, registerUpdateRoutes);
