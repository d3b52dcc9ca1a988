#pragma once

#include "TalveroCoreExport.h"

#include <QString>

#include <string>

// The one-time hints of each account, kept in "local/PopupConfig.json": a JSON
// array of objects {"account": name, "popup": {key: "true" | "false"}}.
class TALVEROCORE_EXPORT CPopupConfig
{
public:
    // Files larger than this are not read (they are not ours).
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // False only when the account's object holds the key with a value other
    // than "true"; a missing, empty, unreadable or malformed file, an account
    // without object and a missing key all answer true.
    static bool isShow(const QString &path, const std::string &account, const std::string &key);

    // Stores "true" or "false" under the key in the account's "popup" object,
    // creating the object when the account has none, and moves the account's
    // entry to the end of the array. The file is replaced atomically; a file
    // that cannot be read is replaced by one holding only this entry.
    // Returns false, with the reason in the log, when the file cannot be written.
    static bool setShow(const QString &path, const std::string &account, const std::string &key, bool show);
};
