// libcurl, loaded on first use. The program's resource fetcher and the XML
// parser (linked statically, with a network accessor the program never
// uses) call the usual curl_* functions; this layer defines them for the
// program and forwards each to libcurl, which it opens only when a
// function other than the global set-up is first called. So libcurl and
// its network and TLS stack are not loaded at start-up.
//
// When libcurl cannot be loaded, the functions fail as libcurl does on a
// failed set-up (null handles, CURLE_FAILED_INIT, CURLM_INTERNAL_ERROR) and
// LoadError() says why.
#pragma once

#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#include <string>

struct SCurlFunctions {
#define RVL_CURL_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/dynload/CurlFunctions.def"
};

class CCurlLibrary {
public:
    static constexpr const char* kFileName = "libcurl.so.4";

    // Loads libcurl the first time (any thread); null when it or one of its
    // functions is missing.
    static const SCurlFunctions* Functions();
    // Whether libcurl has been loaded (does not load it).
    static bool IsLoaded();
    // Why libcurl could not be loaded; empty when it was or was not tried.
    static std::string LoadError();
};
