#pragma once

#include <QFile>
#include <QString>

#include <string>

// The whole content of a file; empty when it cannot be read.
inline std::string readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

inline std::string readFileBytes(const std::string& path)
{
    return readFileBytes(QString::fromStdString(path));
}
