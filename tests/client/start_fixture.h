#pragma once

// Shared pieces of the start-up tests: a staged program folder pointed at a
// running fake platform, the client started in-process on it, and a recorder
// for the addresses the client hands to the desktop.

#include "ClientTestSupport.h"
#include "FakePlatform.h"
#include "TarnetCapture.h"
#include "shell/CClientStartup.h"
#include "shell/CLoginPage.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace starttest {

// Receives what QDesktopServices::openUrl would hand to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Registers a recorder for the schemes the client opens, for its lifetime.
class ScopedUrlRecorder
{
public:
    ScopedUrlRecorder();
    ~ScopedUrlRecorder();
    ScopedUrlRecorder(const ScopedUrlRecorder &) = delete;
    ScopedUrlRecorder &operator=(const ScopedUrlRecorder &) = delete;
    const QList<QUrl> &urls() const { return m_recorder.urls; }

private:
    UrlRecorder m_recorder;
};

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

// A program folder whose "VAVare.dll" points at a fresh fake platform; the
// working folder, the core's folder and the log follow it for the test.
class StartFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the client in-process as main would, with these arguments.
    void startClient(const QStringList &arguments, CSingleInstance *instance = nullptr);

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString folder() const { return m_dir.path(); }
    std::string userValue(const char *key) const;
    void setUserValue(const char *key, const std::string &value);
    template <typename T>
    T *loginChild(const char *name) const
    {
        return m_startup->loginPage()->findChild<T *>(QString::fromLatin1(name));
    }

    QTemporaryDir m_dir;
    FakePlatform m_fake;
    std::unique_ptr<ScopedProgramFolder> m_programFolder;
    std::unique_ptr<TarnetCapture> m_log;
    std::unique_ptr<CClientStartup> m_startup;
    QString m_previousFolder;
};

} // namespace starttest
