#include "compare-marking/CompareMarkingResources.h"

#include "picture-marking/PictureMarkingResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerCompareMarkingResources()
{
    Q_INIT_RESOURCE(comparemarking);
    // Delete, clear and placeholder pictures, the strips' loading and failed
    // pictures, the mark-editing delete icon and the "MARK_RECT" meta-type.
    initPictureMarkingResources();
}

void initCompareMarkingResources()
{
    static std::once_flag once;
    std::call_once(once, registerCompareMarkingResources);
}
