#include "platform/dynload/CCurlLibrary.h"

#include "platform/dynload/CLazyLibrary.h"

#include <cstdarg>
#include <mutex>

namespace {

CLazyLibrary& Library()
{
    static CLazyLibrary library(CCurlLibrary::kFileName, {
#define RVL_CURL_FUNCTION(name) #name,
#include "platform/dynload/CurlFunctions.def"
    });
    return library;
}

// The global set-up is deferred until libcurl is loaded: a caller may set
// it up long before (or without ever) making a transfer. The calls made
// before the load are counted and replayed once it is there, so that the
// set-ups and clean-ups still pair up inside libcurl.
struct SDeferredInit {
    std::mutex mutex;
    bool replayed = false;
    int pending = 0;
    long flags = 0;
};

SDeferredInit& Deferred()
{
    static SDeferredInit deferred;
    return deferred;
}

SCurlFunctions g_functions;

void Resolve()
{
    CLazyLibrary& library = Library();
    int index = 0;
#define RVL_CURL_FUNCTION(name) g_functions.name = reinterpret_cast<decltype(g_functions.name)>(library.Symbol(index++));
#include "platform/dynload/CurlFunctions.def"
    SDeferredInit& deferred = Deferred();
    std::lock_guard guard(deferred.mutex);
    for (int i = 0; i < deferred.pending; ++i) g_functions.curl_global_init(deferred.flags);
    deferred.pending = 0;
    deferred.replayed = true;
}

}  // namespace

const SCurlFunctions* CCurlLibrary::Functions()
{
    static std::once_flag resolved;
    if (!Library().Load()) return nullptr;
    std::call_once(resolved, Resolve);
    return &g_functions;
}

bool CCurlLibrary::IsLoaded() { return Library().IsLoaded(); }

std::string CCurlLibrary::LoadError() { return Library().Error(); }

// The entry points. They keep the program's own visibility (this file is
// built with hidden visibility), so libcurl's own calls never reach them.
extern "C" {

CURLcode curl_global_init(long flags)
{
    {
        SDeferredInit& deferred = Deferred();
        std::lock_guard guard(deferred.mutex);
        if (!deferred.replayed) {
            ++deferred.pending;
            deferred.flags |= flags;
            return CURLE_OK;
        }
    }
    return g_functions.curl_global_init(flags);
}

void curl_global_cleanup(void)
{
    {
        SDeferredInit& deferred = Deferred();
        std::lock_guard guard(deferred.mutex);
        if (!deferred.replayed) {
            if (deferred.pending > 0) --deferred.pending;
            return;
        }
    }
    g_functions.curl_global_cleanup();
}

CURL* curl_easy_init(void)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* curl)
{
    if (const SCurlFunctions* f = CCurlLibrary::Functions()) f->curl_easy_cleanup(curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    if (!f) return CURLE_FAILED_INIT;
    // The option's number says the type of its one argument.
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = f->curl_easy_setopt(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = f->curl_easy_setopt(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Function = void (*)(void);
        result = f->curl_easy_setopt(curl, option, va_arg(args, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = f->curl_easy_setopt(curl, option, va_arg(args, curl_off_t));
    } else {
        result = f->curl_easy_setopt(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    if (!f) return CURLE_FAILED_INIT;
    // Every item is answered through a pointer.
    va_list args;
    va_start(args, info);
    void* target = va_arg(args, void*);
    va_end(args);
    return f->curl_easy_getinfo(curl, info, target);
}

CURLM* curl_multi_init(void)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_init() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_cleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_add_handle(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_remove_handle(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_info_read(multi, left) : nullptr;
}

CURLMcode curl_multi_fdset(CURLM* multi, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, int* maxFd)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_fdset(multi, readSet, writeSet, errorSet, maxFd) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_timeout(CURLM* multi, long* milliseconds)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_timeout(multi, milliseconds) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_poll(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_multi_wakeup(multi) : CURLM_INTERNAL_ERROR;
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text)
{
    const SCurlFunctions* f = CCurlLibrary::Functions();
    return f ? f->curl_slist_append(list, text) : nullptr;
}

void curl_slist_free_all(struct curl_slist* list)
{
    if (const SCurlFunctions* f = CCurlLibrary::Functions()) f->curl_slist_free_all(list);
}

}  // extern "C"
