/*
 * Seeds one account and issues login tokens, valid while in the set.
 */
#include "FakeState.h"

FakeState::FakeState()
{
    accounts["tester"] = FakeAccount{"tester", "Passw0rd", 1, false};
}

std::string FakeState::nextId(const std::string& prefix)
{
    // One serial serves every prefix, so numbers never repeat across them.
    return prefix + std::to_string(++serial);
}

std::string FakeState::issueToken()
{
    const std::string token = nextId("tok-");
    tokens.insert(token);
    return token;
}

bool FakeState::tokenValid(const std::string& token) const
{
    return tokens.count(token) > 0;
}
