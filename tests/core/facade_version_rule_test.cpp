// The update decision of the client's version check.

#include "CClientVersionRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

_ClientVerInfo_ version(const std::string &text, int kind)
{
    _ClientVerInfo_ record;
    record.version = text;
    record.updateType = kind;
    return record;
}

TEST(ClientVersionRule, DecidesTheUpdateKind)
{
    const std::vector<_ClientVerInfo_> list = {version("V2.3.1012", 0), version("V2.3.1005", 1),
                                               version("V2.2.0007", 2)};
    const struct
    {
        const char *present;
        std::vector<_ClientVerInfo_> versions;
        int kind;
    } rows[] = {
        {"V2.3.1012", list, 0},             // the latest itself
        {"V2.3.1005", list, 1},             // listed as optional
        {"V2.2.0007", list, 2},             // listed as forced
        {"V2.3.1013", list, 0},             // a newer build than the latest
        {"V2.3.1011", list, 2},             // an unlisted older build
        {"V2.4.001", list, 0},              // newer minor, short third part
        {"V1.9.9999", list, 2},             // older major
        {"garbage", list, 2},               // unreadable: treated as 0.0.0.0
        {"V2.3.1012", {}, 0},               // nothing listed
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.present);
        EXPECT_EQ(row.kind, CClientVersionRule::updateKind(row.present, row.versions));
    }
}

TEST(ClientVersionRule, ReadsTheThirdPartAsPatchAndBuild)
{
    const struct
    {
        const char *text;
        int major, minor, patch, build;
    } rows[] = {
        {"V1.2.3001", 1, 2, 3, 1},
        {"V1.2.12345", 1, 2, 12, 345},
        {"V1.2.300", 1, 2, 300, 0},
        {"V1.2", 1, 2, 0, 0},
        {"1.2.3001", 0, 0, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const CClientVersionRule::Number n = CClientVersionRule::parse(row.text);
        EXPECT_EQ(row.major, n.major);
        EXPECT_EQ(row.minor, n.minor);
        EXPECT_EQ(row.patch, n.patch);
        EXPECT_EQ(row.build, n.build);
    }
}

}  // namespace
