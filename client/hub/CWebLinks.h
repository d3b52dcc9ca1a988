#pragma once

#include <QString>
#include <QUrl>

class QWidget;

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
    // As open; when nothing could open the address, a dialog over parent's
    // window says so under `title` and shows the address as text the user
    // can select and copy into a browser.
    static bool openOrShowAddress(const QUrl &url, const QString &title, QWidget *parent);

    // What opens an address (QDesktopServices::openUrl unless replaced);
    // gives the one it replaces. Tests stand in for a desktop without one.
    using Opener = bool (*)(const QUrl &);
    static Opener setOpener(Opener opener);

private:
    static QString readAddress(const char *key, const char *fallback);
};
