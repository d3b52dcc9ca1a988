#include "CIniProfile.h"
#include "TarnetCapture.h"
#include "common/CCryptoText.h"
#include "transport/CPublicData.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

const char kSection[] = "CLIENTCONFIG";

// A program folder of its own for each test; the store is pointed at it.
class PublicDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_previousFolder = m_store->getModulePath();
        m_store->setModulePath(folder());
    }

    // Back to the run's own folder, never to the test program's.
    void TearDown() override { m_store->setModulePath(m_previousFolder); }

    std::string folder() const { return m_folder.path().toStdString() + "/"; }
    std::string configFile() const { return folder() + "VAVare.dll"; }
    std::string userFile() const { return folder() + "local/VUzevir.dll"; }
    void makeLocalFolder() { ASSERT_EQ(0, ::mkdir((folder() + "local").c_str(), 0700)); }
    std::string savedPassword() { return CIniProfile::readString(userFile(), kSection, "Password"); }

    QTemporaryDir m_folder;
    std::string m_previousFolder;
    CPublicData* m_store = CPublicData::getInstance();
};

TEST_F(PublicDataTest, MissingFilesGiveEmptyValuesAndNoDecryptError)
{
    TarnetCapture log;
    m_store->loadConfig();
    EXPECT_EQ("", m_store->getPlatAddr());
    EXPECT_EQ("", m_store->getPlatGateWay());
    EXPECT_EQ("", m_store->getUserPlatGateWay());
    EXPECT_EQ("", m_store->getAccount());
    EXPECT_EQ("", m_store->getPassword());
    EXPECT_EQ("", m_store->getClientVersion());
    EXPECT_EQ("", m_store->getClientServiceGateWay());
    EXPECT_EQ("", m_store->getUpdateToolPath());
    _ClientConfigPrama_ config;
    config.serverAddr = "x";
    config.serverPort = 9;
    m_store->readClientConfig(&config);
    EXPECT_FALSE(config.rememberPwd);
    EXPECT_FALSE(config.closeWindowsExitClient);
    EXPECT_FALSE(config.clientEditions);
    EXPECT_FALSE(config.privateMode);
    EXPECT_EQ("", config.serverAddr);
    EXPECT_EQ(0, config.serverPort);
    // Nothing stored is nothing to decipher: no error in a user's log.
    EXPECT_EQ(0, log.count("aes_decrypt failed")) << log.joined();
    EXPECT_EQ(0, log.count("[CPublicData::decrypt line="));
}

// Saved values of the shipped key: the store must write exactly these so that
// files of existing installations keep reading back.
struct PasswordVector
{
    const char* password;
    const char* saved;
};

void PrintTo(const PasswordVector& row, std::ostream* out)
{
    *out << "password of " << std::string(row.password).size() << " bytes";
}

class PasswordVectorTest : public PublicDataTest, public ::testing::WithParamInterface<PasswordVector>
{
};

TEST_P(PasswordVectorTest, EncryptsToTheSavedFormAndBack)
{
    m_store->loadConfig();
    std::string encrypted = m_store->encrypt(GetParam().password);
    while (!encrypted.empty() && encrypted.back() == '\n')
        encrypted.pop_back();
    EXPECT_EQ(GetParam().saved, encrypted);
    TarnetCapture log;
    EXPECT_EQ(GetParam().password, m_store->decrypt(GetParam().saved));
    EXPECT_EQ(0, log.count("aes_decrypt failed"));
}

INSTANTIATE_TEST_SUITE_P(Golden, PasswordVectorTest,
                         ::testing::Values(PasswordVector{"", "pGFEfM4wlXKfF172hXINkQ=="},
                                           PasswordVector{"abc", "P/1j8eDtFjSz4k/OZcf4cA=="},
                                           PasswordVector{"密码Pass123",
                                                          "OYxwy8A722fUw49RJlvsap+NArD2Ute8XoX66GWcJOc="}));

TEST_F(PublicDataTest, RememberedPasswordOfAnyLengthReadsBackAfterRestart)
{
    makeLocalFolder();
    m_store->loadConfig();
    _ClientConfigPrama_ config;
    config.rememberPwd = true;
    m_store->writeClientConfig(config);
    for (const std::string& password : {std::string("short"), std::string(40, 'p'), std::string(120, 'x') + "密码"}) {
        SCOPED_TRACE(password.size());
        m_store->savePassword(password);
        EXPECT_EQ(std::string::npos, savedPassword().find('\n'));
        m_store->loadConfig();  // what the next start reads
        EXPECT_EQ(password, m_store->getPassword());
    }
}

TEST_F(PublicDataTest, PasswordIsWrittenOnlyWhileRememberIsOn)
{
    makeLocalFolder();
    m_store->loadConfig();
    m_store->saveAccount("tester");
    m_store->savePassword("Passw0rd");
    EXPECT_EQ("", savedPassword());
    EXPECT_EQ("Passw0rd", m_store->getPassword());  // kept in memory for re-login

    _ClientConfigPrama_ config;
    config.rememberPwd = true;
    m_store->writeClientConfig(config);
    EXPECT_NE("", savedPassword());
    m_store->loadConfig();
    EXPECT_EQ("Passw0rd", m_store->getPassword());
    EXPECT_EQ("tester", m_store->getAccount());

    config.rememberPwd = false;
    m_store->writeClientConfig(config);
    EXPECT_EQ("", savedPassword());

    struct stat info;
    ASSERT_EQ(0, ::stat(userFile().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(PublicDataTest, DamagedSavedPasswordGivesEmptyPasswordAndOneErrorLine)
{
    makeLocalFolder();
    ASSERT_TRUE(CIniProfile::writeString(userFile(), kSection, "Password", "bm90IGEgY2lwaGVy"));
    TarnetCapture log;
    m_store->loadConfig();
    EXPECT_EQ("", m_store->getPassword());
    EXPECT_EQ(1, log.count("aes_decrypt failed"));
}

TEST_F(PublicDataTest, ClientOptionsRoundTripAndLiveKeys)
{
    makeLocalFolder();
    {
        std::ofstream out(configFile());
        out << "[CLIENTCONFIG]\nPlatAddr=http://first\nClientVersion=V1\n";
    }
    m_store->loadConfig();
    _ClientConfigPrama_ written;
    written.rememberPwd = true;
    written.closeWindowsExitClient = false;
    written.clientEditions = true;  // not written
    m_store->writeClientConfig(written);
    _ClientConfigPrama_ read;
    m_store->readClientConfig(&read);
    EXPECT_TRUE(read.rememberPwd);
    EXPECT_FALSE(read.closeWindowsExitClient);
    EXPECT_FALSE(read.clientEditions);

    ASSERT_TRUE(CIniProfile::writeString(configFile(), kSection, "ClientVersion", "V2"));
    ASSERT_TRUE(CIniProfile::writeString(configFile(), kSection, "PlatAddr", "http://second"));
    ASSERT_TRUE(CIniProfile::writeString(userFile(), kSection, "updateToolPath", "update/TalveroUpdate"));
    EXPECT_EQ("V2", m_store->getClientVersion());
    EXPECT_EQ("update/TalveroUpdate", m_store->getUpdateToolPath());
    EXPECT_EQ("http://first", m_store->getPlatAddr());  // until the next start
}

TEST_F(PublicDataTest, BuiltInKeysAreSettingsWithTheShippedDefaults)
{
    m_store->loadConfig();
    EXPECT_EQ("e81c2b94d6fa4e0793b5cd18af62047b", m_store->getAccessKey());
    EXPECT_EQ("a4f19c07e2b8453d96c1fe27b03d8e5a", m_store->getSecretKey());
    const std::string shippedCipher = m_store->encrypt("abc");

    {
        std::ofstream out(configFile());
        out << "[CLIENTCONFIG]\nAccessKey=ak2\nSecretKey=sk2\nPwdAesKey=0123456789abcdef\n";
    }
    m_store->loadConfig();
    EXPECT_EQ("ak2", m_store->getAccessKey());
    EXPECT_EQ("sk2", m_store->getSecretKey());
    EXPECT_NE(shippedCipher, m_store->encrypt("abc"));
    EXPECT_EQ("abc", m_store->decrypt(m_store->encrypt("abc")));

    // The saved password's cipher is AES-128: a setting of another AES key
    // size is not taken, the shipped key is.
    {
        std::ofstream out(configFile());
        out << "[CLIENTCONFIG]\nPwdAesKey=0123456789abcdef0123456789abcdef\n";
    }
    m_store->loadConfig();
    EXPECT_EQ(shippedCipher, m_store->encrypt("abc"));
}

TEST_F(PublicDataTest, SerialNumbersCountUpAndConversionsPassUtf8Through)
{
    const int first = m_store->nextSerialNumber();
    EXPECT_EQ(first + 1, m_store->nextSerialNumber());
    EXPECT_EQ(first + 2, m_store->nextSerialNumber());
    EXPECT_EQ("", m_store->utf8CharToAnsi(nullptr));
    EXPECT_EQ("", m_store->utf8CharToAnsi(""));
    EXPECT_EQ("中文", m_store->ansiToUtf8(m_store->utf8ToAnsi("中文")));
    EXPECT_EQ("\xE9", m_store->utf8CharToLatin1("é"));
    EXPECT_EQ("é", m_store->latin1CharToUtf8("\xE9"));
}

// A saved value replaces the user file with a new one that reaches the disk
// first, which can take long. Made on the GUI thread (a login, a ticked box),
// the write waits in place and the thread's events go on meanwhile; the call
// returns once the write has ended. The write's new file is made a pipe here,
// whose opening waits until somebody reads it: an event of the thread reads it.
TEST_F(PublicDataTest, AWriteOnTheGuiThreadKeepsTheThreadsEventsGoing)
{
    makeLocalFolder();
    const std::string pipe = userFile() + ".tmp" + std::to_string(::getpid());
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    std::atomic<bool> returned{false};
    std::atomic<bool> readByTheEvent{false};
    std::atomic<bool> drained{false};
    std::mutex drainMutex;
    const auto drain = [&pipe, &drained, &drainMutex](int flags) {
        std::lock_guard<std::mutex> lock(drainMutex);
        if (drained)
            return;
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC | flags);
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, 0);
        char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
        drained = true;
    };
    QTimer::singleShot(0, [&]() {
        readByTheEvent = !returned;
        drain(0);
    });
    // A write that holds the thread would never see the event: the pipe is
    // then read from here, so that the test fails rather than hangs.
    std::thread watchdog([&]() {
        for (int i = 0; i < 500 && !drained; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        drain(O_NONBLOCK);
    });
    m_store->saveAccount("reader");
    returned = true;
    watchdog.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(readByTheEvent) << "the thread's events waited for the write";
    EXPECT_EQ("reader", m_store->getAccount());
    ::unlink(pipe.c_str());

    // With nothing in the way the value is in the file when the call returns.
    m_store->saveAccount("writer");
    EXPECT_EQ("writer", CIniProfile::readString(userFile(), kSection, "Account"));
}

TEST(CryptoTextTest, DecryptRejectsBadLengthsAndPadding)
{
    const std::string key = "XYZ908kolmarinep";
    std::string plain;
    std::string error;
    EXPECT_FALSE(CCryptoText::aesEcbDecrypt(key, "", plain, error));
    EXPECT_FALSE(CCryptoText::aesEcbDecrypt(key, std::string(15, 'a'), plain, error));
    EXPECT_FALSE(CCryptoText::aesEcbDecrypt(key, std::string(16, 'a'), plain, error));  // bad padding
    std::string cipher;
    ASSERT_TRUE(CCryptoText::aesEcbEncrypt(key, "secret", cipher, error));
    EXPECT_TRUE(CCryptoText::aesEcbDecrypt(key, cipher, plain, error));
    EXPECT_EQ("secret", plain);
    EXPECT_EQ("\n", CCryptoText::base64Encode(""));
    EXPECT_EQ("abc", CCryptoText::base64Decode("YW\nJj"));
}

// Every key length both ways, against the standard's own examples: keys of
// 16, 24 and 32 bytes are AES-128, -192 and -256 (never one cut to 16 bytes),
// and no other length is taken.
TEST(CryptoTextTest, KeysOfTheThreeAesSizesAndNoOther)
{
    std::string key;
    for (int i = 0; i < 48; ++i)
        key += char(i);
    const std::string plain = QByteArray::fromHex("00112233445566778899aabbccddeeff").toStdString();
    struct Case
    {
        size_t length;
        const char* firstBlock;  // hex; empty: the key length is refused
    };
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {15, ""},
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {17, ""},
        {23, ""},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {25, ""},
        {31, ""},
        {32, "8ea2b7ca516745bfeafc49904b496089"},
        {33, ""},
        {48, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string k = key.substr(0, c.length);
        const bool taken = *c.firstBlock != '\0';
        EXPECT_EQ(CCryptoText::isAesKeyLength(c.length), taken);
        std::string cipher;
        std::string error;
        EXPECT_EQ(CCryptoText::aesEcbEncrypt(k, plain, cipher, error), taken) << error;
        std::string back;
        if (!taken) {
            EXPECT_TRUE(cipher.empty());
            EXPECT_EQ(error, "AES key must be 16, 24 or 32 bytes");
            // A cipher of a good key does not open under this one either.
            std::string good;
            ASSERT_TRUE(CCryptoText::aesEcbEncrypt(key.substr(0, 32), plain, good, error));
            EXPECT_FALSE(CCryptoText::aesEcbDecrypt(k, good, back, error));
            EXPECT_TRUE(back.empty());
            continue;
        }
        // The block of the plain text, then one block of padding.
        ASSERT_EQ(cipher.size(), size_t(32));
        EXPECT_EQ(QByteArray::fromStdString(cipher.substr(0, 16)).toHex().toStdString(), c.firstBlock);
        EXPECT_TRUE(CCryptoText::aesEcbDecrypt(k, cipher, back, error)) << error;
        EXPECT_EQ(back, plain);
    }
}

} // namespace
