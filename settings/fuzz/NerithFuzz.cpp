// Feeds arbitrary bytes to the settings archive reader. Whatever a file
// holds, reading it must end in a result, never in a crash; and a tree that
// was read must be written and read back again.

#include "CSettingArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    clsAllSettingValues settings;
    try {
        CSettingArchive::load(std::string(reinterpret_cast<const char *>(data), size), settings);
    } catch (...) {
        return 0;
    }

    clsAllSettingValues reread;
    CSettingArchive::load(CSettingArchive::save(settings), reread); // throws, and so fails the run, if it cannot be read back
    return 0;
}
