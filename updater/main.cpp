#include "TalveroUpdate.h"

#include <QApplication>
#include <QDir>

#include <curl/curl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#ifndef TALVERO_UPDATER_START_MODE
#define TALVERO_UPDATER_START_MODE 0
#endif

int main(int argc, char* argv[])
{
#if defined(__SANITIZE_ADDRESS__)
    // Address-sanitizer builds: Qt's platform plug-ins (the tests' offscreen
    // one) keep blocks they make while the application object starts and
    // never free them; the leak check at exit is for the updater's own.
    __lsan_disable();
#endif
    QApplication app(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    Q_INIT_RESOURCE(TalveroUpdate);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    curl_global_init(CURL_GLOBAL_ALL);
    TalveroUpdate window(TALVERO_UPDATER_START_MODE);
    window.show();
    window.startUpdate();
    const int code = app.exec();
    Q_CLEANUP_RESOURCE(TalveroUpdate);
    return code;
}
