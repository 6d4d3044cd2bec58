/*
 * Builds and checks the byte form of a hand-over message. A reader can ask ExpectedSize for the
 * full length as soon as nine bytes have arrived, then give the whole message to Parse, which
 * tests header, length, terminator and text in that order. Parse fills its output only after every
 * test has passed, so a refused message leaves the caller's object as it was.
 */
#include "platform/instance/CHandOverMessage.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'R', 'V', 'H', '1'};

std::uint32_t ReadLength(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Rebuilds each code point from its lead byte and the six low bits of every following byte,
// because some bad forms show only in the value. E2 82 AC runs through 0x2 and 0x82 to 0x20AC. An
// empty text is well formed.
bool IsWellFormedUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only start overlong two-byte forms; leaving them out here is why the
        // value check below has no case for one extra byte.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a character cut off at the end is
        // refused before it is read.
        if (i + extra >= n) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing above U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string CHandOverMessage::Encode() const
{
    // Only the length and zero bytes are tested here; whether the path is UTF-8 and fits the kind
    // is left to Parse on the receiving side.
    if (path.size() > kHandOverMaxPath || path.find('\0') != std::string::npos) return {};
    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(kind));
    const auto n = static_cast<std::uint32_t>(path.size());
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
    out += path;
    out.push_back('\0');
    return out;
}

std::size_t CHandOverMessage::ExpectedSize(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kHandOverHeaderSize) return 0;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return 0;
    const std::uint32_t n = ReadLength(data + 5);
    if (n > kHandOverMaxPath) return 0;
    // A path of 5 bytes gives 9 + 5 + 1 = 15. The kind byte is not looked at, so a message with an
    // unknown kind still gets a size and is refused by Parse.
    return kHandOverHeaderSize + n + 1;
}

HandOverParse CHandOverMessage::Parse(const std::uint8_t* data, std::size_t size, CHandOverMessage* out)
{
    if (data == nullptr || size < kHandOverHeaderSize) return HandOverParse::Incomplete;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return HandOverParse::BadHeader;
    const std::uint8_t kind = data[4];
    if (kind != static_cast<std::uint8_t>(HandOverKind::Raise) && kind != static_cast<std::uint8_t>(HandOverKind::Open))
        return HandOverParse::BadHeader;
    const std::uint32_t n = ReadLength(data + 5);
    if (n > kHandOverMaxPath) return HandOverParse::TooLong;
    const std::size_t body = size - kHandOverHeaderSize;
    // With n = 5, a body of 4 bytes is incomplete, 5 lacks the closing zero, 7 is too long, and
    // just 6 goes on. These tests must come before path[n] is read.
    if (body < n) return HandOverParse::Incomplete;
    if (body == n) return HandOverParse::Unterminated;
    if (body > static_cast<std::size_t>(n) + 1) return HandOverParse::BadLength;
    const std::uint8_t* path = data + kHandOverHeaderSize;
    if (path[n] != 0) return HandOverParse::Unterminated;
    if (std::memchr(path, 0, n) != nullptr) return HandOverParse::EmbeddedZero;
    // Both sides must agree: a raise has an empty path and an open has a path that is not empty.
    if ((kind == static_cast<std::uint8_t>(HandOverKind::Raise)) != (n == 0)) return HandOverParse::BadLength;
    std::string text(reinterpret_cast<const char*>(path), n);
    if (!IsWellFormedUtf8(text)) return HandOverParse::NotUtf8;
    // A null out is allowed and makes this a pure check.
    if (out != nullptr) {
        out->kind = static_cast<HandOverKind>(kind);
        out->path = std::move(text);
    }
    return HandOverParse::Ok;
}

const char* HandOverParseText(HandOverParse result)
{
    switch (result) {
    case HandOverParse::Ok: return "accepted";
    case HandOverParse::Incomplete: return "the message is incomplete";
    case HandOverParse::BadHeader: return "the message has no valid header";
    case HandOverParse::TooLong: return "the path is longer than the system allows";
    case HandOverParse::BadLength: return "the message's length does not match its kind";
    case HandOverParse::Unterminated: return "the path is not terminated";
    case HandOverParse::EmbeddedZero: return "the path holds a zero byte";
    case HandOverParse::NotUtf8: return "the path is not valid UTF-8";
    }
    return "unknown";
}
