// giflib, loaded on first use: the program start does not load it (and its
// relocations) before a GIF picture is read.
#pragma once

#include <gif_lib.h>

#include <string>

struct SGifFunctions {
#define RVL_GIF_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/dynload/GifFunctions.def"
#undef RVL_GIF_FUNCTION
};

class CGifLibrary {
public:
    // The library the headers were written for (the one found with them).
    static const char* const kFileName;

    // Loads giflib the first time (any thread); null when it or one of its
    // functions is missing.
    static const SGifFunctions* Functions();
    // Why giflib could not be loaded; empty when it was or was not tried.
    static std::string LoadError();
};
