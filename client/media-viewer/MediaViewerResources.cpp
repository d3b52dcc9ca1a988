#include "media-viewer/MediaViewerResources.h"

#include "hub/widgets/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerMediaViewerResources()
{
    Q_INIT_RESOURCE(mediaviewer);
    initWidgetResources();  // the failed picture's mark, the tag icon
}

void initMediaViewerResources()
{
    static std::once_flag once;
    std::call_once(once, registerMediaViewerResources);
}
