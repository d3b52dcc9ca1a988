#pragma once

#include <QString>
#include <QStringList>

// The fields of a play window's file record that the tasks and the task list
// fill and read. The canvas's full file record takes its place once both are
// in one tree; the field names are the canvas's words.
struct TaskSingleFile
{
    QString strMediaPath;     // the store's key: the file, or the folder of a sequence
    int nContinueFlag = 0;    // the entry holds annotations
    QString strPlayPath;      // the file played (the channel's FilePath)
    QString strDirectory;     // the folder of a single file
    int nFolderFileFlag = 0;  // the entry's type
    int nValid = 1;
    int nWidth = 0;
    int nHeight = 0;
    int nMediaKind = 0;       // 1 picture, 2 video, 3 picture sequence
    QStringList listPicturePaths; // a sequence's pictures, full paths with "/"
};

using SingleFileInfo = TaskSingleFile;
