/*
 * Translates between sets of socket failure numbers: errno values and getaddrinfo results go in,
 * Winsock numbers come out, and ErrorText turns such a number into a sentence. FromResolver hands
 * system failures on to FromErrno, so both paths share one errno table. The functions keep no
 * state of their own.
 */
#include "platform/net/SocketErrors.h"

#include <cerrno>
#include <netdb.h>

namespace SocketErrors {

// Several errno values may share one number, so the mapping cannot be reversed: ECONNRESET and
// EPIPE both give 10054. EAGAIN needs no label because on Linux it equals EWOULDBLOCK, and a
// second label for the same value would not compile.
int FromErrno(int error)
{
    switch (error) {
    case EINTR: return kInterrupted;
    case EWOULDBLOCK: return kWouldBlock;
    case EINPROGRESS:
    case EALREADY: return kInProgress;
    case ENOTSOCK:
    case EBADF: return kNotSocket;
    case EINVAL: return kInvalidArgument;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EPROTOTYPE: return kWrongProtocolType;
    case EPROTONOSUPPORT: return kProtocolNotSupported;
    case ESOCKTNOSUPPORT: return kSocketTypeNotSupported;
    case EAFNOSUPPORT: return kFamilyNotSupported;
    case EADDRINUSE: return kAddressInUse;
    case EADDRNOTAVAIL: return kAddressNotAvailable;
    case ENETDOWN: return kNetworkDown;
    case ENETUNREACH: return kNetworkUnreachable;
    case ECONNABORTED: return kConnectionAborted;
    case ECONNRESET:
    case EPIPE: return kConnectionReset;
    case ENOBUFS:
    case ENOMEM: return kNoBufferSpace;
    case EISCONN: return kAlreadyConnected;
    case ENOTCONN: return kNotConnected;
    case ETIMEDOUT: return kTimedOut;
    case ECONNREFUSED: return kConnectionRefused;
    case EHOSTUNREACH: return kHostUnreachable;
    // An errno of 0 lands here too and gives 10000, so call this function only after a failure.
    default: return 10000 + error;
    }
}

int FromResolver(int result)
{
    switch (result) {
    case 0: return 0;
    case EAI_AGAIN: return kTryAgain;
    case EAI_MEMORY: return kNoBufferSpace;
    case EAI_FAMILY: return kFamilyNotSupported;
    case EAI_SOCKTYPE: return kSocketTypeNotSupported;
    // EAI_SYSTEM means that the reason is in errno, so call this function straight after
    // getaddrinfo, before another call can overwrite it.
    case EAI_SYSTEM: return FromErrno(errno);
    default: return kHostNotFound;
    }
}

std::string ErrorText(int winsockError, bool withoutStop)
{
    const char* text = nullptr;
    bool stopped = false;
    switch (winsockError) {
    case 10024: text = "No more file descriptors are available."; break;
    case 10036: text = "A blocking Windows Sockets operation is in progress."; break;
    case 10041: text = "The specified port is the wrong type for this socket."; break;
    case 10043: text = "The specified port is not supported."; break;
    case 10044: text = "The specified socket type is not supported in this address family. "; break;
    case 10047: text = "The specified address family is not supported."; break;
    case 10048: text = "The specified IP address/port is already in use on this machine."; break;
    case 10049: text = "The specified address is not available."; break;
    case 10050: text = "The Windows Sockets implementation detected that the network subsystem failed."; break;
    case 10055: text = "No buffer space is available. The socket cannot be created."; break;
    case 10056: text = "The socket is already connected."; stopped = true; break;
    case 10057: text = "The socket is not connected."; stopped = true; break;
    case 10061: text = "The connection was refused."; stopped = true; break;
    case 10093: text = "A successful AfxSocketInit must occur before using this API."; break;
    // Numbers without a case end here: 10054 gives "Unknown Socket Error: 10054". withoutStop has
    // no effect on them.
    default: return "Unknown Socket Error: " + std::to_string(winsockError);
    }
    std::string result = text;
    if (stopped && withoutStop) result.pop_back();
    return result;
}

}  // namespace SocketErrors
