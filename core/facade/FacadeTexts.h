#pragma once

#include "common/CoreLogModule.h"

// Texts shared by the facade's sources.
namespace FacadeTexts {

// The tag name of a picture marked as holding no target.
inline const char *const kNoTargetTag = "无目标";

}  // namespace FacadeTexts
