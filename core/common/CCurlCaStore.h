#pragma once

#include <string>

// Verified TLS for libcurl transfers with one certificate store per process:
// the system authorities plus an optional CA file, read once and shared by
// every transfer. Loading the system bundle for each handle costs a few
// milliseconds and, under OpenSSL 3, serialises parallel transfers on its
// decoder locks.
class CCurlCaStore
{
public:
    // `easyHandle` is a CURL*. Peer and host name verification stay on.
    // `caFile` may be empty; the string must outlive the transfer.
    static void apply(void* easyHandle, const std::string& caFile);
};
