#pragma once

#include <QString>
#include <QUrl>

// The web addresses the shell opens in the user's browser, and the one way it
// opens them. The hosts come from "VAVare.dll" in the working folder
// ([CLIENTCONFIG] "WebAddr" for the platform's web site, "TerminalBindWebAddr"
// for the camera brand's site); only http and https addresses are accepted,
// anything else falls back to the shipped address.
class CWebLinks
{
public:
    static QString platformWebAddress();
    static QString terminalBindWebAddress();
    // The download page of a video clipping tool that the video package hint
    // links to ([CLIENTCONFIG] "VideoClipToolAddr"); empty unless set.
    static QString videoClipToolAddress();

    // The platform's web site with a fixed path ("/auth/login", ...).
    static QUrl platformPage(const QString &path);
    static QUrl terminalBindPage();

    // Opens the address with the desktop's handler (never a command line);
    // false and a log line when nothing could open it.
    static bool open(const QUrl &url);

private:
    static QString readAddress(const char *key, const char *fallback);
};
