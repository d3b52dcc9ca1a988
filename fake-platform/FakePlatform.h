#pragma once

#include "FakeReply.h"
#include "FakeRequest.h"
#include "FakeState.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class QTemporaryDir;
namespace httplib {
class Request;
class Response;
class Server;
class SSLServer;
}

// Which configured prefix a route sits behind, as "VAVare.dll" names them.
enum class FakeGateway
{
    Algorithms,     // "PlatGateWay"
    User,           // "UserPlatGateWay"
    ClientService,  // "ClientServiceGateWay"
    None            // no prefix
};

// A fake of the platform server for tests and hand runs, on loopback only.
//  - serves the platform's paths from a route table that each area fills
//    (see FakeAreaRegistry) over a shared in-memory FakeState;
//  - records every request (method, path, headers, raw and decoded body);
//  - answers scripted replies per route: any code, a delay past a time-out, a
//    dropped connection, HTTP 500, a body that is not JSON;
//  - answers "10002" to a request whose token it does not know, on the routes
//    that need one;
//  - runs a second listener over HTTPS with a certificate made at start, for
//    the object-storage host.
class FakePlatform
{
public:
    using Handler = std::function<FakeReply(const FakeRequest&, FakeState&)>;

    struct Options
    {
        std::string algorithmGateway = "/gw";
        std::string userGateway = "/ugw";
        std::string clientServiceGateway = "/cgw";
        int port = 0;       // 0: any free port
        int httpsPort = 0;  // 0: any free port
        bool https = true;
        // Folder for the certificate files; empty: a temporary folder removed at stop.
        std::string dataFolder;
        int threads = 48;
        // Keep connections open between requests. Off by default: an idle
        // kept-alive connection holds a server thread, and stop() would wait
        // for it to time out.
        bool keepAlive = false;
        // Every request waits this long before it is answered: a real
        // network's round trip, seen on loopback.
        int latencyMs = 0;
    };

    FakePlatform();
    explicit FakePlatform(Options options);
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    bool start(std::string* error = nullptr);
    void stop();

    int port() const { return m_port; }
    int httpsPort() const { return m_httpsPort; }
    std::string baseUrl() const;       // "http://127.0.0.1:<port>"
    std::string httpsBaseUrl() const;  // "https://127.0.0.1:<httpsPort>"
    std::string caFile() const;        // the authority that signed the HTTPS certificate
    const Options& options() const { return m_options; }
    std::string gatewayPrefix(FakeGateway gateway) const;

    // The world behind the routes; lock state().mutex while touching it.
    FakeState& state() { return m_state; }

    // ---- Routes ---------------------------------------------------------------------
    // `path` is what follows the gateway prefix. With requiresToken, a request
    // without a valid token gets {"code":"10002"} instead of the handler.
    void addRoute(FakeGateway gateway, const std::string& method, const std::string& path, Handler handler,
                  bool requiresToken = true);

    // ---- Scripted replies ---------------------------------------------------------------
    // The next `times` requests to `route` (path after the gateway) wait
    // `delayMs` and get `reply` instead of the handler's answer.
    void script(const std::string& route, const FakeReply& reply, int times = 1, int delayMs = 0);
    // The next `times` requests to `route` wait `delayMs`, then the handler answers.
    void delay(const std::string& route, int delayMs, int times = 1);
    // As script(), but only requests to `route` whose form fields hold all of
    // `fields` take it: concurrent callers hit the same logical request
    // whatever order their requests arrive in.
    void scriptWhere(const std::string& route, const std::map<std::string, std::string>& fields,
                     const FakeReply& reply, int times = 1, int delayMs = 0);
    void clearScripts();
    // The next `times` requests to `route` whose form fields hold all of
    // `fields` wait from their arrival until the hold is released (or the
    // fake stops), so that a test acts while the client waits for the
    // answer. Returns the hold.
    int hold(const std::string& route, const std::map<std::string, std::string>& fields = {},
             int times = std::numeric_limits<int>::max());
    void release(int hold);
    // How many requests wait in the hold now.
    int waitingIn(int hold) const;
    // Changes the latency of every route while the fake runs.
    void setLatencyMs(int latencyMs) { m_latencyMs = latencyMs; }
    int latencyMs() const { return m_latencyMs; }

    // ---- Recorded requests --------------------------------------------------------------
    std::vector<FakeRequest> requests() const;
    std::vector<FakeRequest> requestsTo(const std::string& route) const;
    int countTo(const std::string& route) const;
    void clearRequests();
    // The most requests the fake held at once since the last clearRequests().
    int maxInFlight() const { return m_maxInFlight; }

    // ---- Helpers for tests ----------------------------------------------------------------
    // Writes "<programFolder>/VAVare.dll" pointing the core at this fake
    // (address, gateways, CA file) and creates "<programFolder>/local".
    bool writeClientConfig(const std::string& programFolder) const;
    // A valid login token without going through the login.
    std::string issueToken();
    // Every token becomes stale: the next request that needs one gets "10002".
    void expireTokens();

private:
    struct Route
    {
        Handler handler;
        bool requiresToken;
    };
    struct Script
    {
        bool hasReply;
        FakeReply reply;
        int times;
        int delayMs;
        std::map<std::string, std::string> fields;  // empty: any request to the route
    };

    void handle(const httplib::Request& request, httplib::Response& response, bool https);
    bool findRoute(const std::string& method, const std::string& path, std::string& routePath, Route& route) const;
    bool takeScript(const FakeRequest& request, Script& script);
    bool sleepUnlessStopped(int delayMs);
    // False when the fake stopped while the request waited in a hold.
    bool waitWhileHeld(const FakeRequest& request);
    static void writeReply(const FakeReply& reply, httplib::Response& response);

    Options m_options;
    FakeState m_state;
    std::unique_ptr<QTemporaryDir> m_tempFolder;
    std::string m_certFolder;
    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<httplib::SSLServer> m_httpsServer;
    std::thread m_thread;
    std::thread m_httpsThread;
    int m_port = 0;
    int m_httpsPort = 0;
    std::atomic<int> m_latencyMs{0};
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_maxInFlight{0};

    mutable std::mutex m_mutex;  // routes, scripts, records
    std::map<std::tuple<std::string, FakeGateway, std::string>, Route> m_routes;
    std::map<std::string, std::deque<Script>> m_scripts;
    std::vector<FakeRequest> m_requests;

    mutable std::mutex m_stopMutex;
    std::condition_variable m_stopCondition;
    bool m_stopping = false;
    struct Hold
    {
        std::string route;
        std::map<std::string, std::string> fields;
        int left = 0;  // requests it still takes
        int waiting = 0;
    };
    std::map<int, Hold> m_holds;  // guarded by m_stopMutex
    int m_lastHold = 0;
};
