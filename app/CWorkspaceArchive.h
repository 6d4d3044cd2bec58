// The stored form of the workspace: 32-bit little-endian integers and
// length-prefixed strings (one length byte below 255, else 0xFF and a 16-bit
// length, else 0xFF 0xFFFF and a 32-bit length), one value written after the
// other. Reading is bounded by the bytes held: a length or count that cannot
// fit what is left fails the read instead of sizing anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWorkspaceArchive {
public:
    // An archive to write into.
    CWorkspaceArchive() = default;
    // An archive reading the bytes.
    explicit CWorkspaceArchive(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)), m_loading(true) {}

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    void PutInt(std::int32_t value);
    void PutString(const std::string& text);

    // False, value untouched, when the bytes end first or the archive stores.
    bool GetInt(std::int32_t* value);
    bool GetString(std::string* text);
    // A count of items of at least itemBytes each: false when negative or
    // when that many could not fit the bytes left.
    bool GetCount(std::uint32_t itemBytes, std::int32_t* count);

    std::size_t Remaining() const { return m_loading ? m_bytes.size() - m_position : 0; }

private:
    bool Take(void* out, std::size_t size);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    bool m_loading = false;
};
