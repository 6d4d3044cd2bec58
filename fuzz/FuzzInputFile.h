// The file a fuzz target hands its input over in, for code that opens what
// it reads by path: a fixed name inside a folder of the target's own
// (mkdtemp: 0700, fresh name) in the temporary folder. The folder goes with
// the object; kept as a function-local static, that is at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

class FuzzInputFile {
public:
    // Aborts when no folder can be made: the target cannot run without one.
    FuzzInputFile(const std::string& folderPrefix, const std::string& fileName)
    {
        const std::string base = std::filesystem::temp_directory_path().string() + "/" + folderPrefix + "-XXXXXX";
        std::vector<char> templ(base.begin(), base.end());
        templ.push_back('\0');
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        m_folder = templ.data();
        m_path = m_folder + "/" + fileName;
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    ~FuzzInputFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    const std::string& Path() const { return m_path; }

    // Replaces the file's content with the bytes; false when it cannot be
    // written.
    bool Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* out = std::fopen(m_path.c_str(), "wb");
        if (out == nullptr) return false;
        if (size != 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
        return true;
    }

private:
    std::string m_folder;
    std::string m_path;
};
