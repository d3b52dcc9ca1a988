#pragma once

#include <QString>

#include <string>

// Texts and small helpers shared by the facade's sources.
namespace FacadeTexts {

// Module tag of the facade's log lines.
inline const char *const kModule = "TalveroCore";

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
