// Parses a UFF stream and hands every section to a data handler. Lengths
// from the stream are bounded by the bytes it has left before anything is
// allocated for them.
#pragma once

#include "ir/UffFormat.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace UFFTools {

class CUffDataHandler;

class CUffReader {
public:
    CUffReader() = default;
    CUffReader(const CUffReader&) = delete;
    CUffReader& operator=(const CUffReader&) = delete;
    virtual ~CUffReader();

    // Reads the file at the path; false for an empty path or a failed open.
    bool Open(const std::string& path);
    // Reads the caller's buffer (not copied; it must outlive the parse).
    bool OpenMemory(const void* buffer, std::uint32_t size);
    void Close();

    // The bytes of the stream opened (0 when none is).
    std::uint32_t GetSize() const { return m_size; }

    // The handler is not owned; without one, sections are read and dropped.
    void SetDataHandler(CUffDataHandler* handler) { m_handler = handler; }
    // 0 takes numbers as stored; 1 and 2 reverse every 16- and 32-bit one.
    void SetByteOrder(int mode)
    {
        m_swap = mode == 1 || mode == 2;
    }

    // True when the end mark was reached.
    virtual bool Parse();
    // The same parse delivering to the handler given, which may be null. A
    // handler class that is final, with its operations defined where this is
    // called, has them called directly (and inlined) instead of through its
    // virtual table: the many small sections of a code set then cost a few
    // instructions each. A handler with an OnByteArrayInPlace (id, bytes,
    // size) gets byte arrays through it, where they stand in the stream's
    // bytes, instead of as a copy through OnByteArray; one with an
    // OnWideStringInPlace (id, bytes, byte length, reversed) gets 16-bit
    // strings so, and one with an OnUInt16ArrayInPlace (the same) 16-bit
    // arrays, each value to be byte-reversed when reversed is true. One with
    // a TakeSectionInPlace (application id, section id, bytes, bytes left,
    // ok) is offered each application section of a stream read as stored,
    // right behind its start: it gives the bytes it took up to and with the
    // section's end, having handed the handler everything the section's
    // parse would, or 0 to have the section parsed here; ok false stops the
    // parse as a handler's refusal does.
    template <typename THandler>
    bool ParseWith(THandler* handler);

private:
    struct SHeader {
        std::uint8_t type = 0;
        std::uint16_t id = 0;
        std::uint32_t got = 0;  // bytes the stream delivered
    };

    // Whole headers and scalars are read in place; the short reads at the
    // end of the stream take the slower roads beside them.
    bool ReadSectionHeader(SHeader& header)
    {
        if (m_position <= m_size && m_size - m_position >= 3) {
            const std::uint8_t* at = m_data + m_position;
            m_position += 3;
            header.got = 3;
            header.type = at[0];
            header.id = Order16(static_cast<std::uint16_t>(at[1] | (at[2] << 8)));
            return true;
        }
        return ReadShortSectionHeader(header);
    }
    bool ReadShortSectionHeader(SHeader& header);
    template <typename THandler>
    bool ParseAppSection(THandler* h, std::uint16_t applicationId, std::uint16_t sectionId)
    {
        return m_swap ? ParseAppSectionIn<true>(h, applicationId, sectionId)
                      : ParseAppSectionIn<false>(h, applicationId, sectionId);
    }
    // The section loop with the byte order fixed for the whole section.
    template <bool Swap, typename THandler>
    bool ParseAppSectionIn(THandler* h, std::uint16_t applicationId, std::uint16_t sectionId);
    template <typename THandler>
    static constexpr bool kWholeSections = requires(THandler* h, const std::uint8_t* bytes, bool& ok) {
        h->TakeSectionInPlace(std::uint16_t{}, std::uint16_t{}, bytes, 0u, ok);
    };
    template <typename THandler>
    static constexpr bool kInPlaceBytes =
        requires(THandler* h, const std::uint8_t* bytes) { h->OnByteArrayInPlace(std::uint16_t{}, bytes, 0u); };
    template <typename THandler>
    static constexpr bool kInPlaceWords = requires(THandler* h, const std::uint8_t* bytes) {
        h->OnUInt16ArrayInPlace(std::uint16_t{}, bytes, 0u, false);
    };
    template <typename THandler>
    static constexpr bool kInPlaceWide = requires(THandler* h, const std::uint8_t* bytes) {
        h->OnWideStringInPlace(std::uint16_t{}, bytes, 0u, false);
    };
    template <bool Swap>
    static std::uint32_t Load32(const std::uint8_t* at)
    {
        const std::uint32_t v = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
        return Swap ? (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24) : v;
    }
    template <bool Swap>
    static std::uint16_t Load16(const std::uint8_t* at)
    {
        const auto v = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
        return Swap ? static_cast<std::uint16_t>((v >> 8) | (v << 8)) : v;
    }
    template <typename THandler>
    bool ParseData(THandler* h, const SHeader& header);
    template <typename THandler>
    bool ParseText(THandler* h, const SHeader& header);
    bool TraceNoHandler();
    void TraceSkipped(const SHeader& header);
    bool TraceEndMismatch(std::uint16_t id);
    void TraceUnknown(const SHeader& header);
    void TraceBadEnd();
    void TraceDone();
    bool ReadUInt16(std::uint16_t& value)
    {
        if (m_position <= m_size && m_size - m_position >= 2) {
            const std::uint8_t* in = m_data + m_position;
            m_position += 2;
            value = Order16(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
            return true;
        }
        return ReadShortUInt16(value);
    }
    bool ReadUInt32(std::uint32_t& value)
    {
        if (m_position <= m_size && m_size - m_position >= 4) {
            const std::uint8_t* in = m_data + m_position;
            m_position += 4;
            value = Order32(static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                            (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24));
            return true;
        }
        return ReadShortUInt32(value);
    }
    bool ReadShortUInt16(std::uint16_t& value);
    bool ReadShortUInt32(std::uint32_t& value);
    // The 32-bit byte length of an array or string, checked against the
    // element size and the bytes the stream has left.
    bool ReadLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t& length)
    {
        if (!ReadUInt32(length)) return false;
        if (length % elementSize == 0 && length <= m_size - m_position) return true;
        return RefuseLength(header, elementSize, length);
    }
    bool RefuseLength(const SHeader& header, std::uint32_t elementSize, std::uint32_t length);
    // An array or string section's elements, with the byte order applied.
    template <typename TContainer>
    bool ReadArray(const SHeader& header, TContainer& values)
    {
        using T = typename TContainer::value_type;
        std::uint32_t length = 0;
        if (!ReadLength(header, sizeof(T), length)) return false;
        // The length fits the bytes left, so the whole array is there.
        values.resize(length / sizeof(T));
        if (length > 0) {
            std::memcpy(values.data(), m_data + m_position, length);
            m_position += length;
        }
        if constexpr (sizeof(T) == 2 || sizeof(T) == 4) {
            if (m_swap)
                for (T& value : values) SwapElement(value);
        }
        // Single bytes and 64-bit floats stay as stored.
        return true;
    }
    template <typename T>
    static void SwapElement(T& value)
    {
        if constexpr (sizeof(T) == 2) {
            std::uint16_t raw;
            std::memcpy(&raw, &value, 2);
            raw = static_cast<std::uint16_t>((raw >> 8) | (raw << 8));
            std::memcpy(&value, &raw, 2);
        } else {
            std::uint32_t raw;
            std::memcpy(&raw, &value, 4);
            raw = (raw >> 24) | ((raw >> 8) & 0xFF00u) | ((raw << 8) & 0xFF0000u) | (raw << 24);
            std::memcpy(&value, &raw, 4);
        }
    }
    std::uint16_t Order16(std::uint16_t v) const
    {
        return m_swap ? static_cast<std::uint16_t>((v >> 8) | (v << 8)) : v;
    }
    std::uint32_t Order32(std::uint32_t v) const
    {
        return m_swap ? (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24) : v;
    }

    // Up to size bytes from the position on; false only for a read past the
    // end of a caller's buffer.
    bool Take(void* buffer, std::uint32_t size, std::uint32_t& got)
    {
        got = 0;
        if (m_position >= m_size) return !m_endFails;
        got = size < m_size - m_position ? size : m_size - m_position;
        std::memcpy(buffer, m_data + m_position, got);
        m_position += got;
        return true;
    }

    std::unique_ptr<std::uint8_t[]> m_owned;  // the file's bytes, when read from a path
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
    bool m_endFails = false;
    bool m_open = false;
    CUffDataHandler* m_handler = nullptr;
    // The arrays and texts read most often reuse one buffer each across
    // sections.
    std::vector<std::uint8_t> m_byteScratch;
    std::vector<std::uint16_t> m_wordScratch;
    std::u16string m_wideScratch;
    std::string m_textScratch;
    bool m_swap = false;
};

template <typename THandler>
bool CUffReader::ParseData(THandler* h, const SHeader& header)
{
    const std::uint16_t id = header.id;
    switch (header.type) {
    case UffByte:
    case UffByte2: {
        std::uint8_t value = 0;
        std::uint32_t got = 0;
        if (!Take(&value, 1, got) || got != 1) return false;
        return h ? h->OnByte(id, value) : true;
    }
    case UffUInt16: {
        std::uint16_t value = 0;
        if (!ReadUInt16(value)) return false;
        return h ? h->OnUInt16(id, value) : true;
    }
    case UffUInt32: {
        std::uint32_t value = 0;
        if (!ReadUInt32(value)) return false;
        return h ? h->OnUInt32(id, value) : true;
    }
    case UffFloat: {
        std::uint32_t raw = 0;
        if (!ReadUInt32(raw)) return false;
        float value;
        std::memcpy(&value, &raw, 4);
        return h ? h->OnFloat(id, value) : true;
    }
    case UffDouble: {
        double value = 0;
        std::uint32_t got = 0;
        if (!Take(&value, 8, got) || got != 8) return false;
        return h ? h->OnDouble(id, value) : true;
    }
    case UffByteArray: {
        if constexpr (kInPlaceBytes<THandler>) {
            // Single bytes need no byte order: the handler reads them where
            // they stand.
            std::uint32_t length = 0;
            if (!ReadLength(header, 1, length)) return false;
            const std::uint8_t* bytes = m_data + m_position;
            m_position += length;
            return h ? h->OnByteArrayInPlace(id, bytes, length) : true;
        } else {
            if (!ReadArray(header, m_byteScratch)) return false;
            return h ? h->OnByteArray(id, m_byteScratch) : true;
        }
    }
    case UffUInt16Array: {
        if (!ReadArray(header, m_wordScratch)) return false;
        return h ? h->OnUInt16Array(id, m_wordScratch) : true;
    }
    case UffUInt32Array: {
        std::vector<std::uint32_t> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnUInt32Array(id, values) : true;
    }
    case UffFloatArray: {
        std::vector<float> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnFloatArray(id, values) : true;
    }
    case UffDoubleArray: {
        std::vector<double> values;
        if (!ReadArray(header, values)) return false;
        return h ? h->OnDoubleArray(id, values) : true;
    }
    case UffString:
    case UffCharArray:
        return ParseText(h, header);
    default:
        return false;
    }
}

template <typename THandler>
bool CUffReader::ParseText(THandler* h, const SHeader& header)
{
    const std::uint16_t id = header.id;
    if (!h) return TraceNoHandler();
    if (h->WantsWideStrings()) {
        if (header.type == UffCharArray) {
            if (!ReadArray(header, m_wordScratch)) return false;
            return h->OnUInt16Array(id, m_wordScratch);
        }
        // Straight into the text handed over, no array between.
        if (!ReadArray(header, m_wideScratch)) return false;
        return h->OnWideString(id, m_wideScratch);
    }
    if (header.type == UffCharArray) {
        if (!ReadArray(header, m_byteScratch)) return false;
        return h->OnByteArray(id, m_byteScratch);
    }
    if (!ReadArray(header, m_textScratch)) return false;
    return h->OnString(id, m_textScratch);
}

template <bool Swap, typename THandler>
bool CUffReader::ParseAppSectionIn(THandler* h, std::uint16_t applicationId, std::uint16_t sectionId)
{
    for (;;) {
        // The sections a code set is made of (16-bit values, bytes, whole
        // 16-bit and byte arrays, the section's end) are read in place and go
        // to the handler straight from here. The position is kept in a local
        // while they run: the handler cannot touch it, so it need not go
        // through memory between sections. Anything else, and any section
        // the bytes left do not hold whole, takes the road below.
        {
            const std::uint8_t* const data = m_data;
            const std::uint32_t size = m_size;
            std::uint32_t position = m_position;
            bool going = true;
            // The last position a whole 5-byte section can start at.
            const std::uint32_t last = size >= 5 ? size - 5 : 0;
            // Without a handler every section takes the road below.
            while (h && size >= 5 && position <= last) {
                const std::uint8_t* at = data + position;
                const std::uint8_t type = at[0];
                if (type == UffUInt16) {
                    position += 5;
                    if (!h->OnUInt16(Load16<Swap>(at + 1), Load16<Swap>(at + 3))) {
                        going = false;
                        break;
                    }
                } else if (type == UffByte || type == UffByte2) {
                    position += 4;
                    if (!h->OnByte(Load16<Swap>(at + 1), at[3])) {
                        going = false;
                        break;
                    }
                } else if (type == UffAppSectionEnd) {
                    const std::uint16_t id = Load16<Swap>(at + 3);
                    m_position = position + 5;
                    if (id != sectionId) return TraceEndMismatch(id);
                    return h->OnAppSectionEnd(applicationId, sectionId);
                } else {
                    if (type == UffUInt16Array && size - position >= 7) {
                        // A whole 16-bit array, as the road below reads it.
                        const std::uint32_t length = Load32<Swap>(at + 3);
                        if (length % 2 == 0 && length <= size - position - 7) {
                            position += 7 + length;
                            if constexpr (kInPlaceWords<THandler>) {
                                if (!h->OnUInt16ArrayInPlace(Load16<Swap>(at + 1), at + 7, length, Swap)) {
                                    going = false;
                                    break;
                                }
                                continue;
                            }
                            m_wordScratch.resize(length / 2);
                            if (length > 0) std::memcpy(m_wordScratch.data(), at + 7, length);
                            if constexpr (Swap)
                                for (std::uint16_t& value : m_wordScratch) SwapElement(value);
                            if (!h->OnUInt16Array(Load16<Swap>(at + 1), m_wordScratch)) {
                                going = false;
                                break;
                            }
                            continue;
                        }
                    }
                    if constexpr (kInPlaceWide<THandler>) {
                        // A whole 16-bit string goes to a handler that wants
                        // wide strings where it stands.
                        if (type == UffString && size - position >= 7 && h->WantsWideStrings()) {
                            const std::uint32_t length = Load32<Swap>(at + 3);
                            if (length % 2 == 0 && length <= size - position - 7) {
                                position += 7 + length;
                                if (!h->OnWideStringInPlace(Load16<Swap>(at + 1), at + 7, length, Swap)) {
                                    going = false;
                                    break;
                                }
                                continue;
                            }
                        }
                    }
                    if constexpr (kInPlaceBytes<THandler>) {
                        // A whole byte array goes to the handler where it
                        // stands; a length past the end takes the road below,
                        // which refuses it.
                        if (type == UffByteArray && size - position >= 7) {
                            const std::uint32_t length = Load32<Swap>(at + 3);
                            if (length <= size - position - 7) {
                                position += 7 + length;
                                if (!h->OnByteArrayInPlace(Load16<Swap>(at + 1), at + 7, length)) {
                                    going = false;
                                    break;
                                }
                                continue;
                            }
                        }
                    }
                    break;
                }
            }
            m_position = position;
            if (!going) return false;
        }
        SHeader header;
        if (!ReadSectionHeader(header)) return false;
        if (header.got < 3) return false;  // the file ended inside the section
        if (header.type == UffAppSectionEnd) {
            std::uint16_t id = 0;
            if (!ReadUInt16(id)) return false;
            if (id != sectionId) return TraceEndMismatch(id);
            return h ? h->OnAppSectionEnd(applicationId, sectionId) : true;
        }
        if (header.type >= UffByte && header.type <= UffByte2) {
            if (!ParseData(h, header)) return false;
            continue;
        }
        TraceSkipped(header);
    }
}

template <typename THandler>
bool CUffReader::ParseWith(THandler* handler)
{
    if (!m_open) return false;
    bool result = false;
    for (bool going = true; going;) {
        SHeader header;
        if (!ReadSectionHeader(header)) break;
        switch (header.type) {
        case UffEnd:
            if (handler) handler->OnEndOfFile();
            result = true;
            going = false;
            break;
        case UffAppSectionStart: {
            std::uint16_t sectionId = 0;
            if (!ReadUInt16(sectionId)) {
                going = false;
                break;
            }
            if (handler && !handler->OnAppSectionStart(header.id, sectionId)) {
                going = false;
                break;
            }
            if constexpr (kWholeSections<THandler>) {
                if (handler && !m_swap) {
                    bool ok = true;
                    const std::uint32_t taken =
                        handler->TakeSectionInPlace(header.id, sectionId, m_data + m_position, m_size - m_position, ok);
                    m_position += taken;
                    if (!ok) {
                        going = false;
                        break;
                    }
                    if (taken != 0) break;
                }
            }
            if (!ParseAppSection(handler, header.id, sectionId)) going = false;
            break;
        }
        case UffAppSectionEnd:
            TraceBadEnd();
            going = false;
            break;
        case UffSignature: {
            std::uint8_t signature[sizeof kUffSignature] = {};
            std::uint32_t got = 0;
            Take(signature, sizeof signature, got);  // bytes not delivered stay zero
            if (std::memcmp(signature, kUffSignature, sizeof signature) != 0) going = false;
            break;
        }
        case UffVersion: {
            std::uint16_t version = 0;
            if (!ReadUInt16(version)) going = false;
            break;
        }
        default:
            TraceUnknown(header);
            break;
        }
    }
    TraceDone();
    return result;
}

}  // namespace UFFTools
