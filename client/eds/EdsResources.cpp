#include "eds/EdsResources.h"

#include "data-set-management/DataSetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerEdsResources()
{
    Q_INIT_RESOURCE(eds);
}

void initEdsResources()
{
    static std::once_flag once;
    std::call_once(once, registerEdsResources);
    // The list borrows the data set area's create icons.
    initDataSetResources();
}
