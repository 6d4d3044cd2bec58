/*
 * Derives, stores and checks a salted password digest with OpenSSL. Make() and Matches() share
 * Derive(), so the same text and salt give the same digest, and m_set tells whether the stored one
 * may be compared.
 */
#include "platform/dynload/CPasswordDigest.h"

#include "platform/dynload/CCryptoLibrary.h"

#include <climits>

CPasswordDigest::~CPasswordDigest() { OPENSSL_cleanse(m_digest.data(), m_digest.size()); }

bool CPasswordDigest::Derive(const std::string& text, const std::array<std::uint8_t, kSaltSize>& salt,
                             std::array<std::uint8_t, kDigestSize>* out)
{
    // PKCS5_PBKDF2_HMAC takes the length as an int, so a longer text is refused rather than cut by
    // the cast.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const EVP_MD* sha256 = EVP_sha256();
    if (sha256 == nullptr) return false;
    return PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt.data(), static_cast<int>(salt.size()),
                             kRounds, sha256, static_cast<int>(out->size()), out->data()) == 1;
}

bool CPasswordDigest::Make(std::string& password, CPasswordDigest* out)
{
    bool made = false;
    if (out != nullptr) {
        out->m_set = false;
        made = RAND_bytes(out->m_salt.data(), static_cast<int>(out->m_salt.size())) == 1 &&
               Derive(password, out->m_salt, &out->m_digest);
        out->m_set = made;
    }
    // This runs even when out is null or the derivation failed; clear() alone would leave the
    // characters in the buffer.
    if (!password.empty()) OPENSSL_cleanse(password.data(), password.size());
    password.clear();
    return made;
}

bool CPasswordDigest::Matches(const std::string& typed) const
{
    if (!m_set) return false;
    std::array<std::uint8_t, kDigestSize> candidate{};
    const bool derived = Derive(typed, m_salt, &candidate);
    const bool equal = derived && CRYPTO_memcmp(candidate.data(), m_digest.data(), candidate.size()) == 0;
    OPENSSL_cleanse(candidate.data(), candidate.size());
    return equal;
}
