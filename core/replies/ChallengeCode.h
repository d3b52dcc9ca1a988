#pragma once

#include <string>

// The login challenge that the web login asks for before it sends the password.
struct _ChallengeCode_
{
    std::string salt;
    std::string vcode;
    std::string codeId;
};
