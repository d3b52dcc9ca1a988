/*
 * Reads client settings from two INI-style files and keeps the login token and the program folder
 * in memory. A getter goes through read, which joins the program folder and a relative file name,
 * so a changed file or folder takes effect at the next call. The mutex guards the two in-memory
 * values, not the files.
 */
#include "CUpdateConfig.h"

#include "CIniProfile.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace {

const char kSection[] = "CLIENTCONFIG";
// Appended to a folder ending in "/": "/opt/app/update/" leads to "/opt/app/update/../VAVare.dll",
// which is "/opt/app/VAVare.dll".
const char kClientConfig[] = "../VAVare.dll";
const char kLocalConfig[] = "../local/VUzevir.dll";
// Shipped values of the token login's key pair; the client core uses the same.
const char kDefaultAccessKey[] = "e86c2bd80a55fb79252f14dfae370a7a";
const char kDefaultSecretKey[] = "a4d376dcdfdc0cef409b521758be9921";

} // namespace

CUpdateConfig* CUpdateConfig::getInstance()
{
    // Made once, even with several threads calling, and not destroyed at exit, so threads still
    // running then can use it.
    static CUpdateConfig* instance = new CUpdateConfig;
    return instance;
}

QString CUpdateConfig::read(const char* relativeFile, const char* key, const char* defaultValue) const
{
    const std::string path = getModulePath().toStdString() + relativeFile;
    return QString::fromUtf8(CIniProfile::readString(path, kSection, key, defaultValue).c_str());
}

QString CUpdateConfig::getPlatAddr() const { return read(kClientConfig, "PlatAddr"); }
QString CUpdateConfig::getUserPlatGateWay() const { return read(kClientConfig, "UserPlatGateWay"); }
QString CUpdateConfig::getClientServiceGateWay() const { return read(kClientConfig, "ClientServiceGateWay"); }
QString CUpdateConfig::getClientVersion() const { return read(kClientConfig, "ClientVersion"); }
QString CUpdateConfig::getUpdateToolPath() const { return read(kLocalConfig, "updateToolPath"); }
QString CUpdateConfig::getAccessKey() const { return read(kClientConfig, "AccessKey", kDefaultAccessKey); }
QString CUpdateConfig::getSecretKey() const { return read(kClientConfig, "SecretKey", kDefaultSecretKey); }
QString CUpdateConfig::getPublishVersion() const { return read(kClientConfig, "PublishVersion"); }

std::string CUpdateConfig::getCaFile() const
{
    std::string file = read(kClientConfig, "CaFile").toStdString();
    if (!file.empty() && file[0] != '/')
        file = getModulePath().toStdString() + "../" + file;
    return file;
}

void CUpdateConfig::setUpdateToolPath(const QString& path)
{
    const std::string file = getModulePath().toStdString() + kLocalConfig;
    CIniProfile::writeString(file, kSection, "updateToolPath", path.toUtf8().toStdString());
}

QString CUpdateConfig::getToken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_token;
}

void CUpdateConfig::setToken(const QString& token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_token = token;
}

QByteArray CUpdateConfig::getModulePath() const
{
    {
        // Locks a mutex that is not recursive, so a method already holding it must not call this.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_modulePath.isEmpty())
            return m_modulePath.toUtf8();
    }
    return (QCoreApplication::applicationDirPath() + QLatin1Char('/')).toUtf8();
}

void CUpdateConfig::setModulePath(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modulePath = folder;
    // "/tmp/t" is stored as "/tmp/t/". Empty text stays empty and brings back the application's
    // own folder.
    if (!m_modulePath.isEmpty() && !m_modulePath.endsWith(QLatin1Char('/')))
        m_modulePath += QLatin1Char('/');
}

QByteArray CUpdateConfig::utf8ToAnsi(const QByteArray& utf8)
{
    return utf8;
}

QString CUpdateConfig::decodeText(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    // Leftover bytes count as well as invalid ones, to catch a character cut off at the end. The
    // GBK bytes D6 D0 fail as UTF-8, because D0 cannot follow the lead byte D6, and are decoded
    // again as GBK.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    if (QTextCodec* gbk = QTextCodec::codecForName("GBK"))
        return gbk->toUnicode(bytes);
    return text;
}
