#pragma once

#include <curl/curl.h>

#include <memory>

// An owned libcurl header list, freed with the list's own function.
struct CurlListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;
