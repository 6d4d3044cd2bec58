/*
 * Hands out a table of giflib's function pointers, filled on first use. Functions() loads the
 * library through a shared CLazyLibrary, and Resolve() then copies the addresses into g_functions
 * once.
 */
#include "platform/dynload/CGifLibrary.h"

#include "platform/dynload/CLazyLibrary.h"

#include <mutex>

const char* const CGifLibrary::kFileName = "libgif.so." RVL_GIF_SONAME_VERSION;

namespace {

CLazyLibrary& Library()
{
    static CLazyLibrary library(CGifLibrary::kFileName, {
#define RVL_GIF_FUNCTION(name) #name,
#include "platform/dynload/GifFunctions.def"
#undef RVL_GIF_FUNCTION
    });
    return library;
}

SGifFunctions g_functions;

void Resolve()
{
    CLazyLibrary& library = Library();
    // The name list in Library() and this expansion use the same GifFunctions.def, so the running
    // index matches each field to its own name.
    std::size_t index = 0;
#define RVL_GIF_FUNCTION(name) \
    g_functions.name = reinterpret_cast<decltype(g_functions.name)>(library.Symbol(index++));
#include "platform/dynload/GifFunctions.def"
#undef RVL_GIF_FUNCTION
}

}  // namespace

const SGifFunctions* CGifLibrary::Functions()
{
    static std::once_flag resolved;
    if (!Library().Load()) return nullptr;
    std::call_once(resolved, Resolve);
    return &g_functions;
}

std::string CGifLibrary::LoadError() { return Library().Error(); }
