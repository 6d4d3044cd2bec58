/*
 * Loads libsndfile on demand and exposes its open and close functions in a static table, filled
 * once after the first successful load.
 */
#include "platform/dynload/CSoundFileLibrary.h"

#include "platform/dynload/CLazyLibrary.h"

#include <mutex>

namespace {

CLazyLibrary& Library()
{
    static CLazyLibrary library(CSoundFileLibrary::kFileName, {"sf_open", "sf_close"});
    return library;
}

SSoundFileFunctions g_functions;

}  // namespace

const SSoundFileFunctions* CSoundFileLibrary::Functions()
{
    static std::once_flag resolved;
    if (!Library().Load()) return nullptr;
    std::call_once(resolved, [] {
        // The indices follow the name list in Library(): 0 is sf_open, 1 is sf_close. Change both
        // places together.
        g_functions.open = reinterpret_cast<decltype(g_functions.open)>(Library().Symbol(0));
        g_functions.close = reinterpret_cast<decltype(g_functions.close)>(Library().Symbol(1));
    });
    return &g_functions;
}

bool CSoundFileLibrary::IsLoaded() { return Library().IsLoaded(); }

std::string CSoundFileLibrary::LoadError() { return Library().Error(); }
