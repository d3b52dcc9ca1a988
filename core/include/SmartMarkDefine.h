#pragma once

#include <QMetaType>

// Smart-mark progress of one data set (meta-type "SmartMarkProcess").
struct _SmartMarkProcess_
{
    int dataSetId = -1;         // set by the query itself
    int smartLabelType = 1;     // SmartMarkType: "smartLabelType" 1, 2 or 3
    int currentTaskState = 0;   // kind 3: "currentTaskStatus" 1 -> 1, 2 -> 3, else 2
    int state = 0;              // kinds 1, 2: "labelStatus" 1 -> 0, 2 -> 1, else 2; kind 3: "taskStatus" 1 -> 1, else 2
    int completeCount = 0;      // "completeCount" (kinds 1 and 2)
    int totalCount = 0;         // "totalCount" (kinds 1 and 2)
    int propose = 0;            // 1 when "propose" is non-zero
};

typedef _SmartMarkProcess_ SmartMarkProcess;

Q_DECLARE_METATYPE(_SmartMarkProcess_)
