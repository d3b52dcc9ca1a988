/*
 * Builds a self-signed P-256 certificate with OpenSSL and writes it, its key and a set of DH
 * parameters as four PEM files. Make runs the steps in a fixed order: key, certificate fields,
 * extensions, signature, files. The first step found to fail stops it, with false returned and the
 * step's name and OpenSSL's message in error. Owning pointers release the OpenSSL objects on each
 * way out, so an early return leaks nothing, though files already opened stay on disk.
 */
#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

// One deleter for all the OpenSSL types used here; unique_ptr picks the overload that matches its
// pointer.
struct Free
{
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};

template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Takes the earliest entry from this thread's OpenSSL error queue, which also removes it, and puts
// the name of the step in front.
std::string LastError(const char* step)
{
    char text[256] = {0};
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    return std::string(step) + ": " + text;
}

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the local extension is still freed here; -1 appends it at the
    // end.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

bool TestCertificates::Make(const std::string& folder, const std::string& stem, const std::string& subjectAltNames,
                            const std::string& password, TestCertificateFiles& files, std::string& error)
{
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key) {
        error = LastError("key");
        return false;
    }
    Owned<X509> certificate(X509_new());
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof(serial));
    // Three random bytes give 0 to 16777215; adding 1 keeps the serial number above zero.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), (serial[0] << 16 | serial[1] << 8 | serial[2]) + 1);
    // Valid from a minute ago until a day from now, so a small clock difference does not make it
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    // This pointer belongs to the certificate and must not be freed; setting the issuer below
    // copies the name.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(stem.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    // "hash" derives the identifier from the public key, so the key has to be set before this.
    // CA:TRUE lets the certificate act as its own CA.
    if (!AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(certificate.get(), NID_subject_key_identifier, "hash") ||
        !AddExtension(certificate.get(), NID_subject_alt_name, subjectAltNames.c_str())) {
        error = LastError("extensions");
        return false;
    }
    // Signing comes last because the signature covers all the fields above; the call returns the
    // signature's size, hence the test for <= 0.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0) {
        error = LastError("sign");
        return false;
    }

    files.serverPem = folder + "/" + stem + "-server.pem";
    files.encryptedPem = folder + "/" + stem + "-server-encrypted.pem";
    files.caPem = folder + "/" + stem + "-ca.pem";
    files.dhPem = folder + "/" + stem + "-dh.pem";

    Owned<BIO> server(BIO_new_file(files.serverPem.c_str(), "w"));
    Owned<BIO> encrypted(BIO_new_file(files.encryptedPem.c_str(), "w"));
    Owned<BIO> ca(BIO_new_file(files.caPem.c_str(), "w"));
    Owned<BIO> dh(BIO_new_file(files.dhPem.c_str(), "w"));
    if (!server || !encrypted || !ca || !dh) {
        error = LastError("open files");
        return false;
    }
    // The chain stops at the first write that fails. The key goes out twice, once in plain form
    // and once encrypted with the password.
    const bool written =
        PEM_write_bio_X509(server.get(), certificate.get()) == 1 &&
        PEM_write_bio_PrivateKey(server.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
        PEM_write_bio_X509(encrypted.get(), certificate.get()) == 1 &&
        PEM_write_bio_PrivateKey(encrypted.get(), key.get(), EVP_aes_128_cbc(),
                                 reinterpret_cast<const unsigned char*>(password.data()),
                                 static_cast<int>(password.size()), nullptr, nullptr) == 1 &&
        PEM_write_bio_X509(ca.get(), certificate.get()) == 1;
    if (!written) {
        error = LastError("write certificate");
        return false;
    }

    Owned<EVP_PKEY_CTX> parameterContext(EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr));
    EVP_PKEY* parameters = nullptr;
    // Takes the named group ffdhe2048, which avoids a slow search for a prime.
    if (!parameterContext || EVP_PKEY_paramgen_init(parameterContext.get()) <= 0 ||
        EVP_PKEY_CTX_set_group_name(parameterContext.get(), "ffdhe2048") <= 0 ||
        EVP_PKEY_paramgen(parameterContext.get(), &parameters) <= 0) {
        error = LastError("DH parameters");
        return false;
    }
    Owned<EVP_PKEY> ownedParameters(parameters);
    if (PEM_write_bio_Parameters(dh.get(), parameters) != 1) {
        error = LastError("write DH parameters");
        return false;
    }
    // Returning frees the BIOs, which flushes and closes the files before the caller opens them.
    return true;
}
