#include "comm/CHCLPLevelValueMsg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace CommLink {

namespace {

constexpr SHCLPConvertField kWords[] = {{SHCLPConvertField::UInt16, 0},
                                        {SHCLPConvertField::UInt16, 2},
                                        {SHCLPConvertField::UInt16, 4},
                                        {SHCLPConvertField::UInt16, 6}};
constexpr SHCLPConvertField kValue16[] = {{SHCLPConvertField::UInt16, 9}};
constexpr SHCLPConvertField kValue32[] = {{SHCLPConvertField::UInt32, 9}};

std::span<const SHCLPConvertField> ValueField(std::uint8_t type)
{
    switch (type) {
    case CHCLPLevelValueMsg::kInteger:
    case CHCLPLevelValueMsg::kSInteger: return kValue16;
    case CHCLPLevelValueMsg::kULong:
    case CHCLPLevelValueMsg::kLong:
    case CHCLPLevelValueMsg::kFloat: return kValue32;
    default: return {};
    }
}

long long ParseInteger(const char* text)
{
    if (!text) return 0;
    return std::strtoll(text, nullptr, 10);
}

// A signed 32-bit integer from the text; values beyond its range stop at its ends.
std::int32_t ParseLong(const char* text)
{
    const long long value = ParseInteger(text);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double ParseDouble(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

std::string Format(const char* format, auto value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const char* CHCLPLevelValueMsg::TypeName(std::uint8_t type)
{
    switch (type) {
    case kByte: return "BYTE";
    case kChar: return "CHAR";
    case kInteger: return "INTEGER";
    case kSInteger: return "SINTEGER";
    case kULong: return "ULONG";
    case kLong: return "LONG";
    case kFloat: return "FLOAT";
    case kDouble: return "DOUBLE";
    default: return nullptr;
    }
}

std::uint32_t CHCLPLevelValueMsg::ValueWidth(std::uint8_t type)
{
    switch (type) {
    case kByte:
    case kChar: return 1;
    case kInteger:
    case kSInteger: return 2;
    case kULong:
    case kLong:
    case kFloat: return 4;
    case kDouble: return 8;
    default: return 0;
    }
}

CHCLPLevelValueMsg::CHCLPLevelValueMsg(std::uint16_t messageId, bool ulongFromFloat, std::uint16_t toDevice,
                                       std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                                       std::uint16_t fromPort, std::uint16_t fromSystem, std::uint16_t level,
                                       std::uint8_t type, const char* valueText)
    : CHCLPAddressedMsg(messageId)
{
    CreateAddressed(messageId, 0, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem, kBuiltDataLength);
    PutDataWord(6, level);
    switch (type) {
    case kByte:
    case kChar: PutDataByte(9, static_cast<std::uint8_t>(ParseInteger(valueText))); break;
    case kInteger:
    case kSInteger: PutDataWord(9, static_cast<std::uint16_t>(ParseInteger(valueText))); break;
    case kLong: PutDataLong(9, static_cast<std::uint32_t>(ParseLong(valueText))); break;
    case kULong:
        if (ulongFromFloat) {
            const double value = std::trunc(ParseDouble(valueText));
            // Out of the 64-bit range the value has no meaning; it goes as 0.
            const bool fits = std::isfinite(value) && std::fabs(value) < 9.2e18;
            PutDataLong(9, fits ? static_cast<std::uint32_t>(static_cast<long long>(value)) : 0u);
        } else {
            PutDataLong(9, static_cast<std::uint32_t>(ParseLong(valueText)));
        }
        break;
    case kFloat: {
        const float value = static_cast<float>(ParseDouble(valueText));
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        PutDataLong(9, bits);
        break;
    }
    case kDouble: break;  // eight zero bytes
    default:
        type = kULong;
        PutDataLong(9, 0);
        break;
    }
    PutDataByte(8, type);
    Prep();
}

CHCLPLevelValueMsg::CHCLPLevelValueMsg(std::uint16_t messageId, const std::uint8_t* packet, std::uint32_t size,
                                       const char* className)
    : CHCLPAddressedMsg(packet, size, messageId)
{
    RequireData(9, className);
    RequireData(9 + ValueWidth(DataByte(8)), className);
    HCLPConvert(GetPacket(), HCLP_NET_TO_HOST);
}

void CHCLPLevelValueMsg::HCLPConvert(std::uint8_t* packet, int direction)
{
    HCLPConvertMsg(packet, direction, kWords);
    HCLPConvertFields(packet, direction, ValueField(packet[SHCLPMessage::kData + 8]));
}

std::string CHCLPLevelValueMsg::GetValueText() const
{
    const std::uint8_t type = GetValueType();
    switch (type) {
    case kByte: return Format("%u", static_cast<unsigned>(DataByte(9)));
    case kChar: return Format("%d", static_cast<int>(static_cast<std::int8_t>(DataByte(9))));
    case kInteger: return Format("%u", static_cast<unsigned>(DataWord(9)));
    case kSInteger: return Format("%d", static_cast<int>(static_cast<std::int16_t>(DataWord(9))));
    case kULong: return Format("%lu", static_cast<unsigned long>(DataLong(9)));
    case kLong: return Format("%ld", static_cast<long>(static_cast<std::int32_t>(DataLong(9))));
    case kFloat: {
        const std::uint32_t bits = DataLong(9);
        float single;
        std::memcpy(&single, &bits, sizeof single);
        const double value = single;
        const bool tiny = value >= -0.0000009 && value <= 0.0000009;
        const bool huge = value > 9999999.0 || value < -9999999.0;
        return Format(tiny || huge ? "%e" : "%f", value);
    }
    case kDouble: return "No Conversion for Double Precision";
    default: return Format("Undefined Type for Level Value-[0x%03x]", static_cast<unsigned>(type));
    }
}

}  // namespace CommLink
