#pragma once

// The annotation file library's exported interface: four plain functions with
// undecorated names. Paths are zero-terminated byte strings handed to the
// file system as they are. No function lets an exception out.

#include "BrannockExport.h"
#include "CalibInfo.h"

#include <cstdint>

// The normalised JSON text of a file, in a buffer that the library owns.
struct CalibDataBuffer
{
    std::uint64_t length; // bytes in data, the terminating zero included; 0 on failure
    char *data;           // null on failure
};

extern "C" {

// Reads the annotation file at szPath (any stored version) into *pCalibInfo.
// The int is not used. After a false result the record may be partly filled
// and should be discarded.
BRANNOCK_EXPORT bool ReadCalibInfoFromLocal(const char *szPath, Brannock::clsCalibInfo *pCalibInfo, int);

// Writes *pCalibInfo to szPath: as annotation JSON when the path contains
// ".json", as the plain-text export of channel 0 when it contains ".txt".
// Non-zero bUtf8 converts the JSON text from the local code page to UTF-8
// (the text export is always converted). The file is replaced whole, or left
// as it was when the write fails.
BRANNOCK_EXPORT bool WriteCalibInfoToLocal(const char *szPath, const Brannock::clsCalibInfo *pCalibInfo,
                                           int bUtf8);

// Reads the file and returns its content as version-22 JSON text in the
// library's single buffer, which stays valid until the next call of this
// function or of ReleaseCalibData. Not for use from two threads at once.
BRANNOCK_EXPORT CalibDataBuffer ReadCalibInfoFromLocalPy(const char *szPath, int bUtf8);

// Frees the library's buffer. Harmless when there is none.
BRANNOCK_EXPORT void ReleaseCalibData();

}
