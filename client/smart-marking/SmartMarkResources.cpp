/*
 * std::call_once lets the first caller register both picture sets while concurrent callers wait,
 * so initSmartMarkResources may be called repeatedly.
 */
#include "smart-marking/SmartMarkResources.h"

#include "auto-marking/AutoMarkResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerSmartMarkResources()
{
    Q_INIT_RESOURCE(smartmarking);
    initAutoMarkResources();
}

void initSmartMarkResources()
{
    static std::once_flag once;
    std::call_once(once, registerSmartMarkResources);
}
