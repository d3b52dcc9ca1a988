// Start-up of the client: the working folder becomes the program folder, so
// that every relative path of the suite resolves against the installed
// layout, and the core is created before any screen.

#include "hub/CDataCenter.h"

#include "Tarnet.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    CDataCenter *center = CDataCenter::instance();
    if (!center->initCore()) {
        tarnetLog(TARNET_ERROR, "TalveroUI", "[%s line=%d] the core could not be created", "main", __LINE__);
        return 1;
    }
    center->finitCore();
    return 0;
}
