#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QString>

// The tool's main window as screen grabs show it: its title and a dark
// canvas in the middle, for the panels and dialogs around it.
inline void SetUpScreenWindow(QMainWindow &window)
{
    window.setWindowTitle(QStringLiteral("Marquell"));
    auto *canvas = new QLabel(QStringLiteral("画面"));
    canvas->setAlignment(Qt::AlignCenter);
    canvas->setStyleSheet(QStringLiteral("background:#2b2b2b;color:#888888;font-size:28px;"));
    window.setCentralWidget(canvas);
}
