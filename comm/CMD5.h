// The MD5 digest (RFC 1321) of bytes given in parts, from libcrypto.
#pragma once

#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;

namespace CommLink {

class CMD5 {
public:
    static constexpr std::size_t kDigestSize = 16;

    CMD5();
    ~CMD5();
    CMD5(const CMD5&) = delete;
    CMD5& operator=(const CMD5&) = delete;

    // Starts a new digest; false when libcrypto cannot give one.
    bool Init();
    bool Update(const void* bytes, std::size_t length);
    // The digest of everything given since Init.
    bool Final(std::uint8_t digest[kDigestSize]);

private:
    evp_md_ctx_st* m_context = nullptr;
    bool m_started = false;
};

}  // namespace CommLink
