#include "training/TrainingResources.h"

#include "data-set-creation/CreationResources.h"
#include "hub/widgets/WidgetResources.h"
#include "models/ModelResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerTrainingResources()
{
    Q_INIT_RESOURCE(training);
    initCreationResources();  // common_info.svg
    initModelResources();     // NoModelPic.png
    initWidgetResources();    // the breadcrumb's, the operation cells' and "创建模型训练"'s pictures,
                              // the kind cards' pictures, return.svg, waiting.gif
}

void initTrainingResources()
{
    static std::once_flag once;
    std::call_once(once, registerTrainingResources);
}
