/*
 * Compares the running client's version with the platform's list, whose first entry counts as the
 * latest. A listed version gets its own entry's update type; only an unlisted one is parsed into
 * numbers and compared with the latest.
 */
#include "CClientVersionRule.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

int CClientVersionRule::updateKind(const std::string &present, const std::vector<_ClientVerInfo_> &versions)
{
    if (versions.empty())
        return 0;
    const _ClientVerInfo_ &latest = versions.front();
    if (latest.version == present)
        return 0;
    for (size_t i = 1; i < versions.size(); ++i) {
        if (versions[i].version == present)
            return versions[i].updateType;
    }
    // A version the platform does not list: an older build must update, a
    // newer one (a test build) need not.
    return lower(parse(latest.version), parse(present)) ? 0 : 2;
}

CClientVersionRule::Number CClientVersionRule::parse(const std::string &version)
{
    Number number;
    char rest[64] = {0};
    // "V3.2.15007" gives major 3, minor 2 and rest "15007", whose last three digits are build 7
    // and the others patch 15. A rest of under four characters is all patch.
    if (std::sscanf(version.c_str(), "V%d.%d.%63s", &number.major, &number.minor, rest) < 3)
        return number;
    const std::string text(rest);
    if (text.size() >= 4) {
        number.patch = std::atoi(text.substr(0, text.size() - 3).c_str());
        number.build = std::atoi(text.substr(text.size() - 3).c_str());
    } else {
        number.patch = std::atoi(text.c_str());
    }
    return number;
}

bool CClientVersionRule::lower(const Number &a, const Number &b)
{
    return std::tie(a.major, a.minor, a.patch, a.build) < std::tie(b.major, b.minor, b.patch, b.build);
}
