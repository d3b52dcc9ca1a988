#include "SettingInfoXml.h"

#include "CAtomicFile.h"
#include "CSettingArchive.h"

#include <fstream>

bool ReadSettingInfoFromXML(const char *szPath, clsAllSettingValues *pSettingInfo)
{
    if (!szPath || !pSettingInfo)
        return false;
    try {
        std::ifstream file(szPath, std::ios::in | std::ios::binary);
        if (!file.is_open())
            return false;
        // A settings file is a few kilobytes; anything near the cap is not one.
        constexpr std::streamoff maxFileBytes = 64 * 1024 * 1024;
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        if (size < 0 || size > maxFileBytes)
            return false;
        file.seekg(0, std::ios::beg);
        std::string text(static_cast<std::size_t>(size), '\0');
        if (size > 0 && !file.read(&text[0], size))
            return false;
        file.close();
        CSettingArchive::load(text, *pSettingInfo);
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteSettingInfoToXML(const char *szPath, const clsAllSettingValues *pSettingInfo)
{
    if (!szPath || !pSettingInfo)
        return false;
    try {
        // The whole archive is composed first and then replaces the file in
        // one step, so a failure never leaves a half-written settings file.
        const std::string bytes = CSettingArchive::save(*pSettingInfo);
        return CAtomicFile::write(szPath, bytes.data(), bytes.size()) == CAtomicFile::Result::Written;
    } catch (...) {
        return false;
    }
}
