#include "tags/TagResources.h"

#include "hub/widgets/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerTagResources()
{
    Q_INIT_RESOURCE(tags);
    initWidgetResources();  // the pop-ups' WindowClose.svg
}

void initTagResources()
{
    static std::once_flag once;
    std::call_once(once, registerTagResources);
}
