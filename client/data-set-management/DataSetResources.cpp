#include "data-set-management/DataSetResources.h"

#include "hub/widgets/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerDataSetResources()
{
    Q_INIT_RESOURCE(dataset);
    initWidgetResources();  // the create button's add_*.png, update.svg
}

void initDataSetResources()
{
    static std::once_flag once;
    std::call_once(once, registerDataSetResources);
}
