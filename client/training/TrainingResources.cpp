#include "training/TrainingResources.h"

#include "data-set-creation/CreationResources.h"
#include "data-set-management/DataSetResources.h"
#include "hub/widgets/WidgetResources.h"
#include "models/ModelResources.h"
#include "hub/ShellResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerTrainingResources()
{
    Q_INIT_RESOURCE(training);
    initShellResources();     // return.svg, waiting.gif
    initDataSetResources();   // "创建模型训练"'s add_*.png, update.svg
    initCreationResources();  // common_info.svg
    initModelResources();     // NoModelPic.png
    initWidgetResources();    // the breadcrumb's and the operation cells' pictures
}

void initTrainingResources()
{
    static std::once_flag once;
    std::call_once(once, registerTrainingResources);
}
