#pragma once

#include "NonModalMessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTimer>

// Reads what the tool's notice box shows and confirms it, so that the next
// reading starts empty. Creates the box on first use.
class NoticeProbe
{
public:
    NoticeProbe()
    {
        NonModalMessageBox::Init();
        Take();
    }
    ~NoticeProbe() { Take(); }

    // The notices raised since the last call, as the box shows them; empty
    // when the box does not open within a short while.
    QString Take()
    {
        NonModalMessageBox *box = NonModalMessageBox::Instance();
        if (!box)
            return QString();
        // The box runs its own event loop while it is open: read and confirm
        // it from there.
        QString text;
        bool read = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (read || !box->isVisible())
                return;
            read = true;
            text = box->findChild<QTextBrowser *>(QStringLiteral("textBrowser_Msg"))->toPlainText();
            box->On_OK();
        });
        poll.start();
        QElapsedTimer waited;
        waited.start();
        while (!read && waited.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return text;
    }
};
