/*
 * Holds two hives in memory, each an ordered map from a case-folded path to a key with its values,
 * and mirrors them in one text file. Public operations check their arguments, take m_mutex and
 * work through the Locked helpers, which expect the mutex to be held and must not call a locking
 * method. Loading runs through ParseLocked, and a failure empties both hives. A change sets
 * m_dirty, and ChangedLocked then rewrites the whole file unless a batch is open.
 */
#include "platform/settings/CSettingsStore.h"

#include "platform/file/CAtomicFile.h"
#include "platform/file/FilePaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// File layout, one record a line, pure ASCII:
//   RAVLIN5-SETTINGS 1
//   key HKCU "Software\\ORV Corp.\\Ravlin5\\Settings\\Paste Controls"
//   value "Settings" dword 00000fff
//   value "Path" sz "C:\\Q8\\"
//   value "Placement" binary hex:2c000000
//   value "Odd" type 7 hex:6100
//   end 1 4
// Quoted texts escape '"' and '\' with a backslash and every byte outside
// 0x20-0x7E as \xHH. A key line starts a key, the value lines after it
// belong to it. The end line counts keys and values, so that a cut-off file
// is recognised as damaged.

namespace {

// The first line must equal this text exactly, so a file with another number here is refused as
// damaged.
constexpr const char* kHeader = "RAVLIN5-SETTINGS 1";

// Characters of parent-key paths a file may imply beyond its own size (one
// fully nested path's worth).
constexpr std::size_t kImpliedKeyAllowance = kSettingsMaxKeyDepth * kSettingsMaxKeyPathLength;

// Only A to Z are folded, whatever the locale; bytes of 0x80 and above stay as they are, so
// accented letters in different case remain different names.
char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The result has the same length as the input. CreateKeyLocked and EnumSubKeys rely on this when
// they use one offset for both the folded and the original path.
std::string Fold(const std::string& text)
{
    std::string out = text;
    for (char& c : out) c = FoldChar(c);
    return out;
}

// Must agree with Key::HashOf about which names are equal: both go through FoldChar, otherwise a
// name could be stored twice or not be found.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

// Splits a key path into its components; false for a component that is too
// long or holds a zero byte, and for a path that is nested too deep or too
// long as a whole.
bool SplitKeyPath(const std::string& path, std::vector<std::string>* out)
{
    out->clear();
    std::string part;
    std::size_t joined = 0;
    // Runs one step past the last character, so that the final component is closed by the same
    // branch as the others.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            // Empty components are dropped: leading, doubled and trailing backslashes do not
            // matter, and "" or a lone backslash gives no components, which stands for the hive's
            // root.
            if (!part.empty()) {
                if (part.size() > kSettingsMaxKeyComponentLength) return false;
                if (out->size() == kSettingsMaxKeyDepth) return false;
                // Counts the path as JoinKeyPath will write it, separators included: the
                // components "ab" and "c" add up to 2 + 1 + 1 = 4 characters.
                joined += (out->empty() ? 0 : 1) + part.size();
                if (joined > kSettingsMaxKeyPathLength) return false;
                out->push_back(std::move(part));
            }
            // A moved-from string has an unspecified value, so it is emptied before the next
            // component is gathered.
            part.clear();
        } else if (path[i] == '\0') {
            return false;
        } else {
            part += path[i];
        }
    }
    return true;
}

// Gives the one normal spelling of a path, with single backslashes and none at the ends. Map keys
// are made from it, so differently written forms of a path meet in one entry.
std::string JoinKeyPath(const std::vector<std::string>& components, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        if (i) out += '\\';
        out += components[i];
    }
    return out;
}

HRESULT CodeFromErrno(int error)
{
    switch (error) {
    // A failure that left no errno must still come out as a failure, so 0 does not become S_OK.
    case 0: return E_FAIL;
    case ENOENT: return E_FILE_NOT_FOUND;
    case ENOTDIR: return E_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return E_ACCESSDENIED;
    case ENOSPC:
    case EDQUOT: return E_DISK_FULL;
    case ENOMEM: return E_OUTOFMEMORY;
    default: return E_FAIL;
    }
}

const char kHexDigits[] = "0123456789abcdef";

// The loop variable is unsigned so that c >> 4 is a valid index for bytes of 0x80 and above: 0xE9
// becomes \xe9. A line feed becomes \x0a, so a quoted text cannot break its line.
void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        }
    }
    out += '"';
}

// Empty data still writes the bare "hex:", which keeps a token on the line and reads back as zero
// bytes.
void AppendHex(std::string& out, const std::vector<std::uint8_t>& data)
{
    out += "hex:";
    for (std::uint8_t b : data) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0xF];
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks and tabs part the tokens of a line; a line of nothing else is blank.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Accepts more characters than IsBlank does. A line that passes this test as not blank therefore
// holds at least one token, which ParseLocked needs for its tokens[0].
bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

// One token of a line: a bare word or a quoted text (unescaped).
struct Token {
    std::string text;
    // Tells the word key from the text "key": record kinds, hives and numbers must be bare, names
    // and paths must be quoted.
    bool quoted = false;
};

// The tokens of the last line are kept and refilled, so that reading a file
// does not make and free their texts for every line.
bool Tokenise(std::string_view line, std::vector<Token>* out, std::string* error)
{
    // Tokens in use so far; entries of out beyond it are leftovers of the previous line until the
    // resize at the end.
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (count == out->size()) out->emplace_back();
        Token& token = (*out)[count++];
        token.text.clear();
        token.quoted = false;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    token.text += c;
                    continue;
                }
                // A backslash as the last character of the line leaves closed false and is
                // reported as unterminated text.
                if (i >= line.size()) break;
                char e = line[i++];
                if (e == '"' || e == '\\') {
                    token.text += e;
                } else if (e == 'x' && i + 1 < line.size() && HexValue(line[i]) >= 0 &&
                           HexValue(line[i + 1]) >= 0) {
                    // The two digits are known to be valid here: \xe9 gives 14 * 16 + 9 = 233.
                    token.text += static_cast<char>(HexValue(line[i]) * 16 + HexValue(line[i + 1]));
                    i += 2;
                } else {
                    *error = "bad escape in quoted text";
                    return false;
                }
            }
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
            // A closing quote must be followed by a blank or the end of the line, so "a"b is
            // refused instead of being read as two tokens.
            if (i < line.size() && !IsBlank(line[i])) {
                *error = "text after closing quote";
                return false;
            }
        } else {
            // Within a bare word a quote or backslash is an ordinary character; only a quote at
            // the start of a token opens a quoted text.
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            token.text.assign(line.substr(start, i - start));
        }
    }
    // Drops the tokens a longer previous line left behind, so that callers can trust size().
    out->resize(count);
    return true;
}

// Demands the exact number of digits. The callers ask for 8 or 16, so the value fits into 64 bits
// without overflow; "00000fff" gives 4095.
bool ParseHexNumber(const std::string& text, std::size_t digits, std::uint64_t* out)
{
    if (text.size() != digits) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        int h = HexValue(c);
        if (h < 0) return false;
        v = (v << 4) | static_cast<std::uint64_t>(h);
    }
    *out = v;
    return true;
}

bool ParseHexData(const std::string& text, std::vector<std::uint8_t>* out)
{
    // A text shorter than four characters fails this comparison as well, so the subtraction below
    // cannot wrap around.
    if (text.compare(0, 4, "hex:") != 0) return false;
    std::size_t n = text.size() - 4;
    // The size is checked before memory is reserved for it. An even count also guarantees that
    // text[i + 1] exists in the loop. After a false result out may hold part of the data.
    if (n % 2 != 0 || n / 2 > kSettingsMaxValueBytes) return false;
    out->clear();
    out->reserve(n / 2);
    for (std::size_t i = 4; i < text.size(); i += 2) {
        int hi = HexValue(text[i]);
        int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
}

bool ParseCount(const std::string& text, std::size_t* out)
{
    // Twelve decimal digits fit easily into a 64-bit size_t, so the sum below cannot overflow
    // there.
    if (text.empty() || text.size() > 12) return false;
    std::size_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::size_t>(c - '0');
    }
    *out = v;
    return true;
}

// A text value that the "sz" form can hold exactly: the text, then exactly
// one zero byte, and no zero byte inside.
bool IsPlainText(const CSettingValue& value)
{
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return false;
    // Empty data must be ruled out before back() and end() - 1 are used.
    if (value.data.empty() || value.data.back() != 0) return false;
    // The search stops before the closing zero, so reaching that position means there is no zero
    // inside. The bytes 61 00 pass; 61 alone or 61 00 00 do not, and are saved in the "type" form,
    // which loses nothing.
    return std::find(value.data.begin(), value.data.end() - 1, 0) == value.data.end() - 1;
}

// "settings" gives ".", "/settings" gives "/" and "/a/b" gives "/a". SaveLocked treats the first
// two as folders that need no making.
std::string ParentFolder(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// ---------------------------------------------------------------------------
// CSettingValue

CSettingValue CSettingValue::Dword(std::uint32_t value)
{
    CSettingValue v;
    v.type = REG_DWORD;
    v.data.resize(4);
    // Stores the lowest byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34
    // 12. GetDword puts the bytes together in the same order.
    for (int i = 0; i < 4; ++i) v.data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return v;
}

CSettingValue CSettingValue::Qword(std::uint64_t value)
{
    CSettingValue v;
    v.type = REG_QWORD;
    v.data.resize(8);
    for (int i = 0; i < 8; ++i) v.data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return v;
}

// Adds the closing zero byte to the data, so it counts towards the size limit. A zero byte inside
// the text is kept in the data, though GetText stops there.
CSettingValue CSettingValue::Text(const std::string& text, std::uint32_t type)
{
    CSettingValue v;
    v.type = type;
    v.data.assign(text.begin(), text.end());
    v.data.push_back(0);
    return v;
}

CSettingValue CSettingValue::Binary(std::vector<std::uint8_t> bytes)
{
    CSettingValue v;
    v.type = REG_BINARY;
    v.data = std::move(bytes);
    return v;
}

bool CSettingValue::GetDword(std::uint32_t* out) const
{
    // The size is tested as well as the type, because a "type" record in the file can give a DWORD
    // any number of bytes. On failure out is left alone.
    if (!out || type != REG_DWORD || data.size() != 4) return false;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | data[static_cast<std::size_t>(i)];
    *out = v;
    return true;
}

bool CSettingValue::GetQword(std::uint64_t* out) const
{
    if (!out || type != REG_QWORD || data.size() != 8) return false;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | data[static_cast<std::size_t>(i)];
    *out = v;
    return true;
}

bool CSettingValue::GetText(std::string* out) const
{
    if (!out || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // Without a zero byte find returns the end, so unterminated data is returned whole.
    auto end = std::find(data.begin(), data.end(), 0);
    out->assign(data.begin(), end);
    return true;
}

// ---------------------------------------------------------------------------
// CSettingsStore::Key

std::uint32_t CSettingsStore::Key::HashOf(const std::string& name)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a over the folded name
    for (char c : name) {
        // The name is folded first, so "Path" and "PATH" hash alike. The cast keeps bytes of 0x80
        // and above from being sign-extended into the upper bits.
        hash ^= static_cast<unsigned char>(FoldChar(c));
        hash *= 16777619u;
    }
    return hash;
}

std::size_t CSettingsStore::Key::SlotOf(const std::string& name, std::uint32_t hash) const
{
    // The mask works only for a table whose size is a power of two and not zero, so callers test
    // for an empty table or build one first. With 8 slots the hash 13 starts at 5 and goes on to
    // 6, 7, 0.
    const std::size_t mask = byName.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& s = byName[slot];
        // position is the index in values plus one, so 0 marks a free slot. The search ends
        // because Add keeps at least half of the slots free. The caller tells from position
        // whether the name was found or this is its place.
        if (s.position == 0 || (s.hash == hash && SameName(values[s.position - 1].name, name))) return slot;
    }
}

// Builds the whole index again from values. Their names are unique, so each search ends at a free
// slot. slotCount must be a power of two and larger than the number of values.
void CSettingsStore::Key::Reindex(std::size_t slotCount)
{
    byName.assign(slotCount, Slot{});
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint32_t hash = HashOf(values[i].name);
        byName[SlotOf(values[i].name, hash)] = Slot{static_cast<std::uint32_t>(i + 1), hash};
    }
}

CSettingsStore::Value* CSettingsStore::Key::Find(const std::string& name)
{
    // Shares the constant version's search; casting away const is allowed because this object is
    // not constant.
    return const_cast<Value*>(std::as_const(*this).Find(name));
}

// The pointer goes into the values vector, so it holds only until the next Add or Remove on this
// key.
const CSettingsStore::Value* CSettingsStore::Key::Find(const std::string& name) const
{
    if (byName.empty()) return nullptr;
    const std::uint32_t at = byName[SlotOf(name, HashOf(name))].position;
    return at ? &values[at - 1] : nullptr;
}

bool CSettingsStore::Key::Add(Value value)
{
    // Growing comes before the search, since Reindex moves the slots. The sizes run 8, 16, 32:
    // with 8 slots the fourth value still fits (8 is not over 8), the fifth needs 10 and doubles
    // the table.
    if (2 * (values.size() + 1) > byName.size()) Reindex(std::max<std::size_t>(8, 2 * byName.size()));
    const std::uint32_t hash = HashOf(value.name);
    const std::size_t slot = SlotOf(value.name, hash);
    // A name that differs only in case counts as present. Nothing is changed then; ParseLocked
    // reports it as a duplicate.
    if (byName[slot].position != 0) return false;
    values.push_back(std::move(value));
    byName[slot] = Slot{static_cast<std::uint32_t>(values.size()), hash};
    return true;
}

bool CSettingsStore::Key::Remove(const std::string& name)
{
    if (byName.empty()) return false;
    const std::uint32_t at = byName[SlotOf(name, HashOf(name))].position;
    if (at == 0) return false;
    // Erasing keeps the order of the remaining values, which is the order in which they are listed
    // and saved.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at - 1));
    // The positions after it move down: index them anew.
    Reindex(byName.size());
    return true;
}

// ---------------------------------------------------------------------------
// CSettingsStore

CSettingsStore::CSettingsStore(const std::string& filePath) { Open(filePath); }

// The store is made on the first call, once even with several threads. The environment is
// therefore read at that moment only, and a failed load shows in LoadResult.
CSettingsStore& CSettingsStore::Instance()
{
    static CSettingsStore store(DefaultFilePath());
    return store;
}

// The first usable source wins: the explicit file, an absolute XDG_CONFIG_HOME, HOME, the user's
// password entry and finally the current folder. Variables that are set but empty count as
// missing, and a relative XDG_CONFIG_HOME is passed over.
std::string CSettingsStore::DefaultFilePath()
{
    if (const char* file = std::getenv("RAVLIN5_SETTINGS_FILE"); file && *file) return file;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/ravlin5/settings";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) home = ".";
    return home + "/.config/ravlin5/settings";
}

HRESULT CSettingsStore::Open(const std::string& filePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filePath = filePath;
    HRESULT hr = LoadLocked();
    // Parsing makes its keys through CreateKeyLocked, which sets m_dirty; without this reset the
    // next unchanged call would rewrite the file just read.
    m_dirty = false;
    return hr;
}

// Replaces the contents in memory without reading or writing a file. m_filePath stays, so the next
// change is saved there.
HRESULT CSettingsStore::LoadText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = ParseLocked(text);
    m_dirty = false;
    return hr;
}

// Reads the file again and drops changes that were not saved, such as those of an open batch. The
// batch depth itself stays as it is.
HRESULT CSettingsStore::Reload()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = LoadLocked();
    m_dirty = false;
    return hr;
}

// Returns a copy made under the lock; a reference would let the caller read the text while Open
// replaces it.
std::string CSettingsStore::FilePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filePath;
}

HRESULT CSettingsStore::LoadResult() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loadResult;
}

std::string CSettingsStore::LoadError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loadError;
}

HRESULT CSettingsStore::FailLoadLocked(HRESULT code, const std::string& why)
{
    // Records read before the damage are thrown away too, so callers see either the complete file
    // or nothing and then use their defaults.
    m_user.clear();
    m_machine.clear();
    m_loadResult = code;
    m_loadError = "settings file " + m_filePath + ": " + why;
    // Keep whatever is there: the first save moves it aside rather than
    // overwriting the only copy of the user's settings.
    m_keepDamagedFile = true;
    return code;
}

HRESULT CSettingsStore::LoadLocked()
{
    m_user.clear();
    m_machine.clear();
    m_loadResult = S_OK;
    m_loadError.clear();
    m_keepDamagedFile = false;

    auto fail = [this](HRESULT code, const std::string& why) { return FailLoadLocked(code, why); };

    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the
    // regular-file test below then refuses it.
    int fd = ::open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is a success with empty hives, and m_keepDamagedFile stays false because
        // there is nothing to keep.
        if (errno == ENOENT) return S_OK;  // first run: nothing stored yet
        // Saved at once, because building the message may change errno.
        int error = errno;
        return fail(CodeFromErrno(error), std::string("cannot be opened: ") + std::strerror(error));
    }
    struct stat st {};
    // Asks the open descriptor and not the path, so the answer concerns the very file that is read
    // below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(E_SETTINGS_CORRUPT, "is not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > kSettingsMaxFileBytes) {
        ::close(fd);
        return fail(E_SETTINGS_CORRUPT, "is too large");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return fail(CodeFromErrno(error), std::string("cannot be read: ") + std::strerror(error));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Tested again while reading, since the file may have grown after fstat reported its size.
        if (text.size() > kSettingsMaxFileBytes) {
            ::close(fd);
            return fail(E_SETTINGS_CORRUPT, "is too large");
        }
    }
    ::close(fd);

    return ParseLocked(text);
}

HRESULT CSettingsStore::ParseLocked(const std::string& text)
{
    // Reset here as well as in LoadLocked, because LoadText comes straight to this method.
    m_user.clear();
    m_machine.clear();
    m_loadResult = S_OK;
    m_loadError.clear();
    m_keepDamagedFile = false;
    auto fail = [this](HRESULT code, const std::string& why) { return FailLoadLocked(code, why); };
    if (text.size() > kSettingsMaxFileBytes) return fail(E_SETTINGS_CORRUPT, "is too large");

    std::size_t lineNo = 0;
    std::size_t pos = 0;
    bool seenHeader = false;
    bool seenEnd = false;
    // The hive and key of the latest key line; the value lines after it go there. No key is
    // inserted between a key line and its values, so the pointer stays good that long.
    Hive* hive = nullptr;
    Key* key = nullptr;
    std::size_t keys = 0;
    std::size_t values = 0;
    std::vector<Token> tokens;
    // Kept apart from the hives because a parent made for a deeper key is already in its hive when
    // its own line arrives, and that is no duplicate.
    std::set<std::string> seenKeys;
    std::size_t keyPathBytes = 0;
    std::string error;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        // Each line, the last one included, must end in a line feed; a missing one is taken as a
        // sign that the file was cut off.
        if (eol == std::string::npos) return fail(E_SETTINGS_CORRUPT, "is cut off (last line unfinished)");
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Files with CR LF line ends are accepted too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto bad = [&](const std::string& why) {
            return fail(E_SETTINGS_CORRUPT, "line " + std::to_string(lineNo) + ": " + why);
        };
        // Comes before the test for blank lines, so the header has to be the very first line.
        if (!seenHeader) {
            if (line != kHeader) return bad("not a settings file (unknown header)");
            seenHeader = true;
            continue;
        }
        // A line of blanks and tabs (an editor's leftovers) says nothing.
        if (IsBlankLine(line)) continue;
        if (seenEnd) return bad("text after the end line");
        if (!Tokenise(line, &tokens, &error)) return bad(error);
        const std::string& word = tokens[0].text;
        if (tokens[0].quoted) return bad("record kind missing");
        if (word == "key") {
            if (tokens.size() != 3 || tokens[1].quoted || !tokens[2].quoted) return bad("malformed key line");
            if (tokens[1].text == "HKCU") {
                hive = &m_user;
            } else if (tokens[1].text == "HKLM") {
                hive = &m_machine;
            } else {
                return bad("unknown hive");
            }
            std::vector<std::string> components;
            if (!SplitKeyPath(tokens[2].text, &components))
                return bad("invalid key path (a name over " + std::to_string(kSettingsMaxKeyComponentLength) +
                           " characters, more than " + std::to_string(kSettingsMaxKeyDepth) +
                           " levels or over " + std::to_string(kSettingsMaxKeyPathLength) + " characters)");
            std::string folded = Fold(JoinKeyPath(components, components.size()));
            // The letter in front keeps the hives apart, so the same path may appear once in each
            // of them.
            if (!seenKeys.insert((hive == &m_user ? "U" : "M") + folded).second) return bad("key listed twice");
            CreateKeyLocked(*hive, components, &keyPathBytes);
            // A saved file lists every key after its parent, so the keys
            // made hold no more than the file; parents a file leaves out are
            // made too, but only so many, or a small file of deep paths
            // would take all memory.
            if (keyPathBytes > text.size() + kImpliedKeyAllowance)
                return bad("its keys imply more parent keys than the file holds");
            // CreateKeyLocked has just made sure that the entry exists, so the index operator
            // finds it and does not add a key without a path.
            key = &(*hive)[folded];
            ++keys;
        } else if (word == "value") {
            if (!key) return bad("value outside a key");
            if (tokens.size() < 4 || !tokens[1].quoted) return bad("malformed value line");
            Value v;
            v.name = tokens[1].text;
            if (v.name.size() > kSettingsMaxNameLength) return bad("value name too long");
            const std::string& kind = tokens[2].text;
            if (tokens[2].quoted) return bad("value kind missing");
            std::uint64_t number = 0;
            std::size_t typeNumber = 0;
            if (kind == "dword" && tokens.size() == 4 && !tokens[3].quoted &&
                ParseHexNumber(tokens[3].text, 8, &number)) {
                v.value = CSettingValue::Dword(static_cast<std::uint32_t>(number));
            } else if (kind == "qword" && tokens.size() == 4 && !tokens[3].quoted &&
                       ParseHexNumber(tokens[3].text, 16, &number)) {
                v.value = CSettingValue::Qword(number);
            } else if ((kind == "sz" || kind == "expand_sz") && tokens.size() == 4 && tokens[3].quoted &&
                       tokens[3].text.find('\0') == std::string::npos &&
                       tokens[3].text.size() < kSettingsMaxValueBytes) {
                // Text adds a zero byte, hence the strict "less than" in the size test above: a
                // text one byte below the limit fills it exactly.
                v.value = CSettingValue::Text(tokens[3].text, kind == "sz" ? REG_SZ : REG_EXPAND_SZ);
            } else if (kind == "binary" && tokens.size() == 4 && !tokens[3].quoted &&
                       ParseHexData(tokens[3].text, &v.value.data)) {
                v.value.type = REG_BINARY;
            } else if (kind == "type" && tokens.size() == 5 && !tokens[3].quoted && !tokens[4].quoted &&
                       ParseCount(tokens[3].text, &typeNumber) && typeNumber <= 0xFFFFFFFFu &&
                       ParseHexData(tokens[4].text, &v.value.data)) {
                // This form carries any type with raw bytes. SerialiseLocked uses it for values
                // that fit no other form, such as a DWORD that is not four bytes long.
                v.value.type = static_cast<std::uint32_t>(typeNumber);
            } else {
                return bad("malformed value");
            }
            if (!key->Add(std::move(v))) return bad("value listed twice");
            ++values;
        } else if (word == "end") {
            std::size_t k = 0;
            std::size_t n = 0;
            if (tokens.size() != 3 || !ParseCount(tokens[1].text, &k) || !ParseCount(tokens[2].text, &n))
                return bad("malformed end line");
            // The counts cover the lines read, not the parents made along the way. For "end 1 4"
            // one key line and four value lines must have come before.
            if (k != keys || n != values) return bad("record counts do not match (file incomplete)");
            seenEnd = true;
        } else {
            return bad("unknown record '" + word + "'");
        }
    }
    // Only a text of zero length gets here without a header, since a wrong first line has already
    // failed above.
    if (!seenHeader) {
        // An empty file is what a crash between create and first write
        // leaves behind with some editors; treat it as damage all the same.
        return fail(E_SETTINGS_CORRUPT, "is empty");
    }
    // Catches a file cut off exactly at the end of a line, which the check for an unfinished line
    // cannot see.
    if (!seenEnd) return fail(E_SETTINGS_CORRUPT, "is cut off (no end line)");
    return S_OK;
}

void CSettingsStore::CreateKeyLocked(Hive& hive, const std::vector<std::string>& components, std::size_t* made)
{
    // The root always exists; it is stored once it holds something. The
    // keys above are looked for from the key itself upwards, so a key whose
    // parent is there costs one look-up, however deep it lies.
    const std::string path = JoinKeyPath(components, components.size());
    // Both spellings have the same length, so the offsets in ends cut either one at the same
    // level.
    const std::string folded = Fold(path);
    // Level 0 is the root with length 0: for "A\B" the ends are 0, 1 and 3.
    std::vector<std::size_t> ends(components.size() + 1, 0);  // path length at each level
    for (std::size_t i = 0; i < components.size(); ++i)
        ends[i + 1] = ends[i] + (i ? 1 : 0) + components[i].size();
    std::size_t first = ends.size();  // the first level to make
    while (first > 0 && hive.find(folded.substr(0, ends[first - 1])) == hive.end()) --first;
    // Goes from the top down to the key itself. In an empty hive "A\B" makes the root, "A" and
    // "A\B"; when "A" exists, first is 2 and only the last is made. An existing key leaves nothing
    // to do and m_dirty untouched.
    for (std::size_t level = first; level < ends.size(); ++level) {
        Key key;
        key.path = path.substr(0, ends[level]);
        // Counts the characters of newly made paths only; ParseLocked uses the sum to limit
        // implied parents.
        if (made) *made += key.path.size();
        hive.emplace(folded.substr(0, ends[level]), std::move(key));
        m_dirty = true;
    }
}

// Called at the end of each changing operation. After a failed save the change stays in memory and
// m_dirty stays set, so the next such call tries the save again, even if it changes nothing
// itself.
HRESULT CSettingsStore::ChangedLocked()
{
    if (m_batchDepth > 0 || !m_dirty) return S_OK;
    return SaveLocked();
}

bool CSettingsStore::KeyExists(SettingsHive hive, const std::string& path) const
{
    std::vector<std::string> components;
    // A malformed path is reported as missing here; callers that need the difference ask
    // EnumSubKeys, as CSettingsKey::Open does.
    if (!SplitKeyPath(path, &components)) return false;
    // The root counts as existing even when its hive has no entry for it yet.
    if (components.empty()) return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Hive& h = HiveOf(hive);
    return h.find(Fold(JoinKeyPath(components, components.size()))) != h.end();
}

HRESULT CSettingsStore::CreateKey(SettingsHive hive, const std::string& path)
{
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    CreateKeyLocked(HiveOf(hive), components);
    return ChangedLocked();
}

// Removes the key with everything below it, and saves once at the end. The root cannot be deleted.
HRESULT CSettingsStore::DeleteKey(SettingsHive hive, const std::string& path)
{
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    if (components.empty()) return E_ACCESSDENIED;
    std::lock_guard<std::mutex> lock(m_mutex);
    Hive& h = HiveOf(hive);
    std::string folded = Fold(JoinKeyPath(components, components.size()));
    auto it = h.find(folded);
    if (it == h.end()) return E_FILE_NOT_FOUND;
    // The backslash belongs to the prefix, so that deleting "a" takes "a\b" but leaves "ab".
    std::string prefix = folded + '\\';
    it = h.erase(it);
    // Sub-keys sort after their parent, but other keys may sort between
    // ("a b" lies between "a" and "a\b"), so walk every key with the prefix.
    for (auto sub = h.lower_bound(prefix); sub != h.end() && sub->first.compare(0, prefix.size(), prefix) == 0;)
        sub = h.erase(sub);
    m_dirty = true;
    return ChangedLocked();
}

HRESULT CSettingsStore::EnumSubKeys(SettingsHive hive, const std::string& path, std::vector<std::string>* out) const
{
    if (!out) return E_INVALIDARG;
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Hive& h = HiveOf(hive);
    std::string folded = Fold(JoinKeyPath(components, components.size()));
    if (!components.empty() && h.find(folded) == h.end()) return E_FILE_NOT_FOUND;
    // The root has no name to put before its sub-keys, so an empty prefix makes the walk cover the
    // whole hive.
    std::string prefix = components.empty() ? std::string() : folded + '\\';
    out->clear();
    for (auto it = h.lower_bound(prefix); it != h.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->first.size() == prefix.size()) continue;  // the root itself
        // A further backslash means a deeper level; only direct sub-keys are listed.
        if (it->first.find('\\', prefix.size()) != std::string::npos) continue;
        // Taken from the stored path, so the name keeps its original case: with the prefix "a\" of
        // 2 characters, "A\Bc" gives "Bc".
        out->push_back(it->second.path.substr(prefix.size()));
    }
    return S_OK;
}

// A missing key and a missing value both give E_FILE_NOT_FOUND. The value is copied out while the
// lock is held, so the caller's copy is not affected by later changes.
HRESULT CSettingsStore::QueryValue(SettingsHive hive, const std::string& path, const std::string& name,
                                   CSettingValue* out) const
{
    if (!out) return E_INVALIDARG;
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Hive& h = HiveOf(hive);
    auto it = h.find(Fold(JoinKeyPath(components, components.size())));
    if (it == h.end()) return E_FILE_NOT_FOUND;
    const Value* v = it->second.Find(name);
    if (!v) return E_FILE_NOT_FOUND;
    *out = v->value;
    return S_OK;
}

HRESULT CSettingsStore::SetValue(SettingsHive hive, const std::string& path, const std::string& name,
                                 const CSettingValue& value, bool createKey)
{
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    if (name.size() > kSettingsMaxNameLength || name.find('\0') != std::string::npos) return E_INVALIDARG;
    if (value.data.size() > kSettingsMaxValueBytes) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    Hive& h = HiveOf(hive);
    const std::string folded = Fold(JoinKeyPath(components, components.size()));
    // Without createKey the key must exist already; the root is excepted because it exists even
    // without an entry.
    if (!createKey && !components.empty() && h.find(folded) == h.end()) return E_FILE_NOT_FOUND;
    // Must come before the index operator, which alone would add an entry without its path and its
    // parents.
    CreateKeyLocked(h, components);
    Key& key = h[folded];
    if (Value* v = key.Find(name)) {
        // Writing the value that is already there does not set m_dirty, so repeated writes of one
        // setting cost no file access.
        if (!(v->value == value)) {
            v->value = value;
            m_dirty = true;
        }
    } else {
        // The name is stored as spelled by the first writer; later writes in another case replace
        // the value and keep this spelling.
        key.Add(Value{name, value});
        m_dirty = true;
    }
    return ChangedLocked();
}

// The key stays even when its last value goes; only DeleteKey removes keys.
HRESULT CSettingsStore::DeleteValue(SettingsHive hive, const std::string& path, const std::string& name)
{
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    Hive& h = HiveOf(hive);
    auto it = h.find(Fold(JoinKeyPath(components, components.size())));
    if (it == h.end()) return E_FILE_NOT_FOUND;
    if (!it->second.Remove(name)) return E_FILE_NOT_FOUND;
    m_dirty = true;
    return ChangedLocked();
}

HRESULT CSettingsStore::EnumValues(SettingsHive hive, const std::string& path, std::vector<std::string>* out) const
{
    if (!out) return E_INVALIDARG;
    std::vector<std::string> components;
    if (!SplitKeyPath(path, &components)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Hive& h = HiveOf(hive);
    out->clear();
    auto it = h.find(Fold(JoinKeyPath(components, components.size())));
    // A root without an entry is an empty key and not a missing one. The list has been cleared by
    // now in either case.
    if (it == h.end()) return components.empty() ? S_OK : E_FILE_NOT_FOUND;
    for (const Value& v : it->second.values) out->push_back(v.name);
    return S_OK;
}

HRESULT CSettingsStore::GetDword(SettingsHive hive, const std::string& path, const std::string& name,
                                 std::uint32_t* out) const
{
    if (!out) return E_INVALIDARG;
    CSettingValue v;
    // QueryValue takes the lock itself, so it must not be held here: std::mutex cannot be locked
    // twice by one thread.
    HRESULT hr = QueryValue(hive, path, name, &v);
    if (hr != S_OK) return hr;
    // The value exists but has another type or size; callers can tell this from E_FILE_NOT_FOUND.
    return v.GetDword(out) ? S_OK : DISP_E_TYPEMISMATCH;
}

HRESULT CSettingsStore::GetText(SettingsHive hive, const std::string& path, const std::string& name,
                                std::string* out) const
{
    if (!out) return E_INVALIDARG;
    CSettingValue v;
    HRESULT hr = QueryValue(hive, path, name, &v);
    if (hr != S_OK) return hr;
    return v.GetText(out) ? S_OK : DISP_E_TYPEMISMATCH;
}

HRESULT CSettingsStore::SetDword(SettingsHive hive, const std::string& path, const std::string& name,
                                 std::uint32_t value)
{
    return SetValue(hive, path, name, CSettingValue::Dword(value));
}

HRESULT CSettingsStore::SetText(SettingsHive hive, const std::string& path, const std::string& name,
                                const std::string& text)
{
    return SetValue(hive, path, name, CSettingValue::Text(text));
}

// Batches nest by counting. Until the matching EndBatch, changes are made in memory only, and the
// calls making them report no save failure.
void CSettingsStore::BeginBatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_batchDepth;
}

HRESULT CSettingsStore::EndBatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An EndBatch without a BeginBatch leaves the depth at 0 instead of below it. Only the end of
    // the outermost batch saves, and its result stands for all changes of the batch.
    if (m_batchDepth > 0) --m_batchDepth;
    return ChangedLocked();
}

// Writes the file at once, even inside a batch or when nothing has changed.
HRESULT CSettingsStore::Save()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SaveLocked();
}

std::string CSettingsStore::Serialise() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SerialiseLocked();
}

// Keys come out in the order of their folded paths, so each parent stands before its sub-keys and
// the same contents give the same text. ParseLocked must be able to read whatever is written here.
std::string CSettingsStore::SerialiseLocked() const
{
    std::string out = kHeader;
    out += '\n';
    std::size_t keys = 0;
    std::size_t values = 0;
    for (const auto* hive : {&m_user, &m_machine}) {
        const char* hiveName = hive == &m_user ? "HKCU" : "HKLM";
        for (const auto& [folded, key] : *hive) {
            if (key.path.empty() && key.values.empty()) continue;  // a bare root says nothing
            out += "key ";
            out += hiveName;
            out += ' ';
            AppendQuoted(out, key.path);
            out += '\n';
            ++keys;
            for (const Value& v : key.values) {
                out += "value ";
                AppendQuoted(out, v.name);
                const CSettingValue& value = v.value;
                std::uint32_t dword = 0;
                std::uint64_t qword = 0;
                // The form is chosen by whether the data fits it, not by the type alone, so odd
                // values reach the "type" form below with their bytes intact.
                if (value.GetDword(&dword)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(dword));
                    out += " dword ";
                    out += buf;
                } else if (value.GetQword(&qword)) {
                    char buf[24];
                    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(qword));
                    out += " qword ";
                    out += buf;
                } else if (IsPlainText(value)) {
                    out += value.type == REG_SZ ? " sz " : " expand_sz ";
                    // Leaves out the closing zero byte, which the parser adds again through Text.
                    AppendQuoted(out, std::string(value.data.begin(), value.data.end() - 1));
                } else if (value.type == REG_BINARY) {
                    out += " binary ";
                    AppendHex(out, value.data);
                } else {
                    out += " type ";
                    out += std::to_string(value.type);
                    out += ' ';
                    AppendHex(out, value.data);
                }
                out += '\n';
                ++values;
            }
        }
    }
    out += "end " + std::to_string(keys) + ' ' + std::to_string(values) + '\n';
    return out;
}

HRESULT CSettingsStore::SaveLocked()
{
    if (m_filePath.empty()) return E_INVALIDARG;
    std::string folder = ParentFolder(m_filePath);
    if (folder != "." && folder != "/") {
        // Missing folders are made for the user alone, and the file below is opened with mode 0600
        // in the same way.
        if (int error = MakeFolderPath(folder, 0700)) return CodeFromErrno(error);
    }

    // Written beside the file, flushed and renamed over it: a failed save
    // leaves the previous file as it was.
    CAtomicFile file;
    CFileException error;
    if (!file.Open(m_filePath, &error, 0600)) return CodeFromErrno(error.ErrnoValue());
    try {
        const std::string text = SerialiseLocked();
        file.File().Write(text.data(), text.size());
        file.File().Flush();
        // The damaged file is moved only after the new text has been written and flushed, so a
        // full disk leaves it in its place. An earlier ".damaged" file is replaced by the rename.
        if (m_keepDamagedFile) {
            // The file we could not read stays beside the new one for the user
            // (or support) to look at; a missing file needs nothing kept.
            std::string kept = m_filePath + ".damaged";
            if (::rename(m_filePath.c_str(), kept.c_str()) != 0 && errno != ENOENT) return CodeFromErrno(errno);
            // Cleared at once, or a later save would move a good file over the kept one.
            m_keepDamagedFile = false;
        }
        file.Commit();
    } catch (const CFileException& e) {
        return CodeFromErrno(e.ErrnoValue());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Reached only after Commit; the earlier returns leave the flag as it was, so unsaved changes
    // are still known.
    m_dirty = false;
    return S_OK;
}
