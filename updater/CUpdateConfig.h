#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>

// The updater's view of the client's two configuration files, "VAVare.dll"
// in the client folder and "local/VUzevir.dll" below it (section
// "CLIENTCONFIG"), reached from the updater's own folder one level down. Every
// getter reads the file again. Also holds the platform token, in memory only.
class CUpdateConfig
{
public:
    static CUpdateConfig* getInstance();

    QString getPlatAddr() const;
    QString getUserPlatGateWay() const;
    QString getClientServiceGateWay() const;
    QString getClientVersion() const;
    QString getUpdateToolPath() const;
    void setUpdateToolPath(const QString& path);

    // Access key pair of the token login ("AccessKey"/"SecretKey", shipped
    // values when absent) and the extra certificate authorities for TLS
    // ("CaFile"; a relative path is taken from the client folder).
    QString getAccessKey() const;
    QString getSecretKey() const;
    std::string getCaFile() const;
    // Version to publish when the published folder names none ("PublishVersion").
    QString getPublishVersion() const;

    QString getToken() const;
    void setToken(const QString& token);

    // The updater's program folder, ending with "/".
    QByteArray getModulePath() const;
    // Tests run the updater's classes from a folder of their own.
    void setModulePath(const QString& folder);

    // The local 8-bit encoding is UTF-8 here, so texts pass unchanged.
    static QByteArray utf8ToAnsi(const QByteArray& utf8);

    // A text file from a Windows machine may be GBK: UTF-8 when the bytes are
    // valid UTF-8, else GBK.
    static QString decodeText(const QByteArray& bytes);

private:
    CUpdateConfig() = default;
    QString read(const char* relativeFile, const char* key, const char* defaultValue = "") const;

    mutable std::mutex m_mutex;
    QString m_token;
    QString m_modulePath;
};
