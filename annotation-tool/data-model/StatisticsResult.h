#pragma once

#include <QMap>
#include <QSet>
#include <QString>

// Counts of one class of targets.
struct ClassStatistics
{
    int TargetCount = 0;
    QSet<QString> Frames; // frame texts of the frames the class occurs in
};

// What the statistics of the annotation store count. The four range fields
// are inclusive; CalibInfoManager::GetStatisticsRange sets their defaults.
struct StatisticsResult
{
    int FrameCount = 0;
    int TargetCount = 0;
    int IDCount = 0; // distinct target IDs among the counted targets
    int FrameBegin = 0;
    int FrameEnd = 0;
    int IDBegin = 0;
    int IDEnd = 0;
    QMap<QString, ClassStatistics> Classes; // class text to its counts
};
