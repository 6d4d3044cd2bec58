// libjpeg, loaded on first use: the program start does not load it (and
// its relocations) before a JPEG picture is read or written.
#pragma once

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <string>

struct SJpegFunctions {
#define RVL_JPEG_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/dynload/JpegFunctions.def"
#undef RVL_JPEG_FUNCTION
};

class CJpegLibrary {
public:
    // The library the headers were written for (the one found with them).
    static const char* const kFileName;

    // Loads libjpeg the first time (any thread); null when it or one of its
    // functions is missing.
    static const SJpegFunctions* Functions();
    // Why libjpeg could not be loaded; empty when it was or was not tried.
    static std::string LoadError();
};
