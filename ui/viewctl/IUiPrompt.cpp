#include "ui/viewctl/IUiPrompt.h"

#include <algorithm>

CProtectionPasswordVerifier::~CProtectionPasswordVerifier()
{
    // Leave no copy of the password in freed memory.
    volatile char* p = m_password.data();
    for (std::size_t i = 0; i < m_password.size(); ++i) p[i] = 0;
}

bool CProtectionPasswordVerifier::Verify(const std::string& typed) const
{
    const bool equal = EqualInConstantTime(m_password, typed);
    if (equal) m_accepted = true;
    return equal;
}

bool CProtectionPasswordVerifier::EqualInConstantTime(const std::string& a, const std::string& b)
{
    const std::size_t n = std::max(a.size(), b.size());
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}
