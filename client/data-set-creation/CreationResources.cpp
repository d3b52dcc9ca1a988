/*
 * Registers the creation pictures once, even if threads call together, because a once flag guards
 * them; the tag and marking initialisers stand outside that flag and run on every call.
 */
#include "data-set-creation/CreationResources.h"

#include "hub/widgets/WidgetResources.h"
#include "mark-editing/MarkEditingResources.h"
#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerCreationResources()
{
    Q_INIT_RESOURCE(creation);
    initWidgetResources();  // TagIcon.png, addChekModel.svg
}

void initCreationResources()
{
    static std::once_flag once;
    std::call_once(once, registerCreationResources);
    initTagResources();
    initMarkEditingResources();
}
