/*
 * Registers the browsing pictures once, however many callers or threads ask, and calls the
 * creation area's registration every time.
 */
#include "data-set-browsing/BrowsingResources.h"

#include "data-set-creation/CreationResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerBrowsingResources()
{
    Q_INIT_RESOURCE(browsing);
}

void initBrowsingResources()
{
    static std::once_flag once;
    std::call_once(once, registerBrowsingResources);
    initCreationResources();
}
