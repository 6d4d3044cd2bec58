/*
 * Builds, encrypts and takes apart the packets panelsim exchanges. Encode produces a plain packet
 * and Wrap encrypts it into a secure one; on the way in, CFramer collects stream bytes with Feed,
 * and Next cuts out, checks and opens one packet per call. The cipher must be keyed before
 * wrappers can be opened, and each packet is encrypted from the same keyed state, so packets do
 * not depend on each other's order. Small digest, Base64 and random helpers complete the set.
 */
#include "SimPacket.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace PanelSim {

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

void Put16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The sum modulo 256, the checksum of plain packets and wrappers alike.
std::uint8_t Sum(const std::uint8_t* bytes, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(sum);
}

Bytes Encode(const SPacket& packet)
{
    Bytes out;
    out.push_back(2);
    // The length leaves out the protocol byte, its own two bytes and the checksum, so a whole
    // packet is the length plus 4. Without data that is 19 and 23 bytes.
    Put16(out, static_cast<std::uint16_t>(packet.data.size() + 19));
    Put16(out, packet.flags);
    Put16(out, packet.to.system);
    Put16(out, packet.to.device);
    Put16(out, packet.to.port);
    Put16(out, packet.from.system);
    Put16(out, packet.from.device);
    Put16(out, packet.from.port);
    out.push_back(255);
    Put16(out, packet.sequence);
    Put16(out, packet.message);
    out.insert(out.end(), packet.data.begin(), packet.data.end());
    out.push_back(Sum(out.data(), out.size()));
    return out;
}

// The standard RC4 key schedule. The length must not be zero, since the key index is taken modulo
// it.
void CWrapperCipher::Key(const std::uint8_t* key, std::size_t length)
{
    for (int k = 0; k < 256; ++k) m_s[k] = static_cast<std::uint8_t>(k);
    unsigned j = 0;
    for (int k = 0; k < 256; ++k) {
        j = (j + m_s[k] + key[k % length]) & 0xFF;
        std::swap(m_s[k], m_s[j]);
    }
    m_keyed = true;
}

void CWrapperCipher::Crypt(std::uint8_t* bytes, std::size_t length, const std::uint8_t value[4]) const
{
    std::uint8_t s[256];
    // Works on a copy, so the keyed state stays as it was for the next packet. As the key stream
    // is only XORed in, the same call with the same 4-byte value encrypts and decrypts.
    std::memcpy(s, m_s, sizeof s);
    std::memcpy(s, value, 4);
    unsigned i = 0, j = 0;
    for (std::size_t n = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        const std::uint8_t a = s[i];
        j = (j + a) & 0xFF;
        const std::uint8_t b = s[j];
        s[i] = b;
        s[j] = a;
        bytes[n] ^= s[(a + b) & 0xFF];
    }
}

Bytes Wrap(const Bytes& plain, const CWrapperCipher& cipher, std::uint16_t system, std::uint16_t device)
{
    Bytes out;
    out.push_back(4);
    // A wrapper adds 13 bytes in front and a checksum behind: a plain packet of 23 bytes gives a
    // length of 33 and 37 bytes in all.
    Put16(out, static_cast<std::uint16_t>(plain.size() + 10));
    Put16(out, system);
    Put16(out, device);
    out.push_back(1);
    out.push_back(4);
    std::uint8_t value[4];
    RandomBytes(value, 4);
    // The value travels unencrypted, because the receiver needs it to set up the same cipher
    // state.
    out.insert(out.end(), value, value + 4);
    const std::size_t at = out.size();
    out.insert(out.end(), plain.begin(), plain.end());
    cipher.Crypt(out.data() + at, plain.size(), value);
    // The outer checksum covers the encrypted bytes, so it can be checked without the key.
    out.push_back(Sum(out.data(), out.size()));
    return out;
}

void CFramer::Feed(const std::uint8_t* bytes, std::size_t length)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + length);
    // A peer that sends without end cannot make the buffer grow without end.
    if (m_buffer.size() > 64 * 1024) {
        // The whole buffer goes, complete packets not yet taken included, so Next should be called
        // until it returns false after each feed.
        garbage += static_cast<unsigned>(m_buffer.size());
        m_buffer.clear();
    }
}

bool CFramer::Parse(const std::uint8_t* p, std::size_t total, SPacket* packet)
{
    // 22 header bytes and the checksum are the least a packet can have. The sum itself is not
    // checked here; Next has done that before. The hop count at 17 is not kept.
    if (total < 23) return false;
    packet->flags = Get16(p + 3);
    packet->to = {Get16(p + 5), Get16(p + 7), Get16(p + 9)};
    packet->from = {Get16(p + 11), Get16(p + 13), Get16(p + 15)};
    packet->sequence = Get16(p + 18);
    packet->message = Get16(p + 20);
    packet->data.assign(p + 22, p + total - 1);
    return true;
}

bool CFramer::Next(SPacket* packet, const CWrapperCipher& cipher)
{
    for (;;) {
        std::size_t skip = 0;
        while (skip < m_buffer.size() && m_buffer[skip] != 2 && m_buffer[skip] != 4) ++skip;
        if (skip) {
            garbage += static_cast<unsigned>(skip);
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(skip));
        }
        if (m_buffer.size() < 3) return false;
        const std::size_t total = Get16(m_buffer.data() + 1) + 4u;
        // 14 bytes is a wrapper with nothing inside. An impossible length is rejected at once,
        // since waiting for that many bytes would hold up the packets behind it.
        if (total >= kPacketLimit || total < 14) {
            ++oversize;
            m_buffer.erase(m_buffer.begin());
            continue;
        }
        if (m_buffer.size() < total) return false;
        Bytes raw(m_buffer.begin(), m_buffer.begin() + static_cast<long>(total));
        if (Sum(raw.data(), total - 1) != raw[total - 1]) {
            ++badSums;
            // Drops only the first byte, not the claimed length: that length may itself be wrong,
            // and a real packet may start inside the bytes it covers.
            m_buffer.erase(m_buffer.begin());
            continue;
        }
        // Taken out before the wrapper is opened, so one that cannot be opened is skipped as a
        // whole and the search goes on with the next packet.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(total));
        if (raw[0] == 4) {
            // 14 wrapper bytes plus the smallest plain packet make 37, so the inner reads below
            // always have their bytes. Bytes 7 and 8 must be the 1 and 4 that Wrap writes.
            if (!cipher.Keyed() || total < 14 + 23 || raw[7] != 1 || raw[8] != 4) {
                ++undecipherable;
                continue;
            }
            Bytes inner(raw.begin() + 13, raw.end() - 1);
            cipher.Crypt(inner.data(), inner.size(), raw.data() + 9);
            const std::size_t innerTotal = Get16(inner.data() + 1) + 4u;
            // The size is compared before the sum is taken: after a wrong key the inner length is
            // arbitrary, and Sum would read past the buffer.
            if (inner[0] != 2 || innerTotal != inner.size() || Sum(inner.data(), innerTotal - 1) != inner.back()) {
                ++undecipherable;
                continue;
            }
            if (!Parse(inner.data(), inner.size(), packet)) continue;
            packet->secure = true;
            return true;
        }
        if (!Parse(raw.data(), total, packet)) continue;
        packet->secure = false;
        return true;
    }
}

Bytes Digest(bool sha256, const std::vector<Bytes>& parts)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // 32 bytes for SHA-256, 16 for MD5. Empty parts are skipped and leave the digest unchanged.
    Bytes digest(sha256 ? 32 : 16);
    unsigned size = 0;
    EVP_DigestInit_ex(context, sha256 ? EVP_sha256() : EVP_md5(), nullptr);
    for (const Bytes& part : parts)
        if (!part.empty()) EVP_DigestUpdate(context, part.data(), part.size());
    EVP_DigestFinal_ex(context, digest.data(), &size);
    EVP_MD_CTX_free(context);
    return digest;
}

std::string Base64(const std::string& text)
{
    if (text.empty()) return {};
    // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock writes: 4
    // bytes of text need 8 + 1. The resize then cuts the NUL off.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

void RandomBytes(std::uint8_t* out, std::size_t count) { RAND_bytes(out, static_cast<int>(count)); }

}  // namespace PanelSim
