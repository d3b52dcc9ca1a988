#include "mark-editing/MarkEditingResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerMarkEditingResources()
{
    Q_INIT_RESOURCE(markediting);
}

void initMarkEditingResources()
{
    static std::once_flag once;
    std::call_once(once, registerMarkEditingResources);
}
