#pragma once

// The rows of the video check result table, read from the result texts that
// the platform returned for one video: one row per classification text, or
// one per alert of a behaviour analysis, stamped with its frame's time.

#include "PictureDefine.h"

#include <QStringList>

#include <string>
#include <vector>

struct VideoCheckRow
{
    std::string timeText;      // "hh:mm:ss" of the alert's frame (behaviour results)
    _MarkLabel_ labelTag;      // only its name is set
    int confidence = 0;        // tenths of a percent
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

namespace VideoCheckRows {

// Video classification (application type 6): at most one row per text.
void parseClassifyResult(QStringList results, std::vector<VideoCheckRow> *rows);
// Video behaviour analysis (application type 7); frameRate at least 1.
void parseBehaviourResult(QStringList results, int frameRate, std::vector<VideoCheckRow> *rows);
// "%1:%2:%3" of the second at which frame frameNumber is shown; hours take
// as many digits as they need.
std::string frameTimeText(int frameNumber, int frameRate);
// The confidence as the table shows it: 875 gives "87.5%", 900 "90%".
QString confidenceText(int confidence);

} // namespace VideoCheckRows
