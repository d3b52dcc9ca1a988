#include "picture-marking/PictureMarkingResources.h"

#include "data-set-creation/CreationResources.h"
#include "mark-editing/MarkEditingResources.h"
#include "media-viewer/MediaViewerResources.h"
#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerPictureMarkingResources()
{
    Q_INIT_RESOURCE(picturemarking);
    // The lock icons and the side bar's mark icon.
    initTagResources();
    // The delete icon.
    initMarkEditingResources();
    // The black drop-down arrow.
    initCreationResources();
    // The picture of a thumbnail that failed.
    initMediaViewerResources();
}

void initPictureMarkingResources()
{
    static std::once_flag once;
    std::call_once(once, registerPictureMarkingResources);
}
