/*
 * Hashes bytes piecewise through one libcrypto context, allocated on first use and kept for later
 * digests. The order is Init, any number of Updates, then Final; the started flag enforces it, so
 * a call out of order returns false.
 */
#include "comm/CSHA256.h"

#include <openssl/evp.h>

namespace CommLink {

CSHA256::CSHA256() = default;

CSHA256::~CSHA256() { EVP_MD_CTX_free(m_context); }

bool CSHA256::Init()
{
    m_started = false;
    if (!m_context) m_context = EVP_MD_CTX_new();
    if (!m_context) return false;
    const EVP_MD* sha256 = EVP_sha256();
    m_started = sha256 && EVP_DigestInit_ex(m_context, sha256, nullptr) == 1;
    return m_started;
}

bool CSHA256::Update(const void* bytes, std::size_t length)
{
    if (!m_started) return false;
    // An empty piece succeeds even with a null pointer.
    if (length == 0) return true;
    if (!bytes || EVP_DigestUpdate(m_context, bytes, length) != 1) {
        m_started = false;
        return false;
    }
    return true;
}

bool CSHA256::Final(std::uint8_t digest[kDigestSize])
{
    if (!m_started || !digest) return false;
    // Cleared before finishing, so a second Final or a later Update fails until Init runs again.
    m_started = false;
    unsigned int size = 0;
    return EVP_DigestFinal_ex(m_context, digest, &size) == 1 && size == kDigestSize;
}

std::string CSHA256::HexDigest(const std::string& text)
{
    CSHA256 sha;
    std::uint8_t digest[kDigestSize];
    if (!sha.Init() || !sha.Update(text.data(), text.size()) || !sha.Final(digest)) return {};
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : digest) {
        // High four bits first: byte 0x3A gives "3a".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace CommLink
