#include "mark-editing/MarkEditingResources.h"

#include "mark-editing/MarkRecordTypes.h"

#include <QMetaType>
#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerMarkEditingResources()
{
    Q_INIT_RESOURCE(markediting);
    // Queued signals of the mark editors carry rectangles under this name.
    qRegisterMetaType<_MarkRect_>("MARK_RECT");
    qRegisterMetaType<MARK_POINT>("MARK_POINT");
}

void initMarkEditingResources()
{
    static std::once_flag once;
    std::call_once(once, registerMarkEditingResources);
}
