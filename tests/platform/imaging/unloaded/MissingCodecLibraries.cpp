// Test double: libjpeg and giflib as they are when they cannot be loaded.
// This program links these in place of the loaders, so the codecs find no
// library and the reason given here.
#include "platform/dynload/CGifLibrary.h"
#include "platform/dynload/CJpegLibrary.h"

const char* const CJpegLibrary::kFileName = "libjpeg.so.missing";
const SJpegFunctions* CJpegLibrary::Functions() { return nullptr; }
std::string CJpegLibrary::LoadError() { return "The library libjpeg.so.missing cannot be loaded: test"; }

const char* const CGifLibrary::kFileName = "libgif.so.missing";
const SGifFunctions* CGifLibrary::Functions() { return nullptr; }
std::string CGifLibrary::LoadError() { return "The library libgif.so.missing cannot be loaded: test"; }
