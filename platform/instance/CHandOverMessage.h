// The message a second copy of the program sends to the running one over
// the per-user local socket: "raise your window" or "open this project".
//
// Layout (little-endian):
//   bytes 0..3  "RVH1"
//   byte  4     kind: 1 raise, 2 open
//   bytes 5..8  path length n in bytes, without the terminating zero
//   n bytes     the path, UTF-8, no zero byte inside
//   1 byte      zero
// A raise carries an empty path. Paths are at most kHandOverMaxPath bytes
// (PATH_MAX with its zero), so a whole message is never longer than
// kHandOverMaxMessage; the reader takes no more than that from a peer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kHandOverHeaderSize = 9;
constexpr std::size_t kHandOverMaxPath = 4095;
constexpr std::size_t kHandOverMaxMessage = kHandOverHeaderSize + kHandOverMaxPath + 1;

enum class HandOverKind : std::uint8_t { Raise = 1, Open = 2 };

enum class HandOverParse {
    Ok,
    Incomplete,    // shorter than its header or its stated length: wait for more
    BadHeader,     // wrong magic or kind
    TooLong,       // a stated path longer than kHandOverMaxPath
    BadLength,     // more bytes than stated, or a raise with a path, an open without one
    Unterminated,  // the path's closing zero is missing
    EmbeddedZero,  // a zero byte inside the path
    NotUtf8,       // the path is not well-formed UTF-8
};

struct CHandOverMessage {
    HandOverKind kind = HandOverKind::Raise;
    std::string path;  // UTF-8

    // The message's bytes; an empty text when the path is too long or holds a zero byte.
    std::string Encode() const;
    // Reads one whole message; a prefix of one gives Incomplete (a reader
    // that has all the peer sent refuses it then).
    static HandOverParse Parse(const std::uint8_t* data, std::size_t size, CHandOverMessage* out);
    // How many bytes the message starting with these bytes has in all, once
    // its header is there; 0 while the header is incomplete or when it is bad.
    static std::size_t ExpectedSize(const std::uint8_t* data, std::size_t size);
};

const char* HandOverParseText(HandOverParse result);
bool IsWellFormedUtf8(const std::string& text);
