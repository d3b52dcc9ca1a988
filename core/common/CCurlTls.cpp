/*
 * Adds a CA file's authorities to the trust store of a single libcurl transfer. The file is loaded
 * only when libcurl sets up the TLS context and calls back, so an unreadable one shows up as a
 * failed transfer, not here.
 */
#include "CCurlTls.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

CURLcode addAuthorities(CURL*, void* sslContext, void* userData)
{
    const auto* caFile = static_cast<const std::string*>(userData);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // Loading adds to the store the context already has, so authorities loaded earlier stay.
    if (!store || X509_STORE_load_locations(store, caFile->c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

} // namespace

void CCurlTls::addCaFile(void* easyHandle, const std::string& caFile)
{
    CURL* curl = static_cast<CURL*>(easyHandle);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile.empty())
        return;
    // The string outlives the transfer: the caller keeps `caFile` alive until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &addAuthorities);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&caFile));
}
