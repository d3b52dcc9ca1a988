#pragma once

#include "CalibInfo.h"

#include <string>

// The file layer behind the exported functions: reading an annotation file
// into records, and writing records as annotation JSON or as the text export.
// Every outcome is also reported through CDiagnostics.
class CCalibFile
{
public:
    enum FileType { kUnknownFile = 0, kJsonFile = 4, kTxtFile = 5 };

    // kJsonFile when the path contains ".json" anywhere, otherwise kTxtFile
    // when it contains ".txt", otherwise kUnknownFile (case-sensitive).
    static FileType GetFileType(const std::string &path);

    static bool ReadCalibJsonFile(const char *path, Brannock::clsCalibInfo &calibInfo);

    // The file is replaced whole, or left as it was when anything fails.
    static bool WriteCalibFile(const char *path, const Brannock::clsCalibInfo &calibInfo, bool utf8);

    // The complete JSON document; on failure the text is empty and the
    // result false.
    static bool SerializeCalibInfo(const Brannock::clsCalibInfo &calibInfo, std::string &text);
};
