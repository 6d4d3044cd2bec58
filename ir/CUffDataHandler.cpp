#include "ir/CUffDataHandler.h"

namespace UFFTools {

bool CUffDataHandler::OnAppSectionStart(std::uint16_t, std::uint16_t) { return true; }
bool CUffDataHandler::OnAppSectionEnd(std::uint16_t, std::uint16_t) { return true; }
bool CUffDataHandler::OnString(std::uint16_t, const std::string&) { return true; }
bool CUffDataHandler::OnWideString(std::uint16_t, const std::u16string&) { return true; }
bool CUffDataHandler::OnDoubleArray(std::uint16_t, const std::vector<double>&) { return true; }
bool CUffDataHandler::OnFloatArray(std::uint16_t, const std::vector<float>&) { return true; }
bool CUffDataHandler::OnUInt32Array(std::uint16_t, const std::vector<std::uint32_t>&) { return true; }
bool CUffDataHandler::OnUInt16Array(std::uint16_t, const std::vector<std::uint16_t>&) { return true; }
bool CUffDataHandler::OnByteArray(std::uint16_t, const std::vector<std::uint8_t>&) { return true; }
bool CUffDataHandler::OnDouble(std::uint16_t, double) { return true; }
bool CUffDataHandler::OnFloat(std::uint16_t, float) { return true; }
bool CUffDataHandler::OnUInt32(std::uint16_t, std::uint32_t) { return true; }
bool CUffDataHandler::OnUInt16(std::uint16_t, std::uint16_t) { return true; }
bool CUffDataHandler::OnByte(std::uint16_t, std::uint8_t) { return true; }
void CUffDataHandler::OnEndOfFile() {}

}  // namespace UFFTools
