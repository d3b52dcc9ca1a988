#include "CalibInfoFile.h"

#include "CCalibFile.h"
#include "CCodePage.h"

#include <cstring>
#include <new>

namespace {

// The scripting entry's single buffer. Callers use it from one thread at a
// time (see ReadCalibInfoFromLocalPy).
CalibDataBuffer g_scriptBuffer{0, nullptr};

} // namespace

bool ReadCalibInfoFromLocal(const char *szPath, Brannock::clsCalibInfo *pCalibInfo, int)
{
    if (!szPath || !pCalibInfo)
        return false;
    try {
        return CCalibFile::ReadCalibJsonFile(szPath, *pCalibInfo);
    } catch (...) {
        return false;
    }
}

bool WriteCalibInfoToLocal(const char *szPath, const Brannock::clsCalibInfo *pCalibInfo, int bUtf8)
{
    if (!szPath || !pCalibInfo)
        return false;
    try {
        return CCalibFile::WriteCalibFile(szPath, *pCalibInfo, bUtf8 != 0);
    } catch (...) {
        return false;
    }
}

CalibDataBuffer ReadCalibInfoFromLocalPy(const char *szPath, int bUtf8)
{
    ReleaseCalibData();
    try {
        Brannock::clsCalibInfo calibInfo;
        if (!ReadCalibInfoFromLocal(szPath, &calibInfo, 0))
            return {0, nullptr};
        // Always the current form: old lists become maps, absent members
        // appear with their defaults.
        std::string text;
        if (!CCalibFile::SerializeCalibInfo(calibInfo, text))
            return {0, nullptr};  // never an empty document in place of the file's content
        if (bUtf8)
            text = CCodePage::AnsiToUtf8(text);
        char *data = new char[text.size() + 1];
        std::memcpy(data, text.data(), text.size());
        data[text.size()] = '\0';
        g_scriptBuffer = {text.size() + 1, data};
        return g_scriptBuffer;
    } catch (...) {
        return {0, nullptr};
    }
}

void ReleaseCalibData()
{
    delete[] g_scriptBuffer.data;
    g_scriptBuffer = {0, nullptr};
}
