// Separator framing over TCP and TLS, asynchronous and blocking.
#include "WirefoldTestSupport.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace wirefoldtest;
using wirefold::TcpConnectionPtr;

namespace {

// Checks how a connection cuts a byte stream into packages at a separator, over TCP and TLS. In
// asynchronous mode a RecvUntil without arguments delivers one package through a callback, in most
// tests into m_serverEvents; in blocking mode the package, error code and message come back
// through the arguments. Bytes read past a separator stay in the connection's buffer and must
// serve the next request first, which the later tests stress with many small packages, one large
// one and a change of separator. Separators are set on the receiving side before the request they
// apply to.
struct FramingCase
{
    const char* name;
    std::string separator;
    std::vector<std::string> writes;  // sent one after another, 100 ms apart
    // Expected packages, each with its separator; bytes after the last one are not listed and must
    // be left over.
    std::vector<std::string> packages;
};

const std::vector<FramingCase>& FramingCases()
{
    // In the one-byte row "a\nbb\n\nccc" gives "a\n", "bb\n" and "\n": two separators in a row
    // make a package that holds nothing but the separator, and "ccc" stays behind. The rows with a
    // split separator check that a match may begin in one read and end in a later one.
    static const std::vector<FramingCase> cases = {
        {"two packages in one write", "\r\n\r\n", {"first\r\n\r\nsecond\r\n\r\n"}, {"first\r\n\r\n", "second\r\n\r\n"}},
        {"separator split over two reads", "\r\n\r\n", {"head\r\n", "\r\ntail"}, {"head\r\n\r\n"}},
        {"one-byte separator", "\n", {"a\nbb\n\nccc"}, {"a\n", "bb\n", "\n"}},
        {"separator split in three", "END", {"xE", "N", "Dy"}, {"xEND"}},
    };
    return cases;
}

// Returns void because the ASSERT macros leave the function with a plain return; a failure ends
// this helper and not the test that called it.
void SendAll(const TcpConnectionPtr& conn, const std::vector<std::string>& writes)
{
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // The pause comes before every write but the first, so the pieces tend to reach the
        // receiver as separate reads.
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
        // Sends from its own thread so that the receiver is already waiting while the pieces
        // arrive. The thread refers to the current row and is joined before the loop moves on.
        std::thread sender([&] { SendAll(m_clientSide, row.writes); });
        for (std::size_t i = 0; i < row.packages.size(); ++i) {
            SCOPED_TRACE(i);
            if (asynchronous) {
                // One request brings one package, so the request is repeated for each expected
                // package.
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
        // Counts the bytes no package claimed. For "xE", "N", "Dy" that is 5 written less the 4 of
        // "xEND", which leaves 1 for "y".
        const std::size_t sent = [&] {
            std::size_t total = 0;
            for (const std::string& w : row.writes)
                total += w.size();
            for (const std::string& p : row.packages)
                total -= p.size();
            return total;
        }();
        // Rows that end exactly on a separator leave nothing, and a read would then wait for bytes
        // that never come.
        if (sent > 0) {
            ASSERT_EQ(static_cast<int>(sent), m_serverSide->SyncRecv(rest, static_cast<int>(sent)));
        }
    }
}

// Sends two packages in one write. The first request may wait for the socket; the second has to be
// answered from what that read brought along.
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
        // A wait of zero finds the package only if the callback had already run when RecvUntil
        // returned.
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

// Combine yields four instances, one for each pairing of transport and mode.
INSTANTIATE_TEST_SUITE_P(Transports, WirefoldFramingTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             // The first flag gives the transport and the second the mode, for
                             // example "TlsAsync"; the names must differ for each pair.
                             return std::string(std::get<0>(info.param) ? "Tls" : "Tcp") +
                                    (std::get<1>(info.param) ? "Async" : "Blocking");
                         });

namespace {

// Parameter: TLS or not.
class WirefoldPackageChainTest : public LoopbackFixture, public ::testing::WithParamInterface<bool>
{
};

// What a callback that asks for the next package from inside itself saw.
struct Chain
{
    std::mutex mutex;
    // Signalled at the end of each callback, once depth has been lowered.
    std::condition_variable finished;
    std::vector<std::string> packages;
    // Callbacks that have been entered but not yet left.
    int depth = 0;
    // Highest depth seen; 1 means that no callback ran inside another.
    int deepest = 0;
    // Number of packages after which the callback stops asking for more.
    int wanted = 0;
    bool failed = false;
};

} // namespace

// Many packages arrive in one read; the callback asks for each next one from
// inside itself. Every package comes, in order, and no callback runs inside
// another (a run of buffered packages must not grow the stack).
TEST_P(WirefoldPackageChainTest, ServesARequestFromTheCallbackAfterItReturns)
{
    const bool tls = GetParam();
    StartServer(tls);
    ConnectPair(tls);
    const int count = 1500;
    Chain chain;
    chain.wanted = count;
    m_serverSide->set_recv_sep("\n");
    // Registered before the first request, so every package passes through this callback.
    m_serverSide->set_boost_recv_until_callback(
        [&chain](const TcpConnectionPtr& conn, const std::string& package, int err, const std::string&, void*) {
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(chain.mutex);
                // If RecvUntil below called back directly, this line would run again before the
                // outer callback had lowered depth, and deepest would become 2.
                chain.deepest = std::max(chain.deepest, ++chain.depth);
                chain.failed = chain.failed || err != 0;
                chain.packages.push_back(package);
                // Stops at the wanted number, so no request is left pending that could call back
                // after the local chain is gone.
                more = err == 0 && static_cast<int>(chain.packages.size()) < chain.wanted;
            }
            // Called with the mutex released: a nested callback on this thread would otherwise
            // lock it a second time instead of being recorded.
            if (more)
                conn->RecvUntil();
            std::lock_guard<std::mutex> lock(chain.mutex);
            --chain.depth;
            // Notifies while still holding the mutex, so the test cannot wake, finish and destroy
            // chain before the call returns.
            chain.finished.notify_all();
        });

    std::string stream;
    // Each package is one digit and "\n", 3000 bytes in all; the cycling digits make a lost or
    // swapped package visible.
    for (int i = 0; i < count; ++i)
        stream += std::to_string(i % 10) + "\n";
    ASSERT_EQ(static_cast<int>(stream.size()),
              m_clientSide->SyncSendWhile(stream.data(), static_cast<int>(stream.size())));
    m_serverSide->RecvUntil();

    std::unique_lock<std::mutex> lock(chain.mutex);
    // The last package is stored while its callback is still running, so the wait also needs depth
    // to be back at 0. A failure ends the wait early.
    ASSERT_TRUE(chain.finished.wait_for(lock, std::chrono::seconds(10), [&] {
        return chain.failed || (static_cast<int>(chain.packages.size()) == count && chain.depth == 0);
    }));
    EXPECT_FALSE(chain.failed);
    EXPECT_EQ(1, chain.deepest);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(std::to_string(i % 10) + "\n", chain.packages[static_cast<std::size_t>(i)]) << i;
}

// A package that grows over many reads, and a separator changed while bytes
// that were searched for the old one wait in the buffer.
TEST_P(WirefoldPackageChainTest, FindsTheSeparatorAcrossReadsAndAfterItChanges)
{
    const bool tls = GetParam();
    StartServer(tls);
    ConnectPair(tls);
    const std::string big = std::string(100000, 'b') + "\r\n\r\n";
    std::thread sender([&] {
        // Cuts the 100004 bytes into 14 parts of 7000 and a last one of 2004.
        for (std::size_t at = 0; at < big.size(); at += 7000) {
            const int part = static_cast<int>(std::min<std::size_t>(7000, big.size() - at));
            ASSERT_EQ(part, m_clientSide->SyncSendWhile(big.data() + at, part));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Requested while the sender is still at work, so the search for the separator has to go on
    // across reads.
    m_serverSide->RecvUntil();
    EventLog::Package package;
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, std::chrono::seconds(10)));
    sender.join();
    EXPECT_EQ(0, package.err) << package.msg;
    EXPECT_EQ(big, package.data);

    // "x;y" is searched for "\n" and stays; then ";" becomes the separator.
    const std::string rest = "x;y";
    ASSERT_EQ(3, m_clientSide->SyncSendWhile(rest.data(), 3));
    m_serverSide->set_recv_sep("\n");
    m_serverSide->set_sync_recv_timeout(1);
    std::string blocking;
    int err = 0;
    std::string msg;
    // Finds no "\n" in "x;y" and times out after a second; the three bytes must stay in the
    // buffer.
    m_serverSide->RecvUntil(blocking, err, msg);
    ASSERT_EQ(wirefold::WIREFOLD_ERR_TIMEOUT, err);
    m_serverSide->set_recv_sep(";");
    // The search has to start again from the first buffered byte. Going on after the part already
    // searched for "\n" would miss the ";" at index 1.
    m_serverSide->RecvUntil(blocking, err, msg);
    EXPECT_EQ(0, err) << msg;
    EXPECT_EQ("x;", blocking);
}

INSTANTIATE_TEST_SUITE_P(Transports, WirefoldPackageChainTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Tcp"; });
