#pragma once

#include <QString>

// One sample row of the data set card's version table.
struct VersionRowInfo
{
    QString algorithmType;
    QString version;
    int published = 0;   // 0 not published, 1 published; other values show no version
    int dataState = 0;   // 0 below the training standard, 1 at it, 2 done
    QString markedCount = QStringLiteral("0/0");
};
