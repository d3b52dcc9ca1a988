/*
 * Makes the built-in pictures of the check result pages and of the parts they embed available
 * through one call that may be repeated.
 */
#include "model-check-results/CheckResultsResources.h"

#include "hub/widgets/WidgetResources.h"
#include "mark-editing/MarkEditingResources.h"
#include "media-viewer/MediaViewerResources.h"
#include "tags/TagResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void registerCheckResultsResources()
{
    Q_INIT_RESOURCE(checkresults);
}

void initCheckResultsResources()
{
    static std::once_flag once;
    // A second thread that calls meanwhile waits until the registrations are done, so it does not
    // return with pictures missing.
    std::call_once(once, [] {
        registerCheckResultsResources();
        initWidgetResources();
        initMediaViewerResources();
        initTagResources();
        initMarkEditingResources();
    });
}
