#pragma once

#include <string>

// Reads and writes INI files with the behaviour of the Windows profile
// functions that the suite's configuration files were made for:
//  - section and key names compare without regard to ASCII case;
//  - a value is the text after the first "=", blanks trimmed, one pair of
//    surrounding quotes removed; lines starting with ";" are comments;
//  - a read of a missing file, section or key gives the default; a value is
//    cut to its first 511 bytes (the 512-byte buffer of the original);
//  - a write replaces the key's line in place, else adds the key at the end
//    of its section, else adds the section at the end of the file; every other
//    line stays byte for byte; the file is created, its folder is not.
// Writes replace the file atomically (temporary file and rename) and keep its
// permissions; a new file is readable by its owner only, because these files
// hold account data.
class CIniProfile
{
public:
    static constexpr size_t kMaxValueBytes = 511;

    static std::string readString(const std::string& path, const std::string& section, const std::string& key,
                                  const std::string& defaultValue = std::string());
    // atoi of the value: "" or text gives 0.
    static int readInt(const std::string& path, const std::string& section, const std::string& key,
                       int defaultValue = 0);
    // Returns false when the file cannot be written (missing folder, no right).
    static bool writeString(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value);
};
