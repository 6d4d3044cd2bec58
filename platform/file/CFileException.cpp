/*
 * Carries a failure as a cause and a system error number, and converts between errno values and
 * both. ThrowOsError is the route from errno to exception, and ErrnoValue leads back. Running out
 * of memory has its own number here, so both directions treat it separately.
 */
#include "platform/file/CFileException.h"

#include <cerrno>
#include <cstdio>

CFileException::CFileException(int cause, long osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
{
}

const char* CFileException::what() const noexcept
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "file error: cause %d, system error %ld", m_cause, m_lOsError);
    try {
        // The text is kept in the object because the returned pointer must outlive the local
        // buffer. It holds until the next call of what() on this object. If the copy cannot be
        // allocated, a literal is returned, since nothing may be thrown here.
        m_what = buffer;
    } catch (...) {
        return "file error";
    }
    return m_what.c_str();
}

int CFileException::OsErrorToCause(int error)
{
    switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return accessDenied;
    case EWOULDBLOCK: return sharingViolation;
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    case EEXIST:
    case EBADF: return accessDenied;
    default: return genericException;
    }
}

int CFileException::ErrnoValue() const noexcept
{
    // ThrowOutOfMemory stores 14, not ENOMEM, so it is translated back first. kOsErrorNone is -1
    // and gives 0 below.
    if (m_cause == genericException && m_lOsError == kOsErrorNotEnoughMemory) return ENOMEM;
    return m_lOsError > 0 ? static_cast<int>(m_lOsError) : 0;
}

void CFileException::Set(int cause, long osError, const std::string& fileName)
{
    m_cause = cause;
    m_lOsError = osError;
    m_strFileName = fileName;
}

void CFileException::Throw(int cause, long osError, const std::string& fileName)
{
    throw CFileException(cause, osError, fileName);
}

void CFileException::ThrowOsError(int error, const std::string& fileName)
{
    // Without this test ENOMEM would reach the default cause with its raw number.
    if (error == ENOMEM) ThrowOutOfMemory(fileName);
    throw CFileException(OsErrorToCause(error), error, fileName);
}

void CFileException::ThrowOutOfMemory(const std::string& fileName)
{
    throw CFileException(genericException, kOsErrorNotEnoughMemory, fileName);
}

void CFileException::ThrowInvalidFile(const std::string& fileName)
{
    throw CFileException(invalidFile, kOsErrorNone, fileName);
}
