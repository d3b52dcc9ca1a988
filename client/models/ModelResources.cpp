#include "models/ModelResources.h"

#include "data-set-creation/CreationResources.h"
#include "hub/widgets/WidgetResources.h"
#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerModelResources()
{
    Q_INIT_RESOURCE(models);
    initCreationResources();    // common_info.svg
    initTagResources();         // TipsLabels.svg
    initWidgetResources();      // the breadcrumb's and the operation cells' pictures, add_*.png, return.svg
}

void initModelResources()
{
    static std::once_flag once;
    std::call_once(once, registerModelResources);
}
