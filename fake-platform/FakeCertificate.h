#pragma once

#include <string>

// A certificate authority and a server certificate for 127.0.0.1/localhost,
// made on the spot with OpenSSL, for the fake's HTTPS listener.
class FakeCertificate
{
public:
    // Writes "ca.pem", "server.pem" and "server.key" into `folder`. Returns
    // false with `error` set when OpenSSL fails.
    static bool create(const std::string& folder, std::string& error);
};
