#pragma once

#include "LoginDefine.h"
#include "TalveroCoreExport.h"

#include <string>
#include <vector>

// How urgently the client must update, from the platform's version list:
// 0 no update, 1 optional, 2 forced.
class TALVEROCORE_EXPORT CClientVersionRule
{
public:
    // `versions` is the platform's list: the latest version first (kind 0),
    // then earlier versions with the kind the platform gives them.
    static int updateKind(const std::string &present, const std::vector<_ClientVerInfo_> &versions);

    // A version text "V<major>.<minor>.<rest>": the rest's last three
    // characters are the build and the characters before them the patch when
    // it has four or more; otherwise it is the patch and the build is 0.
    // Parts that cannot be read count as 0.
    struct Number
    {
        int major = 0;
        int minor = 0;
        int patch = 0;
        int build = 0;
    };
    static Number parse(const std::string &version);
    static bool lower(const Number &a, const Number &b);
};
