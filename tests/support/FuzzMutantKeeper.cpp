/*
 * Fixes one file path per process at construction, rewrites that file and its .index companion on
 * each Keep, and deletes both on destruction, so a process that dies earlier leaves them behind.
 */
#include "support/FuzzMutantKeeper.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace RavlinTestSupport {

FuzzMutantKeeper::FuzzMutantKeeper(const std::string& name)
{
    std::error_code ec;
    const char* chosen = std::getenv("RVL_FUZZ_KEEP_DIR");
    // A variable set to an empty string counts as unset.
    std::filesystem::path folder = chosen && *chosen ? std::filesystem::path(chosen)
                                                     : std::filesystem::temp_directory_path(ec);
    std::filesystem::create_directories(folder, ec);
    m_path = (folder / (name + "-mutant-" + std::to_string(::getpid()) + ".bin")).string();
    std::fprintf(stderr, "fuzz drive: each input is kept in %s until it has run\n", m_path.c_str());
}

FuzzMutantKeeper::~FuzzMutantKeeper()
{
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    std::filesystem::remove(m_path + ".index", ec);
}

void FuzzMutantKeeper::Keep(std::size_t index, const std::uint8_t* data, std::size_t size)
{
    {
        // The inner scope closes the stream, so the bytes leave its buffer before the caller runs
        // the input.
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ofstream(m_path + ".index", std::ios::trunc) << index << '\n';
}

}  // namespace RavlinTestSupport
