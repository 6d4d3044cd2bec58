#include "model/core/VersionFile.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kVersionBytes = 50;
// Nine digits always fit the number.
constexpr std::ptrdiff_t kNumberCharacters = 9;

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

    // The number stands after the first ">": at most nine characters up to
    // the next "<", whose leading decimal digits make the number (0 when
    // there are none). Without a ">" the number is left as it was.
    const char* const end = buffer + length;
    const char* p = buffer;
    while (p < end && *p != '>') ++p;
    if (p == end) return S_OK;
    ++p;
    const char* stop = p;
    while (stop < end && *stop != '<' && stop - p < kNumberCharacters) ++stop;
    while (p < stop && IsBlank(*p)) ++p;
    std::int32_t value = 0;
    for (; p < stop && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    *out = value;
    return S_OK;
}
