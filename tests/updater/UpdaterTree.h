/*
 * Builds a throwaway client installation in a temporary folder and points the updater's
 * process-wide configuration and log folder at it, with a fake platform to answer requests. The
 * constructor only makes folders; start() launches the fake, writes the settings and sets the
 * module path, and with a login also the token. Tests then offer files through list() and inspect
 * the result on disk or in the fake's counters. Because the configuration is a singleton, the
 * destructor resets it, and two trees must not be in use at once.
 */
#pragma once

#include "CIniProfile.h"
#include "CUpdateConfig.h"
#include "FakePlatform.h"
#include "FakeUpdateContent.h"
#include "Tarnet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A client installation below a temporary folder, pointed at a running fake
// platform: "C/VAVare.dll", "C/local/VUzevir.dll" and the updater folder
// "C/ClientUpdate", from which the updater's classes work.
class UpdaterTree
{
public:
    UpdaterTree()
    {
        client = folder.path() + QStringLiteral("/C");
        updater = client + QStringLiteral("/ClientUpdate");
        QDir().mkpath(updater + QStringLiteral("/log"));
        QDir().mkpath(client + QStringLiteral("/local"));
    }
    ~UpdaterTree()
    {
        // The singleton outlives the tree, so the next test would otherwise inherit a token and a
        // path into a deleted folder. This body runs before the members are destroyed, while the
        // folder still exists.
        CUpdateConfig::getInstance()->setModulePath(QString());
        CUpdateConfig::getInstance()->setToken(QString());
        tarnetSetLogFolder(std::string());
    }

    // Starts the fake, writes the configuration and makes the updater's
    // classes work from the tree. With `login` a valid token is set.
    void start(bool login = true)
    {
        // A failed ASSERT returns from start() only; the calling test is marked as failed but runs
        // on.
        std::string error;
        ASSERT_TRUE(fake.start(&error)) << error;
        ASSERT_TRUE(fake.writeClientConfig(client.toStdString()));
        setClient("ClientVersion", "V1.6.4");
        setLocal("updateToolPath", "ClientUpdate/TalveroUpdate");
        CUpdateConfig::getInstance()->setModulePath(updater);
        tarnetSetLogFolder((updater + QStringLiteral("/log")).toStdString());
        if (login)
            CUpdateConfig::getInstance()->setToken(QString::fromStdString(fake.issueToken()));
    }

    void setClient(const char* key, const std::string& value)
    {
        CIniProfile::writeString((client + QStringLiteral("/VAVare.dll")).toStdString(), "CLIENTCONFIG", key, value);
    }
    void setLocal(const char* key, const std::string& value)
    {
        CIniProfile::writeString((client + QStringLiteral("/local/VUzevir.dll")).toStdString(), "CLIENTCONFIG", key,
                                 value);
    }
    std::string local(const char* key) const
    {
        return CIniProfile::readString((client + QStringLiteral("/local/VUzevir.dll")).toStdString(), "CLIENTCONFIG",
                                       key);
    }

    static void write(const QString& path, const QByteArray& content, int mode = 0644)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
        // The mode is set on the closed file with chmod, because the umask does not narrow it
        // there and a file that existed before would otherwise keep its old bits.
        file.close();
        ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
    }
    // The marker keeps a missing file apart from an empty one in a failed comparison.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Gives the nine permission bits, or -1 when the file cannot be examined, so a missing file
    // never matches an expected mode.
    static int mode(const QString& path)
    {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    }

    void list(const std::string& id, const std::string& filePath, const std::string& content,
              const std::string& version = "V1.6.5", const std::string& md5 = std::string())
    {
        FakeUpdateFile file;
        file.id = id;
        file.filePath = filePath;
        // Takes either kind of separator: "/data/new.txt" gives "new.txt". Without a separator
        // npos + 1 wraps to 0 and the whole path is the name.
        file.fileName = filePath.substr(filePath.find_last_of("/\\") + 1);
        file.content = content;
        file.version = version;
        file.md5 = md5;
        fakeAddUpdateFile(fake, file);
    }
    // Takes the fake's mutex itself, so it must not be called by a test that already holds it.
    int downloads(const std::string& id)
    {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        return FakeUpdateContent::of(fake.state()).downloads[id];
    }

    // Declared first and therefore destroyed last: the fake is gone before the folder is deleted.
    QTemporaryDir folder;
    QString client;
    QString updater;
    FakePlatform fake;
};
