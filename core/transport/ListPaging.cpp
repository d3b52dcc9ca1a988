/*
 * Passes a reply's page count to the caller only after weighing it against the ceiling and the
 * entry total, and logs a refusal.
 */
#include "ListPaging.h"

#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <algorithm>

bool ListPaging::holds(int pageCount, int total, int pageSize)
{
    if (pageCount > kMaxPages)
        return false;
    // Returning here also keeps a zero page size out of the division below.
    if (total < 0 || pageSize < 1)
        return true;
    // An empty list still comes as one page.
    const long long needed = std::max(1LL, (static_cast<long long>(total) + pageSize - 1) / pageSize);
    // 101 entries at 50 a page need (101 + 49) / 50 = 3 pages: 3 passes, 4 does not.
    return pageCount <= needed;
}

bool ListPaging::take(const char* function, int replyPages, int total, int pageSize, int& pageCount)
{
    if (!holds(replyPages, total, pageSize)) {
        if (total < 0)
            TARNET_LOG(TARNET_ERROR, kModule, "%s: a reply of %d pages, over the %d a list may have, refused",
                       function, replyPages, kMaxPages);
        else
            TARNET_LOG(TARNET_ERROR, kModule, "%s: a reply of %d pages for %d entries at %d a page, refused",
                       function, replyPages, total, pageSize);
        return false;
    }
    pageCount = replyPages;
    return true;
}
