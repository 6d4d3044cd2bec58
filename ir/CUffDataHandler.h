// What a UFF reader delivers each section to. The base accepts everything:
// every operation answers true (go on) and ignores its value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace UFFTools {

class CUffDataHandler {
public:
    explicit CUffDataHandler(bool wantsWideStrings = true) : m_wantsWideStrings(wantsWideStrings) {}
    virtual ~CUffDataHandler() = default;

    virtual bool OnAppSectionStart(std::uint16_t applicationId, std::uint16_t sectionId);
    virtual bool OnAppSectionEnd(std::uint16_t applicationId, std::uint16_t sectionId);
    virtual bool OnString(std::uint16_t id, const std::string& value);
    virtual bool OnWideString(std::uint16_t id, const std::u16string& value);
    virtual bool OnDoubleArray(std::uint16_t id, const std::vector<double>& value);
    virtual bool OnFloatArray(std::uint16_t id, const std::vector<float>& value);
    virtual bool OnUInt32Array(std::uint16_t id, const std::vector<std::uint32_t>& value);
    virtual bool OnUInt16Array(std::uint16_t id, const std::vector<std::uint16_t>& value);
    virtual bool OnByteArray(std::uint16_t id, const std::vector<std::uint8_t>& value);
    virtual bool OnDouble(std::uint16_t id, double value);
    virtual bool OnFloat(std::uint16_t id, float value);
    virtual bool OnUInt32(std::uint16_t id, std::uint32_t value);
    virtual bool OnUInt16(std::uint16_t id, std::uint16_t value);
    virtual bool OnByte(std::uint16_t id, std::uint8_t value);
    virtual void OnEndOfFile();

    // Strings and character arrays as 16-bit characters (else 8-bit bytes).
    bool WantsWideStrings() const { return m_wantsWideStrings; }

private:
    bool m_wantsWideStrings;
};

}  // namespace UFFTools
