// libcrypto, loaded on first use. It is one of the largest libraries the
// program uses and the loader's relocation of it is a good part of the
// start-up, while only an archive's cipher needs it. The program defines
// the EVP_* functions it calls (and OPENSSL_cleanse) and forwards each to
// libcrypto, which it opens the first time one of them is called (the
// start-up does that on a worker thread).
//
// When libcrypto cannot be loaded, the functions fail as libcrypto does on
// bad arguments (null objects, 0 results) and LoadError() says why;
// OPENSSL_cleanse still clears the memory.
#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

struct SCryptoFunctions {
#define RVL_CRYPTO_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/dynload/CryptoFunctions.def"
#undef RVL_CRYPTO_FUNCTION
};

class CCryptoLibrary {
public:
    static constexpr const char* kFileName = "libcrypto.so.3";

    // Loads libcrypto the first time (any thread); null when it or one of
    // its functions is missing.
    static const SCryptoFunctions* Functions();
    // Whether libcrypto has been loaded (does not load it).
    static bool IsLoaded();
    // Why libcrypto could not be loaded; empty when it was or was not tried.
    static std::string LoadError();
};
