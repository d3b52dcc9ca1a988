#pragma once

#include <string>

// One data set version as the inheritance view shows it.
struct InheritVerInfo
{
    std::string verName;        // "V1", UTF-8
    bool isPublished = false;
    std::string verCreateTime;  // display text, "2021/04/12"
};
