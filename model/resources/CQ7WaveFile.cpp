/*
 * Works out a WAV file's playing time from fixed header offsets and the file length. ReadHeader
 * must succeed on the open file first, since GetDuration relies on the fields it stores.
 */
#include "model/resources/CQ7WaveFile.h"

#include <cstring>
#include <exception>

namespace Q7DataModel {

HRESULT CQ7WaveFile::ReadHeader()
{
    // Old values are wiped first, so a failed second read can't leave the former file's header in
    // use.
    std::memset(m_riff, 0, sizeof m_riff);
    std::memset(m_format, 0, sizeof m_format);
    std::memset(m_data, 0, sizeof m_data);
    m_channels = 0;
    m_sampleRate = 0;
    m_bitsPerSample = 0;
    m_headerRead = false;
    if (!IsOpen())
        return E_FAIL;
    try {
        SeekToBegin();
        // The three parts lie back to back, 12 + 24 + 8 = 44 bytes, so they must be read in this
        // order.
        if (Read(m_riff, sizeof m_riff) != sizeof m_riff || Read(m_format, sizeof m_format) != sizeof m_format
            || Read(m_data, sizeof m_data) != sizeof m_data)
            return E_FAIL;
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
    // Format chunk: id, size, audio format, channels, rate, byte rate,
    // block alignment, bits per sample (little-endian).
    m_channels = static_cast<std::uint16_t>(m_format[10] | (m_format[11] << 8));
    // The lowest byte comes first: 44 AC 00 00 in hex gives 0xAC44, a rate of 44100.
    m_sampleRate = static_cast<std::uint32_t>(m_format[12]) | (static_cast<std::uint32_t>(m_format[13]) << 8)
        | (static_cast<std::uint32_t>(m_format[14]) << 16) | (static_cast<std::uint32_t>(m_format[15]) << 24);
    m_bitsPerSample = static_cast<std::uint16_t>(m_format[22] | (m_format[23] << 8));
    m_headerRead = true;
    return S_OK;
}

HRESULT CQ7WaveFile::GetDuration(std::uint32_t* seconds) const
{
    if (!seconds)
        return E_INVALIDARG;
    if (!m_headerRead)
        return E_FAIL;
    // Two channels of 16 bits at 44100 give 176400 bytes a second, so a file of 1764044 bytes
    // lasts 10 seconds. Part seconds are cut off.
    const std::uint32_t byteRate = static_cast<std::uint32_t>(m_channels) * m_bitsPerSample * m_sampleRate / 8u;
    if (byteRate == 0)
        return E_FAIL;
    const std::uint32_t length = static_cast<std::uint32_t>(GetLength() & 0xFFFFFFFFu);
    // A file shorter than its header has no playing time (no wrap-around).
    *seconds = length <= kCanonicalHeaderSize ? 0 : (length - kCanonicalHeaderSize) / byteRate;
    return S_OK;
}

}  // namespace Q7DataModel
