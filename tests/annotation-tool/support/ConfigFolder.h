#pragma once

#include "ScopedRunEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary program folder of the tool for the life of the object: the
// tool's own files are looked up there. Files are written below it by their
// relative paths ("Config/AlgorithmEvent.xml").
class ConfigFolder
{
public:
    ConfigFolder()
        : m_environment(m_dir.path())
    {
    }

    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString AlgorithmFile() const { return FilePath(QStringLiteral("Config/AlgorithmEvent.xml")); }

    void Write(const QString &relative, const QByteArray &content) const
    {
        const QString path = FilePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(content.size(), file.write(content));
    }

    void CopyFile(const QString &source, const QString &relative) const
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
        Write(relative, file.readAll());
    }

    // Copies every file below `folder` into the same place below this one.
    void CopyFrom(const QString &folder) const
    {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(files.hasNext()) << folder.toStdString();
        while (files.hasNext()) {
            const QString source = files.next();
            CopyFile(source, QDir(folder).relativeFilePath(source));
        }
    }

private:
    QTemporaryDir m_dir;
    ScopedRunEnvironment m_environment;
};
