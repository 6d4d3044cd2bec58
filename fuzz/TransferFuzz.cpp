// Fuzz targets of the transfer files and of what a device reports:
//   RunManifestInput: the manifest reader over arbitrary text; every entry
//     it takes has a name of 1 to 259 bytes without a separator of its
//     lines, and the entries written back read back the same.
//   RunVersionInput: the version-file reader; a failure leaves version 0.
//   RunListingInput: the listing assembler over arbitrary header and entry
//     messages (records: kind byte, 16-bit length, bytes, padded to the
//     message's fixed size); the tree it builds keeps every bound: names
//     within the listed folder in plain components, entry and level counts.
//
// The transfer tests drive these entries over the seeds and mutations of
// them, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer builds, one target per entry (RVL_TRANSFER_FUZZ_ENTRY chooses).
#include "platform/file/FilePaths.h"
#include "transfer/CTransferFiles.h"
#include "transfer/CTransferListing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace TransferFuzz {

inline int RunManifestInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), data ? size : 0);
    CTransferFileList list;
    CTransferFiles::ParseManifest(text, list);
    if (list.size() > CTransferFiles::kMaxManifestEntries) return 1;
    std::string written;
    for (const auto& entry : list) {
        const std::string& name = entry->m_name;
        if (name.empty() || name.size() > CTransferFiles::kMaxNameLength) return 1;
        if (name.find('\n') != std::string::npos || name.find('|') != std::string::npos) return 1;
        if (name.back() == '\r') return 1;
        char line[48];
        std::snprintf(line, sizeof line, "%u|%u|%u|", entry->m_size, entry->m_timeHigh, entry->m_timeLow);
        written += line + name + "\n";
    }
    CTransferFileList again;
    CTransferFiles::ParseManifest(written, again);
    if (again.size() != list.size()) return 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (again[i]->m_name != list[i]->m_name || again[i]->m_size != list[i]->m_size ||
            again[i]->FileTime() != list[i]->FileTime())
            return 1;
    return 0;
}

inline int RunVersionInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), data ? size : 0);
    std::uint16_t version = 7;
    const HRESULT result = CTransferFiles::ParseVersion(text, &version);
    if (FAILED(result) && version != 0) return 1;
    return 0;
}

namespace {

bool Below(const std::string& folder, const std::string& path)
{
    std::string base = folder;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (path.compare(0, base.size() + 1, base + "/") != 0) return false;
    std::size_t start = base.size() + 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (!IsPlainName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

bool Check(const CTransferFileList& list, const std::string& folder, int depth, std::size_t& count)
{
    if (depth > CTransferListing::kMaxLevels) return false;
    for (const auto& entry : list) {
        ++count;
        if (entry->m_name.size() > CTransferListing::kMaxNameLength || !Below(folder, entry->m_name)) return false;
        if (!entry->m_directory && !entry->m_children.empty()) return false;
        if (!Check(entry->m_children, entry->m_name, depth + 1, count)) return false;
    }
    return true;
}

}  // namespace

inline int RunListingInput(const std::uint8_t* data, std::size_t size)
{
    CTransferListing listing;
    STransferListingRoot root;
    listing.Start("ORVPanel/", root);
    listing.BeginLevel();
    std::size_t at = 0;
    bool failed = false;
    while (data && at + 3 <= size) {
        const std::uint8_t kind = data[at];
        const std::size_t length = (static_cast<std::size_t>(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        std::vector<std::uint8_t> message((kind & 1) ? 279 : 276, 0);
        const std::size_t take = std::min({length, size - at, message.size()});
        std::copy(data + at, data + at + take, message.begin());
        at += std::min(length, size - at);
        if (kind & 1) {
            const CTransferListing::EResult result = listing.OnEntry(message.data());
            if (result == CTransferListing::kFailed) {
                if (failed || listing.Error().empty()) return 1;  // one failure, with a text
                failed = true;
            }
            if (result == CTransferListing::kLevelComplete && listing.NextLevel()) listing.BeginLevel();
        } else {
            listing.OnHeader(message.data());
        }
    }
    listing.Finish();
    std::size_t count = 0;
    if (!Check(root.entries, "ORVPanel/", 0, count)) return 1;
    return count <= CTransferListing::kMaxEntries ? 0 : 1;
}

}  // namespace TransferFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (RVL_TRANSFER_FUZZ_ENTRY(data, size) != 0) std::abort();
    return 0;
}
#endif
