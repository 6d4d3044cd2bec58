/*
 * Keeps two copies of the cipher state: a working one that Crypt advances, and the keyed one the
 * constructor saves after mixing in the key. A call with a packet value changes the working copy
 * and then restores it from the saved one, while a call without it leaves the advanced state for
 * the next call. Copying takes over both, so a copy continues at the same point of the key stream.
 */
#include "comm/CARC4.h"

#include "platform/threading/CommLinkException.h"

#include <cstring>
#include <strings.h>

namespace CommLink {

CARC4::CARC4(const std::uint8_t* key, std::size_t keyLength)
{
    if (!key || keyLength == 0) throw CommLinkException("CARC4 - empty key!");
    for (int k = 0; k < 256; ++k) m_s[k] = static_cast<std::uint8_t>(k);
    std::uint8_t j = 0;
    for (std::size_t k = 0; k < 256; ++k) {
        // The key repeats when shorter than 256 bytes, and j wraps modulo 256 through the cast.
        j = static_cast<std::uint8_t>(j + m_s[k] + key[k % keyLength]);
        const std::uint8_t t = m_s[k];
        m_s[k] = m_s[j];
        m_s[j] = t;
    }
    m_i = m_j = 0;
    std::memcpy(m_savedS, m_s, sizeof m_s);
    m_savedI = m_savedJ = 0;
}

CARC4::CARC4(const CARC4& other)
{
    std::lock_guard<std::mutex> lock(other.m_lock);
    CopyFrom(other);
}

CARC4& CARC4::operator=(const CARC4& other)
{
    if (this != &other) {
        // Locks both objects without deadlock even if another thread assigns the other way round.
        // The self-assignment test above matters because one mutex must not be locked twice.
        std::scoped_lock lock(m_lock, other.m_lock);
        CopyFrom(other);
    }
    return *this;
}

CARC4::~CARC4()
{
    // The state is as secret as the key it came from.
    explicit_bzero(m_s, sizeof m_s);
    explicit_bzero(m_savedS, sizeof m_savedS);
}

void CARC4::CopyFrom(const CARC4& other)
{
    m_i = other.m_i;
    m_j = other.m_j;
    std::memcpy(m_s, other.m_s, sizeof m_s);
    std::memcpy(m_savedS, other.m_savedS, sizeof m_savedS);
    m_savedI = other.m_savedI;
    m_savedJ = other.m_savedJ;
}

void CARC4::Crypt(std::uint8_t* buffer, std::size_t length, const std::uint8_t* packetValue)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (packetValue) std::memcpy(m_s, packetValue, kPacketValueSize);
    std::uint8_t* s = m_s;
    std::uint8_t i = m_i;
    std::uint8_t j = m_j;
    if (buffer) {
        for (std::size_t k = 0; k < length; ++k) {
            i = static_cast<std::uint8_t>(i + 1);
            const std::uint8_t a = s[i];
            j = static_cast<std::uint8_t>(j + a);
            const std::uint8_t b = s[j];
            s[i] = b;
            s[j] = a;
            // The index wraps as well: a = 200 and b = 100 give 300, so entry 44 is used.
            buffer[k] ^= s[static_cast<std::uint8_t>(a + b)];
        }
    }
    if (packetValue) {
        // The whole table is copied back, since the four overwritten bytes cannot be recovered by
        // undoing swaps.
        std::memcpy(m_s, m_savedS, sizeof m_s);
        m_i = m_savedI;
        m_j = m_savedJ;
    } else {
        m_i = i;
        m_j = j;
    }
}

}  // namespace CommLink
