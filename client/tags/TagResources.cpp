#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerTagResources()
{
    Q_INIT_RESOURCE(tags);
}

void initTagResources()
{
    static std::once_flag once;
    std::call_once(once, registerTagResources);
}
