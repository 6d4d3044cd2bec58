/*
 * Handles the files of a transfer on the local disk: gzip in place, manifest and version text,
 * panel paths, and folder sizes in device blocks. WriteManifest compresses first and takes the
 * sizes afterwards, so the manifest holds the sizes that will be sent. ReadManifest and
 * ReadVersionFile load bytes through ReadWhole and pass them to ParseManifest and ParseVersion.
 * CompressFile and DecompressFile write back through Replace, which restores the old file time.
 * ScanLocalFolder recurses into sub-folders and leaves archives to ScanArchive, whose key counter
 * is the one piece of state kept between calls.
 */
#include "transfer/CTransferFiles.h"

#include "comm/clTrace.h"
#include "platform/file/CAtomicFile.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/CArchiveTransport.h"
#include "storage/CTransportDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// File time of 1970-01-01 (100 ns units since 1601).
constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ull;

// The text after the last dot in lower case, empty without a dot. Slashes are not looked at, so
// "a.b/c" gives "b/c", which matches no known extension.
std::string Extension(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : CTransferFiles::Lower(name.substr(dot + 1));
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && CTransferFiles::SameText(text.substr(text.size() - tail.size()), tail);
}

// Reads at most limit bytes. On a failed read or a file over the limit it returns false, and out
// may then hold the part read so far.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t limit)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    out.clear();
    std::uint8_t buffer[CTransferFiles::kChunk];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read broken off by a signal has moved no data, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // Tested before the insert, so out never grows past the limit; a file of exactly limit
        // bytes is still accepted.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return ok;
}

// Looks at the two leading gzip magic bytes alone; damage further on shows up when the data is
// inflated.
bool IsGzip(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// Replaces the file's content, keeping the previous file until the new one
// is complete, and restores its last-write time.
bool Replace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::uint64_t fileTime)
{
    if (!SaveFileAtomically(path, bytes.data(), bytes.size())) return false;
    // The save writes new content with a new time, so the old time has to be set after it. A time
    // of 0 means unknown and is not applied, and a failure to set the time does not fail the
    // replacement.
    if (fileTime) CTransferFiles::SetFileTime(path, fileTime);
    return true;
}

// The regular files directly in a folder (not links), sorted by name.
std::vector<std::string> FilesOf(const std::string& folder)
{
    // The folder must already end in "/", because names are appended to it directly. A folder that
    // cannot be opened gives an empty list, the same as an empty folder.
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        struct stat info {};
        const std::string name = e->d_name;
        if (::lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting by byte value makes manifests of the same folder come out
    // alike.
    std::sort(names.begin(), names.end());
    return names;
}

// Knows two pattern forms, "*" and "*.ext". For the second the star is cut off and the rest, dot
// included, is compared as a tail without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    if (pattern == "*") return true;
    return EndsWithNoCase(name, pattern.substr(1));  // "*.ext"
}

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty; adding a slash would turn it into the root directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

bool CTransferFiles::SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bytes outside A to Z are compared as they are, so letters beyond ASCII match only in the
        // same case.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string CTransferFiles::Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

std::string CTransferFiles::RemotePathFor(const std::string& root, const std::string& name)
{
    std::string path;
    RemotePathFor(root, name, path);
    return path;
}

const char* CTransferFiles::RemoteFolderFor(std::string_view name)
{
    // A separator means the name already carries its own path. Null tells RemotePathFor to keep
    // that path, while "" means the root itself.
    for (const char c : name)
        if (c == '/' || c == '\\') return nullptr;
    const std::size_t dot = name.find_last_of('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // Every extension with its own folder has three letters, so "a.jpeg" and a name without a dot
    // go to the root. The check also keeps the three-step loop below inside ext.
    if (ext.size() != 3) return "";
    const auto is = [&](const char* wanted) {
        for (std::size_t i = 0; i < 3; ++i) {
            char c = ext[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != wanted[i]) return false;
        }
        return true;
    };
    if (is("png") || is("jpg")) return "images/";
    if (is("wav") || is("mp3")) return "sounds/";
    if (is("ttf") || is("ttc")) return "fonts/";
    return "";
}

void CTransferFiles::RemotePathFor(const std::string& root, const std::string& name, std::string& path)
{
    // Into the caller's buffer: the smart selection asks this for every file.
    const char* folder = RemoteFolderFor(name);
    if (!folder) {
        // The root is not put in front here: "sub\a.png" becomes "sub/a.png".
        path.assign(name);
        std::replace(path.begin(), path.end(), '\\', '/');
        return;
    }
    // The path is overwritten before name is read again, so path must not be the same string as
    // root or name.
    path.assign(root).append(folder);
    const std::size_t start = path.size();
    path.append(name);
    // "fonts/" is the one folder that starts with "f", and for "" this reads the terminating zero.
    // With root "p/", "Arial.TTF" becomes "p/fonts/arial.ttf"; lowering starts after the folder,
    // so the root keeps its case.
    if (folder[0] == 'f')  // font file names in lower case
        for (std::size_t i = start; i < path.size(); ++i)
            if (path[i] >= 'A' && path[i] <= 'Z') path[i] = static_cast<char>(path[i] + 32);
}

std::string CTransferFiles::SysGraphicsRemoteName(const std::string& folder, const std::string& path)
{
    // The folder should end in "/", or the result gets a double slash. "/sys/" and
    // "/sys/x/Arial.TTF" give "__system/graphics/x/arial.ttf". A path that does not start with the
    // folder is kept whole.
    std::string relative = path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string ext = Extension(relative);
    if (ext == "ttf" || ext == "ttc") {
        const std::size_t cut = relative.find_last_of('/');
        // Lowering starts after the last slash, so sub-folder names keep their case.
        const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
        relative = relative.substr(0, start) + Lower(relative.substr(start));
    }
    return "__system/graphics/" + relative;
}

std::uint64_t CTransferFiles::UnixToFileTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    // One second is 10,000,000 units and one unit is 100 ns; nanoseconds below a full unit are
    // dropped. One second after the start of 1970 gives 116444736010000000.
    const std::int64_t units = seconds * 10000000 + nanoseconds / 100;
    return static_cast<std::uint64_t>(units + static_cast<std::int64_t>(kUnixEpochFileTime));
}

bool CTransferFiles::FileInfo(const std::string& path, std::uint64_t* size, std::uint64_t* fileTime)
{
    struct stat info {};
    // stat follows links, so a link to a regular file is measured by its target. Both output
    // pointers may be null, and neither is written on failure.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (size) *size = static_cast<std::uint64_t>(info.st_size);
    if (fileTime) *fileTime = UnixToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return true;
}

bool CTransferFiles::SetFileTime(const std::string& path, std::uint64_t fileTime)
{
    // File times are UTC, as the system's own: no shift to local time.
    const std::int64_t units = static_cast<std::int64_t>(fileTime - kUnixEpochFileTime);
    std::int64_t seconds = units / 10000000;
    std::int64_t rest = units % 10000000;
    // Division rounds toward zero, but tv_nsec must not be negative. For one unit before 1970,
    // units is -1: seconds 0 and rest -1 turn into seconds -1 and rest 9999999, which is 999999900
    // ns.
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(rest * 100);
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool CTransferFiles::DeleteFolder(const std::string& folder)
{
    // Trailing slashes must go before lstat: with "link/" the system would resolve the link and
    // report the folder behind it.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    // A link stands there: the link goes, what it points to stays.
    if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0;
    return SUCCEEDED(RemoveFolderTree(path));
}

HRESULT CTransferFiles::CompressFile(const std::string& path, bool compression)
{
    if (path.empty()) return E_INVALIDARG;
    if (!compression) return S_OK;
    std::vector<std::uint8_t> input;
    std::uint64_t fileTime = 0;
    // A file that cannot be examined or read is left alone and reported as S_OK, so success does
    // not prove that the file was compressed.
    if (!FileInfo(path, nullptr, &fileTime) || !ReadWhole(path, input, 0xFFFFFFFFull)) return S_OK;
    // Without this test, a second run over the same folder would wrap the gzip data again.
    if (IsGzip(input)) return S_OK;
    clTrace("*** CompressFile: %s ...\n", path.c_str());
    z_stream stream {};
    // 31: a gzip wrapper.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return E_OUTOFMEMORY;
    std::vector<std::uint8_t> output;
    std::uint8_t chunk[kChunk];
    std::size_t offset = 0;
    int status = Z_OK;
    do {
        // The input goes in by pieces of kChunk. A file of 70000 bytes is fed as 32768, 32768 and
        // 4464 bytes, and the last piece carries Z_FINISH so that deflate writes the trailer.
        const std::size_t take = std::min(kChunk, input.size() - offset);
        stream.next_in = input.data() + offset;
        stream.avail_in = static_cast<uInt>(take);
        offset += take;
        const int flush = offset == input.size() ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled chunk means deflate may hold more output, so it is called again
        // until it leaves room. Moving on earlier would replace next_in while input is still
        // unread.
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) break;
            output.insert(output.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (offset < input.size() && status != Z_STREAM_ERROR);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return E_FAIL;
    // An empty file ends here too, since even an empty gzip stream has a header. The percentage
    // below therefore never divides by zero.
    if (output.size() >= input.size()) {
        clTrace("*** CompressFile: %s - file expanded; leaving uncompressed\n", path.c_str());
        return S_FALSE;
    }
    if (!Replace(path, output, fileTime)) return E_FAIL;
    clTrace("*** CompressFile: %s - %ld -> %ld (%.2lf%%)\n", path.c_str(), static_cast<long>(input.size()),
            static_cast<long>(output.size()), 100.0 * static_cast<double>(output.size()) / static_cast<double>(input.size()));
    return S_OK;
}

HRESULT CTransferFiles::DecompressFile(const std::string& path)
{
    if (path.empty()) return E_INVALIDARG;
    clTrace("*** DecompressFile: %s ...\n", path.c_str());
    std::vector<std::uint8_t> input;
    std::uint64_t fileTime = 0;
    // The same limit applies to the compressed input and the expanded output, which also keeps the
    // size within the range of avail_in.
    if (!FileInfo(path, nullptr, &fileTime) || !ReadWhole(path, input, kMaxExpandedSize)) return E_FAIL;
    if (!IsGzip(input)) return S_OK;  // a plain file reads unchanged
    z_stream stream {};
    if (inflateInit2(&stream, 31) != Z_OK) return E_OUTOFMEMORY;
    std::vector<std::uint8_t> output;
    std::uint8_t chunk[kChunk];
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Leaves before the insert, so output from a failed call is not added. The file on disk is
        // still untouched at this point.
        if (status != Z_OK && status != Z_STREAM_END) break;
        output.insert(output.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Checked after each chunk, so a small file that expands enormously is stopped at most one
        // chunk past the limit.
        if (output.size() > kMaxExpandedSize) {
            status = Z_DATA_ERROR;
            break;
        }
        // All input is used and inflate still had room to write, yet the end of the stream was not
        // reached: the data is incomplete. With a full chunk the loop goes round once more, as
        // output may be waiting.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;  // cut short
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return E_FAIL;
    if (!Replace(path, output, fileTime)) return E_FAIL;
    clTrace("*** DecompressFile: %s - %ld -> %ld\n", path.c_str(), static_cast<long>(input.size()),
            static_cast<long>(output.size()));
    return S_OK;
}

// Appends to list, and the entry limit counts what the list already held. Skipped lines do not
// count towards it.
void CTransferFiles::ParseManifest(const std::string& text, CTransferFileList& list)
{
    std::size_t start = 0;
    while (start < text.size() && list.size() < kMaxManifestEntries) {
        std::size_t end = text.find('\n', start);
        // A last line without "\n" is read as well; start then lands past the end of the text and
        // ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Line ends of "\r\n", or with more returns before the "\n", all
        // end the line: a name never keeps a return at its end, so that an
        // entry written back reads back the same.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        unsigned long values[3];
        std::size_t at = 0;
        bool ok = true;
        for (unsigned long& value : values) {
            std::size_t digits = 0;
            value = 0;
            // The largest 32-bit value, 4294967295, has ten digits. An eleventh digit stays unread
            // and fails the test for "|" below. In "1200|7|9|a.png" the three rounds give 1200, 7
            // and 9, and at stops at the "a".
            while (at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 10) {
                value = value * 10 + static_cast<unsigned long>(line[at] - '0');
                ++at;
                ++digits;
            }
            if (digits == 0 || value > 0xFFFFFFFFul || at >= line.size() || line[at] != '|') {
                ok = false;
                break;
            }
            ++at;
        }
        if (!ok) continue;
        const std::string name = line.substr(line.find_last_of('|') + 1);
        // A zero byte is refused because the name would end there once it is used as a C string
        // path.
        if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos) continue;
        list.push_back(std::make_unique<CTransferFileEntry>(name, static_cast<std::uint32_t>(values[0]),
                                                            static_cast<std::uint32_t>(values[1]),
                                                            static_cast<std::uint32_t>(values[2])));
    }
}

HRESULT CTransferFiles::ReadManifest(const std::string& path, CTransferFileList& list, std::uint32_t* manifestSize,
                                     std::string* errorText)
{
    if (path.empty()) return E_INVALIDARG;
    std::vector<std::uint8_t> bytes;
    // On failure neither list nor manifestSize is changed. S_FALSE is not an error code, so a
    // caller must compare with S_OK to know that a manifest was read.
    if (!ReadWhole(path, bytes, kMaxExpandedSize)) {
        if (errorText) *errorText = std::strerror(errno ? errno : EIO);
        return S_FALSE;
    }
    if (manifestSize) *manifestSize = static_cast<std::uint32_t>(bytes.size());
    try {
        ParseManifest(std::string(bytes.begin(), bytes.end()), list);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CTransferFiles::CompressFolderFiles(const std::string& folderPath, bool compression)
{
    const std::string folder = WithSlash(folderPath);
    // The names are taken once, before any file is rewritten. The result of each compression is
    // ignored, so one file that fails does not stop the others.
    const std::vector<std::string> names = FilesOf(folder);
    for (const char* pattern : {"*.xma", "*.xml"})
        for (const std::string& name : names)
            if (MatchesPattern(name, pattern) && !SameText(name, kManifestName)) CompressFile(folder + name, compression);
}

HRESULT CTransferFiles::WriteManifest(const std::string& folderPath, CTransferFileList& list,
                                      std::uint32_t* manifestSize, bool compression)
{
    const std::string folder = WithSlash(folderPath);
    // Must run before the sizes are read below, or the manifest would list the uncompressed
    // lengths.
    CompressFolderFiles(folder, compression);
    std::vector<std::string> names = FilesOf(folder);
    std::string text;
    std::set<std::string> taken;
    for (const char* pattern : {"*.xma", "*.xml", "*.ttf", "*.ttc", "*.png", "*.jpg", "*.wav", "*.mp3", "*"}) {
        for (const std::string& name : names) {
            if (SameText(name, kManifestName) || !MatchesPattern(name, pattern)) continue;
            // The patterns overlap: "a.png" matches "*.png" and later "*", and is listed at the
            // first match. The key is in lower case, so names that differ only in case count as
            // one and the first in sort order is kept.
            if (!taken.insert(Lower(name)).second) continue;
            std::uint64_t size = 0, time = 0;
            if (!FileInfo(folder + name, &size, &time)) continue;
            auto entry = std::make_unique<CTransferFileEntry>(name, static_cast<std::uint32_t>(size));
            entry->SetFileTime(time);
            // Three numbers of up to ten digits, three bars and the final zero need 34 bytes. The
            // name has no such bound and is therefore appended outside the buffer.
            char line[64];
            std::snprintf(line, sizeof line, "%u|%u|%u|", entry->m_size, entry->m_timeHigh, entry->m_timeLow);
            text += line + name + "\n";
            list.push_back(std::move(entry));
        }
    }
    // If the save fails, list has already been filled but manifestSize is not set.
    if (!SaveFileAtomically(folder + kManifestName, text.data(), text.size())) return E_FAIL;
    if (manifestSize) *manifestSize = static_cast<std::uint32_t>(text.size());
    return S_OK;
}

HRESULT CTransferFiles::ParseVersion(const std::string& text, std::uint16_t* version)
{
    // Cleared first, so every failure below leaves 0.
    if (version) *version = 0;
    // No network, no entities substituted, no DTD loaded.
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "version.xma", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return E_FAIL;
    HRESULT result = E_FAIL;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root && xmlStrcmp(root->name, BAD_CAST "version") == 0) {
        xmlChar* content = xmlNodeGetContent(root);
        const char* digits = reinterpret_cast<const char*>(content);
        char* end = nullptr;
        const long value = digits ? std::strtol(digits, &end, 10) : 0;
        // strtol skips leading blanks and stops at the first character that is no digit, so " 12 "
        // gives 12. Text without digits, negative numbers and values above 65535, such as 70000,
        // end in E_FAIL.
        if (digits && end != digits && value >= 0 && value <= 0xFFFF) {
            if (version) *version = static_cast<std::uint16_t>(value);
            result = S_OK;
        }
        // xmlNodeGetContent returns a copy that belongs to the caller, separate from the document
        // freed below.
        xmlFree(content);
    }
    xmlFreeDoc(doc);
    return result;
}

HRESULT CTransferFiles::ReadVersionFile(const std::string& path, std::uint16_t* version)
{
    if (version) *version = 0;
    if (path.empty()) return E_INVALIDARG;
    std::vector<std::uint8_t> bytes;
    // A version file is accepted up to 1 MiB.
    if (!ReadWhole(path, bytes, 1 << 20)) return E_FAIL;
    return ParseVersion(std::string(bytes.begin(), bytes.end()), version);
}

HRESULT CTransferFiles::ScanArchive(CTransferFileEntry& entry, std::uint32_t blockSize, CArchiveTransport& archives)
{
    // Each scan registers its document under a new key, counting up from this start value.
    static std::int32_t nextKey = 0x7A000000;
    CTransportDocument document(nextKey++, kArchiveKindContainer, entry.m_name, kFormatKindNone);
    HRESULT hr = archives.RegisterArchive(&document);
    if (FAILED(hr)) return hr;
    std::vector<CArchiveListEntry> members;
    hr = archives.OpenArchive(&document, kArchiveAccessRead, kArchiveShareRead, false);
    if (SUCCEEDED(hr)) hr = archives.ListAllMembers(&document, members, nullptr);
    // Runs after a failed open or listing as well, and hr keeps that first error. The document is
    // a local whose address was registered, so it is released before the function returns.
    archives.CloseArchive(&document);
    archives.ReleaseArchive(&document);
    if (FAILED(hr)) return hr;
    // Reached only when the listing succeeded; on failure the entry keeps its old size and blocks.
    entry.m_size = 0;
    entry.m_blocks = 0;
    for (const CArchiveListEntry& member : members) {
        auto child = std::make_unique<CTransferFileEntry>(member.m_name, member.m_size);
        // Each member is rounded up on its own. With blocks of 512 bytes, two members of 100 bytes
        // need 2 blocks, although their 200 bytes together would fit into one.
        child->m_blocks = CTransferFileEntry::BlocksFor(member.m_size, blockSize);
        entry.m_size += child->m_size;
        entry.m_blocks += child->m_blocks;
        entry.m_children.push_back(std::move(child));
    }
    return S_OK;
}

HRESULT CTransferFiles::ScanLocalFolder(const std::string& folderPath, std::uint32_t blockSize,
                                        CTransferFileList& list, bool filter, CArchiveTransport* archives)
{
    if (folderPath.empty() || blockSize == 0) return S_OK;
    const std::string folder = WithSlash(folderPath);
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as empty, not as an error.
    if (!dir) return S_OK;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) names.push_back(e->d_name);
    ::closedir(dir);
    // All names are collected and the folder is closed before the recursion, so deep trees do not
    // hold one open folder per level.
    std::sort(names.begin(), names.end());
    std::unique_ptr<CTransferFileEntry> version;
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        const std::string path = folder + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // Sub-folder files land in the same flat list, at the point where the sub-folder's
            // name sorts.
            ScanLocalFolder(path, blockSize, list, false, archives);
            continue;
        }
        if (!S_ISREG(info.st_mode)) continue;  // links are not followed
        if (filter && !EndsWithNoCase(name, ".xml") && !EndsWithNoCase(name, ".xma") &&
            !EndsWithNoCase(name, ".jpg") && !EndsWithNoCase(name, ".png"))
            continue;
        auto entry = std::make_unique<CTransferFileEntry>(path, static_cast<std::uint32_t>(info.st_size));
        entry->SetFileTime(UnixToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec));
        // Without an archive transport a ".ZU5" file is measured like any other file and gets no
        // children.
        if (EndsWithNoCase(name, ".ZU5") && archives) {
            const HRESULT hr = ScanArchive(*entry, blockSize, *archives);
            // A failed archive ends the scan of this folder; entries appended earlier stay in the
            // list.
            if (FAILED(hr)) return hr;
        } else {
            entry->m_blocks = CTransferFileEntry::BlocksFor(static_cast<std::uint64_t>(info.st_size), blockSize);
        }
        if (name == kVersionName)
            version = std::move(entry);
        else
            list.push_back(std::move(entry));
    }
    if (version) list.push_back(std::move(version));
    return S_OK;
}
