#pragma once

#include "SingleFileInfo.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// One entry of the task list: a file or a folder with its media files (one
// per play window). Copies are deep: every copy owns its own media records.
struct FileEntryInfo
{
    QString strPath;        // the file or folder the entry stands for
    QString strFolder;      // folder of a single file (up to its last "/"); empty for a folder
    int nEntryType = 0;
    bool bAnnotated = false;
    bool bNoMedia = false;
    std::vector<std::unique_ptr<SingleFileInfo>> media;
    QImage thumbnail;       // the file task's copy only

    FileEntryInfo() = default;
    FileEntryInfo(const FileEntryInfo &other) { *this = other; }
    FileEntryInfo &operator=(const FileEntryInfo &other)
    {
        if (this == &other)
            return *this;
        strPath = other.strPath;
        strFolder = other.strFolder;
        nEntryType = other.nEntryType;
        bAnnotated = other.bAnnotated;
        bNoMedia = other.bNoMedia;
        thumbnail = other.thumbnail;
        media.clear();
        for (const auto &file : other.media)
            media.push_back(std::make_unique<SingleFileInfo>(*file));
        return *this;
    }

    // A single-file entry: its folder text is the part of its path before
    // the last "/"; any other entry is a multi-media (folder) entry.
    bool IsSingleFile() const
    {
        const int slash = strPath.lastIndexOf(QLatin1Char('/'));
        return slash >= 0 && strFolder == strPath.left(slash);
    }
};
