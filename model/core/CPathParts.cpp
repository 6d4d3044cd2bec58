#include "model/core/CPathParts.h"

namespace {
constexpr std::size_t kMaxPath = 259;
constexpr std::size_t kMaxPart = 255;

std::string Cut(std::string text, std::size_t limit)
{
    if (text.size() > limit) text.resize(limit);
    return text;
}
}  // namespace

CPathParts::CPathParts(const char* path)
{
    if (path) Split(path);
}

void CPathParts::Clear()
{
    m_fullPath.clear();
    m_drive.clear();
    m_directory.clear();
    m_fileName.clear();
    m_extension.clear();
    m_serverName.clear();
}

int CPathParts::Split(const char* path)
{
    Clear();
    if (!path) return 0;
    std::string full(path);
    full = Cut(full, kMaxPath);
    for (char& c : full)
        if (c == '\\') c = '/';
    m_fullPath = full;

    // Drive letter and colon, as paths from other systems carry them.
    std::size_t pos = 0;
    if (full.size() >= 2 && full[1] == ':' &&
        ((full[0] >= 'A' && full[0] <= 'Z') || (full[0] >= 'a' && full[0] <= 'z'))) {
        m_drive = full.substr(0, 2);
        pos = 2;
    }
    std::size_t lastSep = full.find_last_of('/');
    std::string name;
    if (lastSep == std::string::npos || lastSep < pos) {
        name = full.substr(pos);
    } else {
        m_directory = full.substr(pos, lastSep + 1 - pos);
        name = full.substr(lastSep + 1);
    }
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        m_fileName = name;
    } else {
        m_fileName = name.substr(0, dot);
        m_extension = name.substr(dot);
    }

    // A network path: the server is the text between the two leading
    // separators and the next one; the folder starts at the share.
    if (m_directory.size() >= 2 && m_directory[0] == '/' && m_directory[1] == '/') {
        std::size_t next = m_directory.find('/', 2);
        if (next != std::string::npos) {
            m_serverName = m_directory.substr(2, next - 2);
            m_directory = m_directory.substr(next);
        } else {
            // "//server" alone names a server and nothing on it.
            m_serverName = m_fileName + m_extension;
            m_directory.clear();
            m_fileName.clear();
            m_extension.clear();
        }
    }
    m_directory = Cut(m_directory, kMaxPart);
    m_fileName = Cut(m_fileName, kMaxPart);
    m_extension = Cut(m_extension, kMaxPart);
    m_serverName = Cut(m_serverName, kMaxPart);
    return 1;
}
