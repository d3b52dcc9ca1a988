/*
 * Makes a throwaway certificate authority and a server certificate signed by it, then writes both,
 * with the server's key, as PEM files. The authority has to be made first, because the server
 * certificate takes its issuer name from it and is signed with its key. The authority's own key is
 * not written and is freed when the call returns, so nothing more can be signed with it later.
 */
#include "FakeCertificate.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace {

struct KeyDeleter { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct CertDeleter { void operator()(X509* cert) const { X509_free(cert); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext stores a copy, with -1 appending it at the end, so the extension made here is
    // freed whether or not it was added.
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

CertPtr makeCertificate(EVP_PKEY* key, EVP_PKEY* signingKey, X509* issuer, const char* commonName, long serial,
                        bool authority)
{
    CertPtr cert(X509_new());
    if (!cert)
        return nullptr;
    // X.509 versions count from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, so a client whose clock runs slightly behind still accepts it, until
    // seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    // Without an issuer the certificate names itself, which makes it self-signed when key and
    // signingKey are the same.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert.get();
    bool ok = true;
    if (authority) {
        ok = ok && addExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && addExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(cert.get(), issuerCert, NID_basic_constraints, "CA:FALSE");
        ok = ok && addExtension(cert.get(), issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        ok = ok && addExtension(cert.get(), issuerCert, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers every field and extension set above;
    // X509_sign returns the signature's size, or 0 on failure.
    if (!ok || X509_sign(cert.get(), signingKey, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

// Writes the certificate when there is one, else the private key, unencrypted.
bool writePem(const std::string& path, X509* cert, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = cert ? PEM_write_X509(file, cert) == 1
                         : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // The file is closed even after a failed write, and a failed close counts as failure, since
    // buffered bytes may only reach the disk then.
    return std::fclose(file) == 0 && ok;
}

} // namespace

bool FakeCertificate::create(const std::string& folder, std::string& error)
{
    KeyPtr caKey(EVP_EC_gen("P-256"));
    KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        error = "cannot make EC keys";
        return false;
    }
    CertPtr ca = makeCertificate(caKey.get(), caKey.get(), nullptr, "Talvero fake platform CA", 1, true);
    if (!ca) {
        error = "cannot make the CA certificate";
        return false;
    }
    CertPtr server = makeCertificate(serverKey.get(), caKey.get(), ca.get(), "127.0.0.1", 2, false);
    if (!server) {
        error = "cannot make the server certificate";
        return false;
    }
    // Stops at the first file that fails; those written before it stay in the folder.
    if (!writePem(folder + "/ca.pem", ca.get(), nullptr) || !writePem(folder + "/server.pem", server.get(), nullptr)
        || !writePem(folder + "/server.key", nullptr, serverKey.get())) {
        error = "cannot write the certificate files to " + folder;
        return false;
    }
    return true;
}
