#include "CCurlCaStore.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <map>
#include <mutex>

namespace {

// Stores by CA file; built on first use and kept for the process's life,
// then freed at its end (a connection still holding one keeps its own
// reference). Null when the CA file could not be read.
struct Stores
{
    std::mutex mutex;
    std::map<std::string, X509_STORE*> byFile;

    ~Stores()
    {
        for (auto& entry : byFile)
            X509_STORE_free(entry.second);  // null is allowed
    }
};

Stores& stores()
{
    static Stores all;
    return all;
}

X509_STORE* sharedStore(const std::string& caFile)
{
    Stores& all = stores();
    std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.byFile.find(caFile);
    if (found != all.byFile.end())
        return found->second;
    X509_STORE* store = X509_STORE_new();
    if (store && (X509_STORE_set_default_paths(store) != 1 ||
                  (!caFile.empty() && X509_STORE_load_locations(store, caFile.c_str(), nullptr) != 1))) {
        X509_STORE_free(store);
        store = nullptr;
    }
    all.byFile[caFile] = store;
    return store;
}

CURLcode installStore(CURL*, void* sslContext, void* userData)
{
    X509_STORE* store = sharedStore(*static_cast<const std::string*>(userData));
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store);
    return CURLE_OK;
}

} // namespace

void CCurlCaStore::apply(void* easyHandle, const std::string& caFile)
{
    CURL* curl = static_cast<CURL*>(easyHandle);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl would read its default bundle for every handle; the shared
    // store below holds the same authorities.
    curl_easy_setopt(curl, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &installStore);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&caFile));
}
