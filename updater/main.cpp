#include "TalveroUpdate.h"

#include <QApplication>
#include <QDir>

#include <curl/curl.h>

#ifndef TALVERO_UPDATER_START_MODE
#define TALVERO_UPDATER_START_MODE 0
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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
