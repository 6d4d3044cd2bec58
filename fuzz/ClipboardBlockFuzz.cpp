// Fuzz target for the readers of clipboard blocks that another program may
// have left: the text block, the string-list block of the internal resource
// formats (the copying panel's id, then one entry per resource) and the
// entries of referenced resources ("<nnnn><nnnn>" and a name). Nothing may
// crash or read outside the block. The entry returns nonzero when an
// invariant breaks: a text or entry holding a zero byte, an empty or
// over-long entry, more entries than the limit, a list or entry that does
// not come back the same through its writer.
//
// ClipboardBlockFuzz::RunInput is also driven by the model tests over
// mutated blocks, without libFuzzer; LLVMFuzzerTestOneInput exists only in
// the libFuzzer build.
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ReferencedEntries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ClipboardBlockFuzz {

inline bool EntryIsSound(const std::string& entry)
{
    return !entry.empty() && entry.size() <= kMaxClipboardEntryLength && entry.find('\0') == std::string::npos;
}

inline int CheckReferencedEntry(const std::string& entry)
{
    std::int32_t number = -1;
    std::string name;
    if (!ParseReferencedEntry(entry, &number, &name)) return number == 0 && name.empty() ? 0 : -1;
    if (number < 0 || number > 9999 || name.empty() || name != entry.substr(kReferencedEntryPrefixLength)) return -1;
    std::int32_t again = -1;
    std::string back;
    if (!ParseReferencedEntry(MakeReferencedEntry(number, 0, name), &again, &back)) return -1;
    return again == number && back == name ? 0 : -1;
}

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    const std::string block(reinterpret_cast<const char*>(data), size);

    std::string text;
    const HRESULT textRead = ParseClipboardTextBlock(block, &text);
    if (text.find('\0') != std::string::npos || (!text.empty() && text.size() >= block.size())) return -1;
    if (textRead == S_OK) {
        std::string made;
        if (MakeClipboardTextBlock(text, &made) != S_OK) return -1;
        std::string back;
        if (ParseClipboardTextBlock(made, &back) != S_OK || back != text) return -1;
    }

    std::string head;
    std::vector<std::string> entries;
    const HRESULT listRead = ParseClipboardStringList(block, &head, &entries);
    if (listRead != S_OK) return head.empty() && entries.empty() ? 0 : -1;
    if (head.find('\0') != std::string::npos || entries.size() > kMaxClipboardListEntries) return -1;
    for (const std::string& entry : entries) {
        if (!EntryIsSound(entry)) return -1;
        if (CheckReferencedEntry(entry) != 0) return -1;
    }
    // What was read writes a block that reads back the same.
    std::string made;
    if (MakeClipboardStringList(head, entries, &made) != S_OK) return -1;
    std::string headBack;
    std::vector<std::string> entriesBack;
    if (ParseClipboardStringList(made, &headBack, &entriesBack) != S_OK) return -1;
    return headBack == head && entriesBack == entries ? 0 : -1;
}

}  // namespace ClipboardBlockFuzz

extern "C" int ClipboardBlockFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return ClipboardBlockFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ClipboardBlockFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
