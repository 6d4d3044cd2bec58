/*
 * Judges a project path by what it resolves to: realpath follows the links, then file type, length
 * and extension are checked on the resolved path. The checks stop at the first that fails, and its
 * result can be put into words with ProjectPathCheckText.
 */
#include "platform/instance/ProjectPathCheck.h"

#include "platform/instance/CHandOverMessage.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

bool HasProjectExtension(const std::string& name)
{
    static const char kExtension[] = ".zu5";
    constexpr std::size_t n = sizeof kExtension - 1;
    // Something must stand before the extension: "a.zu5" passes, ".zu5" alone does not.
    if (name.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        // Folds ASCII letters by hand, so the locale has no influence.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

ProjectPathCheck CheckProjectPath(const std::string& path, std::string* canonical)
{
    if (path.empty()) return ProjectPathCheck::Empty;
    // A zero byte would cut the text short in c_str(), and a different path would be checked; it
    // shares the TooLong answer.
    if (path.size() > kHandOverMaxPath || path.find('\0') != std::string::npos) return ProjectPathCheck::TooLong;
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return ProjectPathCheck::Missing;
    struct stat st {};
    if (stat(resolved.get(), &st) != 0) return ProjectPathCheck::Missing;
    if (!S_ISREG(st.st_mode)) return ProjectPathCheck::NotRegularFile;
    const std::string full(resolved.get());
    if (full.size() > kHandOverMaxPath) return ProjectPathCheck::TooLong;
    if (canonical != nullptr) *canonical = full;
    // The resolved name counts: a link "a.zu5" to "b.txt" gives WrongExtension.
    return HasProjectExtension(full) ? ProjectPathCheck::Ok : ProjectPathCheck::WrongExtension;
}

const char* ProjectPathCheckText(ProjectPathCheck result)
{
    switch (result) {
    case ProjectPathCheck::Ok: return "a project file";
    case ProjectPathCheck::Empty: return "no file was named";
    case ProjectPathCheck::TooLong: return "the path is too long";
    case ProjectPathCheck::Missing: return "the file does not exist";
    case ProjectPathCheck::NotRegularFile: return "the path does not name a regular file";
    case ProjectPathCheck::WrongExtension: return "the file is not a project file (.zu5)";
    }
    return "unknown";
}
