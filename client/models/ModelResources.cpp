#include "models/ModelResources.h"

#include "data-set-creation/CreationResources.h"
#include "hub/widgets/WidgetResources.h"
#include "hub/ShellResources.h"
#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerModelResources()
{
    Q_INIT_RESOURCE(models);
    initShellResources();       // return.svg
    initCreationResources();    // common_info.svg
    initTagResources();         // TipsLabels.svg
    initWidgetResources();      // the breadcrumb's and the operation cells' pictures, add_*.png
}

void initModelResources()
{
    static std::once_flag once;
    std::call_once(once, registerModelResources);
}
