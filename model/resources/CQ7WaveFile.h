// Reads the start of a WAV file to give its playing time. The file is taken
// to have the canonical 44-byte header (RIFF header, a 16-byte format chunk,
// the data chunk header); only the channel count, the sample rate and the
// bits per sample are used.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/file/CFile.h"

#include <cstdint>

namespace Q7DataModel {

class CQ7WaveFile : public CFile {
public:
    static constexpr std::uint32_t kCanonicalHeaderSize = 44;

    CQ7WaveFile() = default;

    // Reads the header of the open file. 0; E_FAIL when the file is not open
    // or a part could not be read whole; E_UNEXPECTED when reading throws.
    HRESULT ReadHeader();
    // The playing time in whole seconds: (length - 44) / byte rate, the byte
    // rate being channels x bits x rate / 8. E_INVALIDARG for a null out,
    // E_FAIL without a header or for a byte rate of 0.
    HRESULT GetDuration(std::uint32_t* seconds) const;

    std::uint16_t Channels() const { return m_channels; }
    std::uint32_t SampleRate() const { return m_sampleRate; }
    std::uint16_t BitsPerSample() const { return m_bitsPerSample; }

private:
    std::uint8_t m_riff[12] = {};
    std::uint8_t m_format[24] = {};
    std::uint8_t m_data[8] = {};
    std::uint16_t m_channels = 0;
    std::uint32_t m_sampleRate = 0;
    std::uint16_t m_bitsPerSample = 0;
    bool m_headerRead = false;
};

}  // namespace Q7DataModel
