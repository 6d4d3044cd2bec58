/*
 * Checks typed passwords against a digest made from the project's password. One match marks the
 * verifier as accepted for good: a later wrong try returns false but does not clear the mark.
 */
#include "ui/viewctl/IUiPrompt.h"

#include <openssl/crypto.h>

#include <algorithm>

CProtectionPasswordVerifier::CProtectionPasswordVerifier(std::string password)
{
    CPasswordDigest::Make(password, &m_digest);
}

bool CProtectionPasswordVerifier::Verify(const std::string& typed) const
{
    const bool equal = m_digest.Matches(typed);
    if (equal) m_accepted = true;
    return equal;
}

bool CProtectionPasswordVerifier::EqualInConstantTime(const std::string& a, const std::string& b)
{
    // Both texts padded to the longer length with zeros; the lengths
    // themselves must agree too.
    const std::size_t n = std::max(a.size(), b.size());
    std::string x = a, y = b;
    x.resize(n, '\0');
    y.resize(n, '\0');
    // "ab" and "ab\0" become the same three bytes after padding; only the size test (2 against 3)
    // tells them apart.
    const bool equal = CRYPTO_memcmp(x.data(), y.data(), n) == 0 && a.size() == b.size();
    OPENSSL_cleanse(x.data(), x.size());
    OPENSSL_cleanse(y.data(), y.size());
    return equal;
}
