// TalveroCS: one client per user and display; a second start brings the
// running client forward and ends.
#include "shell/CClientStartup.h"
#include "shell/CSingleInstance.h"

#include "Tarnet.h"
#include "VidoraWidgetSink.h"

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char *argv[])
{
    // The quality charts' web engine is loaded as a plug-in after start-up;
    // it needs the shared OpenGL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#if defined(__SANITIZE_ADDRESS__)
    // Address-sanitizer builds: Qt's platform plug-ins (the tests' offscreen
    // one) keep blocks they make while the application object starts and
    // never free them; the leak check at exit is for the client's own.
    __lsan_disable();
#endif
    QApplication app(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif

    // Before anything else: a second start must leave no trace.
    CSingleInstance instance;
    const CSingleInstance::Result claim = instance.acquire();
    if (claim == CSingleInstance::Result::HandedOver)
        return 0;
    if (claim == CSingleInstance::Result::Failed)
        TARNET_LOG(TARNET_WARN, "TalveroUI", "running without the single-instance guard");
    // Platform videos are drawn into the windows the screens hand to the core.
    VidoraWidgetSink::install();

    int result = 0;
    {
        CClientStartup startup(QCoreApplication::applicationDirPath(), app.arguments().mid(1), &instance);
        QObject::connect(&instance, &CSingleInstance::activateRequested, &startup, &CClientStartup::activate);
        QObject::connect(&startup, &CClientStartup::quitRequested, &app, &QCoreApplication::exit,
                         Qt::QueuedConnection);
        startup.start();
        result = app.exec();
    }
    instance.release();
    return result;
}
