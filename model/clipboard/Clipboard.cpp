/*
 * Passes clipboard calls to one process-wide IClipboard and packs text and string lists into
 * zero-terminated blocks. Setters build a block with a Make function and hand it to
 * SetClipboardData; getters fetch through GetClipboardData and unpack with the matching Parse
 * function. The clipboard pointer is atomic, and the table of named formats has its own mutex.
 * Without a registered clipboard, calls that reach for it give E_FAIL, or false from
 * IsClipboardFormatAvailable. Nothing here opens or closes the clipboard on a caller's behalf.
 */
#include "model/clipboard/Clipboard.h"

#include "model/clipboard/IClipboard.h"
#include "model/core/TextCompare.h"
#include "platform/Trace.h"

#include <atomic>
#include <mutex>

namespace {

// Not owned: SetClipboard swaps the pointer and deletes nothing, so the object must outlive the
// calls that loaded it.
std::atomic<IClipboard*> g_clipboard{nullptr};

// The names of the named formats; format kFirstNamedClipboardFormat + i is
// the name at i. Names are never removed.
std::mutex g_formatMutex;
// Built on the first call, so names can be registered during static initialisation too. Callers
// hold g_formatMutex while they use the reference.
std::vector<std::string>& FormatNames()
{
    static std::vector<std::string> names;
    return names;
}

// Folds S_FALSE into E_FAIL as well; CloseClipboard, which passes S_FALSE on, tests for it first.
HRESULT Normalise(HRESULT hr) { return hr == S_OK ? S_OK : E_FAIL; }

bool HoldsZeroByte(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

void SetClipboard(IClipboard* clipboard) { g_clipboard.store(clipboard); }

IClipboard* GetClipboard() { return g_clipboard.load(); }

// ---- Named formats -------------------------------------------------------

std::uint32_t RegisterClipboardFormatA(const std::string& name)
{
    if (name.empty() || name.size() > kMaxClipboardFormatName) return 0;
    std::lock_guard<std::mutex> lock(g_formatMutex);
    std::vector<std::string>& names = FormatNames();
    // A name already registered, in whatever case, gets its old id back, and the first spelling
    // stays the stored one.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (TextCompare::EqualsNoCase(names[i], name)) return kFirstNamedClipboardFormat + static_cast<std::uint32_t>(i);
    // The range holds last - first + 1 names. With ids 10 to 12, a size of 2 still passes and a
    // size of 3 gives 0.
    if (names.size() > kLastNamedClipboardFormat - kFirstNamedClipboardFormat) return 0;
    names.push_back(name);
    return kFirstNamedClipboardFormat + static_cast<std::uint32_t>(names.size() - 1);
}

HRESULT GetClipboardFormatNameA(std::uint32_t format, std::string* name)
{
    if (!name) return E_INVALIDARG;
    name->clear();
    // Must come before the subtraction below, which is unsigned and would wrap for a format under
    // the first id.
    if (format < kFirstNamedClipboardFormat || format > kLastNamedClipboardFormat) return S_FALSE;
    std::lock_guard<std::mutex> lock(g_formatMutex);
    const std::vector<std::string>& names = FormatNames();
    const std::size_t index = format - kFirstNamedClipboardFormat;
    if (index >= names.size()) return S_FALSE;
    *name = names[index];
    return S_OK;
}

// ---- The registered clipboard --------------------------------------------

HRESULT OpenClipboard()
{
    IClipboard* clipboard = GetClipboard();
    return clipboard ? Normalise(clipboard->Open()) : E_FAIL;
}

HRESULT CloseClipboard()
{
    IClipboard* clipboard = GetClipboard();
    if (!clipboard) return E_FAIL;
    const HRESULT hr = clipboard->Close();
    return hr == S_FALSE ? S_FALSE : Normalise(hr);
}

HRESULT EmptyClipboard()
{
    IClipboard* clipboard = GetClipboard();
    return clipboard ? Normalise(clipboard->Empty()) : E_FAIL;
}

bool IsClipboardFormatAvailable(std::uint32_t format)
{
    IClipboard* clipboard = GetClipboard();
    return clipboard && format != 0 && clipboard->IsFormatAvailable(format);
}

HRESULT SetClipboardData(std::uint32_t format, const std::string& block)
{
    if (format == 0) return E_INVALIDARG;
    if (block.size() > kMaxClipboardBlockSize) return E_OUTOFMEMORY;
    IClipboard* clipboard = GetClipboard();
    return clipboard ? Normalise(clipboard->SetData(format, block)) : E_FAIL;
}

HRESULT GetClipboardData(std::uint32_t format, std::string* block)
{
    if (!block || format == 0) return E_INVALIDARG;
    block->clear();
    IClipboard* clipboard = GetClipboard();
    if (!clipboard) return E_FAIL;
    const HRESULT hr = clipboard->GetData(format, block);
    // Both unsuccessful branches clear what GetData may have written, so the block has content
    // only with S_OK.
    if (hr == S_FALSE) {
        block->clear();
        return S_FALSE;
    }
    if (hr != S_OK) {
        block->clear();
        return E_FAIL;
    }
    // An oversized block counts as no data, not as a failure. clear() alone may keep the capacity,
    // hence the request to shrink.
    if (block->size() > kMaxClipboardBlockSize) {
        RVL_TRACE_WHERE();
        TraceMessage("WATCH: Clipboard block of %zu bytes ignored", block->size());
        block->clear();
        block->shrink_to_fit();
        return S_FALSE;
    }
    return S_OK;
}

// ---- Text blocks ---------------------------------------------------------

HRESULT MakeClipboardTextBlock(const std::string& text, std::string* block)
{
    if (!block) return E_INVALIDARG;
    block->clear();
    // ParseClipboardTextBlock stops at the first zero, so an inner one would cut the text short on
    // the way back.
    if (HoldsZeroByte(text)) return E_INVALIDARG;
    // Equality is refused to leave room for the terminating zero: with a limit of 10, nine
    // characters fit and ten do not.
    if (text.size() >= kMaxClipboardBlockSize) return E_OUTOFMEMORY;
    block->reserve(text.size() + 1);
    *block = text;
    block->push_back('\0');
    return S_OK;
}

HRESULT ParseClipboardTextBlock(const std::string& block, std::string* text)
{
    if (!text) return E_INVALIDARG;
    text->clear();
    if (block.size() > kMaxClipboardBlockSize) return S_FALSE;
    const std::size_t end = block.find('\0');
    if (end == std::string::npos) {
        RVL_TRACE_WHERE();
        TraceMessage("WATCH: Clipboard text without its terminating zero ignored");
        return S_FALSE;
    }
    // Bytes after the first zero are dropped without a trace message.
    text->assign(block, 0, end);
    return S_OK;
}

HRESULT SetClipboardText(std::uint32_t format, const std::string& text)
{
    std::string block;
    const HRESULT hr = MakeClipboardTextBlock(text, &block);
    // Text that cannot be made into a block never reaches the clipboard, whose data then stays as
    // it was.
    return hr == S_OK ? SetClipboardData(format, block) : hr;
}

HRESULT GetClipboardText(std::uint32_t format, std::string* text)
{
    if (!text) return E_INVALIDARG;
    text->clear();
    std::string block;
    const HRESULT hr = GetClipboardData(format, &block);
    return hr == S_OK ? ParseClipboardTextBlock(block, text) : hr;
}

// ---- String-list blocks --------------------------------------------------

HRESULT MakeClipboardStringList(const std::string& head, const std::vector<std::string>& entries,
                                std::string* block)
{
    if (!block) return E_INVALIDARG;
    block->clear();
    if (HoldsZeroByte(head)) return E_INVALIDARG;
    // Counts the zero after the head and the closing one. Head "H" with entries "a" and "bc" takes
    // 3 + 2 + 3 = 8 bytes.
    std::size_t size = head.size() + 2;
    for (const std::string& entry : entries) {
        // An empty entry would read back as the end of the list and hide those behind it.
        if (entry.empty() || HoldsZeroByte(entry)) return E_INVALIDARG;
        size += entry.size() + 1;
        if (size > kMaxClipboardBlockSize) return E_OUTOFMEMORY;
    }
    // The check in the loop does not run without entries, so this one covers a long head on its
    // own.
    if (size > kMaxClipboardBlockSize) return E_OUTOFMEMORY;
    block->reserve(size);
    block->append(head).push_back('\0');
    for (const std::string& entry : entries) block->append(entry).push_back('\0');
    block->push_back('\0');
    return S_OK;
}

HRESULT ParseClipboardStringList(const std::string& block, std::string* head, std::vector<std::string>* entries)
{
    if (!head || !entries) return E_INVALIDARG;
    head->clear();
    entries->clear();
    if (block.size() > kMaxClipboardBlockSize) return S_FALSE;
    std::size_t end = block.find('\0');
    if (end == std::string::npos) return S_FALSE;
    head->assign(block, 0, end);
    std::size_t at = end + 1;
    bool skipped = false;
    // The list may also end at the block's end or at the entry limit, without a closing empty
    // entry; what was read so far is kept.
    while (at < block.size() && entries->size() < kMaxClipboardListEntries) {
        end = block.find('\0', at);
        if (end == std::string::npos) {
            skipped = true;  // the block ends inside an entry
            break;
        }
        if (end == at) break;  // the empty entry ends the list
        // An overlong entry is left out, and reading resumes behind its zero; the result is still
        // S_OK.
        if (end - at <= kMaxClipboardEntryLength)
            entries->emplace_back(block, at, end - at);
        else
            skipped = true;
        at = end + 1;
    }
    if (skipped) {
        RVL_TRACE_WHERE();
        TraceMessage("WATCH: Unusable clipboard list entries skipped");
    }
    return S_OK;
}

HRESULT SetClipboardStringList(std::uint32_t format, const std::string& head,
                               const std::vector<std::string>& entries)
{
    std::string block;
    const HRESULT hr = MakeClipboardStringList(head, entries, &block);
    return hr == S_OK ? SetClipboardData(format, block) : hr;
}

HRESULT GetClipboardStringList(std::uint32_t format, std::string* head, std::vector<std::string>* entries)
{
    if (!head || !entries) return E_INVALIDARG;
    head->clear();
    entries->clear();
    std::string block;
    const HRESULT hr = GetClipboardData(format, &block);
    // S_FALSE and failure codes pass through with head and entries empty, as cleared above.
    return hr == S_OK ? ParseClipboardStringList(block, head, entries) : hr;
}
