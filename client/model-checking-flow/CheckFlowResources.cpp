/*
 * Runs its own registration and three from other modules under one call_once flag, so a later call
 * returns without repeating them and a concurrent one waits until all four are done.
 */
#include "model-checking-flow/CheckFlowResources.h"

#include "model-check-results/CheckResultsResources.h"
#include "models/ModelResources.h"
#include "hub/widgets/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerCheckFlowResources()
{
    Q_INIT_RESOURCE(checkflow);
}

void initCheckFlowResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCheckFlowResources();
        initCheckResultsResources();
        initModelResources();
        initWidgetResources();  // return.svg
    });
}
