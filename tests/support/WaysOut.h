#pragma once

// The ways a user leaves a window without pressing one of its buttons, each
// delivered as the window system delivers it: Escape, and the window
// manager's close (Alt+F4, the title bar's close).

#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <vector>

namespace waysout {

// The press only: a dialog that ends on it may be gone before the key
// comes up.
inline void pressEscape(QWindow *window)
{
    QTest::keyPress(window, Qt::Key_Escape);
}

inline void closeFromWindowManager(QWindow *window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
}

struct WayOut
{
    const char *name;
    std::function<void(QWindow *)> run;
};

// Escape, then the window manager's close.
inline const std::vector<WayOut> &escapeAndClose()
{
    static const std::vector<WayOut> ways = {{"Escape", pressEscape},
                                             {"the window manager's close", closeFromWindowManager}};
    return ways;
}

} // namespace waysout
