// The socket layer reports failures with the Winsock error numbers the
// communication layer and its traces use (10054 connection reset, ...):
// errno values and resolver failures are mapped onto them here.
#pragma once

#include <string>

namespace SocketErrors {

constexpr int kInterrupted = 10004;
constexpr int kWouldBlock = 10035;
constexpr int kInProgress = 10036;
constexpr int kNotSocket = 10038;
constexpr int kInvalidArgument = 10022;
constexpr int kTooManyFiles = 10024;
constexpr int kWrongProtocolType = 10041;
constexpr int kProtocolNotSupported = 10043;
constexpr int kSocketTypeNotSupported = 10044;
constexpr int kFamilyNotSupported = 10047;
constexpr int kAddressInUse = 10048;
constexpr int kAddressNotAvailable = 10049;
constexpr int kNetworkDown = 10050;
constexpr int kNetworkUnreachable = 10051;
constexpr int kConnectionAborted = 10053;
constexpr int kConnectionReset = 10054;
constexpr int kNoBufferSpace = 10055;
constexpr int kAlreadyConnected = 10056;
constexpr int kNotConnected = 10057;
constexpr int kTimedOut = 10060;
constexpr int kConnectionRefused = 10061;
constexpr int kHostUnreachable = 10065;
constexpr int kNotInitialised = 10093;
constexpr int kHostNotFound = 11001;
constexpr int kTryAgain = 11002;

// The Winsock number for an errno value (an unknown one maps to itself
// plus 10000, outside the table's range of texts).
int FromErrno(int error);
// The Winsock number for a getaddrinfo result.
int FromResolver(int result);
// The text of a socket failure (without the line feed); withoutStop leaves
// out the closing full stop of the three texts the extended socket writes
// without it.
std::string ErrorText(int winsockError, bool withoutStop = false);

}  // namespace SocketErrors
