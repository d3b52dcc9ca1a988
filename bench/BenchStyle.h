// The look the client gives its widgets at start, for the widget benches: a
// bench of unstyled widgets would measure cheaper paints and layouts than a
// user's.
#pragma once

#include "LumafoldGlobal.h"
#include "shell/ShellResources.h"

#include <QApplication>
#include <QFile>
#include <QString>

#include <cstdio>

// The base style of the built program folder and the client's own sheet, as
// the client applies them at start: every widget is then styled by sheet.
inline void applyProgramStyle()
{
    QString base;
    if (!Lumafold::InitResource(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), base, false))
        std::fprintf(stderr, "no base style in %s/rcc\n", TALVERO_BIN_DIR);
    initShellResources();
    QFile own(QStringLiteral(":/qss/Resources/qss/TalveroCS.qss"));
    if (!own.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "no style sheet of the client\n");
    qApp->setStyleSheet(base + QString::fromUtf8(own.readAll()));
}
