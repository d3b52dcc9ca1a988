/*
 * Keeps the process-wide settings, login data and keys in one instance and moves them between
 * memory and two INI files. The files lie in the module folder, so a folder other than the
 * executable's has to be set before loadConfig() fills the members. Some getters return those
 * members, others go back to the file on each call. m_mutex guards the token, account, password,
 * module path and two of the keys; the remaining settings are plain members, so loadConfig() has
 * to finish before other threads read them. The path helpers take m_mutex themselves, so no caller
 * may hold it while reaching for a file.
 */
#include "CPublicData.h"
#include "CUserInputInWaits.h"

#include "common/CCryptoText.h"
#include "common/CDigest.h"

#include "CIniProfile.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <mutex>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace {

// Both files are read and written as INI text under this one section, whatever their suffix
// suggests.
const char kSection[] = "CLIENTCONFIG";
const char kConfigFile[] = "VAVare.dll";
const char kUserFile[] = "local/VUzevir.dll";

// Shipped values of the settings that the original built in; a deployment
// overrides them in "VAVare.dll".
const char kDefaultPasswordKey[] = "XYZ908kolmarinep";
const char kDefaultMarkFileKey[] = "975310864hjkmnpq";
const char kDefaultCheckVideoKey[] = "c3f1d2b8e6a4f5c1";
const char kDefaultAccessKey[] = "e86c2bd80a55fb79252f14dfae370a7a";
const char kDefaultSecretKey[] = "a4d376dcdfdc0cef409b521758be9921";

// The result keeps its trailing slash so that file names can be appended directly:
// "/opt/app/client" has its last slash at index 8, and the first 9 characters give "/opt/app/".
std::string executableFolder()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "./";
    // readlink() writes no terminating zero, so the string is built from the returned length.
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string removeLineFeeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\n' && c != '\r')
            out += c;
    }
    return out;
}

// Created when the library loads, before any of its threads run; never destroyed.
CPublicData* const g_publicData = CPublicData::getInstance();

} // namespace

CPublicData* CPublicData::getInstance()
{
    // A function-local static is set up on first use, so static initialisers in other source files
    // may call this before g_publicData has been set.
    static CPublicData* instance = new CPublicData;
    return instance;
}

CPublicData::CPublicData() = default;

// The order of steps matters: m_aesKey has to be in place before the saved password is deciphered.
// The lock is taken in short blocks because configFilePath() and userFilePath() lock the same
// non-recursive mutex; one lock around the whole function would deadlock.
void CPublicData::loadConfig()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_modelCache.setSearchOrder({1, 2, 3, 4, 11, 12, 10, 0});
        m_dataSetCache.setSearchOrder({1, 2, 3, 4, 11, 12, 10, 0});
    }

    const std::string configPath = configFilePath();
    std::string key = CIniProfile::readString(configPath, kSection, "PwdAesKey", kDefaultPasswordKey);
    // Any other length, an empty value included, falls back to the shipped key, so m_aesKey leaves
    // this step usable. The two keys below follow the same rule.
    if (key.size() != 16) {
        TARNET_LOG(TARNET_ERROR, kModule, "PwdAesKey must be 16 bytes, the shipped key is used");
        key = kDefaultPasswordKey;
    }
    m_aesKey = key;
    std::string markKey = CIniProfile::readString(configPath, kSection, "MarkAesKey", kDefaultMarkFileKey);
    if (markKey.size() != 16) {
        TARNET_LOG(TARNET_ERROR, kModule, "MarkAesKey must be 16 bytes, the shipped key is used");
        markKey = kDefaultMarkFileKey;
    }
    std::string videoKey = CIniProfile::readString(configPath, kSection, "CheckVideoKey", kDefaultCheckVideoKey);
    if (videoKey.size() != 16) {
        TARNET_LOG(TARNET_ERROR, kModule, "CheckVideoKey must be 16 bytes, the shipped key is used");
        videoKey = kDefaultCheckVideoKey;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_markFileKey = markKey;
        m_checkVideoKey = videoKey;
    }
    m_privatePlatAddr.clear();
    m_privateCaptchaAddr.clear();

    m_platAddr = CIniProfile::readString(configPath, kSection, "PlatAddr");
    m_platGateWay = CIniProfile::readString(configPath, kSection, "PlatGateWay");
    m_userPlatGateWay = CIniProfile::readString(configPath, kSection, "UserPlatGateWay");
    m_accessKey = CIniProfile::readString(configPath, kSection, "AccessKey", kDefaultAccessKey);
    m_secretKey = CIniProfile::readString(configPath, kSection, "SecretKey", kDefaultSecretKey);
    m_caFile = CIniProfile::readString(configPath, kSection, "CaFile");
    // A relative path is taken from the module folder, not the working directory: "certs/ca.pem"
    // under "/opt/app/" becomes "/opt/app/certs/ca.pem". An empty value stays empty, meaning no
    // extra CA file.
    if (!m_caFile.empty() && m_caFile[0] != '/')
        m_caFile = getModulePath() + m_caFile;
    const int concurrency =
        CIniProfile::readInt(configPath, kSection, "RefreshConcurrency", kDefaultRefreshConcurrency);
    // Zero and negative numbers become the default. A bound of 1 is valid and makes runRefresh()
    // order its requests kind after kind instead of list pages first.
    m_refreshConcurrency = concurrency >= 1 ? concurrency : kDefaultRefreshConcurrency;

    const std::string userPath = userFilePath();
    const std::string account = CIniProfile::readString(userPath, kSection, "Account");
    // Deciphered before the lock is taken, since only the two assignments below need it. An empty
    // or undecipherable value leaves the password empty.
    const std::string password = decrypt(CIniProfile::readString(userPath, kSection, "Password"));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = account;
        m_password = password;
    }
    m_clientEditions = CIniProfile::readInt(userPath, kSection, "ClientEditions") != 0;

    m_privateGateWay.clear();
    m_spareText.clear();
    m_privateMode = false;
}

std::string CPublicData::getToken()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_token;
}

void CPublicData::setToken(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = token;
}

std::string CPublicData::getPlatAddr() { return m_platAddr; }
std::string CPublicData::getPlatGateWay() { return m_platGateWay; }
std::string CPublicData::getUserPlatGateWay() { return m_userPlatGateWay; }
// These three go back to their file on every call instead of using a member filled by
// loadConfig().
std::string CPublicData::getClientServiceGateWay() { return readConfigValue("ClientServiceGateWay"); }
std::string CPublicData::getClientVersion() { return readConfigValue("ClientVersion"); }
std::string CPublicData::getUpdateToolPath() { return readUserValue("updateToolPath"); }

std::string CPublicData::getMarkFileKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // While the member is still empty, as before loadConfig() has filled it, the shipped key is
    // handed out, so callers never receive an empty key.
    return m_markFileKey.empty() ? std::string(kDefaultMarkFileKey) : m_markFileKey;
}

std::string CPublicData::getCheckVideoKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checkVideoKey.empty() ? std::string(kDefaultCheckVideoKey) : m_checkVideoKey;
}

std::string CPublicData::getAccount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_account;
}

std::string CPublicData::getPassword()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_password;
}

// Memory is updated first, so getAccount() gives the new name even if the file write fails. The
// inner block ends before the write because writeUserValue() locks m_mutex again through
// userFilePath().
void CPublicData::saveAccount(const std::string& account)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_account = account;
    }
    writeUserValue("Account", account);
}

void CPublicData::savePassword(const std::string& password)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_password = password;
    }
    // Memory keeps the password for the session either way. With "RememberPwd" off an empty value
    // is written, which also wipes a password saved earlier.
    const bool remember = CIniProfile::readInt(userFilePath(), kSection, "RememberPwd") != 0;
    writeSavedPassword(remember ? password : std::string());
}

void CPublicData::writeSavedPassword(const std::string& password)
{
    // The encoder breaks lines after 72 characters; an INI value must stay on
    // one line, and the decoder skips line feeds anyway.
    writeUserValue("Password", password.empty() ? std::string() : removeLineFeeds(encrypt(password)));
}

std::string CPublicData::getAppKey() { return m_appKey; }
std::string CPublicData::getAppSecret() { return m_appSecret; }
std::string CPublicData::getPrivatePlatAddr() { return m_privatePlatAddr; }
std::string CPublicData::getPrivateCaptchaAddr() { return m_privateCaptchaAddr; }
std::string CPublicData::getPrivateGateWay() { return m_privateGateWay; }

void CPublicData::setPrivateServer(const std::string& address, int port)
{
    // The private-deployment fields are not kept.
    (void)address;
    (void)port;
}

std::string CPublicData::getAccessKey() { return m_accessKey; }
std::string CPublicData::getSecretKey() { return m_secretKey; }
std::string CPublicData::getCaFile() { return m_caFile; }
int CPublicData::getRefreshConcurrency() { return m_refreshConcurrency; }

// Mixes two sources: the close and remember flags are read from the user file now, while the
// edition and private mode flags come from members. The server fields are blanked so that the
// caller's old contents do not survive. A null config is ignored.
void CPublicData::readClientConfig(_ClientConfigPrama_* config)
{
    if (!config)
        return;
    const std::string userPath = userFilePath();
    config->closeWindowsExitClient = CIniProfile::readInt(userPath, kSection, "CloseWindowsExitClient") != 0;
    config->rememberPwd = CIniProfile::readInt(userPath, kSection, "RememberPwd") != 0;
    config->clientEditions = m_clientEditions;
    config->privateMode = m_privateMode;
    config->serverAddr.clear();
    config->serverPort = 0;
}

void CPublicData::writeClientConfig(const _ClientConfigPrama_& config)
{
    writeUserValue("CloseWindowsExitClient", config.closeWindowsExitClient ? "1" : "0");
    writeUserValue("RememberPwd", config.rememberPwd ? "1" : "0");
    // Three cases follow: remembering switched off clears the saved password; switched on with a
    // password in memory saves that one; switched on with none in memory leaves the file's value
    // untouched.
    const std::string password = getPassword();
    if (!config.rememberPwd)
        writeSavedPassword(std::string());
    else if (!password.empty())
        writeSavedPassword(password);
}

// Both branches return a folder that ends in a slash, which configFilePath() and userFilePath()
// rely on when they append a name.
std::string CPublicData::getModulePath()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_modulePath.empty())
        return m_modulePath;
    lock.unlock();
    // Resolved once, on the first call without a set folder; the language makes this
    // initialisation safe between threads, so m_mutex is not needed for it.
    static const std::string folder = executableFolder();
    return folder;
}

// An empty folder is kept empty and so brings back the executable's folder. Otherwise a missing
// slash is added: "/opt/app" becomes "/opt/app/".
void CPublicData::setModulePath(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modulePath = folder;
    if (!m_modulePath.empty() && m_modulePath.back() != '/')
        m_modulePath += '/';
}

std::string CPublicData::configFilePath() { return getModulePath() + kConfigFile; }
std::string CPublicData::userFilePath() { return getModulePath() + kUserFile; }

// fetch_add() returns the value from before its own increment, so callers on different threads get
// different numbers until the counter wraps.
int CPublicData::nextSerialNumber() { return m_serialNumber.fetch_add(1); }

// These four convert nothing: the bytes are passed on as they are, and a null pointer becomes an
// empty string.
std::string CPublicData::utf8CharToAnsi(const char* text) { return text ? std::string(text) : std::string(); }
// Going through c_str() ends the copy at the first zero byte, so text holding binary data would be
// cut short here and in ansiToUtf8().
std::string CPublicData::utf8ToAnsi(const std::string& text) { return std::string(text.c_str()); }
std::string CPublicData::ansiToUtf8(const std::string& text) { return std::string(text.c_str()); }
std::string CPublicData::ansiCharToUtf8(const char* text) { return text ? std::string(text) : std::string(); }

// Latin-1 has one byte per character, so "é" shrinks from C3 A9 to E9. Characters above U+00FF
// have no place in it and cannot be recovered by latin1CharToUtf8().
std::string CPublicData::utf8CharToLatin1(const char* text)
{
    if (!text)
        return std::string();
    return QString::fromUtf8(text).toLatin1().toStdString();
}

std::string CPublicData::latin1CharToUtf8(const char* text)
{
    if (!text)
        return std::string();
    return QString::fromLatin1(text).toUtf8().toStdString();
}

std::string CPublicData::getSpareText() { return m_spareText; }
int CPublicData::getSpareNumber1() { return m_spareNumber1; }
int CPublicData::getSpareNumber2() { return m_spareNumber2; }
std::string CPublicData::getEmptyText() { return std::string(); }

// The text passes through base64, then AES, then base64 again, and decrypt() has to mirror these
// layers exactly. On failure the error is logged and an empty string returned, which
// writeSavedPassword() stores as no password.
std::string CPublicData::encrypt(const std::string& plain)
{
    std::string cipher;
    std::string error;
    if (!CCryptoText::aesEcbEncrypt(m_aesKey, base64Encode(plain), cipher, error)) {
        TARNET_LOG(TARNET_ERROR, kModule, "aes_encrypt failed, %s", error.c_str());
        return std::string();
    }
    return base64Encode(cipher);
}

std::string CPublicData::decrypt(const std::string& cipherText)
{
    // Nothing stored (no remembered password) is nothing to decipher.
    if (cipherText.empty())
        return std::string();
    std::string plain;
    std::string error;
    // This needs the key that encrypt() used: after a change of "PwdAesKey", passwords saved
    // before it can no longer be read back.
    if (!CCryptoText::aesEcbDecrypt(m_aesKey, base64Decode(cipherText), plain, error)) {
        TARNET_LOG(TARNET_ERROR, kModule, "aes_decrypt failed, %s", error.c_str());
        return std::string();
    }
    return base64Decode(plain);
}

std::string CPublicData::base64Encode(const std::string& bytes) { return CCryptoText::base64Encode(bytes, true); }
std::string CPublicData::base64Decode(const std::string& text) { return CCryptoText::base64Decode(text); }

char* CPublicData::sha256ToHex(const char* data, int64_t length, char* out)
{
    return CDigest::sha256ToHex(data, length, out);
}

std::string CPublicData::readUserValue(const char* key)
{
    return CIniProfile::readString(userFilePath(), kSection, key);
}

void CPublicData::writeUserValue(const char* key, const std::string& value)
{
    // Worked out before fileMutex is taken, so m_mutex and fileMutex are not held together here.
    const std::string path = userFilePath();
    // Each write reads the file, changes one line and replaces it: two at
    // once would each keep the other's old value.
    static std::mutex fileMutex;
    const auto write = [&path, key, &value]() {
        std::lock_guard<std::mutex> lock(fileMutex);
        return CIniProfile::writeString(path, kSection, key, value);
    };
    // The new file reaches the disk before it replaces the old one, which can
    // take tens of milliseconds: on the GUI thread the write waits in place
    // and the thread's events go on. The call still returns only once the
    // value is in the file.
    bool written = false;
    // The lambdas refer to locals of this call, which works because runBeside() returns only after
    // the write has ended; a version that returned earlier would leave them dangling.
    CUserInputInWaits::runBeside([&] { written = write(); });
    // A missing "local" folder loses the write, as the profile functions do;
    // the value in memory stays.
    if (!written)
        TARNET_LOG(TARNET_WARN, kModule, "cannot write %s to %s", key, path.c_str());
}

std::string CPublicData::readConfigValue(const char* key)
{
    return CIniProfile::readString(configFilePath(), kSection, key);
}
