// libsndfile, loaded on first use: it links a codec library for every
// format it reads, none of which the program needs until a sound file is
// examined.
#pragma once

#include <sndfile.h>

#include <string>

struct SSoundFileFunctions {
    decltype(&::sf_open) open = nullptr;
    decltype(&::sf_close) close = nullptr;
};

class CSoundFileLibrary {
public:
    static constexpr const char* kFileName = "libsndfile.so.1";

    // Loads libsndfile the first time (any thread); null when it or one of
    // its functions is missing.
    static const SSoundFileFunctions* Functions();
    static bool IsLoaded();
    static std::string LoadError();
};
