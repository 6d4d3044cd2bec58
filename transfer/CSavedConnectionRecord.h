// The stored form of one saved connection: a binary record of 614 bytes
// (or the older 354 bytes, without authentication) under the connection's
// name. Integers are little-endian, texts zero-terminated in 64 bytes
// (63 characters kept). The user is written enciphered as hexadecimal
// text; the password field is always written empty, since the password
// lives in the secret store.
#pragma once

#include "transfer/SConnectionSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SavedConnectionRecord {

constexpr std::size_t kRecordSize = 614;
constexpr std::size_t kOlderRecordSize = 354;
constexpr std::size_t kTextSize = 64;
constexpr std::size_t kCipherSize = 128;

std::vector<std::uint8_t> Encode(const SConnectionSettings& settings);

// Fills the settings from a record of either accepted length; false (the
// settings untouched) for any other length. Members the record does not
// hold keep their values; a 354-byte record gives authentication off with
// an empty user and password. A user or password field that does not
// decipher reads as empty. A password found in the record (written by an
// older version) goes to *storedPassword, not into the settings.
bool Decode(const std::uint8_t* data, std::size_t size, SConnectionSettings* settings,
            std::string* storedPassword = nullptr);

}  // namespace SavedConnectionRecord
