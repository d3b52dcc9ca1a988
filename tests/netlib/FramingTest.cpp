// Separator framing over TCP and TLS, asynchronous and blocking.
#include "WirefoldTestSupport.h"

#include <thread>
#include <tuple>
#include <vector>

using namespace wirefoldtest;
using wirefold::TcpConnectionPtr;

namespace {

struct FramingCase
{
    const char* name;
    std::string separator;
    std::vector<std::string> writes;  // sent one after another, 100 ms apart
    std::vector<std::string> packages;
};

const std::vector<FramingCase>& FramingCases()
{
    static const std::vector<FramingCase> cases = {
        {"two packages in one write", "\r\n\r\n", {"first\r\n\r\nsecond\r\n\r\n"}, {"first\r\n\r\n", "second\r\n\r\n"}},
        {"separator split over two reads", "\r\n\r\n", {"head\r\n", "\r\ntail"}, {"head\r\n\r\n"}},
        {"one-byte separator", "\n", {"a\nbb\n\nccc"}, {"a\n", "bb\n", "\n"}},
        {"separator split in three", "END", {"xE", "N", "Dy"}, {"xEND"}},
    };
    return cases;
}

void SendAll(const TcpConnectionPtr& conn, const std::vector<std::string>& writes)
{
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(static_cast<int>(writes[i].size()),
                  conn->SyncSendWhile(writes[i].data(), static_cast<int>(writes[i].size())));
    }
}

// Parameter: TLS or not, asynchronous package mode or blocking.
class WirefoldFramingTest : public LoopbackFixture, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

} // namespace

TEST_P(WirefoldFramingTest, CutsPackagesAtTheSeparator)
{
    const bool tls = std::get<0>(GetParam());
    const bool asynchronous = std::get<1>(GetParam());
    StartServer(tls);
    ConnectPair(tls);

    for (const FramingCase& row : FramingCases()) {
        SCOPED_TRACE(row.name);
        m_serverSide->set_recv_sep(row.separator);
        std::thread sender([&] { SendAll(m_clientSide, row.writes); });
        for (std::size_t i = 0; i < row.packages.size(); ++i) {
            SCOPED_TRACE(i);
            if (asynchronous) {
                m_serverSide->RecvUntil();
                EventLog::Package package;
                ASSERT_TRUE(m_serverEvents.WaitPackage(package, std::chrono::seconds(5)));
                EXPECT_EQ(0, package.err) << package.msg;
                EXPECT_EQ(row.packages[i], package.data);
            } else {
                std::string package;
                int err = -1;
                std::string msg;
                m_serverSide->RecvUntil(package, err, msg);
                EXPECT_EQ(0, err) << msg;
                EXPECT_EQ(row.packages[i], package);
            }
        }
        sender.join();
        // Leave nothing behind for the next row: the rest sits in the buffer.
        char rest[64];
        const std::size_t sent = [&] {
            std::size_t total = 0;
            for (const std::string& w : row.writes)
                total += w.size();
            for (const std::string& p : row.packages)
                total -= p.size();
            return total;
        }();
        if (sent > 0) {
            ASSERT_EQ(static_cast<int>(sent), m_serverSide->SyncRecv(rest, static_cast<int>(sent)));
        }
    }
}

TEST_P(WirefoldFramingTest, HandsOutABufferedPackageWithoutReading)
{
    const bool tls = std::get<0>(GetParam());
    const bool asynchronous = std::get<1>(GetParam());
    StartServer(tls);
    ConnectPair(tls);
    m_serverSide->set_recv_sep("\n");
    const std::string both = "one\ntwo\n";
    ASSERT_EQ(static_cast<int>(both.size()), m_clientSide->SyncSendWhile(both.data(), static_cast<int>(both.size())));

    std::string package;
    int err = -1;
    std::string msg;
    if (asynchronous) {
        m_serverSide->RecvUntil();
        EventLog::Package first;
        ASSERT_TRUE(m_serverEvents.WaitPackage(first, std::chrono::seconds(5)));
        EXPECT_EQ("one\n", first.data);
    } else {
        m_serverSide->RecvUntil(package, err, msg);
        EXPECT_EQ("one\n", package);
    }
    // Both arrived in one read, so the second comes from the buffer: at once,
    // on this thread, before RecvUntil returns.
    if (asynchronous) {
        m_serverSide->RecvUntil();
        EventLog::Package second;
        ASSERT_TRUE(m_serverEvents.WaitPackage(second, std::chrono::milliseconds(0)));
        EXPECT_EQ("two\n", second.data);
        EXPECT_EQ(0, second.err);
    } else {
        m_serverSide->set_sync_recv_timeout(0);  // no time to read: only the buffer can answer
        m_serverSide->RecvUntil(package, err, msg);
        EXPECT_EQ(0, err);
        EXPECT_EQ("two\n", package);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, WirefoldFramingTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "Tls" : "Tcp") +
                                    (std::get<1>(info.param) ? "Async" : "Blocking");
                         });
