#pragma once

#include <QByteArray>
#include <QMetaType>

#include <string>
#include <vector>

// The login request that the login page fills.
struct _LoginParam_
{
    std::string account;      // user name
    std::string password;     // password as typed (never logged)
    std::string captcha;      // captcha text as typed
    bool hasCaptcha = false;  // the captcha field is filled
    bool privateLogin = false;  // log in to a private deployment at serverAddr:serverPort
    std::string serverAddr;   // host of the private deployment
    int serverPort = -1;      // port of the private deployment
};

// The login result handed back to the facade and the client.
struct _LoginInfo_
{
    bool success = false;          // the login succeeded and the token is stored
    bool captchaRequired = false;  // the next attempt must carry a captcha
    int errorCode = 0;             // 0 on success, -1 after a network failure, else the platform's code
    QByteArray captchaPicture;     // bytes of a captcha picture
    std::string message;           // failure text for the user (UTF-8)
    bool migrationFlag = false;    // the operating-entity change agreement is still to be signed
    bool showPrivacyAgt = false;   // the privacy agreement is still to be signed
};

// The client options kept in "local/VUzevir.dll"; the client compiles the same
// declaration, so the layout is fixed.
struct _ClientConfigPrama_
{
    bool rememberPwd = false;             // key "RememberPwd"
    bool closeWindowsExitClient = false;  // key "CloseWindowsExitClient"
    bool clientEditions = false;          // key "ClientEditions"
    bool privateMode = false;             // private-deployment layout; the core always gives false
    std::string serverAddr;               // private server address (empty from the core)
    int serverPort = -1;                  // private server port
    int reserved1 = -1;                   // not read or written by the core
    int reserved2 = -1;                   // not read or written by the core
};

// One client version as the platform lists it.
struct _ClientVerInfo_
{
    std::string version;         // version text, e.g. "V1.2.3001"
    std::string updateTime;      // update time text
    std::string downloadAddr;    // download address of the installer
    int updateType = 0;          // 0 no update, 1 optional, 2 forced (any other value: forced)
    std::vector<std::string> updateInfoList;  // update notes in the reply's order
};

typedef _ClientVerInfo_ ClientVerInfo;

Q_DECLARE_METATYPE(_LoginParam_)
Q_DECLARE_METATYPE(_LoginInfo_)
Q_DECLARE_METATYPE(_ClientConfigPrama_)
Q_DECLARE_METATYPE(_ClientVerInfo_)
