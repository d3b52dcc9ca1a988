#pragma once

#include <QMap>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One row of the target table: a target's ID, its box in picture pixels and
// its class text.
struct TargetInfo
{
    int targetID = -1;
    int width = 0;
    int height = 0;
    QString classText;
};

// The target table of one frame of one canvas window.
struct TargetListInfo
{
    QString firstText;
    QString frameText;
    int windowIndex = -1;
    int currentTargetID = -1;
    QMap<int, TargetInfo> targets;
};

// Rows and tables travel shared: the canvas hands them on through queued
// signals and whoever holds the last reference frees them. Null: no row, or
// an empty table.
using TargetInfoPtr = QSharedPointer<TargetInfo>;
using TargetListInfoPtr = QSharedPointer<TargetListInfo>;
Q_DECLARE_METATYPE(TargetInfoPtr)
Q_DECLARE_METATYPE(TargetListInfoPtr)
