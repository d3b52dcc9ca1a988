#pragma once

#include <QString>

// One successfully uploaded check video, as the checking flow hands it to
// the video result page.
struct CheckVideoInfo
{
    QString videoPath;   // local path, as the core reports it
    QString coverPath;   // the cover picture the core wrote for it
    int frameRate = 0;   // the frame rate the core found; 0 when none
};
