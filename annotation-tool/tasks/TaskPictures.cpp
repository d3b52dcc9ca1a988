#include "TaskPictures.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares the resource's function in the scope it is used
// in, so this stays outside every namespace.
static void registerMarquellTaskPictures()
{
    Q_INIT_RESOURCE(MarquellTaskPictures);
}

void InitTaskPictures()
{
    static std::once_flag once;
    std::call_once(once, registerMarquellTaskPictures);
}
