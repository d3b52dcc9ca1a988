#include "auto-marking/AutoMarkResources.h"

#include "data-set-creation/CreationResources.h"
#include "hub/widgets/WidgetResources.h"
#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerAutoMarkResources()
{
    Q_INIT_RESOURCE(automarking);
    // The label icon of the tag trees.
    initTagResources();
    // The model icon at the root of a three-level tree.
    initCreationResources();
    // The thumbnail strip's arrows.
    initWidgetResources();
}

void initAutoMarkResources()
{
    static std::once_flag once;
    std::call_once(once, registerAutoMarkResources);
}
