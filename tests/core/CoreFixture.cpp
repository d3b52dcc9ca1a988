/*
 * Gives a test its own running fake platform and points the process-wide CPublicData and
 * CHttpClient at it. As both singletons outlive the fixture, the token, clock and request observer
 * are reset at either end, and the earlier module path is put back.
 */
#include "CoreFixture.h"

#include "CIniProfile.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

void CoreFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    std::string error;
    ASSERT_TRUE(m_fake.start(&error)) << error;
    ASSERT_TRUE(m_fake.writeClientConfig(m_folder.path().toStdString()));
    CPublicData* store = CPublicData::getInstance();
    // Read before the path is replaced, for TearDown to restore.
    m_previousFolder = store->getModulePath();
    store->setModulePath(folder());
    // Needs the client config written and the path set, or it would not load the fake's address.
    store->loadConfig();
    store->setToken(std::string());
    CHttpClient* client = CHttpClient::getInstance();
    client->setClock(nullptr);
    client->setRequestObserver(nullptr);
    client->resetTokenExpiry();
    m_log.reset(new TarnetCapture);
}

void CoreFixture::TearDown()
{
    m_log.reset();
    CHttpClient::getInstance()->setRequestObserver(nullptr);
    CHttpClient::getInstance()->setClock(nullptr);
    m_fake.stop();
    CPublicData::getInstance()->setToken(std::string());
    CPublicData::getInstance()->setModulePath(m_previousFolder);
}

void CoreFixture::login()
{
    _LoginParam_ param;
    param.account = "tester";
    param.password = "Passw0rd";
    _LoginInfo_ info;
    ASSERT_EQ(0, CHttpClient::getInstance()->LoginPlateAPI(param, info, true)) << info.message;
}

void CoreFixture::setUserValue(const std::string& key, const std::string& value)
{
    ASSERT_TRUE(CIniProfile::writeString(userFile(), "CLIENTCONFIG", key, value));
}
