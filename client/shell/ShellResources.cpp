#include "ShellResources.h"

#include "hub/widgets/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerShellResources()
{
    Q_INIT_RESOURCE(shell);
    initWidgetResources();  // return.svg, WindowClose.svg, waiting.gif, the kind cards' pictures
}

void initShellResources()
{
    static std::once_flag once;
    std::call_once(once, registerShellResources);
}
