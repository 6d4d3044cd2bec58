// The packet cipher: RC4 in which every packet starts again from the keyed
// state, after its own 4-byte value has been written into the first four
// bytes of the state. Without a per-packet value it runs on as plain RC4.
// Enciphering and deciphering are the same operation. Calls on one object
// are serialised by a lock of its own, so the receiving and the sending
// thread may share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace CommLink {

class CARC4 {
public:
    static constexpr std::size_t kPacketValueSize = 4;

    // Runs the key schedule and keeps the keyed state. An empty key throws
    // CommLinkException.
    CARC4(const std::uint8_t* key, std::size_t keyLength);
    CARC4(const CARC4& other);
    CARC4& operator=(const CARC4& other);
    ~CARC4();

    // Enciphers or deciphers length bytes in place. With a per-packet value
    // (4 bytes, in packet order) the run starts from the value written over
    // the state's first four bytes and the keyed state comes back afterwards.
    void Crypt(std::uint8_t* buffer, std::size_t length, const std::uint8_t* packetValue);

private:
    void CopyFrom(const CARC4& other);

    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
    std::uint8_t m_s[256];
    std::uint8_t m_savedS[256];
    std::uint8_t m_savedI = 0;
    std::uint8_t m_savedJ = 0;
    mutable std::mutex m_lock;
};

}  // namespace CommLink
