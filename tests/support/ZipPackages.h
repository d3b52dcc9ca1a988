#pragma once

// Zip packages for the upload tests: made by 7za from a folder, and spoilt
// in one entry's data as a broken download or a bad disk spoils them.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testzip {

// `zipPath` with the content of `folder` (its files by their paths below
// it); false when 7za fails.
inline bool zipFolder(const QString &folder, const QString &zipPath)
{
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-tzip"), zipPath, QStringLiteral(".")});
    return zip.waitForFinished(30000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

// Overwrites 64 bytes of the data of the entry `name` (a path inside the
// package) from its 17th byte on: 7za then reports that entry (a checksum or
// data error) and unpacks the others. The entry's data must be longer than
// 80 bytes. False when the package has no such entry.
inline bool damageEntry(const QString &zipPath, const QString &name)
{
    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadWrite))
        return false;
    const QByteArray data = zip.readAll();
    const QByteArray signature("PK\x03\x04", 4);
    const QByteArray wanted = name.toUtf8();
    for (int at = data.indexOf(signature); at >= 0 && at + 30 <= data.size(); at = data.indexOf(signature, at + 4)) {
        const auto le16 = [&data](int i) { return int(uchar(data[i])) | int(uchar(data[i + 1])) << 8; };
        const int nameSize = le16(at + 26);
        const int extraSize = le16(at + 28);
        if (data.mid(at + 30, nameSize) != wanted)
            continue;
        const int dataAt = at + 30 + nameSize + extraSize;
        if (dataAt + 80 > data.size())
            return false;
        return zip.seek(dataAt + 16) && zip.write(QByteArray(64, '\xff')) == 64;
    }
    return false;
}

} // namespace testzip
