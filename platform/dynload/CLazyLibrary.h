// A shared library opened on its first use rather than at program start, so
// that neither it nor the libraries it links are loaded (and relocated) by
// the dynamic loader before the program needs them. The library is opened
// once, on whichever thread asks first, and stays loaded until the process
// ends (its handles may be held by threads and exit handlers).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class CLazyLibrary {
public:
    // The file name as dlopen takes it ("libcurl.so.4") and the functions
    // to resolve, in the order Symbol() numbers them.
    CLazyLibrary(std::string fileName, std::vector<const char*> symbols);
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // Opens the library and resolves every function the first time it is
    // called; true when all were found. Safe on any thread.
    bool Load();
    // Whether Load() has already succeeded (does not load).
    bool IsLoaded() const;
    // The address of the index-th function; only after a successful Load().
    void* Symbol(std::size_t index) const { return m_addresses[index]; }
    // Why Load() failed, in plain words naming the library; empty otherwise.
    std::string Error() const;
    const std::string& FileName() const { return m_fileName; }

private:
    void Open();

    std::string m_fileName;
    std::vector<const char*> m_symbols;
    std::vector<void*> m_addresses;
    mutable std::mutex m_mutex;
    std::once_flag m_once;
    bool m_loaded = false;
    std::string m_error;
};
