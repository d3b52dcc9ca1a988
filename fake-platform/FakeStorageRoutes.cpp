// The upload policies area of the fake platform: every policy names the fake
// object-storage host and is remembered, so that the storage listener can
// check the form posted with it.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"

#include <QJsonDocument>

#include <cstdlib>
#include <functional>

using namespace fakeroutes;

namespace {

// Hands out the policies a client needs before it uploads a picture, check picture, document or
// video, and takes uploads itself when no storage host is set. A handler rejects bad input, locks
// state.mutex, fills a FakeIssuedPolicy and passes it to issuePolicy, which completes it, stores
// it in FakeContent::policies under its policy text and returns the JSON for the reply. The stored
// entry and the reply must carry the same text, since that text is the map's key. With no storage
// host set, the reply names the path that fallbackUpload serves, which leaves the outcome to
// FakeObjectStorage::settle.
const char kFileKey[] = "0123456789abcdef";

// A policy for the object `name` of the issued data set; one whose folder
// and file name are already set (a video's cover) keeps them.
QJsonObject issuePolicy(FakePlatform& fake, FakeState& state, FakeIssuedPolicy issued, const std::string& name)
{
    // The caller must already hold state.mutex: the ids and the policies map are used here without
    // a lock, and the mutex is not recursive, so locking again would hang.
    FakeContent& content = FakeContent::of(state);
    if (issued.dir.empty())
        issued.dir = "ds" + std::to_string(issued.dataSetId) + "/";
    // The new id tells two requests for the same name apart. With equal names, folder and file
    // name would give the same policy text, and the second policy would replace the first in the
    // map.
    if (issued.filename.empty())
        issued.filename = state.nextId("O") + "_" + name;
    issued.accessid = "fake-access-id";
    issued.signature = "sig-" + state.nextId("S");
    QJsonObject document;
    document.insert(QStringLiteral("expiration"), QStringLiteral("2099-01-01T00:00:00Z"));
    document.insert(QStringLiteral("key"), qs(issued.dir + issued.filename));
    // The expiration is fixed, so the object key alone makes one text differ from another.
    const std::string policyText =
        QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64().toStdString();
    // Everything the stored policy should carry must be set before this line; later changes to
    // `issued` do not reach the map.
    content.policies[policyText] = issued;

    std::string host = content.storageHost.empty() ? fake.httpsBaseUrl() + FakeObjectStorage::kFallbackPath
                                                   : content.storageHost;
    if (content.hostWithoutScheme && host.compare(0, 8, "https://") == 0)
        host = host.substr(8);
    QJsonObject policy;
    policy.insert(QStringLiteral("accessid"), qs(issued.accessid));
    policy.insert(QStringLiteral("policy"), qs(policyText));
    policy.insert(QStringLiteral("signature"), qs(issued.signature));
    policy.insert(QStringLiteral("dir"), qs(issued.dir));
    policy.insert(QStringLiteral("host"), qs(host));
    policy.insert(QStringLiteral("filename"), qs(issued.filename));
    policy.insert(QStringLiteral("key"), QLatin1String(kFileKey));
    policy.insert(QStringLiteral("callback"), QStringLiteral("eyJjYWxsYmFja1VybCI6ImZha2UifQ=="));
    return policy;
}

FakeReply picturePolicy(const FakeRequest& request, FakeState& state, FakePlatform* fake, bool classify)
{
    // The width and height must be present, but their values are not read.
    if (!hasFields(request, {"dataSetId", "imgName", "imgWidth", "imgHeight"}) || request.field("imgName").empty())
        return missingField();
    if (classify && !hasFields(request, {"labelItemId", "imgType"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeIssuedPolicy issued;
    issued.dataSetId = intField(request, "dataSetId");
    // Looked up before issuePolicy runs, so a refused request uses up no id and stores no policy.
    if (!state.records.findDataSet(issued.dataSetId))
        return FakeReply::envelope("500", "数据集不存在");
    // Keeps the client's own name, while the stored file name gets an id in front: "cat.jpg" may
    // become "O7_cat.jpg".
    issued.imgName = request.field("imgName");
    issued.labelItemId = request.field("labelItemId");
    issued.imgType = intField(request, "imgType");
    return FakeReply::ok(issuePolicy(*fake, state, issued, issued.imgName));
}

FakeReply checkPolicy(const FakeRequest&, FakeState& state, FakePlatform* fake)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    return FakeReply::ok(issuePolicy(*fake, state, FakeIssuedPolicy(), "check.jpg"));
}

FakeReply explainPolicy(const FakeRequest& request, FakeState& state, FakePlatform* fake)
{
    // Text that does not parse gives a null document, which isObject() turns down together with
    // arrays.
    const QJsonDocument form = QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData")));
    if (!form.isObject() || !form.object().value(QStringLiteral("fileName")).isString())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeIssuedPolicy issued;
    // As no folder is set either, issuePolicy builds "ds0/" from this number.
    issued.dataSetId = 0;  // a document, not a file of the data set
    return FakeReply::ok(
        issuePolicy(*fake, state, issued, form.object().value(QStringLiteral("fileName")).toString().toStdString()));
}

FakeReply videoPolicy(const FakeRequest& request, FakeState& state, FakePlatform* fake)
{
    if (!hasFields(request, {"dataSetId", "fileName", "frameWidth", "frameHeight"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeIssuedPolicy issued;
    issued.dataSetId = intField(request, "dataSetId");
    issued.imgName = request.field("fileName");
    issued.labelItemId = request.field("labelItemId");
    issued.video = true;
    // The video has to come first, because the cover is named after it. issuePolicy works on a
    // copy, so `issued` still has no folder or file name afterwards and both are read back from
    // the reply.
    const QJsonObject videoPolicy = issuePolicy(*fake, state, issued, issued.imgName);
    // The cover belongs to the video, not to the data set: it is stored
    // beside the video, under the video's key with ".jpeg", which is where
    // the file lists give its address.
    FakeIssuedPolicy cover = issued;
    cover.dataSetId = 0;
    cover.dir = videoPolicy.value(QStringLiteral("dir")).toString().toStdString();
    // The ending is added, not exchanged: "O9_a.mp4" gives "O9_a.mp4.jpeg".
    cover.filename = videoPolicy.value(QStringLiteral("filename")).toString().toStdString() + ".jpeg";
    QJsonObject data;
    data.insert(QStringLiteral("serviceFileId"), std::atoi(state.nextId("").c_str()));
    data.insert(QStringLiteral("videoPolicy"), videoPolicy);
    // The empty name is never used, since the cover already has its file name.
    data.insert(QStringLiteral("thumbnailPolicy"), issuePolicy(*fake, state, cover, std::string()));
    return FakeReply::ok(data);
}

// Uploads to the fake's own HTTPS listener, for runs without a storage listener.
FakeReply fallbackUpload(const FakeRequest& request, FakeState& state)
{
    if (!request.https)
        return FakeReply::envelope("400", "需要 HTTPS");
    FakeObjectStorage::Upload upload;
    for (const FakeRequest::Part& part : request.parts) {
        upload.partNames.push_back(part.name);
        if (part.name == "file") {
            upload.fileName = part.filename;
            upload.fileSize = static_cast<long long>(part.content.size());
        } else {
            // A text field sent twice keeps its last value here, while partNames lists it both
            // times and so still counts it.
            upload.texts[part.name] = part.content;
        }
    }
    // Compares just the number of parts; the names in their order go on to settle in partNames. A
    // form without a "file" part fails through the empty file name.
    if (upload.partNames.size() != FakeObjectStorage::expectedPartOrder().size() || upload.fileName.empty())
        return FakeReply::envelope("400", "表单不完整");
    FakeObjectStorage::settle(state, upload, std::string());
    FakeReply reply;
    reply.status = upload.status;
    reply.body = upload.answer;
    return reply;
}

void registerStorageRoutes(FakePlatform& fake)
{
    const FakeGateway gw = FakeGateway::Algorithms;
    using namespace std::placeholders;
    // Route handlers receive only the request and the state, so those that need base addresses get
    // the fake bound in as a pointer.
    FakePlatform* self = &fake;
    fake.addRoute(gw, "POST", "/algorithms/detection/img/policy/saas", std::bind(picturePolicy, _1, _2, self, false));
    fake.addRoute(gw, "POST", "/algorithms/classification/img/policy/saas",
                  std::bind(picturePolicy, _1, _2, self, true));
    fake.addRoute(gw, "POST", "/algorithms/model/verify/policy/saas", std::bind(checkPolicy, _1, _2, self));
    fake.addRoute(gw, "POST", "/algorithms/datasets/append/file/policy", std::bind(explainPolicy, _1, _2, self));
    fake.addRoute(gw, "POST", "/algorithms/datasets/file/upload/policy/saas", std::bind(videoPolicy, _1, _2, self));
    fake.addRoute(FakeGateway::None, "POST", FakeObjectStorage::kFallbackPath, fallbackUpload, false);
}

} // namespace

FAKE_PLATFORM_AREA(storage, registerStorageRoutes);
