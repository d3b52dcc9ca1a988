#pragma once

#include <string>

// Adds the certificate authorities of a CA file to a libcurl easy handle on
// top of the system's (libcurl's own CAINFO would replace them). Verification
// of peer and host name stays on.
class CCurlTls
{
public:
    // `easyHandle` is a CURL*; `caFile` may be empty (nothing is added).
    static void addCaFile(void* easyHandle, const std::string& caFile);
};
