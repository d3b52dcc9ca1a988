#pragma once

#include <string>

// Certificates made for one test run, written below a temporary folder:
// a self-signed certificate that also serves as its own CA.
struct TestCertificateFiles
{
    std::string serverPem;     // certificate and unencrypted private key
    std::string encryptedPem;  // certificate and private key encrypted with the password
    std::string caPem;         // certificate alone, for a client's SetCA
    std::string dhPem;         // DH parameters (RFC 7919 ffdhe2048)
};

class TestCertificates
{
public:
    // subjectAltNames in OpenSSL's form, e.g. "DNS:localhost,IP:127.0.0.1".
    static bool Make(const std::string& folder, const std::string& stem, const std::string& subjectAltNames,
                     const std::string& password, TestCertificateFiles& files, std::string& error);
};
