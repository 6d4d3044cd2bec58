/*
 * Converts text between Windows-1252, UTF-8, UTF-16 and UTF-32, one code point at a time.
 * Cp1252ToCodePoint and CodePointToCp1252 read the same table, kHigh, so the two directions agree.
 * UTF-8 input first passes through Utf8ToUtf32, which marks bad sequences with U+FFFD, and UTF-8
 * output is built by AppendUtf8. No state is kept between calls.
 */
#include "platform/TextCodec.h"

namespace TextCodec {
namespace {

// Unicode code points of bytes 0x80..0x9F in Windows-1252.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The size of cp picks the length, and its bits are spread highest first, six to each trailing
// byte: 0x20AC gives E2 82 AC. There is no upper check here, so callers must pass at most
// 0x10FFFF.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) out.push_back(static_cast<char>(cp));
    else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80];
    return c;
}

bool CodePointToCp1252(char32_t cp, unsigned char& out)
{
    // Code points 0x80 to 0x9F must go through the table, because byte 0x80, for one, stands for
    // U+20AC. 0x81 is found there at its own place; 0x80 is not in the table and gives false, with
    // out untouched.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out = static_cast<unsigned char>(cp); return true; }
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) { out = static_cast<unsigned char>(0x80 + i); return true; }
    return false;
}

std::u32string Utf8ToUtf32(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the text is never
            // read past it.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Only the lead byte is skipped, so the bytes after it are looked at afresh: E2 82 41
        // gives U+FFFD, U+FFFD and 'A'.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // A sequence of the right shape can still be overlong, out of range or a surrogate. It is
        // consumed whole and gives one U+FFFD: C0 80 decodes to 0, below the minimum 0x80 for two
        // bytes.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Utf32ToUtf8(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp > 0x10FFFF ? 0xFFFD : cp);
    return out;
}

std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) AppendUtf8(out, Cp1252ToCodePoint(c));
    return out;
}

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : Utf8ToUtf32(text)) {
        unsigned char b;
        out.push_back(CodePointToCp1252(cp, b) ? static_cast<char>(b) : '?');
    }
    return out;
}

bool Utf8ToCp1252Exactly(const std::string& text, std::string* out)
{
    const std::u32string points = Utf8ToUtf32(text);
    // A malformed sequence became U+FFFD, which does not give the same bytes back.
    if (Utf32ToUtf8(points) != text) return false;
    // The result is built aside so that *out changes only on success. A genuine U+FFFD in the text
    // passes the comparison above but is refused below, as the code page has no byte for it. A
    // null out just asks the question.
    std::string converted;
    converted.reserve(points.size());
    for (char32_t cp : points) {
        unsigned char b;
        if (!CodePointToCp1252(cp, b)) return false;
        converted.push_back(static_cast<char>(b));
    }
    if (out) *out = std::move(converted);
    return true;
}

std::u16string Cp1252ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    // Every code point of the table lies below 0x10000, so one byte always gives one UTF-16 unit.
    for (unsigned char c : text) out.push_back(static_cast<char16_t>(Cp1252ToCodePoint(c)));
    return out;
}

std::string Utf16ToCp1252(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A surrogate pair is joined so that it gives one '?' and not two: D83D DE00 becomes
        // 0x1F600. An unpaired half stays as it is and also ends as '?'.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        unsigned char b;
        out.push_back(CodePointToCp1252(cp, b) ? static_cast<char>(b) : '?');
    }
    return out;
}

std::u32string Cp1252ToUtf32(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(Cp1252ToCodePoint(c));
    return out;
}

}  // namespace TextCodec
