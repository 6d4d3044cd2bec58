// The IR application inside a UFF file: its application id, its three kinds
// of section and the data ids within them.
#pragma once

#include <cstdint>

namespace IR {

inline constexpr std::uint16_t kIRApplicationId = 7;

inline constexpr std::uint16_t kCodeSetSection = 0x101;
inline constexpr std::uint16_t kFunctionSection = 0x102;
inline constexpr std::uint16_t kPatternSection = 0x103;

// Every section: the serial number before it (pattern sections) or 0, and
// its own serial number.
inline constexpr std::uint16_t kPreviousSerialId = 1;
inline constexpr std::uint16_t kSerialId = 2;

// Code-set section.
inline constexpr std::uint16_t kManufacturerId = 257;
inline constexpr std::uint16_t kHandControlNameId = 258;
inline constexpr std::uint16_t kModelId = 259;

// Function section.
inline constexpr std::uint16_t kFunctionNameId = 257;
inline constexpr std::uint16_t kFunctionNumberId = 258;
inline constexpr std::uint16_t kFunctionSizeId = 259;
inline constexpr std::uint16_t kLastPatternIndexId = 260;
inline constexpr std::uint16_t kFunctionOneId = 261;

// Pattern section.
inline constexpr std::uint16_t kPatternSizeId = 257;
inline constexpr std::uint16_t kCarrierFrequencyId = 258;
inline constexpr std::uint16_t kRepeatStartId = 259;
inline constexpr std::uint16_t kRepeatEndId = 260;
inline constexpr std::uint16_t kCompressionFlagsId = 261;
inline constexpr std::uint16_t kRepeatCountId = 262;
inline constexpr std::uint16_t kUniqueCountId = 263;
inline constexpr std::uint16_t kTimesId = 264;  // unique times (compressed) or raw times
inline constexpr std::uint16_t kIndexBytesId = 265;

// What a pattern adds to its data size, and a function to its patterns'.
inline constexpr std::uint32_t kPatternOverhead = 10;
inline constexpr std::uint32_t kFunctionOverhead = 2;

}  // namespace IR
