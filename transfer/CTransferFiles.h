// The file-level operations that project sends and receives share: the
// transfer manifest "manifest.xma" (one line "%u|%u|%u|%s\n" per file: size,
// time high, time low, file name), the system-graphics version file
// "version.xma", the folder of a file on the panel, in-place gzip
// compression of a file, and the scans that measure local folders and
// project archives in device blocks.
//
// Outside input is bounded: a manifest holds at most kMaxManifestEntries
// lines of names up to kMaxNameLength bytes, a decompressed file at most
// kMaxExpandedSize bytes.
#pragma once

#include "platform/ResultCodes.h"
#include "transfer/CTransferFileEntry.h"

#include <cstdint>
#include <string>
#include <string_view>

class CArchiveTransport;

class CTransferFiles {
public:
    static constexpr const char* kManifestName = "manifest.xma";
    static constexpr const char* kVersionName = "version.xma";
    static constexpr std::size_t kMaxManifestEntries = 100000;
    static constexpr std::size_t kMaxNameLength = 259;
    static constexpr std::uint64_t kMaxExpandedSize = 64ull << 20;
    static constexpr std::size_t kChunk = 32768;

    // The path on the panel for a file name under the remote root ("root/"):
    // a name holding "/" (after "\" became "/") stays; png and jpg go to
    // "images/", wav and mp3 to "sounds/", ttf and ttc to "fonts/" in lower
    // case; everything else to the root.
    static std::string RemotePathFor(const std::string& root, const std::string& name);
    // The same into path (its buffer reused).
    static void RemotePathFor(const std::string& root, const std::string& name, std::string& path);
    // The folder under the root that RemotePathFor puts a name in ("",
    // "images/", "sounds/" or "fonts/"); null for a name holding a path.
    static const char* RemoteFolderFor(std::string_view name);
    // "__system/graphics/" + the path relative to the system-graphics folder,
    // font file names in lower case.
    static std::string SysGraphicsRemoteName(const std::string& folder, const std::string& path);

    // Compresses a file in place with gzip (level 9) when it is not gzip data
    // already: 0 compressed or left alone, 1 kept as it was because it would
    // not shrink, E_INVALIDARG, E_FAIL, E_OUTOFMEMORY. The file keeps its times.
    static HRESULT CompressFile(const std::string& path, bool compression = true);
    // Expands a gzip file in place (a plain file stays as it is): 0, E_FAIL
    // (also beyond kMaxExpandedSize), E_INVALIDARG.
    static HRESULT DecompressFile(const std::string& path);

    // 0; 1 when the file cannot be opened (its message goes to *errorText);
    // E_INVALIDARG for an empty path. *manifestSize: the file's length.
    static HRESULT ReadManifest(const std::string& path, CTransferFileList& list, std::uint32_t* manifestSize,
                                std::string* errorText = nullptr);
    // Parses manifest text; lines that do not match are skipped. The
    // returns at a line's end are not part of its name.
    static void ParseManifest(const std::string& text, CTransferFileList& list);
    // Compresses the folder's .xma and .xml files (not the manifest), then
    // lists every file of the folder once, in the order *.xma, *.xml, *.ttf,
    // *.ttc, *.png, *.jpg, *.wav, *.mp3, *, into list and into the folder's
    // "manifest.xma" (saved without destroying an older one). E_FAIL when
    // the manifest cannot be written.
    static HRESULT WriteManifest(const std::string& folder, CTransferFileList& list, std::uint32_t* manifestSize,
                                 bool compression = true);
    // Compresses every .xma and then every .xml file directly in the folder
    // except the manifest.
    static void CompressFolderFiles(const std::string& folder, bool compression = true);
    // The version of a "version.xma" file: the text of its root element
    // "version" as a decimal number. E_FAIL and 0 on failure.
    static HRESULT ReadVersionFile(const std::string& path, std::uint16_t* version);
    static HRESULT ParseVersion(const std::string& text, std::uint16_t* version);

    // Appends the files of a folder (sub-folders scanned with the filter
    // off), a "version.xma" after its folder's other files; a ".ZU5" file is
    // measured by ScanArchive. Filter on: only .xml, .xma, .jpg and .png.
    static HRESULT ScanLocalFolder(const std::string& folder, std::uint32_t blockSize, CTransferFileList& list,
                                   bool filter, CArchiveTransport* archives = nullptr);
    // The archive's members become the entry's children; its size and
    // blocks are their sums.
    static HRESULT ScanArchive(CTransferFileEntry& entry, std::uint32_t blockSize, CArchiveTransport& archives);

    // The file's size and last-write time (file time units); false when it
    // is not a regular file.
    static bool FileInfo(const std::string& path, std::uint64_t* size, std::uint64_t* fileTime);
    // Sets the file's last-write (and access) time exactly to a file time.
    static bool SetFileTime(const std::string& path, std::uint64_t fileTime);
    static std::uint64_t UnixToFileTime(std::int64_t seconds, std::int64_t nanoseconds);
    // A folder tree removed without following links; one that is not there
    // counts as removed.
    static bool DeleteFolder(const std::string& folder);
    // Case-insensitive (ASCII) comparison and lower-casing.
    static bool SameText(const std::string& a, const std::string& b);
    static std::string Lower(std::string text);
};
