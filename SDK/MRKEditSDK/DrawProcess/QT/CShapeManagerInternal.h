#pragma once

// What the files of CShapeManager share (CShapeManager.cpp, ...Records.cpp,
// ...Selection.cpp, ...Editing.cpp); included by them alone.

#include "CBaseShape.h"
#include "MRKEditSDK.h"

namespace {

constexpr int kTypeCount = 10;
constexpr int kIdle = MRK_STATE_IDLE;

inline bool IsLive(const CBaseShape* shape)
{
    return shape && shape->IsAlive();
}

} // namespace
