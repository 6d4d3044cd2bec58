// A private runtime folder for the single-instance socket, set as
// XDG_RUNTIME_DIR for this process while it lives.
#pragma once

#include "support/ScopedTempFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace RavlinTestSupport {

class RuntimeFolder {
public:
    RuntimeFolder()
    {
        ::chmod(m_folder.Path().c_str(), 0700);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_old = old, m_hadOld = true;
        ::setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
    }
    ~RuntimeFolder()
    {
        if (m_hadOld)
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
    const ScopedTempFolder& Folder() const { return m_folder; }
    std::string Path() const { return m_folder.Path(); }

private:
    ScopedTempFolder m_folder;
    std::string m_old;
    bool m_hadOld = false;
};

}  // namespace RavlinTestSupport
