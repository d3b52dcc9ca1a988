#pragma once

#include "FakeRecords.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The fake platform's in-memory world. Every area of the fake keeps its data
// here; handlers take `mutex` while they read or change it.
struct FakeAccount
{
    std::string name;
    std::string password;
    int migrationType = 1;        // "/user/migration" "type": 0 means the agreement is still to be signed
    bool showPrivacyAgt = false;  // login reply's "showPrivacyAgt"
};

class FakeState
{
public:
    FakeState();

    std::mutex mutex;

    // ---- Accounts and tokens (login area) ---------------------------------------
    std::map<std::string, FakeAccount> accounts;
    std::set<std::string> tokens;  // valid login tokens
    struct Challenge
    {
        std::string name;
        std::string salt;
        std::string vcode;
    };
    std::map<std::string, Challenge> challenges;  // by codeId
    std::set<std::string> verifyCodes;
    std::string accessKey = "e81c2b94d6fa4e0793b5cd18af62047b";
    std::string secretKey = "a4f19c07e2b8453d96c1fe27b03d8e5a";
    std::string appKey = "app-key";
    std::string appSecret = "app-secret";
    int serial = 0;

    // Helpers; the caller holds `mutex`.
    std::string nextId(const std::string& prefix);
    std::string issueToken();
    bool tokenValid(const std::string& token) const;

    // ---- Models, data sets, tags and pictures (their areas add here) -----------
    FakeRecords records;  // models with their versions, and data sets
};
