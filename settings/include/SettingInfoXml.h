#pragma once

// The settings library's whole interface: two plain functions with
// undecorated names. Paths are handed to the file system as they are.
// Neither function lets an exception out; every failure is the result false.

#include "NerithExport.h"
#include "SettingValues.h"

extern "C" {

// Fills *pSettingInfo in place from the archive at szPath. After a false
// result the tree may be partly loaded and should be discarded.
NERITH_EXPORT bool ReadSettingInfoFromXML(const char *szPath, clsAllSettingValues *pSettingInfo);

// Writes *pSettingInfo as the archive at szPath, replacing the file whole.
// A failed write leaves an existing file as it was.
NERITH_EXPORT bool WriteSettingInfoToXML(const char *szPath, const clsAllSettingValues *pSettingInfo);

}
