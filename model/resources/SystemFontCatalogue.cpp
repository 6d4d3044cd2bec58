#include "model/resources/SystemFontCatalogue.h"

#include "platform/TextCodec.h"
#include "platform/fonts/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr std::uint32_t kOs2Tag = 0x4F532F32;         // "OS/2"
constexpr std::uint32_t kHeadTag = 0x68656164;        // "head"
constexpr std::uint32_t kNameTag = 0x6E616D65;        // "name"
constexpr std::uint16_t kEnglishUnitedStates = 1033;

// How many times over a font file may be read. Tables of a sound file lie
// apart, so its faces read it about once; records that point at the same
// bytes over and over (name records sharing one long string, a collection
// listing one face many times) would otherwise take time and memory far
// beyond the file's size.
constexpr std::uint64_t kReadsPerFileLength = 4;

// A font file opened for reading; every read is exact or fails, and so does
// a read beyond the file's budget of bytes.
class CFontFile {
public:
    // Opened without waiting: a pipe or device named like a font would
    // otherwise hold the reader until something writes to it.
    explicit CFontFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
        struct stat info {};
        if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode)) {
            m_length = static_cast<std::uint64_t>(info.st_size);
            m_budget = m_length * kReadsPerFileLength;
        } else if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~CFontFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFontFile(const CFontFile&) = delete;
    CFontFile& operator=(const CFontFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    std::uint64_t Length() const { return m_length; }

    bool Read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>* out) const
    {
        if (offset > m_length || count > m_length - offset || count > m_budget) return false;
        m_budget -= count;
        out->resize(count);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(m_fd, out->data() + done, count - done, static_cast<off_t>(offset + done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int m_fd = -1;
    std::uint64_t m_length = 0;
    mutable std::uint64_t m_budget = 0;  // bytes that may still be read
};

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

std::string FromUtf16BigEndian(const std::vector<std::uint8_t>& bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
    return TextCodec::Utf16ToCp1252(text);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadNameTable(const CFontFile& file, std::uint32_t offset, CSystemFontInfo* record)
{
    std::vector<std::uint8_t> header;
    if (!file.Read(offset, 6, &header)) return false;
    const std::uint16_t count = U16(header, 2);
    const std::uint32_t storage = offset + U16(header, 4);
    std::vector<std::uint8_t> records;
    if (!file.Read(offset + 6, static_cast<std::size_t>(count) * 12, &records)) return false;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = r * 12;
        const std::uint16_t platform = U16(records, at), encoding = U16(records, at + 2);
        const std::uint16_t language = U16(records, at + 4), nameId = U16(records, at + 6);
        const std::uint16_t length = U16(records, at + 8), stringOffset = U16(records, at + 10);
        if (platform != 3 || encoding > 1 || (nameId != 1 && nameId != 2 && nameId != 4)) continue;
        std::vector<std::uint8_t> bytes;
        if (!file.Read(static_cast<std::uint64_t>(storage) + stringOffset, length, &bytes)) return false;
        std::string text = FromUtf16BigEndian(bytes);
        if (language == kEnglishUnitedStates) {
            if (nameId == 1) {
                record->family = std::move(text);
            } else if (nameId == 2) {
                record->style = std::move(text);
            } else {
                record->fullName = std::move(text);
                record->namePlatform = static_cast<std::int16_t>(platform);
                record->nameEncoding = static_cast<std::int16_t>(encoding);
            }
        } else if (nameId == 1) {
            record->localizedFamilyNames.push_back(std::move(text));
        } else if (nameId == 2) {
            record->localizedStyleNames.push_back(std::move(text));
        } else {
            record->localizedFullNames.push_back(std::move(text));
        }
    }
    return true;
}

// One face at its offset table; false when it cannot be read or lacks the
// tables and English names a face needs.
bool ReadFace(const CFontFile& file, std::uint32_t offset, CSystemFontInfo* record)
{
    std::vector<std::uint8_t> table;
    if (!file.Read(offset, 12, &table)) return false;
    const std::uint16_t count = U16(table, 4);
    std::vector<std::uint8_t> entries;
    if (!file.Read(static_cast<std::uint64_t>(offset) + 12, static_cast<std::size_t>(count) * 16, &entries)) return false;
    bool haveOs2 = false, haveHead = false, haveName = false;
    for (std::size_t k = 0; k < count && !(haveOs2 && haveName); ++k) {
        const std::uint32_t tag = U32(entries, k * 16);
        const std::uint32_t at = U32(entries, k * 16 + 8);
        std::vector<std::uint8_t> bytes;
        if (tag == kHeadTag && !haveOs2) {
            if (!file.Read(at, 54, &bytes)) return false;
            const std::uint16_t style = U16(bytes, 44);
            record->weight = (style & 1) ? 700 : 400;
            record->italic = (style & 2) ? 1 : 0;
            haveHead = true;
        } else if (tag == kOs2Tag) {
            if (!file.Read(at, 78, &bytes)) return false;
            record->weight = U16(bytes, 4);
            record->italic = (U16(bytes, 62) & 1) ? 1 : 0;
            haveOs2 = true;
        } else if (tag == kNameTag) {
            if (!ReadNameTable(file, at, record)) return false;
            haveName = true;
        }
    }
    return (haveOs2 || haveHead) && haveName && !record->family.empty() && !record->style.empty() &&
           !record->fullName.empty();
}

bool HasExtension(const std::string& name, const char* extension)
{
    const std::size_t n = std::strlen(extension);
    return name.size() > n && ::strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

// The regular files of the folder with the extension, in name order.
std::vector<std::string> FolderFiles(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (HasExtension(name, extension)) names.push_back(folder + name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The ".ttf" and then the ".ttc" files of the system's font configuration,
// each group in the order it lists them, each file once. One listing serves
// both groups: loading the configuration is the costly part of a scan.
std::vector<std::string> ConfiguredFiles()
{
    std::vector<std::string> files;
    // The program's configuration, loaded once for every listing, with a
    // reference of our own that the listing drops again.
    FcConfig* config = AcquireProgramFontConfiguration();
    if (!config) return files;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    FcFontSet* set = pattern && objects && system ? FcFontSetList(config, &system, 1, pattern, objects) : nullptr;
    if (set) {
        std::vector<std::string> collections;
        std::unordered_set<std::string> seen;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            std::string path = reinterpret_cast<const char*>(file);
            std::vector<std::string>* group =
                HasExtension(path, ".ttf") ? &files : HasExtension(path, ".ttc") ? &collections : nullptr;
            if (group && seen.insert(path).second) group->push_back(std::move(path));
        }
        files.insert(files.end(), collections.begin(), collections.end());
        FcFontSetDestroy(set);
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return files;
}

std::string Cut(const std::string& text, std::size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

}  // namespace

std::int32_t ReadFontFileInfo(CSystemFontInfoList* catalogue, const std::string& path)
{
    if (!catalogue || path.empty()) return 0;
    CFontFile file(path);
    if (!file.IsOpen()) return 0;
    std::vector<std::uint8_t> head;
    if (!file.Read(0, 4, &head)) return 0;
    std::vector<std::uint32_t> offsets;
    if (U32(head, 0) == kCollectionTag) {
        std::vector<std::uint8_t> header;
        if (!file.Read(0, 12, &header)) return 0;
        // The face count comes from the file: it is held to what the file
        // can hold before the offset list is read.
        const std::uint64_t count = std::min<std::uint64_t>(U32(header, 8), (file.Length() - 12) / 4);
        std::vector<std::uint8_t> list;
        if (!file.Read(12, static_cast<std::size_t>(count) * 4, &list)) return 0;
        for (std::size_t k = 0; k < count; ++k) offsets.push_back(U32(list, k * 4));
    } else {
        offsets.push_back(0);
    }
    for (std::size_t face = 0; face < offsets.size(); ++face) {
        CSystemFontInfo record;
        record.fileName = FileNameOf(path);
        record.path = path;
        record.faceIndex = static_cast<std::int32_t>(face);
        record.fileLength = static_cast<std::uint32_t>(file.Length());
        if (!ReadFace(file, offsets[face], &record)) return 0;
        catalogue->push_back(std::move(record));
    }
    return 1;
}

std::int32_t ScanSystemFonts(CSystemFontInfoList* catalogue, const std::string& folder)
{
    if (!catalogue) return 0;
    ClearSystemFontList(catalogue);
    std::vector<std::string> files;
    if (folder.empty()) {
        files = ConfiguredFiles();
    } else {
        for (const char* extension : {".ttf", ".ttc"}) {
            std::vector<std::string> some = FolderFiles(folder, extension);
            files.insert(files.end(), some.begin(), some.end());
        }
    }
    if (files.empty()) return 0;
    std::int32_t result = 1;
    for (const std::string& path : files)
        if (ReadFontFileInfo(catalogue, path) == 0) result = 0;
    return result;
}

void ClearSystemFontList(CSystemFontInfoList* catalogue)
{
    if (catalogue) catalogue->clear();
}

std::int32_t FillLogFont(const CSystemFontInfo* record, std::int32_t pointSize, std::int32_t pixelsPerInch,
                         SystemFontDescription* out)
{
    if (!record || !out) return 0;
    // MulDiv: the product in 64 bits, rounded half away from zero.
    const double height = std::round(static_cast<double>(pointSize) * pixelsPerInch / 72.0);
    out->height = -static_cast<std::int32_t>(height);
    out->width = 0;
    out->weight = record->weight;
    out->italic = record->italic ? 255 : 0;
    out->underline = 0;
    out->strikeOut = 0;
    out->charSet = record->namePlatform == 3 && record->nameEncoding == 0 ? kSymbolCharSet : kDefaultCharSet;
    out->faceName = Cut(record->family, 31);
    return 1;
}

std::int32_t FillEnumLogFont(const CSystemFontInfo* record, std::int32_t pointSize, std::int32_t pixelsPerInch,
                             SystemFontEnumDescription* out)
{
    if (!FillLogFont(record, pointSize, pixelsPerInch, out)) return 0;
    out->fullName = Cut(record->fullName, 63);
    out->style = Cut(record->style, 31);
    return 1;
}
