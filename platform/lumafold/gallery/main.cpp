/*
 * Shows the control gallery in a window, or saves a picture of it and ends. The style sheet is
 * applied before the window is built, and a failed load still lets the window open. With the
 * screenshot option, a timer set before the event loop starts takes the picture from inside it and
 * picks the exit code.
 */
#include "GalleryWindow.h"
#include "LumafoldGlobal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumafold-gallery"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows every Lumafold control."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the whole gallery to FILE and exit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    // Ends the program here for --help or an unknown option, before a window exists.
    parser.process(app);

    // Like every program of the suite, work from the program folder so that
    // ./rcc/guiresource.rcc resolves.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QString styleSheet;
    if (!Lumafold::InitResource(QStringLiteral("./rcc/guiresource.rcc"), styleSheet, false))
        std::fprintf(stderr, "lumafold-gallery: ./rcc/guiresource.rcc not found; showing the controls unstyled\n");
    app.setStyleSheet(styleSheet);

    GalleryWindow window;
    window.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Let the window lay out and paint once before grabbing it.
        QTimer::singleShot(800, &window, [&window, file] {
            const bool saved = window.saveScreenshot(file);
            if (!saved)
                std::fprintf(stderr, "lumafold-gallery: could not write %s\n", qPrintable(file));
            // Makes app.exec() return, so a calling script gets 0 for a saved picture and 1
            // otherwise.
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
