#include "model/core/VersionFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kVersionBytes = 50;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

HRESULT ReadVersionFile(const VARIANT& path, std::int32_t* out)
{
    if (!out || path.vt() != VT_BSTR || path.bstrVal().empty()) return S_FALSE;
    // Without blocking on a pipe or device planted under the name: only a
    // regular file is read.
    const int fd = ::open(path.bstrVal().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return S_FALSE;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_FALSE;
    }
    char buffer[kVersionBytes];
    std::size_t length = 0;
    while (length < kVersionBytes) {
        const ssize_t got = ::read(fd, buffer + length, kVersionBytes - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return S_FALSE;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);

    const char* const end = buffer + length;
    const char* p = buffer;
    while (p < end && *p != '>') ++p;
    if (p == end) return S_FALSE;
    ++p;
    const char* close = p;
    while (close < end && *close != '<') ++close;
    if (close == end) return S_FALSE;  // the element is cut off or missing

    // A plain decimal number, blanks around it allowed.
    while (p < close && IsBlank(*p)) ++p;
    const char* last = close;
    while (last > p && IsBlank(last[-1])) --last;
    if (p == last) return S_FALSE;
    std::int64_t value = 0;
    for (; p < last; ++p) {
        if (*p < '0' || *p > '9') return S_FALSE;
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX) return S_FALSE;
    }
    *out = static_cast<std::int32_t>(value);
    return S_OK;
}
