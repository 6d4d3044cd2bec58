/*
 * Packs and checks the byte blocks a thumbnail drag carries. Both formats are built from 32-bit
 * words written and read byte by byte, so the layout does not depend on the machine's byte order.
 * UnpackItems accepts just what PackItems can produce within the item limit.
 */
#include "ui/navigator/CTLCDragData.h"

#include <QMimeData>
#include <QRandomGenerator>

#include <atomic>

namespace {

void PutWord(QByteArray& out, std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

// Does no bounds check: the caller makes sure that four bytes exist at the offset. Reading through
// unsigned char keeps bytes above 0x7F from being sign-extended.
std::uint32_t GetWord(const QByteArray& in, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::uint32_t CTLCDragData::NewToken()
{
    static std::atomic<std::uint32_t> next{QRandomGenerator::global()->generate() | 1u};
    std::uint32_t token = next.fetch_add(1);
    // The counter can wrap round to 0, which is skipped by taking the next value.
    if (token == 0) token = next.fetch_add(1);
    return token;
}

QByteArray CTLCDragData::PackItems(std::uint32_t token, const std::vector<int>& indexes)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(8 + 4 * indexes.size()));
    PutWord(out, token);
    PutWord(out, static_cast<std::uint32_t>(indexes.size()));
    for (int index : indexes) PutWord(out, static_cast<std::uint32_t>(index));
    return out;
}

bool CTLCDragData::UnpackItems(const QByteArray& block, std::uint32_t* token, std::vector<int>* indexes)
{
    if (block.size() < 8) return false;
    const std::uint32_t count = GetWord(block, 4);
    if (count > kMaxItems) return false;
    // The size must match exactly: three indexes need 8 + 4 * 3 = 20 bytes. Passing this check is
    // what keeps the reads below inside the block.
    if (static_cast<std::uint64_t>(block.size()) != 8 + 4 * static_cast<std::uint64_t>(count)) return false;
    std::vector<int> read;
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t v = GetWord(block, 8 + 4 * static_cast<qsizetype>(i));
        // A negative index shows up here as a large word: -1 is packed as 0xFFFFFFFF.
        if (v > 0x7FFFFFFFu) return false;
        read.push_back(static_cast<int>(v));
    }
    // Results are stored only after every index has passed; either pointer may be null.
    if (token) *token = GetWord(block, 0);
    if (indexes) *indexes = std::move(read);
    return true;
}

QByteArray CTLCDragData::PackImageMarker(std::uint32_t marker)
{
    QByteArray out;
    PutWord(out, marker);
    return out;
}

std::uint32_t CTLCDragData::UnpackImageMarker(const QByteArray& block)
{
    return block.size() == 4 ? GetWord(block, 0) : 0;
}

bool CTLCDragData::IsOwnData(const QMimeData* data, const QObject* dragSource)
{
    return data != nullptr && dragSource != nullptr;
}
