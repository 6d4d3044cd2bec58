// The failure of a file operation: a cause, the operating system's error
// number and the name of the file concerned.
#pragma once

#include <exception>
#include <string>

class CFileException : public std::exception {
public:
    // Causes, numbered as the program has always numbered them (stored
    // results and the archive transport's error table depend on the values).
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // Operating-system errors the program reports itself (not errno values):
    // not enough memory, a folder that cannot be made, and "no system error".
    static constexpr long kOsErrorNotEnoughMemory = 14;
    static constexpr long kOsErrorCannotMake = 82;
    static constexpr long kOsErrorNone = -1;

    CFileException() = default;
    CFileException(int cause, long osError, std::string fileName);

    const char* what() const noexcept override;

    // The cause an errno value stands for.
    static int OsErrorToCause(int error);

    [[noreturn]] static void Throw(int cause, long osError, const std::string& fileName);
    // Throws the exception for an errno value (ENOMEM becomes the generic
    // cause with the not-enough-memory error).
    [[noreturn]] static void ThrowOsError(int error, const std::string& fileName);
    [[noreturn]] static void ThrowOutOfMemory(const std::string& fileName);
    [[noreturn]] static void ThrowInvalidFile(const std::string& fileName);

    // The errno value of the failure: ENOMEM for the out-of-memory error, 0
    // when the failure carries no system error.
    int ErrnoValue() const noexcept;

    void Set(int cause, long osError, const std::string& fileName);
    void Clear() { Set(none, kOsErrorNone, std::string()); }

    int m_cause = none;
    long m_lOsError = kOsErrorNone;
    std::string m_strFileName;

private:
    mutable std::string m_what;
};
