#pragma once

#include "common/CoreLogModule.h"

#include <QString>

#include <string>

// Texts and small helpers shared by the facade's sources.
namespace FacadeTexts {

// The tag name of a picture marked as holding no target.
inline const char *const kNoTargetTag = "无目标";

// Text of an operation whose work this build of the core does not do yet.
inline const char *const kNotBuiltText = "功能尚未实现";

inline bool notBuilt(std::string &error)
{
    error = kNotBuiltText;
    return false;
}

inline bool notBuilt(QString &error)
{
    error = QString::fromUtf8(kNotBuiltText);
    return false;
}

}  // namespace FacadeTexts
