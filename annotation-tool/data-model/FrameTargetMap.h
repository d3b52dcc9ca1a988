#pragma once

#include "CalibInfo.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Before and after states of edits that reach several frames, handed from
// the annotation store to the history and back. Keys are frame texts.

// Frame text to one target. In a map applied with
// CalibInfoManager::ApplyTargetsToFrames, a target whose TargetType is -1
// stands for "no target of this ID in that frame".
using FrameTargetMap = QMap<QString, Brannock::clsTarget>;

// Frame text to the (from ID, to ID) pairs of an ID change in that frame:
// one pair for a move to a free ID, two for a swap of two targets.
using TargetIDChangeMap = QMap<QString, QList<QPair<int, int>>>;
