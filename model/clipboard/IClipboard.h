// The system clipboard as the model sees it. The model has no window system
// of its own: the application registers its implementation at start-up and
// tests register a double. Without one nothing can be copied or pasted (the
// clipboard "cannot be opened"); replays of copies and pastes from the undo
// history carry their text in the command and never need the clipboard.
//
// The model uses the clipboard the way the Windows clipboard works:
// - Data is kept per format. A format is a number: the standard ones below
//   0xC000 (CF_TEXT, CF_DIB), the named ones from RegisterClipboardFormatA
//   (Clipboard.h) at 0xC000 and up. The model's formats are named ones.
// - Each format holds one block of bytes, usually 8-bit Windows-1252 text
//   ended by one zero byte.
// - The clipboard is opened before it is emptied, written or read, and
//   closed afterwards. Only one opener at a time: opening a clipboard that is
//   open already fails.
// - Emptying drops every format. Setting a format replaces that format only,
//   so the formats of one copy accumulate until the next Empty.
// - Whether a format is there can be asked without opening.
//
// An implementation on a toolkit whose clipboard takes the whole set at once
// (Qt's QClipboard::setMimeData replaces everything and takes ownership of
// the QMimeData) must keep the set of formats itself and hand the toolkit a
// freshly built, complete set on every change (each Empty and each SetData),
// never only the format that changed. It names the named formats by their
// registered names (GetClipboardFormatNameA) and, while it is open, reads what
// another program left on the clipboard rather than its own last copy.
//
// Everything runs on the user-interface thread.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class IClipboard {
public:
    virtual ~IClipboard() = default;

    // S_OK when the clipboard is now open for this program; a failure when it
    // is open already or the system refuses.
    virtual HRESULT Open() = 0;
    // S_OK when closed; S_FALSE when it was not open.
    virtual HRESULT Close() = 0;
    // Drops every format; a failure when the clipboard is not open.
    virtual HRESULT Empty() = 0;
    // Stores the block under the format, replacing that format's old block
    // only; a failure when not open or when the data is refused.
    virtual HRESULT SetData(std::uint32_t format, const std::string& block) = 0;
    // The format's block: S_OK, S_FALSE when the format is not there, a
    // failure when not open.
    virtual HRESULT GetData(std::uint32_t format, std::string* block) = 0;
    // Whether the format is on the clipboard; needs no Open.
    virtual bool IsFormatAvailable(std::uint32_t format) = 0;
};

// Registers the clipboard the model uses (null: none). Not owned.
void SetClipboard(IClipboard* clipboard);
IClipboard* GetClipboard();
