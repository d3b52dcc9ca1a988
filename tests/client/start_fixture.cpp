/*
 * Stages each start-up test in a temporary folder: SetUp starts the fake platform, writes a client
 * configuration for it there and makes that folder the program folder. startClient then builds the
 * client on the same folder, and the two user value methods read and write one ini file in it.
 * TearDown undoes all this in dependency order.
 */
#include "start_fixture.h"

#include "CIniProfile.h"
#include "shell/CLoginPage.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QDesktopServices>

namespace starttest {

ScopedUrlRecorder::ScopedUrlRecorder()
{
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_recorder, "open");
}

ScopedUrlRecorder::~ScopedUrlRecorder()
{
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void StartFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_previousFolder = QDir::currentPath();
    std::string error;
    ASSERT_TRUE(m_fake.start(&error)) << error;
    ASSERT_TRUE(m_fake.writeClientConfig(folder().toStdString()));
    m_programFolder.reset(new ScopedProgramFolder(folder()));
    CPublicData::getInstance()->setToken(std::string());
    m_log.reset(new TarnetCapture);
}

void StartFixture::TearDown()
{
    // The client goes first, while the platform, program folder and log capture still exist. Style
    // sheet, working folder and token belong to the whole process and would otherwise carry over
    // into the next test.
    m_startup.reset();
    qApp->setStyleSheet(QString());
    QDir::setCurrent(m_previousFolder);
    CPublicData::getInstance()->setToken(std::string());
    m_log.reset();
    m_programFolder.reset();
    m_fake.stop();
}

void StartFixture::startClient(const QStringList &arguments, CSingleInstance *instance)
{
    m_startup.reset(new CClientStartup(folder(), arguments, instance));
    m_startup->start();
}

std::string StartFixture::userValue(const char *key) const
{
    return CIniProfile::readString(path(QStringLiteral("local/VUzevir.dll")).toStdString(), "CLIENTCONFIG", key);
}

void StartFixture::setUserValue(const char *key, const std::string &value)
{
    ASSERT_TRUE(CIniProfile::writeString(path(QStringLiteral("local/VUzevir.dll")).toStdString(), "CLIENTCONFIG", key,
                                         value));
}

} // namespace starttest
