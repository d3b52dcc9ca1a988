#pragma once

#include <string>

// Replaces the values of secret fields in a text that is about to be logged:
// "accessToken", "token", "password", "appSecret" (any case), "ak", "sk",
// "authorization" and "key" (the encryption keys of upload policies). Form
// fields ("token=abc&x=1"), JSON members ("\"token\": \"abc\"") and header
// lines ("token: abc") keep their key and their punctuation; only the value
// becomes "***". Everything else is kept byte for byte, so the line formats
// stay readable.
std::string maskSecrets(const std::string& text);
