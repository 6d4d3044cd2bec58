/*
 * Makes a uniquely named folder for one test, deletes it with the object, and reads, writes and
 * probes fixture files.
 */
#include "support/ScopedTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace RavlinTestSupport {

ScopedTempFolder::ScopedTempFolder()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/rvl-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> templ(base.begin(), base.end());
    templ.push_back('\0');
    if (::mkdtemp(templ.data())) m_path = templ.data();
}

ScopedTempFolder::~ScopedTempFolder()
{
    // The path stays empty when mkdtemp failed, and then there is nothing to remove.
    if (m_path.empty()) return;
    std::error_code ec;
    // Tests may leave read-only folders behind; open them up first.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

bool WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace RavlinTestSupport
