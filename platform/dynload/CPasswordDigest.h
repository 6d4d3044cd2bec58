// The salted digest of a password, kept in place of the password itself:
// PBKDF2-HMAC-SHA256 over a 16-byte random salt. A typed text is checked by
// deriving its digest with the same salt and comparing the two in constant
// time. The digest needs libcrypto; without it no digest can be made and
// nothing matches.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CPasswordDigest {
public:
    static constexpr int kRounds = 100000;
    static constexpr std::size_t kSaltSize = 16;
    static constexpr std::size_t kDigestSize = 32;

    CPasswordDigest() = default;
    CPasswordDigest(const CPasswordDigest& other) = default;
    CPasswordDigest& operator=(const CPasswordDigest& other) = default;
    ~CPasswordDigest();

    // The digest of the password with a fresh salt; the password's text is
    // cleansed in every case. False when libcrypto could not make it (the
    // digest is then unset).
    static bool Make(std::string& password, CPasswordDigest* out);

    bool IsSet() const { return m_set; }
    // Whether the typed text is the password (false while unset).
    bool Matches(const std::string& typed) const;

private:
    static bool Derive(const std::string& text, const std::array<std::uint8_t, kSaltSize>& salt,
                       std::array<std::uint8_t, kDigestSize>* out);

    std::array<std::uint8_t, kSaltSize> m_salt{};
    std::array<std::uint8_t, kDigestSize> m_digest{};
    bool m_set = false;
};
