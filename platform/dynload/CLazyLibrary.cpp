/*
 * Opens a shared library once with dlopen and looks up a fixed list of symbols, all or nothing.
 * Load() runs Open() through a once_flag, and the mutex guards the outcome that IsLoaded() and
 * Error() may read from other threads.
 */
#include "platform/dynload/CLazyLibrary.h"

#include <dlfcn.h>

CLazyLibrary::CLazyLibrary(std::string fileName, std::vector<const char*> symbols)
    : m_fileName(std::move(fileName)), m_symbols(std::move(symbols)), m_addresses(m_symbols.size(), nullptr)
{
}

bool CLazyLibrary::Load()
{
    // Open() returns normally on failure too, so a failed attempt is final: later calls return
    // false without trying again.
    std::call_once(m_once, [this] { Open(); });
    std::lock_guard guard(m_mutex);
    return m_loaded;
}

bool CLazyLibrary::IsLoaded() const
{
    std::lock_guard guard(m_mutex);
    return m_loaded;
}

std::string CLazyLibrary::Error() const
{
    std::lock_guard guard(m_mutex);
    return m_error;
}

void CLazyLibrary::Open()
{
    // Local binding: the library's symbols do not join the global scope, so
    // they can neither replace nor be replaced by the program's own.
    void* handle = ::dlopen(m_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::lock_guard guard(m_mutex);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        m_error = "The library " + m_fileName + " cannot be loaded" + (why ? std::string(": ") + why : std::string());
        return;
    }
    for (std::size_t i = 0; i < m_symbols.size(); ++i) {
        ::dlerror();
        m_addresses[i] = ::dlsym(handle, m_symbols[i]);
        if (m_addresses[i] == nullptr) {
            m_error = "The library " + m_fileName + " has no function " + m_symbols[i];
            ::dlclose(handle);
            // One missing symbol discards the addresses already found, because they point into the
            // library just closed.
            m_addresses.assign(m_symbols.size(), nullptr);
            return;
        }
    }
    m_loaded = true;
}
