/*
 * Sets the application-wide look and extends Qt's plugin search; both functions need a live
 * application object.
 */
#include "ApplyDarkStyle.h"

#include "MarquellResources.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>

void ApplyDarkStyle(QApplication &application)
{
    // Comes first because the icon at the end has a Qt resource path, which resolves only when its
    // resources are registered.
    InitMarquellResources();
    application.setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QPalette palette;
    // Without a colour group, setColor applies to active, inactive and disabled widgets alike.
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    // Tool tips keep their light ground but draw dark text: white on white
    // would hide every hint the tool gives (hot-key conflicts, paths, ID
    // number checks).
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::BrightText, Qt::red);
    // The brightest channel, 197, times 1.5 passes 255, so Qt holds the brightness at its maximum
    // and takes the excess from the saturation.
    palette.setColor(QPalette::Highlight, QColor(142, 45, 197).lighter(150));
    palette.setColor(QPalette::HighlightedText, Qt::gray);
    application.setPalette(palette);
    application.setWindowIcon(QIcon(QStringLiteral(":/Velistra/Resources/Icon.png")));
}

void AddPluginsPath(QApplication &application)
{
    // Affects only plugins looked up after this call.
    application.addLibraryPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator()
                               + QStringLiteral("plugins") + QDir::separator());
}
