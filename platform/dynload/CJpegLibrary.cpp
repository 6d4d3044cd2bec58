/*
 * Gives callers libjpeg's functions through one static table. Library() holds the CLazyLibrary
 * behind both Functions() and LoadError(), and the table is filled from it after the first
 * successful load.
 */
#include "platform/dynload/CJpegLibrary.h"

#include "platform/dynload/CLazyLibrary.h"

#include <mutex>

const char* const CJpegLibrary::kFileName = "libjpeg.so." RVL_JPEG_SONAME_VERSION;

namespace {

CLazyLibrary& Library()
{
    static CLazyLibrary library(CJpegLibrary::kFileName, {
#define RVL_JPEG_FUNCTION(name) #name,
#include "platform/dynload/JpegFunctions.def"
#undef RVL_JPEG_FUNCTION
    });
    return library;
}

SJpegFunctions g_functions;

void Resolve()
{
    CLazyLibrary& library = Library();
    std::size_t index = 0;
#define RVL_JPEG_FUNCTION(name) \
    g_functions.name = reinterpret_cast<decltype(g_functions.name)>(library.Symbol(index++));
#include "platform/dynload/JpegFunctions.def"
#undef RVL_JPEG_FUNCTION
}

}  // namespace

const SJpegFunctions* CJpegLibrary::Functions()
{
    static std::once_flag resolved;
    if (!Library().Load()) return nullptr;
    // Reached only after a successful load, since Symbol() has no valid addresses before that;
    // call_once keeps two first callers from writing the table together.
    std::call_once(resolved, Resolve);
    return &g_functions;
}

std::string CJpegLibrary::LoadError() { return Library().Error(); }
