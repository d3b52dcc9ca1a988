#include "hub/widgets/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerWidgetResources()
{
    Q_INIT_RESOURCE(hubwidgets);
}

void initWidgetResources()
{
    static std::once_flag once;
    std::call_once(once, registerWidgetResources);
}
