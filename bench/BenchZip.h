#pragma once

// The upload benchmarks' packages: a folder packed by 7za as a stored zip
// (no compression, as a camera folder packed for upload usually is).

#include <QProcess>
#include <QString>

// `zip` with every file below `folder`, by its path there; false when 7za
// fails or takes longer than `timeoutMs`.
inline bool packStoredZip(const QString &folder, const QString &zip, int timeoutMs = 600000)
{
    QProcess pack;
    pack.setWorkingDirectory(folder);
    pack.setStandardOutputFile(QProcess::nullDevice());
    pack.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx0"), zip,
                                       QStringLiteral(".")});
    return pack.waitForFinished(timeoutMs) && pack.exitStatus() == QProcess::NormalExit && pack.exitCode() == 0;
}
