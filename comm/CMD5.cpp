#include "comm/CMD5.h"

#include <openssl/evp.h>

namespace CommLink {

CMD5::CMD5() = default;

CMD5::~CMD5() { EVP_MD_CTX_free(m_context); }

bool CMD5::Init()
{
    m_started = false;
    if (!m_context) m_context = EVP_MD_CTX_new();
    if (!m_context) return false;
    const EVP_MD* md5 = EVP_md5();
    m_started = md5 && EVP_DigestInit_ex(m_context, md5, nullptr) == 1;
    return m_started;
}

bool CMD5::Update(const void* bytes, std::size_t length)
{
    if (!m_started) return false;
    if (length == 0) return true;
    if (!bytes || EVP_DigestUpdate(m_context, bytes, length) != 1) {
        m_started = false;
        return false;
    }
    return true;
}

bool CMD5::Final(std::uint8_t digest[kDigestSize])
{
    if (!m_started || !digest) return false;
    m_started = false;
    unsigned int size = 0;
    return EVP_DigestFinal_ex(m_context, digest, &size) == 1 && size == kDigestSize;
}

}  // namespace CommLink
