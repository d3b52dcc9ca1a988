#include "video-marking/VideoMarkingResources.h"

#include "data-set-browsing/BrowsingResources.h"
#include "hub/widgets/WidgetResources.h"
#include "picture-marking/PictureMarkingResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerVideoMarkingResources()
{
    Q_INIT_RESOURCE(videomarking);
    // Tool icons, tags, mark editing and the strip's placeholders.
    initPictureMarkingResources();
    // The switch tile's default cover.
    initBrowsingResources();
    // The alarm icon of short behaviours.
    initWidgetResources();
}

void initVideoMarkingResources()
{
    static std::once_flag once;
    std::call_once(once, registerVideoMarkingResources);
}
