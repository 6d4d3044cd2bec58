// Clipboard access for the model: the table of named clipboard formats, the
// open / empty / close calls on the registered clipboard (IClipboard.h), and
// the two block layouts the model puts on the clipboard.
//
// Blocks on the clipboard may come from other programs, so every reader here
// treats them as outside input: a block is read only within its own size,
// blocks above kMaxClipboardBlockSize are not read at all, a text without its
// terminating zero byte is not taken, and list entries that are unterminated
// or too long are skipped.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Standard formats (their numbers as the system gives them).
constexpr std::uint32_t CF_TEXT = 1;
constexpr std::uint32_t CF_DIB = 8;
// Named formats are numbered from here on.
constexpr std::uint32_t kFirstNamedClipboardFormat = 0xC000;
constexpr std::uint32_t kLastNamedClipboardFormat = 0xFFFF;
// Longest format name.
constexpr std::size_t kMaxClipboardFormatName = 255;

// The largest block the model writes or reads (64 MiB).
constexpr std::size_t kMaxClipboardBlockSize = 64u * 1024u * 1024u;
// Limits of a string-list block: entries read, and bytes of one entry.
constexpr std::size_t kMaxClipboardListEntries = 65536;
constexpr std::size_t kMaxClipboardEntryLength = 4096;

// ---- Named formats -------------------------------------------------------

// The number of the named format: the same number for the same name in any
// letter case, for the life of the process; a new number for a new name.
// 0 for an empty name, a name above 255 characters, or a full table.
std::uint32_t RegisterClipboardFormatA(const std::string& name);
// The name a named format was registered with; S_FALSE (name empty) for a
// standard or unknown number, E_INVALIDARG for a null out.
HRESULT GetClipboardFormatNameA(std::uint32_t format, std::string* name);

// ---- The registered clipboard --------------------------------------------

// Each answers E_FAIL when no clipboard is registered or the clipboard
// refuses, and S_OK otherwise.
HRESULT OpenClipboard();
// S_FALSE when the clipboard was not open.
HRESULT CloseClipboard();
HRESULT EmptyClipboard();
// False without a clipboard or for format 0.
bool IsClipboardFormatAvailable(std::uint32_t format);

// Sets a raw block. E_INVALIDARG for format 0, E_OUTOFMEMORY for a block
// above kMaxClipboardBlockSize.
HRESULT SetClipboardData(std::uint32_t format, const std::string& block);
// Reads a raw block: S_FALSE (block empty) when the format is not there or
// its block is above kMaxClipboardBlockSize; E_INVALIDARG for a null out or
// format 0.
HRESULT GetClipboardData(std::uint32_t format, std::string* block);

// ---- Text blocks ---------------------------------------------------------

// A text block: the 8-bit text followed by one zero byte (text length + 1
// bytes). E_INVALIDARG for a text holding a zero byte (it could not be read
// back whole), E_OUTOFMEMORY when the block would be above the limit.
HRESULT MakeClipboardTextBlock(const std::string& text, std::string* block);
// The text of a text block: the bytes before its first zero byte. S_FALSE
// (text empty) for a block without a zero byte or above the limit.
HRESULT ParseClipboardTextBlock(const std::string& block, std::string* text);
// The two above on the open clipboard. GetClipboardText answers S_FALSE
// (text empty) when the format is missing or its block is not a text block;
// an empty text is S_OK.
HRESULT SetClipboardText(std::uint32_t format, const std::string& text);
HRESULT GetClipboardText(std::uint32_t format, std::string* text);

// ---- String-list blocks --------------------------------------------------

// A string-list block: the head text and a zero byte, then each entry and a
// zero byte, then one more zero byte. The model's file and resource lists
// use it (the head is the copying panel's unique id). E_INVALIDARG for a text
// holding a zero byte and for an empty entry (it would end the list),
// E_OUTOFMEMORY above the limit.
HRESULT MakeClipboardStringList(const std::string& head, const std::vector<std::string>& entries,
                                std::string* block);
// The head and the entries of a string-list block, up to the first empty
// entry or the end of the block. An unterminated last entry and entries
// above kMaxClipboardEntryLength are skipped; at most
// kMaxClipboardListEntries entries are taken. S_FALSE (all empty) for a
// block without a terminated head or above the limit; E_INVALIDARG for a
// null out.
HRESULT ParseClipboardStringList(const std::string& block, std::string* head, std::vector<std::string>* entries);
// The two above on the open clipboard; GetClipboardStringList answers
// S_FALSE when the format is missing or unusable.
HRESULT SetClipboardStringList(std::uint32_t format, const std::string& head,
                               const std::vector<std::string>& entries);
HRESULT GetClipboardStringList(std::uint32_t format, std::string* head, std::vector<std::string>* entries);
