#pragma once

// A user's press on an entry of the workspace's navigation bar: the pointer
// comes in, presses, lets go and leaves, as the entry's hover look needs.

#include "shell/CNavigetonChildBar.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

namespace clienttest {

inline void pressEntry(CNavigetonChildBar *entry)
{
    entry->repaint();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(entry, &enter);
    QTest::mousePress(entry, Qt::LeftButton);
    QTest::mouseRelease(entry, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(entry, &leave);
}

} // namespace clienttest
