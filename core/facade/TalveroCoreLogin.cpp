// Login, account and the local state files of the facade.

#include "TalveroCore.h"

#include "CClientVersionRule.h"
#include "CHttpClient.h"
#include "CPopupConfig.h"
#include "CPublicData.h"
#include "CShortcutConfig.h"
#include "FacadeTexts.h"
#include "Tarnet.h"
#include "workers/CBinLoadThread.h"

using namespace FacadeTexts;

// ---------------------------------------------------------------------------
// Login and account

bool TalveroCore::loginAIPlateForm(_LoginParam_ param, _LoginInfo_ &info)
{
    // The request layer picks the web or the private-deployment login and
    // stores token, account and password on success.
    const int result = CHttpClient::getInstance()->LoginPlateAPI(param, info, true);
    // Both are needed: a request that went through can still carry a refused login in
    // `info.success`.
    const bool loggedIn = result == 0 && info.success;
    if (loggedIn && m_binLoadThread) {
        // Keeps the login alive with one request a minute; a second login
        // finds it running and only clears the flag.
        m_binLoadThread->setStop(false);
        // The stop flag is cleared before the start, so that a new run does not meet a flag left
        // from an earlier stop.
        if (!m_binLoadThread->isRunning())
            m_binLoadThread->start();
    }
    return loggedIn;
}

void TalveroCore::loginTest()
{
    CPublicData *config = CPublicData::getInstance();
    std::string token;
    // The token serves the log line alone and is then dropped. "ok" needs a zero result and a
    // token that is not empty.
    const int result = CHttpClient::getInstance()->GetTokenAPI(config->getAppKey(), config->getAppSecret(), token);
    TARNET_LOG(TARNET_INFO, kModule, "token interface test: %s", result == 0 && !token.empty() ? "ok" : "failed");
}

void TalveroCore::getCAPTCHA(std::string userName, bool privateLogin, QByteArray &picture)
{
    // Emptied first, so that a picture from an earlier call is not taken for the new one when the
    // request fails.
    picture.clear();
    CHttpClient::getInstance()->GetCaptchaPicAPI(userName, privateLogin, picture);
}

void TalveroCore::getLastLoginInfo(std::string &account, std::string &password)
{
    CPublicData *config = CPublicData::getInstance();
    account = config->getAccount();
    password = config->getPassword();
}

// Compares with the password held in the configuration and sends no request. With none saved the
// answer is false, even for an empty input.
bool TalveroCore::judgePwdCorrect(std::string &password)
{
    const std::string saved = CPublicData::getInstance()->getPassword();
    return !saved.empty() && password == saved;
}

// True means that the version list was read, not that an update exists. `version` is written only
// when the list has a first entry whose updateType is 0; otherwise the caller's value stays, so it
// should be set beforehand.
bool TalveroCore::DecidePlatformVersion(_ClientVerInfo_ &version)
{
    constexpr int kTries = 3;
    CHttpClient *client = CHttpClient::getInstance();
    CPublicData *config = CPublicData::getInstance();

    // The version list is asked with a client-service token of its own.
    std::string token;
    // Stops at the first token, after three tries at most. A failed try clears the token, so that
    // anything left in it cannot end the loop as a success.
    for (int i = 0; i < kTries && token.empty(); ++i) {
        if (client->LoginAKSKAPI(config->getAccessKey(), config->getSecretKey(), token) != 0)
            token.clear();
    }
    if (token.empty())
        return false;

    std::vector<_ClientVerInfo_> versions;
    bool queried = false;
    for (int i = 0; i < kTries && !queried; ++i) {
        std::string error;
        queried = client->GetClientVerInfoAPI(token, versions, error) == 0;
    }
    // The token is given back before `queried` is looked at, so that a failed query logs out too.
    // If all three tries fail, the result of the method does not change.
    for (int i = 0; i < kTries; ++i) {
        if (client->LoginOutAPI(token) == 0)
            break;
    }
    if (!queried)
        return false;
    // The latest version comes first; without one there is nothing to offer.
    if (!versions.empty() && versions.front().updateType == 0) {
        version = versions.front();
        // Replaces the updateType copied from the list entry with the kind worked out from this
        // client's own version and the whole list.
        version.updateType = CClientVersionRule::updateKind(config->getClientVersion(), versions);
    }
    return true;
}

void TalveroCore::GetCurClientVersion(std::string &version)
{
    version = CPublicData::getInstance()->getClientVersion();
}

std::string TalveroCore::getUpdateToolPath()
{
    return CPublicData::getInstance()->getUpdateToolPath();
}

// ---------------------------------------------------------------------------
// Configuration and local state files

void TalveroCore::getClientConfig(_ClientConfigPrama_ &config)
{
    CPublicData::getInstance()->readClientConfig(&config);
}

void TalveroCore::setClientConfig(_ClientConfigPrama_ config)
{
    CPublicData::getInstance()->writeClientConfig(config);
}

QString TalveroCore::popupConfigPath() const
{
    // Joined without a separator, so programFolder() has to end with a slash; shortcutPath relies
    // on the same.
    return programFolder() + QStringLiteral("local/PopupConfig.json");
}

QString TalveroCore::shortcutPath() const
{
    return programFolder() + QStringLiteral("Shortcut.json");
}

std::string TalveroCore::currentAccount() const
{
    return CPublicData::getInstance()->getAccount();
}

bool TalveroCore::IsShowPopup(std::string key)
{
    // The account is passed along with the key, here and in SetPopupShowStatus, so both must see
    // the same current account to reach the same setting.
    return CPopupConfig::isShow(popupConfigPath(), currentAccount(), key);
}

void TalveroCore::SetPopupShowStatus(std::string key, bool show)
{
    CPopupConfig::setShow(popupConfigPath(), currentAccount(), key, show);
}

void TalveroCore::ReadShortCutSet(QMap<QString, QString> &table)
{
    // Picture and video shortcuts share one file and differ by the section name. No account is
    // passed, so the tables do not depend on who is logged in.
    CShortcutConfig::read(shortcutPath(), QStringLiteral("picshortcut"), table);
}

void TalveroCore::ReadVideoShortCutSet(QMap<QString, QString> &table)
{
    CShortcutConfig::read(shortcutPath(), QStringLiteral("videoshortcut"), table);
}
