// panelsim's own packet codec: it reads and writes the controller protocol
// byte by byte from the packet layout, independently of the program's
// communication layer, so that a layout mistake there shows up here.
//
//   0 protocol (2; 4 a secure wrapper), 1 length (data + 19), 3 flags,
//   5 to system, 7 to device, 9 to port, 11 from system, 13 from device,
//   15 from port, 17 hop count, 18 sequence id, 20 message id, 22 data,
//   then the checksum (sum of all bytes before it). Big-endian words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PanelSim {

using Bytes = std::vector<std::uint8_t>;

struct SAddress {
    std::uint16_t system = 0, device = 0, port = 0;
};

struct SPacket {
    std::uint16_t flags = 0;
    SAddress to, from;
    std::uint16_t sequence = 0;
    std::uint16_t message = 0;
    Bytes data;
    bool secure = false;  // arrived inside a wrapper
};

constexpr std::uint16_t kFlagAck = 0x0008;
constexpr std::uint16_t kFlagAckRequired = 0x0010;
constexpr std::uint16_t kFlagBuilt = 0x0200;
constexpr std::size_t kPacketLimit = 2048;

std::uint16_t Get16(const std::uint8_t* p);
void Put16(Bytes& out, std::uint16_t value);
std::uint8_t Sum(const std::uint8_t* bytes, std::size_t count);

Bytes Encode(const SPacket& packet);

// The RC4 variant of the secure wrappers: every packet starts from the
// keyed state with its 4-byte value written over the state's first bytes.
class CWrapperCipher {
public:
    void Key(const std::uint8_t* key, std::size_t length);
    bool Keyed() const { return m_keyed; }
    void Crypt(std::uint8_t* bytes, std::size_t length, const std::uint8_t value[4]) const;

private:
    std::uint8_t m_s[256] = {};
    bool m_keyed = false;
};

// Wraps a plain packet into a secure one from the given system and device.
Bytes Wrap(const Bytes& plain, const CWrapperCipher& cipher, std::uint16_t system, std::uint16_t device);

// Cuts packets out of a byte stream; bad sums, oversize lengths and garbage
// are counted and skipped.
class CFramer {
public:
    void Feed(const std::uint8_t* bytes, std::size_t length);
    // The next complete packet, false when none. Secure wrappers are opened
    // with the cipher (a wrapper without a key is counted as bad).
    bool Next(SPacket* packet, const CWrapperCipher& cipher);
    std::size_t Buffered() const { return m_buffer.size(); }
    unsigned badSums = 0, oversize = 0, garbage = 0, undecipherable = 0;

private:
    bool Parse(const std::uint8_t* p, std::size_t total, SPacket* packet);
    Bytes m_buffer;
};

// MD5 and SHA-256 of the parts, concatenated.
Bytes Digest(bool sha256, const std::vector<Bytes>& parts);
std::string Base64(const std::string& text);
void RandomBytes(std::uint8_t* out, std::size_t count);

}  // namespace PanelSim
