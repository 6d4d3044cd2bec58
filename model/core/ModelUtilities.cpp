/*
 * Helpers on POSIX calls for paths, file data, user-typed names, version names, IPv4 text and the
 * exchange of integer lists with two-dimensional arrays. The functions keep no state of their own
 * between calls; results go back through return values and out parameters. Paths may use either
 * slash, and the code that creates folders or looks up file times turns backslashes into forward
 * slashes first. Functions that must tell or ask the user something go through ShowUserMessage, so
 * without a registered prompt they take its default answer.
 */
#include "model/core/ModelUtilities.h"

#include "model/core/CLowMemoryWarning.h"
#include "model/core/CPathParts.h"
#include "model/core/CUserPrompt.h"

#include "platform/file/FilePaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True for a file as well as a folder. A failing stat for any reason, such as a parent folder that
// may not be searched, counts as not existing.
bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Changes a to z only, whatever the locale; bytes above 0x7F stay as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCaseAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

// 100-nanosecond units between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

// The sum is made in signed numbers so that times before 1970, with negative seconds, come out
// right. One second and 250 ns after the epoch is 10000000 + 2 = 10000002 units, plus the offset.
std::uint64_t ToFileTime(const struct timespec& t)
{
    std::int64_t units = static_cast<std::int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(kFileTimeUnixEpoch) + units);
}

// Built byte by byte, so the address needs no alignment and the host's byte order does not matter:
// BD 04 EF FE gives 0xFEEF04BD. Each byte is widened before the shift to keep the top one out of a
// sign bit.
std::uint32_t ReadLe32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Stops at the first null, so lists must be passed without gaps: with l1, null, l3 the count is 1
// and l3 is ignored.
int CollectLists(CIntList* l1, CIntList* l2, CIntList* l3, CIntList* l4, CIntList* l5, CIntList* l6,
                 CIntList** lists)
{
    CIntList* all[6] = {l1, l2, l3, l4, l5, l6};
    int count = 0;
    while (count < 6 && all[count]) {
        lists[count] = all[count];
        ++count;
    }
    return count;
}

}  // namespace

// ---- Paths and folders ---------------------------------------------------

void AppendBackslash(std::string& text)
{
    // An empty text stays empty; a separator added to it would turn "no folder" into the root.
    if (!text.empty() && !IsSeparator(text.back())) text += '/';
}

void EnsureTrailingBackslash(std::string& text)
{
    // Unlike AppendBackslash, an empty text becomes "/".
    if (text.empty() || !IsSeparator(text.back())) text += '/';
}

void SplitPath(const char* path, std::string* folder, std::string* fileName, std::string* extension,
               std::string* fileNameWithExtension)
{
    CPathParts parts(path);
    if (folder) *folder = parts.GetFolder();
    if (fileName) *fileName = parts.GetFileName();
    if (extension) *extension = parts.GetExtension();
    if (fileNameWithExtension) *fileNameWithExtension = parts.GetFileName() + parts.GetExtension();
}

std::string GetFolderOfPath(const char* path)
{
    if (!path) return std::string();
    return CPathParts(path).GetFolder();
}

std::string GetModuleFolder()
{
    char buffer[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the one set
    // below.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    buffer[n] = '\0';
    return GetFolderOfPath(buffer);
}

bool CreateDirectoryPath(const std::string& path)
{
    // An embedded zero would cut the path short once it is passed on as a C string, and a
    // different folder would be made.
    if (path.empty() || path.size() >= 260 || path.find('\0') != std::string::npos) return false;
    std::string work = path;
    for (char& c : work)
        if (c == '\\') c = '/';
    CPathParts parts(work.c_str());
    std::size_t start = 0;
    // Skips the two leading slashes and the server name, so that the next separator found is the
    // one before the share. For "//srv/share/a/b" start is 5 and sep is 5.
    if (!parts.GetServerName().empty()) start = 2 + parts.GetServerName().size();
    std::size_t sep = work.find('/', start);
    if (sep == std::string::npos) return MakeFolder(work, 0777) == 0;
    // For a network path the share itself is taken as existing too.
    if (start > 0 && sep + 1 < work.size()) {
        // In "//srv/share/a/b" this finds index 11, and the loop below begins with
        // "//srv/share/a". With nothing after the share, sep becomes the length and the loop does
        // not run.
        std::size_t share = work.find('/', sep + 1);
        sep = share == std::string::npos ? work.size() : share;
    }
    // Parents come before children, since a folder can only be made in an existing one: "/a/b/c"
    // makes "/a", then "/a/b", and the call after the loop makes the full path.
    for (std::size_t next = work.find('/', sep + 1); next != std::string::npos; next = work.find('/', next + 1)) {
        std::string folder = work.substr(0, next);
        if (folder.empty() || folder.back() == '/') continue;  // doubled separators
        if (MakeFolder(folder, 0777) != 0) return false;
    }
    return MakeFolder(work, 0777) == 0;
}

bool PromptCreateDirectory(const std::string& path)
{
    if (PathExists(path)) return true;
    std::string question = "Directory path specified does not exist for:\n\n" + path +
                           "\n\nDo you wish to create the directory?";
    // With no prompt registered the answer is IDNO, so nothing is created unasked.
    if (ShowUserMessage(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    if (CreateDirectoryPath(path)) return true;
    ShowUserMessage("Failure to create the specified directory.\n\n" + path, MB_OK);
    return false;
}

// ---- Files ---------------------------------------------------------------

bool GetFileFindData(const char* fileName, std::uint64_t* lastWriteTime)
{
    if (!fileName || !*fileName || !lastWriteTime) return false;
    std::string path(fileName);
    for (char& c : path)
        if (c == '\\') c = '/';
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st {};
    // Without wildcards the path is looked up directly, with the file system's own case rules;
    // only the pattern search below ignores case.
    if (name.find_first_of("*?") == std::string::npos) {
        if (::stat(path.c_str(), &st) != 0) return false;
        *lastWriteTime = ToFileTime(st.st_mtim);
        return true;
    }
    // The slash stays on the folder, so a pattern in the root still opens "/" and entry names can
    // simply be appended.
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    // The first match in directory order wins, and that order is not sorted; with several matches
    // the caller cannot rely on which time it gets.
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // To fnmatch "*.*" demands a dot, whereas by Windows custom it matches names without one
        // too.
        std::string glob = name == "*.*" ? std::string("*") : name;
        if (::fnmatch(glob.c_str(), e->d_name, FNM_CASEFOLD | FNM_NOESCAPE) != 0) continue;
        std::string entry = (slash == std::string::npos ? std::string() : folder) + e->d_name;
        // An entry that cannot be read, such as a link whose target is gone, is passed over and
        // the search goes on.
        if (::stat(entry.c_str(), &st) != 0) continue;
        *lastWriteTime = ToFileTime(st.st_mtim);
        found = true;
        break;
    }
    ::closedir(dir);
    return found;
}

std::string GetFileVersionText(const std::string& moduleFileName, std::uint16_t* versionParts)
{
    if (moduleFileName.empty()) return std::string();
    // The version resource of a program file: the UTF-16 key
    // "VS_VERSION_INFO", zero padding to a 4-byte boundary, then the fixed
    // file information starting with its signature 0xFEEF04BD.
    int fd = ::open(moduleFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    struct stat st {};
    constexpr off_t kMaxScan = 64 * 1024 * 1024;
    // Only regular files are read, and the size limit bounds the buffer allocated below.
    // O_NONBLOCK at the open keeps a named pipe from blocking before this test is reached.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxScan) {
        ::close(fd);
        return std::string();
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // read may deliver less than asked or be interrupted by a signal, so it is repeated until the
    // buffer is full or the file ends. The resize after it drops the unread tail if the file
    // shrank meanwhile.
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    if (data.size() < 2 || data[0] != 'M' || data[1] != 'Z') return std::string();  // not a program file with resources

    static const char kKey[] = "VS_VERSION_INFO";
    // The key as it stands in the file: 15 characters of two bytes, low byte first, and a two-byte
    // terminator, 32 bytes in all.
    std::vector<unsigned char> key;
    for (const char* p = kKey; *p; ++p) {
        key.push_back(static_cast<unsigned char>(*p));
        key.push_back(0);
    }
    key.push_back(0);
    key.push_back(0);
    for (std::size_t pos = 0; pos + key.size() <= data.size(); ++pos) {
        if (std::memcmp(data.data() + pos, key.data(), key.size()) != 0) continue;
        // The key sits 6 bytes into its block (length, value length, type);
        // the value starts at the next 4-byte boundary of the block.
        if (pos < 6) continue;
        std::size_t block = pos - 6;
        std::size_t value = pos + key.size();
        // Rounds the offset within the block, not within the file: 6 + 32 = 38 becomes 40, so the
        // value starts 40 bytes after the block.
        value = block + ((value - block + 3) & ~static_cast<std::size_t>(3));
        // Later matches lie even further back and could not fit either, so the search ends here.
        if (value + 52 > data.size()) break;  // VS_FIXEDFILEINFO is 52 bytes
        const unsigned char* fixed = data.data() + value;
        // The key text can also occur as ordinary data; without the signature behind it the search
        // moves on.
        if (ReadLe32(fixed) != 0xFEEF04BDu) continue;
        // Each word packs two parts, the higher one first: 0x00060001 in ms gives 6 and 1.
        std::uint32_t ms = ReadLe32(fixed + 8);
        std::uint32_t ls = ReadLe32(fixed + 12);
        std::uint16_t parts[4] = {static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
                                  static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)};
        // The caller's array needs room for four parts. It is written only on success, so it keeps
        // its old content when the result is empty.
        if (versionParts)
            for (int i = 0; i < 4; ++i) versionParts[i] = parts[i];
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
        return text;
    }
    return std::string();
}

// ---- Names typed by the user ---------------------------------------------

bool ValidateNameText(const std::string& name, const std::string& kind)
{
    if (name.find_first_of("?\"><|/*") != std::string::npos) {
        ShowUserMessage("The " + kind + " has invalid characters.\n\nPlease enter a valid " + kind + ".", MB_OK);
        return false;
    }
    // The extension is left out of the comparison, so "con.txt" is refused just like "CON".
    const std::string fileName = CPathParts(name.c_str()).GetFileName();
    std::vector<std::string> reserved;
    for (int i = 1; i <= 10; ++i) reserved.push_back("COM" + std::to_string(i));
    for (int i = 1; i <= 10; ++i) reserved.push_back("LPT" + std::to_string(i));
    for (const char* device : {"NUL", "PRN", "AUX", "CON"}) reserved.push_back(device);
    for (const std::string& device : reserved) {
        if (!EqualsNoCaseAscii(fileName, device)) continue;
        ShowUserMessage(device + " is a reserved device name and cannot be used for a " + kind +
                            ".\n\nPlease enter a valid " + kind + ".",
                        MB_OK);
        return false;
    }
    return true;
}

bool StripControlCharacters(std::string& text, std::int32_t keepLineBreaks)
{
    std::string kept;
    kept.reserve(text.size());
    for (char ch : text) {
        // Needed where char is signed: bytes from 0x80 up would be negative and fail the test
        // against 0x20, losing accented letters.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 || (keepLineBreaks && (c == 0x0D || c == 0x0A))) kept += ch;
    }
    // Characters are only ever removed, so an equal length means an unchanged text. True therefore
    // means nothing had to be stripped.
    if (kept.size() == text.size()) return true;
    text = std::move(kept);
    return false;
}

// ---- System --------------------------------------------------------------

void CheckLowMemory() { CLowMemoryWarning::Instance().Check(); }

void LookupWindowsVersion(std::uint32_t platform, std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                          std::string* name, std::int32_t* code)
{
    std::string n = "unknown Windows version";
    std::int32_t c = 0;
    if (platform == 1 && major == 4) {
        // Windows 95, 98 and ME put the major and minor version in the upper half of the build
        // number; only the lower half is the build.
        std::uint32_t b = build & 0xFFFF;
        if (minor < 10) {
            // The comma joins both assignments into the one statement the if governs, so name and
            // code change together. A build below 950 matches no branch and stays unknown with
            // code 0.
            if (b == 950) n = "Windows 95", c = 1;
            else if (b >= 951 && b <= 1080) n = "Windows 95 SP1", c = 2;
            else if (b > 1080) n = "Windows 95 OSR2", c = 3;
        } else if (minor == 10) {
            if (b == 1998) n = "Windows 98", c = 4;
            else if (b >= 1999 && b <= 2182) n = "Windows 98 SP1", c = 5;
            else if (b > 2182) n = "Windows 98 SE", c = 6;
        } else if (minor == 90) {
            n = "Windows ME", c = 7;
        }
    } else if (platform == 2) {
        struct Row {
            std::uint32_t major, minor;
            const char* name;
            std::int32_t code;
        };
        static const Row rows[] = {{3, 51, "Windows NT 3.51", 101}, {4, 0, "Windows NT 4", 102},
                                   {5, 0, "Windows 2000", 103},     {5, 1, "Windows XP", 104},
                                   {6, 0, "Windows Vista", 105},    {6, 1, "Windows 7", 106},
                                   {6, 2, "Windows 8", 107},        {6, 3, "Windows 8.1", 108}};
        // A version pair not in the table, such as 10.0, keeps the unknown name and code 0.
        for (const Row& row : rows)
            if (row.major == major && row.minor == minor) n = row.name, c = row.code;
    } else if (platform == 3) {
        n = "Windows CE", c = 201;
    }
    if (name) *name = n;
    if (code) *code = c;
}

std::int32_t GetWindowsVersionName(std::string* name, std::int32_t* code)
{
    if (!code) return 0;
    // The defaults are set before uname is asked, so a failure still leaves defined results
    // behind.
    if (name) *name = "unknown Windows version";
    *code = 0;
    struct utsname info {};
    if (::uname(&info) != 0) return 0;
    if (name) *name = std::string(info.sysname) + " " + info.release;
    *code = kVersionCodePosix;
    return 1;
}

// ---- Addresses and lists -------------------------------------------------

std::int32_t IPv4BytesToText(const std::uint8_t* bytes, std::string* text)
{
    if (!bytes || !text) return 0;
    *text = std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
            std::to_string(bytes[3]);
    return 1;
}

std::int32_t TextToIPv4Bytes(const char* text, std::uint8_t* bytes)
{
    if (!bytes || !text) return 0;
    // Four parts of one to three decimal digits, each 0 to 255, joined by
    // dots. Anything else is refused and the bytes stay as they were: a
    // part like "300" or "x" must not quietly become some other address.
    std::uint8_t parsed[4] = {};
    const char* p = text;
    // A dot is expected before each part but the first, so "1.2.3" fails at the missing third dot.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.') return 0;
            ++p;
        }
        std::uint32_t value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            // Stopping at the fourth digit keeps value at 999 or less, so it cannot overflow
            // however long the text is.
            if (++digits > 3) return 0;
            value = value * 10u + static_cast<std::uint32_t>(*p++ - '0');
        }
        // No digits means an empty part, as in "1..2.3". Leading zeros are accepted and read as
        // decimal: "010" is 10.
        if (digits == 0 || value > 255u) return 0;
        parsed[i] = static_cast<std::uint8_t>(value);
    }
    // Refuses whatever follows the fourth part, be it a blank or a fifth part as in "1.2.3.4.5".
    if (*p != '\0') return 0;
    std::memcpy(bytes, parsed, sizeof(parsed));
    return 1;
}

HRESULT ListsToSafeArray(VARIANT* out, VARIANT_BOOL create, CIntList* list1, CIntList* list2, CIntList* list3,
                         CIntList* list4, CIntList* list5, CIntList* list6)
{
    if (!out) return E_INVALIDARG;
    CIntList* lists[6] = {};
    int count = CollectLists(list1, list2, list3, list4, list5, list6, lists);
    if (create) {
        if (count == 0) return E_INVALIDARG;
        SAFEARRAYBOUND bounds[2];
        bounds[0].cElements = static_cast<std::uint32_t>(count);
        bounds[0].lLbound = 0;
        // The first list alone sets the number of columns. With lists of 2 and 3 values the array
        // is 2 by 2, and the third value of the second list is dropped below.
        bounds[1].cElements = static_cast<std::uint32_t>(lists[0]->size());
        bounds[1].lLbound = 0;
        auto array = SafeArrayCreate(VT_I4, 2, bounds);
        if (!array) return E_OUTOFMEMORY;
        *out = VARIANT::Array(std::move(*array));
    } else {
        // An array passed in for reuse must have one row per list; its column count is not checked
        // against the list lengths.
        if (out->vt() != (VT_ARRAY | VT_I4) || !out->parray() || out->parray()->Dims() != 2 ||
            out->parray()->Bounds()[0].cElements != static_cast<std::uint32_t>(count))
            return E_INVALIDARG;
    }
    SAFEARRAY* array = out->parray();
    std::int32_t rowBase = array->Bounds()[0].lLbound;
    std::int32_t colBase = array->Bounds()[1].lLbound;
    for (int i = 0; i < count; ++i) {
        std::int32_t k = 0;
        // A list shorter than the row leaves the remaining cells untouched, so a reused array
        // keeps its earlier values there.
        for (std::int32_t value : *lists[i]) {
            std::int32_t index[2] = {rowBase + i, colBase + k++};
            array->PutElement(index, VARIANT::I4(value));  // outside the bounds: dropped
        }
    }
    return S_OK;
}

HRESULT SafeArrayToLists(const VARIANT& in, CIntList* list1, CIntList* list2, CIntList* list3, CIntList* list4,
                         CIntList* list5, CIntList* list6)
{
    CIntList* lists[6] = {};
    int count = CollectLists(list1, list2, list3, list4, list5, list6, lists);
    const SAFEARRAY* array = in.parray();
    if (in.vt() != (VT_ARRAY | VT_I4) || !array || array->Dims() != 2 ||
        array->Bounds()[0].cElements != static_cast<std::uint32_t>(count))
        return E_INVALIDARG;
    std::int32_t rowBase = array->Bounds()[0].lLbound;
    // These start values describe an empty range: should the bounds not be delivered, the loop
    // below reads nothing.
    std::int32_t lower = 0;
    std::int32_t upper = -1;
    // Dimensions are counted from 1 here but from 0 in Bounds(), so 2 means the columns.
    array->GetLBound(2, &lower);
    array->GetUBound(2, &upper);
    for (int i = 0; i < count; ++i) {
        // A 64-bit counter, since a 32-bit one would overflow on the step past an upper bound of
        // 2147483647. Values are appended, so lists that are not empty keep what they hold.
        for (std::int64_t k = lower; k <= upper; ++k) {
            std::int32_t index[2] = {rowBase + i, static_cast<std::int32_t>(k)};
            VARIANT v;
            if (array->GetElement(index, &v) == S_OK) lists[i]->push_back(v.lVal());
        }
    }
    return S_OK;
}

// ---- Button types --------------------------------------------------------

std::uint32_t ButtonTypeBit(std::int32_t index)
{
    // As an unsigned number a negative index becomes huge, so one comparison rejects both ends: 0
    // gives 1, 12 gives 4096, and -1 and 13 give 0. It also keeps the shift below the width of the
    // type.
    std::uint32_t i = static_cast<std::uint32_t>(index);
    return i <= 12 ? (1u << i) : 0u;
}
