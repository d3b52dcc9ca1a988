#pragma once

#include <QString>
#include <QStringList>

// One opened media file, made by the task list for every file it opens or by
// a canvas for a dropped file, and passed on by pointer; whoever receives it
// keeps the pointer and never frees it.
//
// Two names travel for the paths: the media path is the annotation store's
// key (a file, or the folder of a picture sequence; other parts of the tool
// call it the entry path), the play path the file handed to the player (the
// store channel's FilePath; elsewhere called the media path).
class SingleFileInfo
{
public:
    // Media kinds.
    enum Kind
    {
        KindNone = 0,
        KindPicture = 1,
        KindVideo = 2,
        KindSequence = 3,
        // Recorded as a canvas's file, nothing loaded or played.
        KindRecordOnly = 7
    };

    QString strMediaPath;
    // Set by the task list for a file already annotated: a video resumes at
    // its stored frame, a picture never inherits the previous picture's
    // targets (the task list's "annotated" flag).
    int nIsContinue = 0;
    QString strText;
    QString strPlayPath;
    QString strDir;
    // 1 when the annotations of a picture folder are saved as one file (the
    // task list's entry type).
    int nIsFolderFile = 0;
    // 0: the file cannot be shown; the canvas shows the invalid-picture image.
    int nIsValid = 1;
    int nWidth = 0;
    int nHeight = 0;
    int nMediaType = KindNone;
    // Full paths of the pictures of a sequence, in play order.
    QStringList lstPicturePaths;
};
