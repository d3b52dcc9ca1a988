#pragma once

#include "TestCertificates.h"

#include "wirefold/CTcpClient.h"
#include "wirefold/CTcpConnection.h"
#include "wirefold/CTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace wirefoldtest {

// A folder below the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A loopback port that nothing listens on at the moment of the call.
int FreeLoopbackPort();

// What the callbacks of a test saw, with waits bounded in time.
class EventLog
{
public:
    struct Package
    {
        std::string data;
        int err;
        std::string msg;
    };
    struct Count
    {
        int bytes;
        int err;
        std::string msg;
    };

    void AddAccepted(const wirefold::TcpConnectionPtr& conn);
    void AddPackage(const std::string& data, int err, const std::string& msg);
    void AddRecv(int bytes, int err, const std::string& msg);
    void AddSend(int bytes, int err, const std::string& msg);

    wirefold::TcpConnectionPtr WaitAccepted(std::chrono::milliseconds wait);
    bool WaitPackage(Package& package, std::chrono::milliseconds wait);
    bool WaitRecv(Count& count, std::chrono::milliseconds wait);
    bool WaitSend(Count& count, std::chrono::milliseconds wait);
    std::size_t AcceptedCount();
    // Drops the connections it holds (before their owner goes).
    void Clear();
    std::size_t RecvCount();

    // The accept callback for CTcpServer, with an EventLog as user pointer.
    static void OnAccept(const wirefold::TcpConnectionPtr& conn, void* user);
    // Routes a connection's callbacks into this log.
    void Attach(const wirefold::TcpConnectionPtr& conn);

private:
    template <typename T>
    bool WaitFront(std::deque<T>& queue, T& out, std::chrono::milliseconds wait);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<wirefold::TcpConnectionPtr> m_accepted;
    std::deque<Package> m_packages;
    std::deque<Count> m_recvs;
    std::deque<Count> m_sends;
};

// A server and a client on loopback, plain (transport 0) or TLS (1), with
// one connected pair.
class LoopbackFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const TestCertificateFiles& Certificates();
    // Starts the server (TLS when tls is true) on a free port.
    void StartServer(bool tls, uint64_t threads = 2, const std::string& watchdog = std::string());
    // Connects the client and waits for the server's side of it.
    void ConnectPair(bool tls);

    TempFolder m_temp;
    int m_port = 0;
    EventLog m_serverEvents;
    EventLog m_clientEvents;
    std::unique_ptr<wirefold::CTcpServer> m_server;
    std::unique_ptr<wirefold::CTcpClient> m_client;
    wirefold::TcpConnectionPtr m_clientSide;
    wirefold::TcpConnectionPtr m_serverSide;

private:
    std::unique_ptr<TestCertificateFiles> m_certificates;
};

} // namespace wirefoldtest
