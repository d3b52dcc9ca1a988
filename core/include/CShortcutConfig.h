#pragma once

#include "TalveroCoreExport.h"

#include <QMap>
#include <QString>

// The marking shortcuts kept in "Shortcut.json": a JSON array whose elements
// hold a "picshortcut" object (picture marking) and a "videoshortcut" object
// (video marking), each mapping a key text to its description.
class TALVEROCORE_EXPORT CShortcutConfig
{
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Inserts every member of each element's object named `section` into the
    // table (member name to value as text). Adds nothing when the file cannot
    // be opened or is not a JSON array.
    static void read(const QString &path, const QString &section, QMap<QString, QString> &table);
};
