// The watchdog file that tells a supervisor the process is alive.
#include "WirefoldTestSupport.h"

#include "TarnetCapture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace wirefoldtest;
using wirefold::CTcpClient;
using wirefold::CTcpServer;

namespace {

// A file that cannot be opened reads as an empty string, so comparing the result with "0" also
// checks that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t EntriesIn(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

class WirefoldWatchdogTest : public LoopbackFixture
{
};

} // namespace

TEST_F(WirefoldWatchdogTest, RunWritesTheFileAndThePoolRewritesItEveryTenSeconds)
{
    const std::string folder = m_temp.file("dog");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/alive";
    StartServer(false, 1, path);
    EXPECT_EQ("0", ReadFile(path)) << "written by Run at once";

    // Every write has the same content, so a rewrite could not be seen in the text. Once the file
    // is removed, its return proves that the pool wrote it again.
    std::filesystem::remove(path);
    // Twelve seconds cover one ten-second period with two to spare; the loop ends early as soon as
    // the file is back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ("0", ReadFile(path));
    // Written by rename: no temporary file is left beside it.
    EXPECT_EQ(1u, EntriesIn(folder));

    m_server->Stop();
    EXPECT_EQ("0", ReadFile(path)) << "the file stays after Stop";
}

TEST_F(WirefoldWatchdogTest, WithoutPoolThreadsTheFileIsWrittenOnce)
{
    const std::string path = m_temp.file("client-alive");
    // Zero pool threads leave nobody to repeat the write, so the file found here comes from Run.
    CTcpClient client(0, path);
    ASSERT_EQ(0, client.Run());
    EXPECT_EQ("0", ReadFile(path));
    client.Stop();
}

TEST_F(WirefoldWatchdogTest, UnwritableFileCostsALogLineAndNothingElse)
{
    TarnetCapture capture;
    // The parent folders do not exist, so opening the file fails. StartServer still requires Run
    // to return 0, and two pool threads must not double the log line.
    StartServer(false, 2, m_temp.file("no/such/folder/alive"));
    EXPECT_EQ(1, capture.count("Server do feed-dog fail. open feed_dog_file fail.")) << capture.joined();
    // A full exchange over a new connection shows that the server works on despite the failed
    // write.
    ConnectPair(false);
    const std::string hello = "hello\r\n\r\n";
    m_clientSide->SyncSendWhile(hello.data(), static_cast<int>(hello.size()));
    std::string package;
    int err = -1;
    std::string msg;
    m_serverSide->RecvUntil(package, err, msg);
    EXPECT_EQ(hello, package);
}
