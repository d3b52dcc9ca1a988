/*
 * Runs an HTTP server and an optional HTTPS one on loopback and answers requests from a table of
 * routes, with scripted replies, delays and holds laid over it. The constructor fills the table,
 * start() binds the listeners and runs them on their own threads, and stop() wakes waiting
 * requests before it joins those threads. A request goes through handle(): decoded, matched to a
 * route, recorded, held, delayed, offered to the scripts, checked for a token, then given to the
 * route's handler. Routes, scripts and records share m_mutex; holds and the stopping flag share
 * m_stopMutex with one condition variable; the state behind the handlers has its own mutex.
 */
#include "FakePlatform.h"

#include "FakeAreaRegistry.h"
#include "FakeCertificate.h"
#include "FakeListenQueue.h"
#include "FakeServerThreads.h"
#include "FakeServerTimeouts.h"
#include "FakeTraining.h"

#include <httplib.h>

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <fstream>

namespace {

// Used both to bind the listeners and to build the URLs, so the two cannot drift apart.
const char kHost[] = "127.0.0.1";

std::string lowerText(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // compare() clips the range to the text's length, so a text shorter than the prefix is unequal
    // rather than an error. An empty prefix matches whatever the text is, which findRoute() relies
    // on for routes without a gateway.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

FakePlatform::FakePlatform() : FakePlatform(Options()) {}

// m_options is declared before m_latencyMs and so is initialised first; the latency can therefore
// be read from it after the argument was moved away. The areas add their routes here, before a
// listener exists to serve them.
FakePlatform::FakePlatform(Options options) : m_options(std::move(options)), m_latencyMs(m_options.latencyMs)
{
    for (const FakeAreaRegistry::Area& area : FakeAreaRegistry::all())
        area.registration(*this);
}

FakePlatform::~FakePlatform()
{
    stop();
}

// Binds on the calling thread and listens on new ones, so the ports are known before a client
// needs them. A failure after the HTTP thread has started leaves that thread running until stop()
// or the destructor ends it.
bool FakePlatform::start(std::string* error)
{
    // Returns false so that a failing step can report its text and leave start() in one statement;
    // a null `error` drops the text.
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        // stop() leaves the flag set, and with it set handle() would drop requests, so a new start
        // has to clear it.
        m_stopping = false;
    }
    // Applied to both servers before they listen. The `https` flag is captured by the handlers,
    // which is how a recorded request knows the listener it came through.
    auto setup = [this](httplib::Server& server, bool https) {
        // Made here, so every server thread exists when start() returns:
        // tests that count the process's threads see a settled number.
        fakeServeOnOwnThreads(server, m_options.threads);
        if (m_options.keepAlive)
            fakeKeepConnectionsOpen(server);
        else
            fakeServeOneRequestPerConnection(server);
        fakeSetServerTimeouts(server);
        // Headers and body go out in two writes; without this a kept-alive
        // connection waits for the peer's delayed acknowledgement each time.
        server.set_tcp_nodelay(true);
        server.set_payload_max_length(512u * 1024u * 1024u);
        auto handler = [this, https](const httplib::Request& request, httplib::Response& response) {
            handle(request, response, https);
        };
        // Posts read their bodies here: the server library refuses a form
        // body of more than 8 KB itself, and the platform takes larger ones
        // (a video's behaviour marks are one form field of tens of KB).
        server.Post(".*", [this, https](const httplib::Request& request, httplib::Response& response,
                                        const httplib::ContentReader& reader) {
            // The incoming request is const and its body is still unread, so a copy is filled from
            // the reader and passed on in its place.
            httplib::Request read = request;
            if (request.is_multipart_form_data()) {
                // The reader gives a part's header first and then its content in one or more
                // pieces. `part` remembers the part last begun, so the pieces are joined there; a
                // field name that occurs twice gives two entries, not one overwritten.
                auto part = read.files.end();
                reader(
                    [&read, &part](const httplib::MultipartFormData& header) {
                        part = read.files.emplace(header.name, header);
                        return true;
                    },
                    [&read, &part](const char* data, size_t size) {
                        if (part != read.files.end())
                            part->second.content.append(data, size);
                        return true;
                    });
            } else {
                reader([&read](const char* data, size_t size) {
                    read.body.append(data, size);
                    return true;
                });
            }
            handle(read, response, https);
        });
        server.Get(".*", handler);
        server.Put(".*", handler);
        server.Delete(".*", handler);
    };

    m_server.reset(new httplib::Server);
    setup(*m_server, false);
    // bind_to_port() gives a bool and bind_to_any_port() a port number or a negative value, so the
    // first is turned into the same form: the wanted port or -1. One test for `m_port <= 0` then
    // covers both.
    m_port = m_options.port > 0 ? (m_server->bind_to_port(kHost, m_options.port) ? m_options.port : -1)
                                : m_server->bind_to_any_port(kHost);
    if (m_port <= 0)
        return fail("cannot bind the fake platform to 127.0.0.1");
    fakeDeepenListenQueue(m_port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });

    if (m_options.https) {
        // Set only on the HTTPS path, so caFile() is empty for a fake that runs plain HTTP.
        m_certFolder = m_options.dataFolder;
        if (m_certFolder.empty()) {
            m_tempFolder.reset(new QTemporaryDir);
            if (!m_tempFolder->isValid())
                return fail("cannot make a temporary folder for the certificate");
            m_certFolder = m_tempFolder->path().toStdString();
        }
        std::string certError;
        if (!FakeCertificate::create(m_certFolder, certError))
            return fail(certError);
        const std::string cert = m_certFolder + "/server.pem";
        const std::string key = m_certFolder + "/server.key";
        // Loads the certificate and key at construction, so FakeCertificate::create() must have
        // succeeded before this; is_valid() tells whether the load worked.
        m_httpsServer.reset(new httplib::SSLServer(cert.c_str(), key.c_str()));
        if (!m_httpsServer->is_valid())
            return fail("cannot load the HTTPS certificate");
        setup(*m_httpsServer, true);
        m_httpsPort = m_options.httpsPort > 0
                          ? (m_httpsServer->bind_to_port(kHost, m_options.httpsPort) ? m_options.httpsPort : -1)
                          : m_httpsServer->bind_to_any_port(kHost);
        if (m_httpsPort <= 0)
            return fail("cannot bind the HTTPS listener to 127.0.0.1");
        fakeDeepenListenQueue(m_httpsPort);
        m_httpsThread = std::thread([this] { m_httpsServer->listen_after_bind(); });
    }

    // listen_after_bind() runs on its own thread; wait until it accepts. A
    // loaded machine or a sanitizer build may take seconds to start threads.
    for (int i = 0; i < 5000; ++i) {
        const bool ready = m_server->is_running() && (!m_httpsServer || m_httpsServer->is_running());
        if (ready)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fail("the fake platform did not start listening");
}

void FakePlatform::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        // Set before the servers are stopped: a request waiting in a hold, a latency or a delay
        // occupies a server thread, and the joins below could not finish until it returned.
        m_stopping = true;
    }
    m_stopCondition.notify_all();
    if (m_server)
        m_server->stop();
    if (m_httpsServer)
        m_httpsServer->stop();
    if (m_thread.joinable())
        m_thread.join();
    if (m_httpsThread.joinable())
        m_httpsThread.join();
    // The listening threads use these pointers, so the servers are destroyed after the joins. The
    // temporary folder goes last, once no server is left that was built from its files.
    m_server.reset();
    m_httpsServer.reset();
    m_tempFolder.reset();
}

std::string FakePlatform::baseUrl() const
{
    return std::string("http://") + kHost + ":" + std::to_string(m_port);
}

std::string FakePlatform::httpsBaseUrl() const
{
    return std::string("https://") + kHost + ":" + std::to_string(m_httpsPort);
}

std::string FakePlatform::caFile() const
{
    // Empty until start() has chosen a certificate folder.
    return m_certFolder.empty() ? std::string() : m_certFolder + "/ca.pem";
}

std::string FakePlatform::gatewayPrefix(FakeGateway gateway) const
{
    switch (gateway) {
    case FakeGateway::Algorithms: return m_options.algorithmGateway;
    case FakeGateway::User: return m_options.userGateway;
    case FakeGateway::ClientService: return m_options.clientServiceGateway;
    case FakeGateway::None: break;
    }
    return std::string();
}

void FakePlatform::addRoute(FakeGateway gateway, const std::string& method, const std::string& path,
                            Handler handler, bool requiresToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The gateway is part of the key, so the same method and path can exist behind two gateways as
    // two routes. Adding the same three again replaces the earlier route.
    m_routes[std::make_tuple(method, gateway, path)] = Route{std::move(handler), requiresToken};
}

void FakePlatform::script(const std::string& route, const FakeReply& reply, int times, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Appended to the route's queue, so scripts that match the same request are used in the order
    // they were added. The queue is keyed by path without the method: a GET and a POST to one path
    // draw from the same scripts.
    m_scripts[route].push_back(Script{true, reply, times, delayMs, {}});
}

void FakePlatform::scriptWhere(const std::string& route, const std::map<std::string, std::string>& fields,
                               const FakeReply& reply, int times, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts[route].push_back(Script{true, reply, times, delayMs, fields});
}

void FakePlatform::delay(const std::string& route, int delayMs, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // hasReply is false, so handle() waits and then goes on to the handler; the empty FakeReply is
    // not sent.
    m_scripts[route].push_back(Script{false, FakeReply(), times, delayMs, {}});
}

void FakePlatform::clearScripts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.clear();
}

std::vector<FakeRequest> FakePlatform::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<FakeRequest> FakePlatform::requestsTo(const std::string& route) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<FakeRequest> found;
    for (const FakeRequest& request : m_requests) {
        if (request.route == route)
            found.push_back(request);
    }
    return found;
}

int FakePlatform::countTo(const std::string& route) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&route](const FakeRequest& request) { return request.route == route; }));
}

void FakePlatform::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
    // Requests still being handled stay counted, so the peak restarts from the number in flight
    // now instead of from zero. With 3 in flight, it becomes 3.
    m_maxInFlight = m_inFlight.load();
}

bool FakePlatform::writeClientConfig(const std::string& programFolder) const
{
    QDir().mkpath(QString::fromStdString(programFolder + "/local"));
    // A plain text file despite its extension, emptied first if it exists. CaFile is written when
    // start() has set a certificate folder, so call this after start(), when the port in PlatAddr
    // is known too.
    std::ofstream out(programFolder + "/VAVare.dll", std::ios::binary | std::ios::trunc);
    out << "[CLIENTCONFIG]\n"
        << "PlatAddr=" << baseUrl() << "\n"
        << "PlatGateWay=" << m_options.algorithmGateway << "\n"
        << "UserPlatGateWay=" << m_options.userGateway << "\n"
        << "ClientServiceGateWay=" << m_options.clientServiceGateway << "\n"
        << "ClientVersion=V1.0.0\n";
    if (!caFile().empty())
        out << "CaFile=" << caFile() << "\n";
    return static_cast<bool>(out);
}

std::string FakePlatform::issueToken()
{
    // Tokens belong to the shared state, so its own mutex guards them, not m_mutex.
    std::lock_guard<std::mutex> lock(m_state.mutex);
    return m_state.issueToken();
}

void FakePlatform::expireTokens()
{
    std::lock_guard<std::mutex> lock(m_state.mutex);
    m_state.tokens.clear();
}

bool FakePlatform::findRoute(const std::string& method, const std::string& path, std::string& routePath,
                             Route& route) const
{
    // Longer prefixes first, so that an empty prefix does not hide the others.
    std::vector<FakeGateway> gateways = {FakeGateway::Algorithms, FakeGateway::User, FakeGateway::ClientService,
                                         FakeGateway::None};
    // With the default options the order is "/ugw", "/cgw", "/gw", then the empty prefix; the
    // stable sort keeps equal lengths in the order listed. "/gw/a" is thus looked up as "/a"
    // behind Algorithms first, and if that has no route, as "/gw/a" with no prefix.
    std::stable_sort(gateways.begin(), gateways.end(), [this](FakeGateway a, FakeGateway b) {
        return gatewayPrefix(a).size() > gatewayPrefix(b).size();
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    for (FakeGateway gateway : gateways) {
        const std::string prefix = gatewayPrefix(gateway);
        if (!startsWith(path, prefix))
            continue;
        const auto it = m_routes.find(std::make_tuple(method, gateway, path.substr(prefix.size())));
        if (it != m_routes.end()) {
            routePath = path.substr(prefix.size());
            route = it->second;
            return true;
        }
    }
    return false;
}

bool FakePlatform::takeScript(const FakeRequest& request, Script& script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_scripts.find(request.route);
    if (it == m_scripts.end())
        return false;
    // The first script this request matches; a field script waits for its own request.
    for (auto entry = it->second.begin(); entry != it->second.end(); ++entry) {
        // all_of is true for an empty map, so a script without fields matches whatever request
        // reaches its route.
        const bool matches = std::all_of(entry->fields.begin(), entry->fields.end(), [&request](const auto& field) {
            return request.field(field.first) == field.second;
        });
        if (!matches)
            continue;
        // Copied out before the count goes down, because erase() destroys the entry. A script with
        // times 2 stays in the queue at 1 after the first request and is erased at 0 by the
        // second.
        script = *entry;
        if (--entry->times <= 0)
            it->second.erase(entry);
        return true;
    }
    return false;
}

int FakePlatform::hold(const std::string& route, const std::map<std::string, std::string>& fields, int times)
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    // The number is raised before use, so the first hold is 1 and 0 stays free to mean "no hold"
    // in waitWhileHeld().
    m_holds[++m_lastHold] = Hold{route, fields, times, 0};
    return m_lastHold;
}

void FakePlatform::release(int hold)
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        // Erasing the entry is the signal itself: a waiting request checks whether its hold still
        // exists. A number that is not in the map does nothing.
        m_holds.erase(hold);
    }
    m_stopCondition.notify_all();
}

int FakePlatform::waitingIn(int hold) const
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    const auto it = m_holds.find(hold);
    return it == m_holds.end() ? 0 : it->second.waiting;
}

// Picks a hold and starts waiting under one lock, so a release() cannot fall between the two and
// be missed. A request waits in one hold at most: after its release the others are not looked at
// again.
bool FakePlatform::waitWhileHeld(const FakeRequest& request)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    // The map is ordered by number, so the oldest matching hold with places left wins. When its
    // `left` reaches 0, later requests pass on to a newer matching hold or go through.
    auto holds = [this, &request]() {
        for (const auto& entry : m_holds) {
            const Hold& hold = entry.second;
            const bool fieldsMatch = std::all_of(hold.fields.begin(), hold.fields.end(), [&request](const auto& f) {
                return request.field(f.first) == f.second;
            });
            if (hold.left > 0 && hold.route == request.route && fieldsMatch)
                return entry.first;
        }
        return 0;
    };
    const int held = holds();
    if (held == 0)
        return !m_stopping;
    --m_holds[held].left;
    ++m_holds[held].waiting;
    m_stopCondition.wait(lock, [this, held]() { return m_stopping || m_holds.count(held) == 0; });
    // Looked up again because release() has erased the entry in the usual case. It is still there
    // when the fake stopped, and then the waiting count is put right.
    const auto it = m_holds.find(held);
    if (it != m_holds.end())
        --it->second.waiting;
    return !m_stopping;
}

bool FakePlatform::sleepUnlessStopped(int delayMs)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    // wait_for() gives the predicate's value, so this is true when the full time has passed
    // without a stop. release() notifies the same condition; the predicate sends the sleeper back
    // to wait for the rest of its time.
    return !m_stopCondition.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return m_stopping; });
}

// The order of the steps is what tests see: hold, latency, script, unknown path, token, handler. A
// script is chosen after the waits, so one added while the request is held still applies to it.
void FakePlatform::handle(const httplib::Request& httpRequest, httplib::Response& response, bool https)
{
    // Held from arrival until the answer is made, latency included.
    struct InFlight
    {
        std::atomic<int>& count;
        explicit InFlight(std::atomic<int>& counter, std::atomic<int>& most) : count(counter)
        {
            const int now = ++count;
            int seen = most.load();
            // Raises the peak without a lock. A failed exchange reloads `seen`: with now 3 and
            // seen 2, if another thread has stored 4 meanwhile, seen becomes 4 and the loop ends
            // with the higher value kept.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
        }
        ~InFlight() { --count; }
    } inFlight(m_inFlight, m_maxInFlight);
    FakeRequest request;
    request.method = httpRequest.method;
    request.path = httpRequest.path;
    request.https = https;
    // The library keeps repeated names and the map does not: the last value of a repeated
    // parameter or header remains.
    for (const auto& param : httpRequest.params)
        request.query[param.first] = param.second;
    // HTTP header names ignore case, so they are stored in lower case; the "content-type" lookup
    // below depends on it.
    for (const auto& header : httpRequest.headers)
        request.headers[lowerText(header.first)] = header.second;
    request.body = httpRequest.body;
    request.contentType = request.header("content-type");
    for (const auto& file : httpRequest.files)
        request.parts.push_back(FakeRequest::Part{file.second.name, file.second.filename,
                                                  file.second.content_type, file.second.content});
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &parseError);
    // A JSON body counts only when its top level is an object. Other non-empty bodies, a JSON
    // array included, are parsed as a form unless the request came in multipart parts.
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        request.json = document.object();
        request.isJson = true;
    } else if (!request.body.empty() && request.parts.empty()) {
        request.form = fakeParseForm(request.body);
    }

    Route route;
    std::string routePath;
    const bool found = findRoute(request.method, request.path, routePath, route);
    // An unknown path is kept whole as the route, so scripts, holds and counts can also name paths
    // that have no handler.
    request.route = found ? routePath : request.path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the waits, so a test can already find the request while it is held or
        // delayed.
        m_requests.push_back(request);
    }

    if (!waitWhileHeld(request)) {
        writeReply(FakeReply::drop(), response);
        return;
    }
    // Read once per request: setLatencyMs() affects requests that have not reached this point, not
    // those already sleeping.
    const int latencyMs = m_latencyMs.load();
    if (latencyMs > 0 && !sleepUnlessStopped(latencyMs)) {
        writeReply(FakeReply::drop(), response);
        return;
    }

    Script script;
    // Comes before the route and token checks, so a scripted reply also answers an unknown path or
    // a request with a stale token. A script that just delays falls through to those checks.
    if (takeScript(request, script)) {
        if (script.delayMs > 0 && !sleepUnlessStopped(script.delayMs)) {
            writeReply(FakeReply::drop(), response);
            return;
        }
        if (script.hasReply) {
            writeReply(script.reply, response);
            return;
        }
    }
    if (!found) {
        writeReply(FakeReply::raw(404, "{\"code\":\"404\",\"msg\":\"no such path\"}", "application/json"),
                   response);
        return;
    }
    if (route.requiresToken) {
        bool valid = false;
        {
            // The lock covers just the check, since writing the reply needs no state.
            std::lock_guard<std::mutex> lock(m_state.mutex);
            valid = m_state.tokenValid(request.token());
        }
        if (!valid) {
            writeReply(FakeReply::envelope("10002", "token已过期"), response);
            return;
        }
    }
    {
        // Trainings run on the clock: whatever a request reads or stamps (a
        // new version's creation time, say) sees every training where its
        // time has taken it, not where the last version list left it.
        std::lock_guard<std::mutex> lock(m_state.mutex);
        fakeAdvanceTrainings(m_state);
    }
    // The state's lock is released by now, so the handler is entered without it. std::mutex is not
    // recursive: holding it here would deadlock a handler that locks it.
    writeReply(route.handler(request, m_state), response);
}

void FakePlatform::writeReply(const FakeReply& reply, httplib::Response& response)
{
    response.status = reply.status;
    switch (reply.kind) {
    case FakeReply::Kind::Normal:
        response.set_content(reply.body, reply.contentType.c_str());
        break;
    case FakeReply::Kind::Drop:
        // Announces 64 bytes and then gives up before sending one, so the client sees a connection
        // that broke off, not an empty answer.
        response.set_content_provider(
            64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        break;
    case FakeReply::Kind::Truncate: {
        // The provider runs after writeReply() has returned, when `reply` may be gone, so it
        // captures its own copy of the body.
        const std::string partial = reply.body;
        // The announced length is 64 bytes more than will come: a body of 100 bytes is declared as
        // 164. The provider writes the 100 at offset 0 and returns false, which ends the response
        // short.
        response.set_content_provider(partial.size() + 64, reply.contentType,
                                      [partial](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0)
                                              sink.write(partial.data(), partial.size());
                                          return false;
                                      });
        break;
    }
    }
}
