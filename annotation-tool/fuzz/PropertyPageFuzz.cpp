// Feeds arbitrary bytes to the reader of the property page files (XML kept
// in the program folder). Whatever a file holds, reading it must end in a
// result, never in a crash, with no more records than the file has elements
// (each starts with a '<'), and every page it gives must fill a page record
// and answer the lookups of each of its tags.

#include "FuzzInputFile.h"
#include "PropertyRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteFuzzInputFile(".xml", data, size);
    PropertyPageMap pages;
    if (!LoadPropertyPageFile(pages, path))
        return 0;
    if (pages.size() != 1)
        std::abort();
    std::size_t records = 1;
    for (const TagGroupInfo &group : pages.first().groups) {
        records += 1 + static_cast<std::size_t>(group.tags.size());
        for (const TagInfo &tag : group.tags)
            records += static_cast<std::size_t>(tag.values.size());
    }
    if (records > static_cast<std::size_t>(std::count(data, data + size, '<')))
        std::abort();
    HasGeneralPage(pages);
    GetPageDescripts(pages);
    for (auto page = pages.constBegin(); page != pages.constEnd(); ++page) {
        Brannock::clsPropertyPage record;
        FillDefaultPropertyPage(pages, page.key(), record);
        for (const TagGroupInfo &group : page->groups)
            for (const TagInfo &tag : group.tags)
                FindCtrlType(pages, page.key(), AttributeOf(group, QStringLiteral("Name")),
                             AttributeOf(tag, QStringLiteral("Name")));
    }
    return 0;
}
