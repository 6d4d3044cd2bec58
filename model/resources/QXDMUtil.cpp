/*
 * Works out names for resource files, compares and copies them, and reads the tags in template
 * names. The naming functions split a path into folder, name and extension, build candidates from
 * the parts and probe them with ResourcePathExists until one is free. Both public copy functions
 * end in CopyResource, which either creates the target exclusively or replaces it through a
 * temporary file and a rename. RegisterFont chains the steps: it confines the target path, copies
 * the font there and then has it loaded. Since a name found free can be taken before the copy
 * starts, the exclusive create has the last word.
 */
#include "model/resources/QXDMUtil.h"

#include "model/resources/IQ7PrivateFontLoader.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"
#include "platform/workdir/CWorkFolder.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Folder (with its trailing separator), name and extension (with its dot).
void SplitResourcePath(const std::string& path, std::string* folder, std::string* name, std::string* extension)
{
    // The dot is searched in the file part alone, so a dot in a folder name is not taken for an
    // extension. For "art.v2/pic.tar.png" the parts are "art.v2/", "pic.tar" and ".png"; joined
    // again they give the original path, which the naming functions rely on. Null outputs are
    // skipped.
    const std::size_t sep = path.find_last_of("/\\");
    const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
    const std::string file = path.substr(start);
    const std::size_t dot = file.find_last_of('.');
    if (folder) *folder = path.substr(0, start);
    if (name) *name = dot == std::string::npos ? file : file.substr(0, dot);
    if (extension) *extension = dot == std::string::npos ? std::string() : file.substr(dot);
}

void TrimRight(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

// Really opens the file, which proves that it can be read, and takes the size from the open
// descriptor. Folders and other non-regular files are refused, and lowSize is written only on
// success.
bool OpenForReading(const std::string& path, std::uint32_t* lowSize)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (ok)
        *lowSize = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) & 0xFFFFFFFFu);
    return ok;
}

}  // namespace

std::string LowerResourceKey(std::string text)
{
    // The range test does not depend on the locale and leaves bytes outside A to Z alone, so the
    // length never changes. ResourceNamesEqual and the folder scan in ResourcePathExists compare
    // lengths first because of this.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool ResourceNamesEqual(const std::string& first, const std::string& second)
{
    return first.size() == second.size() && LowerResourceKey(first) == LowerResourceKey(second);
}

bool ResourcePathExists(const std::string& path)
{
    struct stat st {};
    if (path.empty())
        return false;
    // lstat does not follow links, so a link whose target is gone still counts as occupying the
    // name.
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    // Resource names are matched ignoring case: a file whose name differs
    // only in case stands under the same name.
    std::string folder, name, extension;
    SplitResourcePath(path, &folder, &name, &extension);
    const std::string wanted = LowerResourceKey(name + extension);
    // The scan covers the last path component only; the folder itself must match in case. A name
    // that is free costs a reading of the whole folder, which adds up in loops that try many
    // candidates.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::char_traits<char>::length(entry->d_name) == wanted.size() && LowerResourceKey(entry->d_name) == wanted) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

VARIANT_BOOL IsSameFile(const std::string& first, const std::string& second)
{
    std::string firstName, firstExt, secondName, secondExt;
    SplitResourcePath(first, nullptr, &firstName, &firstExt);
    SplitResourcePath(second, nullptr, &secondName, &secondExt);
    // The names are compared before any file is opened, so the usual mismatch costs no disk
    // access. Contents are never read: equal names and equal sizes are enough for a match.
    if (!ResourceNamesEqual(firstName + firstExt, secondName + secondExt))
        return VARIANT_FALSE;
    std::uint32_t firstSize = 0, secondSize = 0;
    if (!OpenForReading(first, &firstSize) || !OpenForReading(second, &secondSize))
        return VARIANT_FALSE;
    return firstSize == secondSize ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT MakeUniqueFileName(std::string& path)
{
    if (!ResourcePathExists(path))
        return S_OK;
    std::string folder, name, extension;
    SplitResourcePath(path, &folder, &name, &extension);
    // Only the name part is ever shortened, so the folder and the extension
    // survive whatever the length.
    if (folder.size() + extension.size() + 1 > kMaxResourcePath)
        return E_FAIL;
    // At least 1 here, thanks to the check above. With a folder of 10 characters and the extension
    // ".png", room is 260 - 10 - 4 = 246, so "Copy of " leaves 238 characters for the old name.
    const std::size_t room = kMaxResourcePath - folder.size() - extension.size();
    for (std::int32_t n = 1; n <= kMaxUniqueNameTries; ++n) {
        char prefix[48];
        if (n == 1)
            std::snprintf(prefix, sizeof prefix, "Copy of ");
        else
            std::snprintf(prefix, sizeof prefix, "Copy (%ld) of ", static_cast<long>(n));
        std::string candidateName = std::string(prefix) + name;
        if (candidateName.size() > room) {
            // The cut falls at the end, so the number in the prefix stays and keeps long
            // candidates apart. Trimming then stops a blank from ending up right before the
            // extension.
            candidateName.resize(room);
            TrimRight(candidateName);
        }
        if (candidateName.empty())
            return E_FAIL;
        const std::string candidate = folder + candidateName + extension;
        if (!ResourcePathExists(candidate)) {
            path = candidate;
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT MakeResolutionCopyName(std::string* path, std::int32_t width, std::int32_t height, VARIANT_BOOL makeUnique)
{
    if (!path)
        return E_INVALIDARG;
    // The work folder is created before its path is asked for, and the caller's path is assigned
    // at the very end, so a failure leaves it unchanged.
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    if (FAILED(work.Create()))
        return E_FAIL;
    std::string folder = work.Path();
    if (folder.empty())
        return E_FAIL;
    if (folder.back() != '/')
        folder += '/';
    std::string name, extension;
    // The original folder is dropped on purpose, since the copy belongs in the working folder:
    // "art/logo.png" at 320 by 240 becomes "logo (320x240).png" there. If that is taken and
    // makeUnique is set, the name turns into "Copy of logo (320x240).png".
    SplitResourcePath(*path, nullptr, &name, &extension);
    char size[40];
    std::snprintf(size, sizeof size, " (%dx%d)", static_cast<int>(width), static_cast<int>(height));
    std::string result = folder + name + size + extension;
    if (makeUnique) {
        if (FAILED(MakeUniqueFileName(result)))
            return E_FAIL;
    }
    *path = result;
    return S_OK;
}

HRESULT ShortenFileName(std::string folder, const std::string& extension, std::string* name, std::int32_t maxLength)
{
    if (folder.empty() || !name || name->empty() || maxLength <= 0)
        return E_INVALIDARG;
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    // A name that already fits is returned untouched, without checking whether such a file exists.
    if (name->size() <= static_cast<std::size_t>(maxLength))
        return 1;
    for (int n = 1; n <= 99; ++n) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "~%d", n);
        const std::size_t suffixLength = std::char_traits<char>::length(suffix);
        // The suffix counts towards the limit, so more digits leave less of the name. With
        // maxLength 8, "Background" gives "Backgr~1" for n = 1 and "Backg~10" for n = 10. The
        // extension is not counted.
        const std::size_t keep =
            static_cast<std::size_t>(maxLength) > suffixLength ? static_cast<std::size_t>(maxLength) - suffixLength : 0;
        const std::string candidate = name->substr(0, keep) + suffix;
        if (!ResourcePathExists(folder + candidate + extension)) {
            *name = candidate;
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT ValidateResourceFileName(const std::string& name, VARIANT_BOOL checkLeading,
                                 VARIANT_BOOL allowDoubleUnderscore)
{
    // Compared with VARIANT_TRUE itself, so a non-zero value other than -1 does not switch these
    // checks on.
    if (checkLeading == VARIANT_TRUE) {
        if (!name.empty() && name[0] == ' ')
            return RC_NameStartsWithBlank;
        if (name.size() >= 2 && name[0] == '_' && name[1] == '_' && !allowDoubleUnderscore)
            return RC_NameStartsWithUnderscores;
    }
    // The reserved names have three or four characters, so nothing shorter can match. An empty
    // name therefore passes.
    if (name.size() <= 2)
        return S_OK;
    const std::string lower = LowerResourceKey(name);
    if (lower == "aux" || lower == "nul" || lower == "con" || lower == "prn")
        return RC_ReservedDeviceName;
    // The length test makes this a whole-name match and makes index 3 valid: "COM1" is refused,
    // while "com0" and "com10" pass.
    if (lower.size() == 4 && (lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0)
        && lower[3] >= '1' && lower[3] <= '9')
        return RC_ReservedDeviceName;
    return S_OK;
}

bool ParseBracketedNameTag(std::int32_t mode, const std::string& name, std::int32_t* kind, std::string* tag,
                           std::string* value, std::string* rest)
{
    // Mode 0 turns parsing off and returns before the outputs are cleared, so they keep what the
    // caller put in.
    if (mode == 0)
        return false;
    std::string tagText, valueText;
    std::int32_t kindValue = 0;
    if (tag) tag->clear();
    if (value) value->clear();
    if (kind) *kind = 0;
    if (name.size() < 2 || name[0] != '[')
        return false;
    // Counting depth finds the bracket that closes the first one, so tags may contain brackets:
    // "[a[b]c]d" gives the tag "a[b]c" and the rest "d". An unclosed bracket means there is no
    // tag.
    int depth = 0;
    std::size_t close = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '[')
            ++depth;
        else if (name[i] == ']' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos)
        return false;
    tagText = name.substr(1, close - 1);
    const std::string restText = name.substr(close + 1);

    struct TagKind {
        const char* start;
        std::int32_t kind;
        bool extendedOnly;
    };
    // Entries are matched as prefixes of the lower-cased tag and the first hit wins, so an entry
    // that is a prefix of another must come after it. The "#" keeps "device#" from catching
    // "devicebuttons#". The numbers are returned to callers as the kind and do not follow the
    // table order.
    static const TagKind kKinds[] = {
        {"mode#", 1, false},          {"nav#", 2, false},
        {"subnav#", 3, false},        {"splash#", 4, false},
        {"device#", 5, false},        {"devicebuttons#", 6, true},
        {"feature#", 7, false},       {"subfeature#", 8, false},
        {"placeholder#", 9, false},   {"buttons", 10, true},
        {"palette#", 16, false},      {"info", 11, false},
        {"item", 12, false},          {"paneltitle", 13, false},
        {"title", 14, false},         {"preview", 15, false},
        {"code", 17, true},           {"editable", 18, true},
        {"custom", 19, true},         {"config#", 20, true},
        {"reservedarea", 31, true},   {"skin#", 32, true},
        {"primitive", 21, true},      {"content#", 22, true},
        {"logicalinfobtn", 29, false}, {"listboxinfobtn", 30, false},
        {"scrollbartop", 23, true},   {"scrollbarbottom", 24, true},
        {"logicalupbtn", 25, true},   {"logicaldownbtn", 26, true},
        {"listboxupbtn", 27, true},   {"listboxdownbtn", 28, true},
    };
    const bool extended = mode == 2;
    const std::string lower = LowerResourceKey(tagText);
    for (const TagKind& entry : kKinds) {
        if (entry.extendedOnly && !extended)
            continue;
        if (lower.compare(0, std::char_traits<char>::length(entry.start), entry.start) == 0) {
            kindValue = entry.kind;
            break;
        }
    }
    // In the extended set an unknown, non-empty tag still gets a kind of its own, 33. In the basic
    // set it stays 0: the call answers true with the tag text alone, and rest is not written.
    if (kindValue == 0 && extended && !tagText.empty())
        kindValue = 33;
    if (kindValue == 0) {
        if (tag) *tag = tagText;
        return true;
    }
    // "[Mode#3]Volume" gives kind 1, tag "Mode", value "3" and rest "Volume". Without a "#" the
    // text after the bracket serves as the value too: "[Title]Main" gives tag "Title" with value
    // and rest both "Main". The tag keeps its original case.
    const std::size_t hash = tagText.find_last_of('#');
    if (hash != std::string::npos) {
        valueText = tagText.substr(hash + 1);
        tagText.resize(hash);
    } else {
        valueText = restText;
    }
    if (kind) *kind = kindValue;
    if (tag) *tag = tagText;
    if (value) *value = valueText;
    if (rest) *rest = restText;
    return true;
}

std::int32_t RegisterFont(const std::string& fontName, const std::string& fontFilePath, CSystemFontInfoList* faces,
                          const std::string& privateFontFolder, IQ7PrivateFontLoader* loader)
{
    if (!faces || !loader || privateFontFolder.empty())
        return 0;
    std::string name, extension;
    SplitResourcePath(fontFilePath, nullptr, &name, &extension);
    std::string target;
    if (FAILED(MakeConfinedPath(privateFontFolder, name + extension, &target)))
        return 0;
    if (FAILED(CopyResourceFile(fontFilePath, target, false))) {
        TraceMessage("Unable to copy the font %s for loading\n", fontName.c_str());
        return 0;
    }
    // The loader fills a local list, which is appended only after success, so a failed load adds
    // no faces to the caller's list.
    CSystemFontInfoList loaded;
    if (FAILED(loader->LoadPrivateFont(target, &loaded))) {
        ::unlink(target.c_str());
        return 0;
    }
    faces->splice(faces->end(), loaded);
    return 1;
}

std::int32_t RoundToInt(float value)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // As a float this constant is 2147483648, so every value that passes both tests fits the cast.
    if (value >= 2147483647.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    const float whole = std::trunc(value);
    std::int32_t result = static_cast<std::int32_t>(whole);
    // For negative values the difference is zero or below, so they are only truncated. The
    // increment cannot overflow, because floats that large have no fraction.
    if (value - whole > 0.5f)
        ++result;
    return result;
}

HRESULT MakeConfinedPath(const std::string& folder, const std::string& name, std::string* out)
{
    if (!out || folder.empty())
        return E_INVALIDARG;
    if (!IsPlainName(name))
        return E_ACCESSDENIED;
    // The folder must exist, since realpath gives null for a missing one. The returned string is
    // allocated by realpath and must be freed here.
    char* realFolder = ::realpath(folder.c_str(), nullptr);
    if (!realFolder)
        return E_ACCESSDENIED;
    std::string base(realFolder);
    std::free(realFolder);
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += name;
    // A link standing under the name must not lead out of the folder.
    char* realPath = ::realpath(path.c_str(), nullptr);
    // A name not yet in use has no real path, so the comparison is skipped for it.
    if (realPath) {
        std::string resolved(realPath);
        std::free(realPath);
        // The separator is part of the comparison; without it "/work/fonts2/a.ttf" would pass as
        // lying inside "/work/fonts".
        if (base.back() != '/')
            base += '/';
        if (resolved.compare(0, base.size(), base) != 0)
            return E_ACCESSDENIED;
    }
    *out = path;
    return S_OK;
}

HRESULT CreateResourceTempFile(const std::string& folder, std::string* out)
{
    if (!out || folder.empty())
        return E_FAIL;
    std::string pattern = folder;
    if (pattern.back() != '/')
        pattern += '/';
    pattern += "xmaXXXXXX.tmp";
    // mkstemps rewrites the X characters in place, so it needs a writable, null-terminated buffer.
    // The 4 is the length of ".tmp", which must follow them directly.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemps(buffer.data(), 4);
    if (fd < 0)
        return E_FAIL;
    ::close(fd);
    *out = buffer.data();
    // The descriptor is already closed but the file remains; the caller has to rename or remove
    // it.
    return S_OK;
}

namespace {

bool CopyBytes(int in, int out)
{
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        // write may accept less than asked. If it takes 40000 of 65536 bytes, the next round sends
        // the other 25536 from offset 40000. An interrupted call is simply repeated.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, block + written, static_cast<std::size_t>(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            written += w;
        }
    }
}

HRESULT CopyResource(const std::string& source, const std::string& target, bool exclusive)
{
    // The source is opened and checked before anything is created, so a missing or non-regular
    // source leaves the target alone.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return E_FAIL;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return E_FAIL;
    }
    if (exclusive) {
        // A new name is created exclusively where it stands (a file or link
        // that appeared meanwhile makes the copy fail) and taken away again
        // when the copy fails, so no part-written file stays under it.
        const int outFd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (outFd < 0) {
            ::close(in);
            return E_FAIL;
        }
        bool ok = CopyBytes(in, outFd);
        // A delayed write error may surface only at close, so a failing close counts as a failed
        // copy.
        if (::close(outFd) != 0)
            ok = false;
        ::close(in);
        if (!ok)
            ::unlink(target.c_str());
        return ok ? S_OK : E_FAIL;
    }
    // An existing target is replaced whole: the copy is written beside it and
    // renamed over it.
    std::string folder;
    SplitResourcePath(target, &folder, nullptr, nullptr);
    std::string temporary;
    // The temporary file goes into the target's own folder because rename cannot cross file
    // systems. Until the rename succeeds, an existing target keeps its old content.
    if (FAILED(CreateResourceTempFile(folder.empty() ? std::string(".") : folder, &temporary))) {
        ::close(in);
        return E_FAIL;
    }
    const int outFd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    bool ok = outFd >= 0 && CopyBytes(in, outFd);
    if (outFd >= 0 && ::close(outFd) != 0)
        ok = false;
    ::close(in);
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok ? S_OK : E_FAIL;
}

}  // namespace

// Resource copies go into the program's own working and private folders; the
// saved project archive is what must survive a crash, and its save syncs it.
// A copy here is therefore not synced (that was most of an import's time).
HRESULT CopyResourceFile(const std::string& source, const std::string& target, bool failIfExists)
{
    // This look also refuses a name that differs only in case, which the exclusive create may not
    // notice.
    if (failIfExists && ResourcePathExists(target))
        return E_FAIL;
    return CopyResource(source, target, failIfExists);
}

HRESULT CopyResourceFileToFreeName(const std::string& source, const std::string& target)
{
    // Skips the folder scan that MakeUniqueFileName has just made; if the exact name was taken
    // since then, the exclusive create fails.
    return CopyResource(source, target, true);
}

