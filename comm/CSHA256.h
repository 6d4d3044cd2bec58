// The SHA-256 digest (FIPS 180-4) of bytes given in parts, from libcrypto.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct evp_md_ctx_st;

namespace CommLink {

class CSHA256 {
public:
    static constexpr std::size_t kDigestSize = 32;

    CSHA256();
    ~CSHA256();
    CSHA256(const CSHA256&) = delete;
    CSHA256& operator=(const CSHA256&) = delete;

    // Starts a new digest; false when libcrypto cannot give one.
    bool Init();
    bool Update(const void* bytes, std::size_t length);
    // The digest of everything given since Init.
    bool Final(std::uint8_t digest[kDigestSize]);
    // The digest of a text as 64 lower-case hexadecimal digits; empty when
    // no digest could be made.
    static std::string HexDigest(const std::string& text);

private:
    evp_md_ctx_st* m_context = nullptr;
    bool m_started = false;
};

}  // namespace CommLink
