/*
 * Runs two loopback listeners, HTTPS for form uploads and plain HTTP for reading objects back; the
 * bytes lie on disk, while their records live in the platform's shared FakeState. A post goes
 * through Impl::handle, which streams the parts, and then settle, which checks them against the
 * issued policies and adds a stored object; serveObject later finds that object by key and streams
 * its file. start() picks the folder and publishes both addresses, so it comes before any other
 * traffic, and stop() withdraws them. Three mutexes split the shared data: the state's own for
 * records, `mutex` for scripts and logs, `stopMutex` for ending stalls. None is taken here while
 * another is held.
 */
#include "FakeObjectStorage.h"

#include "FakeContent.h"
#include "FakePlatform.h"
#include "FakeListenQueue.h"
#include "FakeServerThreads.h"
#include "FakeServerTimeouts.h"
#include "FakePictureStore.h"
#include "FakeRecords.h"

#include <httplib.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>

#include <sys/types.h>

namespace {

const char kStorageHost[] = "127.0.0.1";
// The key the upload policies hand out (FakeStorageRoutes.cpp), which the
// client enciphers pictures with.
const char kUploadKey[] = "0123456789abcdef";
// Cap on the text gathered under one field name: 65536 bytes pass, one more makes the reader give
// up and the form gets a 400. The file part is exempt, as it never gathers in memory.
const size_t kTextPartLimit = 64 * 1024;

// `code` is written as a JSON string, and `data` is left out when null, so envelopeText("403",
// "x") gives {"code":"403","msg":"x"}.
std::string envelopeText(const std::string& code, const std::string& msg, const QJsonValue& data = QJsonValue())
{
    QJsonObject root;
    root.insert(QStringLiteral("code"), QString::fromStdString(code));
    root.insert(QStringLiteral("msg"), QString::fromStdString(msg));
    if (!data.isNull() && !data.isUndefined())
        root.insert(QStringLiteral("data"), data);
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

// Deleter for the shared_ptr in serveObject. A shared_ptr built with a deleter calls it even for a
// null pointer, and fclose must not get one.
void closeFile(FILE* file)
{
    if (file)
        std::fclose(file);
}

// Whether the byte ranges a request asks for are none or one that lies
// within an object of `length` bytes.
bool fitsTheObject(const httplib::Ranges& ranges, size_t length)
{
    if (ranges.empty())
        return true;
    if (ranges.size() != 1)
        return false;
    const httplib::Range& range = ranges.front();
    if (range.first < 0)  // the last bytes (all of them, if it asks for more), or the whole
        return true;
    // Signed, because the range's ends are signed and use -1 for "open". For 100 bytes `last` is
    // 99: 10-19 and the open 10- fit, while 90-100 and 100- do not.
    const auto last = static_cast<ssize_t>(length) - 1;
    return range.first <= last && (range.second == -1 || (range.second >= range.first && range.second <= last));
}

} // namespace

// Handlers on the server threads read `options` and `folder` without a lock, which holds because
// start() sets them before those threads exist. The fake is held by reference and must outlive a
// started storage, since stop() still locks its state.
class FakeObjectStorage::Impl
{
public:
    Impl(FakePlatform& fake, Options options) : fake(fake), options(std::move(options)) {}

    FakePlatform& fake;
    Options options;
    // Set only when the options name no folder. Its destructor deletes the folder with the objects
    // in it, so they stay on disk past stop().
    std::unique_ptr<QTemporaryDir> tempFolder;
    // Empty until start() has run, which putObject() takes as "not started".
    std::string folder;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    std::unique_ptr<httplib::Server> getServer;
    std::thread getThread;
    int getPort = 0;
    bool notFoundPage = false;  // under `mutex`
    int getStallMs = 0;         // under `mutex`
    std::vector<std::string> ranges;  // under `mutex`
    int answeredGets = 0;             // under `mutex`

    std::mutex stopMutex;
    std::condition_variable stopped;
    // Guarded by `stopMutex`; the wait predicates read it, so a stall that begins after stop() has
    // set it ends at once.
    bool stopping = false;

    mutable std::mutex mutex;  // uploads, scripts
    std::vector<Upload> uploads;
    // First in, first out; each post that gets past its stall uses up one entry, whether its form
    // was good or not.
    std::deque<FakeReply> scripts;
    // Numbers the files on disk for uploads and putObject() alike, so the two never share a name.
    // It starts at 0 in each instance, so two storages need different folders.
    int serial = 0;

    void handle(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);
    void serveObject(const httplib::Request& request, httplib::Response& response);
    bool waitUnlessStopping(int ms);
};

const char* const FakeObjectStorage::kFallbackPath = "/oss";

const std::vector<std::string>& FakeObjectStorage::expectedPartOrder()
{
    // handle() compares the whole list, so a missing, extra or repeated part fails just as a
    // swapped one does.
    static const std::vector<std::string> order{"name",          "key",       "policy",   "OSSAccessKeyId",
                                                "success_action_status", "signature", "callback", "file"};
    return order;
}

FakeObjectStorage::FakeObjectStorage(FakePlatform& fake) : FakeObjectStorage(fake, Options()) {}

FakeObjectStorage::FakeObjectStorage(FakePlatform& fake, Options options)
    : m_impl(new Impl(fake, std::move(options)))
{
}

// A std::thread destroyed while joinable ends the program, so the listeners are joined here if the
// owner did not call stop().
FakeObjectStorage::~FakeObjectStorage()
{
    stop();
}

bool FakeObjectStorage::start(std::string* error)
{
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    Impl& d = *m_impl;
    const std::string caFile = d.fake.caFile();
    if (caFile.empty())
        return fail("the fake platform runs without HTTPS");
    // The certificate pair is looked up beside the authority's file: /x/ca.pem leads to
    // /x/server.pem and /x/server.key.
    const std::string certFolder = QFileInfo(QString::fromStdString(caFile)).absolutePath().toStdString();
    d.folder = d.options.folder;
    if (d.folder.empty()) {
        d.tempFolder.reset(new QTemporaryDir);
        if (!d.tempFolder->isValid())
            return fail("cannot make a folder for stored objects");
        d.folder = d.tempFolder->path().toStdString();
    }
    d.server.reset(new httplib::SSLServer((certFolder + "/server.pem").c_str(), (certFolder + "/server.key").c_str()));
    if (!d.server->is_valid())
        return fail("cannot load the storage certificate");
    fakeServeOnOwnThreads(*d.server, d.options.threads);
    if (d.options.keepAlive) {
        fakeKeepConnectionsOpen(*d.server);
        // The form's answer goes out in two writes: a kept connection must
        // not wait for the peer's delayed acknowledgement of the first.
        d.server->set_tcp_nodelay(true);
    } else {
        fakeServeOneRequestPerConnection(*d.server);
    }
    fakeSetServerTimeouts(*d.server);
    // The handler form with a ContentReader makes the library pass the body on as it arrives
    // instead of gathering it in request.body first. The pattern accepts a post to any path.
    d.server->Post(".*", [&d](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) { d.handle(request, response, reader); });
    // The system picks a free port, so several fakes can run side by side. Binding before the
    // thread starts makes the number known here.
    d.port = d.server->bind_to_any_port(kStorageHost);
    if (d.port <= 0)
        return fail("cannot bind the storage listener to 127.0.0.1");
    fakeDeepenListenQueue(d.port);
    {
        std::lock_guard<std::mutex> lock(d.stopMutex);
        // Needed when the storage is started again after a stop(): with the flag still set,
        // stalled requests would return at once without being handled.
        d.stopping = false;
    }
    d.getServer.reset(new httplib::Server);
    fakeServeOnOwnThreads(*d.getServer, d.options.threads);
    fakeSetServerTimeouts(*d.getServer);
    // The group captures the object key without the leading slash, which serveObject reads as
    // matches[1]: /pictures/7 asks for the key pictures/7.
    d.getServer->Get("/(.*)", [&d](const httplib::Request& request, httplib::Response& response) {
        d.serveObject(request, response);
    });
    d.getPort = d.getServer->bind_to_any_port(kStorageHost);
    if (d.getPort <= 0)
        return fail("cannot bind the object listener to 127.0.0.1");
    fakeDeepenListenQueue(d.getPort);
    d.thread = std::thread([&d] { d.server->listen_after_bind(); });
    d.getThread = std::thread([&d] { d.getServer->listen_after_bind(); });
    // Waits at most 500 times 2 ms, about a second, for both accept loops to run, because the
    // library's stop() acts only on a running server.
    for (int i = 0; i < 500 && !(d.server->is_running() && d.getServer->is_running()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
        std::lock_guard<std::mutex> lock(d.fake.state().mutex);
        // Published last, once the listeners have been started, so that no policy names a host
        // that cannot answer yet. storageHost is a full URL with its scheme, objectHost only
        // address and port.
        FakeContent::of(d.fake.state()).storageHost = url();
        FakeContent::of(d.fake.state()).objectHost = std::string(kStorageHost) + ":" + std::to_string(d.getPort);
    }
    return true;
}

// Does nothing when no server was made, so a second call is harmless, and it also clears up after
// a start() that failed halfway. The upload log and the range log stay readable afterwards.
void FakeObjectStorage::stop()
{
    Impl& d = *m_impl;
    if (!d.server)
        return;
    {
        std::lock_guard<std::mutex> lock(d.stopMutex);
        // Set and announced before the servers are stopped and joined; otherwise the joins would
        // wait until every stalled request had slept its full time.
        d.stopping = true;
    }
    d.stopped.notify_all();
    d.server->stop();
    if (d.getServer)
        d.getServer->stop();
    if (d.thread.joinable())
        d.thread.join();
    if (d.getThread.joinable())
        d.getThread.join();
    // Only after the joins, since the thread functions use these pointers until
    // listen_after_bind() returns.
    d.server.reset();
    d.getServer.reset();
    std::lock_guard<std::mutex> lock(d.fake.state().mutex);
    FakeContent::of(d.fake.state()).storageHost.clear();
    FakeContent::of(d.fake.state()).objectHost.clear();
}

// Writes the file first and adds the record last, so a GET that finds the key also finds the
// complete bytes. It takes the state's mutex itself, so the caller must not hold it.
bool FakeObjectStorage::putObject(const std::string& key, const std::string& bytes)
{
    Impl& d = *m_impl;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.folder.empty())
            return false;
        // Named by number and not by key, because a key may contain slashes, such as pictures/7,
        // whose folder would not exist.
        path = d.folder + "/object-" + std::to_string(++d.serial);
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    std::fclose(out);
    if (!written)
        return false;
    FakeStoredObject object;
    object.key = key;
    object.fileName = key;
    object.path = path;
    object.size = static_cast<long long>(bytes.size());
    std::lock_guard<std::mutex> lock(d.fake.state().mutex);
    FakeContent::of(d.fake.state()).stored.push_back(object);
    return true;
}

std::string FakeObjectStorage::objectUrl() const
{
    return std::string("http://") + kStorageHost + ":" + std::to_string(m_impl->getPort);
}

void FakeObjectStorage::setNotFoundPage(bool on)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->notFoundPage = on;
}

// serveObject copies the value when a GET arrives, so a change does not alter a stall already
// under way. Zero or less means no stall.
void FakeObjectStorage::setGetStallMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->getStallMs = ms;
}

// Returns a copy, since server threads may go on appending once the lock is released.
std::vector<std::string> FakeObjectStorage::getRanges() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->ranges;
}

int FakeObjectStorage::answeredGets() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->answeredGets;
}

// True when the whole time has passed, false when stop() cut it short: wait_for returns the
// predicate's value, and the predicate also absorbs spurious wake-ups.
bool FakeObjectStorage::Impl::waitUnlessStopping(int ms)
{
    std::unique_lock<std::mutex> lock(stopMutex);
    return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

void FakeObjectStorage::Impl::serveObject(const httplib::Request& request, httplib::Response& response)
{
    bool notFound = false;
    int stallMs = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        notFound = notFoundPage;
        stallMs = getStallMs;
        // Logged before the stall, so a test can see that a GET has arrived while it is still
        // waiting.
        ranges.push_back(request.get_header_value("Range"));
    }
    if (stallMs > 0 && !waitUnlessStopping(stallMs))
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the lookup, so GETs that end in a 404 count too.
        ++answeredGets;
    }
    const std::string key = request.matches.size() > 1 ? std::string(request.matches[1]) : std::string();
    // Stays empty for an unknown key, for the scripted error page and for an upload whose file was
    // not kept; all three end in the 404 below.
    std::string path;
    if (!notFound) {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        // Runs on after a match, so the newest object under a key wins when the key was stored
        // more than once.
        for (const FakeStoredObject& object : FakeContent::of(fake.state()).stored) {
            if (object.key == key)
                path = object.path;
        }
    }
    // Shared, because the content provider below runs after this function has returned and its
    // copies must keep the file open.
    const std::shared_ptr<FILE> in(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"), closeFile);
    off_t size = -1;
    if (in && fseeko(in.get(), 0, SEEK_END) == 0)
        size = ftello(in.get());
    if (size < 0) {
        response.status = 404;
        response.set_content("<html><head><title>404 Not Found</title></head><body><h1>404 Not Found</h1>"
                             "<p>The specified key does not exist.</p></body></html>",
                             "text/html");
        return;
    }
    const auto length = static_cast<size_t>(size);
    // The server library answers a byte range with 206 and the part it
    // asks for. The object goes out as it is read, from its first block
    // on, as a real storage's does: read whole first, a large one would
    // keep the client waiting for its first byte as long as its reading
    // takes, which a loaded machine (or a sanitizer build) makes longer
    // than a client's wait for a stalled transfer. A range the library
    // would cut from a whole answer (several, or past the end) gets one.
    if (length > 0 && fitsTheObject(request.ranges, length)) {
        response.set_content_provider(length, "application/octet-stream",
                                      [in](size_t offset, size_t most, httplib::DataSink& sink) {
                                          char block[65536];
                                          // Seeks each time, as the library names the offset it
                                          // wants, which for a byte range does not begin at 0. A
                                          // whole object of 150000 bytes goes out as 65536, 65536
                                          // and 18928.
                                          if (fseeko(in.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
                                              return false;
                                          const size_t got =
                                              std::fread(block, 1, std::min(most, sizeof block), in.get());
                                          // Reading nothing, for instance because the file has
                                          // shrunk, returns false and so ends the transfer;
                                          // success without progress would have the library ask
                                          // for the same offset again.
                                          return got > 0 && sink.write(block, got);
                                      });
        return;
    }
    std::string bytes(length, '\0');
    std::rewind(in.get());
    // Cut to what was really read, so that no filler zeros are sent as content.
    bytes.resize(std::fread(&bytes[0], 1, length, in.get()));
    response.body = std::move(bytes);
    response.set_header("Content-Type", "application/octet-stream");
}

std::string FakeObjectStorage::url() const
{
    return std::string("https://") + kStorageHost + ":" + std::to_string(m_impl->port);
}

std::vector<FakeObjectStorage::Upload> FakeObjectStorage::uploads() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->uploads;
}

void FakeObjectStorage::clearUploads()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->uploads.clear();
}

// Queues one copy per use: script(a, 2) followed by script(b) answers the next three posts with a,
// a, b. A count of zero or less adds nothing.
void FakeObjectStorage::script(const FakeReply& reply, int times)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (int i = 0; i < times; ++i)
        m_impl->scripts.push_back(reply);
}

void FakeObjectStorage::Impl::handle(const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader)
{
    if (options.stallMs > 0) {
        std::unique_lock<std::mutex> lock(stopMutex);
        // True here means stop() was called; the post is then neither read nor logged.
        if (stopped.wait_for(lock, std::chrono::milliseconds(options.stallMs), [this] { return stopping; }))
            return;
    }
    Upload upload;
    upload.clientPort = request.remote_port;
    std::string path;
    FILE* out = nullptr;
    bool inFile = false;
    bool readOk = true;
    if (!request.is_multipart_form_data()) {
        // Reads the body and drops it, so that it is off the connection before the answer goes
        // out.
        reader([](const char*, size_t) { return true; });
        upload.status = 400;
        upload.answer = envelopeText("400", "不是表单上传");
    } else {
        {
            std::lock_guard<std::mutex> lock(mutex);
            path = folder + "/object-" + std::to_string(++serial);
        }
        // The first callback runs at the start of each part, the second for each piece of its
        // data. Returning false from either ends the reading and makes readOk false.
        readOk = reader(
            [&](const httplib::MultipartFormData& part) {
                upload.partNames.push_back(part.name);
                inFile = part.name == "file";
                if (inFile) {
                    upload.fileName = part.filename;
                    // Opened once: a second part named "file" would be appended to the same file,
                    // and the order check then refuses the form.
                    if (options.keepFiles && !out)
                        out = std::fopen(path.c_str(), "wb");
                }
                return true;
            },
            [&](const char* data, size_t size) {
                if (inFile) {
                    upload.fileSize += static_cast<long long>(size);
                    if (out && std::fwrite(data, 1, size, out) != size)
                        return false;
                    return true;
                }
                // back() is the part being received, since a part's header callback comes before
                // its data.
                std::string& text = upload.texts[upload.partNames.back()];
                if (text.size() + size > kTextPartLimit)
                    return false;
                text.append(data, size);
                return true;
            });
        // Closed before settle(), which reads the picture's size from this path and needs the
        // buffered bytes on disk.
        if (out)
            std::fclose(out);
        if (!readOk) {
            upload.status = 400;
            upload.answer = envelopeText("400", "表单不完整");
        } else if (upload.partNames != expectedPartOrder()) {
            upload.status = 400;
            upload.answer = envelopeText("400", "表单字段顺序错误");
        } else {
            // Without kept files the path is empty: the upload is still checked and recorded, but
            // has no picture size and cannot be fetched.
            FakeObjectStorage::settle(fake.state(), upload, options.keepFiles ? path : std::string());
        }
        // Judged by the form's own result, before a script may replace the status. settle() adds a
        // record only together with a 200, so a removed file has no record pointing to it.
        if (upload.status != 200 && options.keepFiles)
            std::remove(path.c_str());
    }

    FakeReply scripted;
    bool hasScript = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!scripts.empty()) {
            scripted = scripts.front();
            scripts.pop_front();
            hasScript = true;
        }
    }
    // Replaces only what the client is told. An upload that settle() accepted stays stored even
    // when the scripted answer is an error, as when a real host's reply goes wrong after the work
    // is done.
    if (hasScript) {
        upload.status = scripted.status;
        upload.answer = scripted.body;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Logged before the answer is sent, so a client that has its reply finds the post in
        // uploads().
        uploads.push_back(upload);
    }
    response.status = upload.status;
    if (hasScript && scripted.kind == FakeReply::Kind::Truncate) {
        const std::string partial = scripted.body;
        // Announces 64 bytes more than it sends, then returns false to break off: a 100-byte body
        // is announced as 164 and the client loses the connection after 100.
        response.set_content_provider(partial.size() + 64, "application/json",
                                      [partial](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0)
                                              sink.write(partial.data(), partial.size());
                                          return false;
                                      });
        return;
    }
    response.set_content(upload.answer, "application/json;charset=UTF-8");
}

void FakeObjectStorage::settle(FakeState& state, Upload& upload, const std::string& storedPath)
{
    upload.status = 400;
    // A picture's size, which marks are saved against, read before the lock:
    // as the platform does, from what was stored.
    int width = 0;
    int height = 0;
    // A file that is not a readable picture does not fail the upload; the return value is ignored.
    if (!storedPath.empty())
        FakePictureStore::storedPictureSize(storedPath, kUploadKey, width, height);
    // operator[] gives an empty string for a field the form lacks, so a missing field fails these
    // comparisons like a wrong one.
    if (upload.texts["success_action_status"] != "200") {
        upload.answer = envelopeText("400", "success_action_status 错误");
        return;
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeContent& content = FakeContent::of(state);
    // The policy text as sent is itself the lookup key, so it must match an issued one exactly.
    const auto policy = content.policies.find(upload.texts["policy"]);
    if (policy == content.policies.end()) {
        upload.status = 403;
        upload.answer = envelopeText("403", "policy 无效");
        return;
    }
    const FakeIssuedPolicy& issued = policy->second;
    if (upload.texts["OSSAccessKeyId"] != issued.accessid || upload.texts["signature"] != issued.signature) {
        upload.status = 403;
        upload.answer = envelopeText("403", "签名不匹配");
        return;
    }
    // With dir "a/" and filename "b.png" only the key "a/b.png" is accepted.
    if (upload.texts["key"] != issued.dir + issued.filename) {
        upload.status = 403;
        upload.answer = envelopeText("403", "key 与 policy 不符");
        return;
    }

    FakeStoredObject object;
    object.key = upload.texts["key"];
    object.fileName = upload.fileName;
    object.path = storedPath;
    object.size = upload.fileSize;
    content.stored.push_back(object);

    const std::string fileId = state.nextId("F");
    // A policy without a data set, or with one that no longer exists, still gets its object stored
    // and an id in the answer; only the file entry is left out.
    if (issued.dataSetId > 0) {
        if (FakeDataSet* dataSet = state.records.findDataSet(issued.dataSetId)) {
            FakeFile file;
            file.id = fileId;
            file.name = issued.imgName.empty() ? upload.fileName : issued.imgName;
            // The cipher key of the picture, not its place in the storage, which is objectKey.
            file.key = kUploadKey;
            file.width = width;
            file.height = height;
            file.objectKey = object.key;
            file.labelItemId = issued.labelItemId;
            file.imgType = issued.imgType;
            content.dataSets[dataSet->id].files.push_back(file);
        }
    }
    QJsonObject data;
    data.insert(QStringLiteral("id"), QString::fromStdString(fileId));
    data.insert(QStringLiteral("imgUrl"), QString::fromStdString(content.objectUrl(object.key)));
    upload.status = 200;
    upload.answer = envelopeText("200", "", data);
}
