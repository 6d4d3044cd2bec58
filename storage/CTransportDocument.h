// The storage layer's record of one document: where its members live (an
// archive container file or plain files) and in which format they are
// written. The transport registry owns the records; the transports read them.
#pragma once

#include <cstdint>
#include <string>

// Archive kinds.
constexpr std::int32_t kArchiveKindPlainFiles = 0;
constexpr std::int32_t kArchiveKindContainer = 1;  // the block container file

// Format kinds.
constexpr std::int32_t kFormatKindNone = 0;
constexpr std::int32_t kFormatKindXml = 1;

class CTransportDocument {
public:
    CTransportDocument() = default;
    CTransportDocument(std::int32_t key, std::int32_t archiveKind, std::string archivePath,
                       std::int32_t formatKind)
        : m_key(key), m_archiveKind(archiveKind), m_archivePath(std::move(archivePath)), m_formatKind(formatKind)
    {
    }

    bool HasArchive() const { return m_archiveKind == kArchiveKindContainer; }

    std::int32_t m_key = 0;
    std::int32_t m_archiveKind = kArchiveKindPlainFiles;
    std::string m_archivePath;
    std::int32_t m_formatKind = kFormatKindNone;
};
