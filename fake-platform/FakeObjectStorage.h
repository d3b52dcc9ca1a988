#pragma once

#include "FakeReply.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakePlatform;
class FakeState;
namespace httplib {
class Server;
class SSLServer;
}

// The object-storage host of a fake platform: an HTTPS listener on loopback
// (certificate of the fake's authority) that takes browser-form uploads. It
// reads the form as it arrives, checks the part order and the fields against
// the policies the fake handed out, writes the file part to disk without
// holding it in memory, and answers with the stored file's reference. While
// it runs, the fake's policies name it as their host.
//
// A second, plain HTTP listener serves the stored objects by GET (whole, or
// a byte range with 206), the addresses the fake's file lists give. It can
// answer every GET with a 404 error page or stall before answering.
class FakeObjectStorage
{
public:
    struct Options
    {
        std::string folder;     // where files are kept; empty: a temporary folder
        bool keepFiles = true;  // false: only count the bytes
        int threads = 16;
        int stallMs = 0;        // wait this long before reading a form (slow-peer tests)
        // Keep connections open between posts, as a real storage host does;
        // stop() then waits up to two seconds for a client's idle one.
        bool keepAlive = false;
    };

    // One form post as received.
    struct Upload
    {
        std::vector<std::string> partNames;         // in arrival order
        std::map<std::string, std::string> texts;   // text parts
        std::string fileName;                       // file name of the "file" part
        long long fileSize = 0;
        int status = 0;                             // HTTP status answered
        std::string answer;                         // body answered
        int clientPort = 0;                         // the client's end of the connection it came over
    };

    static const std::vector<std::string>& expectedPartOrder();
    // Path on the fake's own HTTPS listener that takes uploads when no
    // storage listener runs (hand runs of the fake-platform program). That
    // listener does not keep the order of the parts, so it is not checked there.
    static const char* const kFallbackPath;  // "/oss"

    // Checks the texts of an upload against the fake's policies and records
    // the object; sets the upload's status and answer. The caller holds no lock.
    static void settle(FakeState& state, Upload& upload, const std::string& storedPath);

    explicit FakeObjectStorage(FakePlatform& fake);
    FakeObjectStorage(FakePlatform& fake, Options options);
    ~FakeObjectStorage();
    FakeObjectStorage(const FakeObjectStorage&) = delete;
    FakeObjectStorage& operator=(const FakeObjectStorage&) = delete;

    bool start(std::string* error = nullptr);
    void stop();
    std::string url() const;  // "https://127.0.0.1:<port>"

    std::vector<Upload> uploads() const;
    void clearUploads();
    // The next `times` uploads get `reply` (Normal or Truncate) after being read.
    void script(const FakeReply& reply, int times = 1);

    // ---- Objects served by GET ----------------------------------------------------------
    // Keeps `bytes` under `key` (on disk) as a stored object.
    bool putObject(const std::string& key, const std::string& bytes);
    std::string objectUrl() const;  // "http://127.0.0.1:<port>"
    // true: every GET gets a 404 HTML page, as a storage host's error page.
    void setNotFoundPage(bool on);
    // GETs wait this long before answering; stop() ends the wait.
    void setGetStallMs(int ms);
    // The "Range" header of every GET so far, in arrival order ("" when none).
    std::vector<std::string> getRanges() const;
    // How many GETs were answered: those still stalled, or ended by stop()
    // during their stall, are not.
    int answeredGets() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
