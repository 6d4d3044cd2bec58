// The palette and palette-entry commands of the panel (set a value, create,
// remove, copy, paste, import and export a palette; set, copy and paste an
// entry) with their undo records, and the palette copies and pastes through
// the clipboard. Clipboard texts come from outside the program: they are
// read within their block and parsed as untrusted input.
#include "model/panel/CQ7Panel.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandHelpers.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/hosts/ITextTransport.h"

#include <new>

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

namespace {

// The panel's own transport wins, and the document manager's is the fallback. The result is null
// when neither exists.
ITextTransport* TransportOf(const CQ7Panel& panel)
{
    if (ITextTransport* transport = panel.GetTransport()) return transport;
    return panel.DocManager() ? panel.DocManager()->GetTransport() : nullptr;
}

// A palette code packs two numbers: the palette number in bits 8 to 15 and the entry index in the
// low byte. For example 773 (0x0305) is palette 3, entry 5.
std::int32_t PaletteNumber(const CQ8Command* command) { return (command->PaletteCode() >> 8) & 0xFF; }
std::int32_t EntryIndex(const CQ8Command* command) { return command->PaletteCode() & 0xFF; }

// The tree as text onto the emptied clipboard under the format of the kind.
HRESULT CopyTree(const CQ7Panel& panel, CQ7DataModelItem* root, std::int32_t kind)
{
    // The text is built before the clipboard is opened, so a tree that cannot be formatted leaves
    // the user's clipboard contents in place.
    std::string text;
    if (ClipboardTrees::FormatTree(TransportOf(panel), root, &text) != S_OK) return E_FAIL;
    if (OpenClipboard() != S_OK) return E_FAIL;
    EmptyClipboard();
    const HRESULT hr = SetClipboardText(ClipboardTrees::FormatOf(kind), text);
    // Reached whether or not the text was set, since an open clipboard stays blocked for other
    // programs until it is closed.
    CloseClipboard();
    return hr == S_OK ? S_OK : E_FAIL;
}

// The text a paste works on: the command's text, else the clipboard's of
// the kind; empty when there is none.
std::string PasteText(const CQ8Command* command, std::int32_t kind)
{
    // Text carried by the command comes first, so a replay does not depend on what the clipboard
    // holds at that moment.
    if (!command->Text().empty()) return command->Text();
    std::string clipboard;
    ClipboardTrees::ReadClipboardText(kind, &clipboard);
    return clipboard;
}

// Gives false both for a command without a data item and for an item whose value cannot be read.
// The type of the value is left for the caller to test.
bool ItemValue(const CQ8Command* command, VARIANT* out)
{
    const CQ7DataModelItem* item = command->DataItem();
    return item && item->GetValue(out) == S_OK;
}

}  // namespace

// ---- Clipboard ----------------------------------------------------------------

HRESULT CQ7Panel::CopyPalette(std::int32_t number)
{
    // Rejects an unknown number before anything is built, so the clipboard is untouched on this
    // path.
    if (!m_palettes.Find(number)) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(0));
    if (!root) return E_OUTOFMEMORY;
    const HRESULT hr = WritePaletteData(number, root.get());
    if (hr != S_OK) return hr;
    return CopyTree(*this, root.get(), MCF_Palette);
}

HRESULT CQ7Panel::CopyPaletteEntry(std::int32_t number, std::int32_t entry)
{
    // Entry indexes run from 0 to kEntryCount - 1, and the palette must exist.
    if (!m_palettes.Find(number) || entry < 0 || entry >= CQ7Palette::kEntryCount) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(0));
    if (!root) return E_OUTOFMEMORY;
    const HRESULT hr = WritePaletteColor(number, entry, root.get());
    if (hr != S_OK) return hr;
    return CopyTree(*this, root.get(), MCF_PaletteEntry);
}

// The number goes in as the wanted slot, where 0 leaves the choice open, and comes back as the
// slot used. Callers build the palette code from it after S_OK. The range check here includes
// kSlotCount itself.
HRESULT CQ7Panel::PastePalette(const std::string& text, std::int32_t* number, const std::string& name)
{
    if (text.empty() || !number || *number < 0 || *number > CQ7PanelPalettes::kSlotCount) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree;
    const HRESULT hr = ClipboardTrees::ParseTree(TransportOf(*this), text, &tree);
    // Text that does not parse ends here, before any palette is touched.
    if (hr != S_OK) return hr;
    return ReadPaletteData(tree.get(), number, name);
}

// Overwrites one entry of an existing palette; unlike PastePalette it never creates one, so the
// number must already be in use.
HRESULT CQ7Panel::PastePaletteEntry(const std::string& text, std::int32_t number, std::int32_t entry)
{
    if (text.empty() || !m_palettes.Find(number) || entry < 0 || entry >= CQ7Palette::kEntryCount)
        return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree;
    const HRESULT hr = ClipboardTrees::ParseTree(TransportOf(*this), text, &tree);
    if (hr != S_OK) return hr;
    return ReadPaletteColor(tree.get(), number, entry);
}

// ---- Palette commands -------------------------------------------------------------

HRESULT CQ7Panel::SetPaletteValue(CQ8Command* command)
{
    // The command carries the palette as an object as well as by its code: the object gives the
    // current name, while the code gives the number that RenamePalette works on.
    CQ7Palette* palette = nullptr;
    command->GetPalette(&palette);
    if (!palette) {
        TraceText("ERROR: Unable to get the Palette");
        return Finish(command, S_FALSE);
    }
    std::int32_t propertyId = 0;
    HRESULT hr = CommandHelpers::GetSetPropertyId(command, &propertyId);
    if (FAILED(hr)) return hr;
    VARIANT value;
    if (!ItemValue(command, &value)) {
        TraceText("ERROR: Unable to get the Data Value");
        return E_INVALIDARG;
    }
    // The list name is the only palette property that can be set here.
    if (propertyId != kPropPaletteListName) {
        TraceMessage("ERROR: Invalid Property ID ->%ld<-", static_cast<long>(propertyId));
        return Finish(command, S_FALSE);
    }
    if (value.vt() != VT_BSTR) return Finish(command, S_FALSE);
    // Setting the same name again succeeds without a rename and without an undo record.
    if (value.bstrVal() == palette->Name()) return Finish(command, S_OK);
    // The old name has to be taken before the rename, which replaces it. The record itself is made
    // only once the rename has succeeded, so a refused name leaves no undo step.
    const VARIANT old = VARIANT::Bstr(palette->Name());
    hr = RenamePalette(PaletteNumber(command), value.bstrVal());
    if (hr == S_OK) RecordUndo(&old);
    command->SetResult(hr);
    if (hr == S_OK) CommandHelpers::NamePropertySet(command, "Palette Set ", propertyId);
    return S_OK;
}

HRESULT CQ7Panel::CreatePaletteObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Create");
    std::int32_t number = 0;
    const HRESULT hr = CreatePalette(&number, std::string(), true);
    if (hr != S_OK) return Finish(command, hr);
    // The reverse of PaletteNumber, with entry index 0: palette 3 gives 768, and 768 >> 8 is 3
    // again. The command learns its number only now, because CreatePalette chose it.
    command->SetPaletteCode(number * 256);
    command->SetPalette(m_palettes.Find(number));
    // Recorded after the command has its code and palette, and only for a create that succeeded.
    RecordUndo(nullptr);
    return Finish(command, S_OK);
}

HRESULT CQ7Panel::RemovePaletteObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Remove");
    const std::int32_t number = PaletteNumber(command);
    // Palette 0 and the palette now active cannot be removed; another palette must be made active
    // first.
    if (number == 0 || !m_palettes.Find(number) || number == ActivePalette()) return Finish(command, E_INVALIDARG);
    command->SetPalette(m_palettes.Find(number));
    // The record is made while the palette still exists, since DeletePalette takes away what an
    // undo would need.
    RecordUndo(nullptr);
    return Finish(command, DeletePalette(number));
}

HRESULT CQ7Panel::CopyPaletteObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Copy");
    // Copying leaves the panel unchanged, so there is no undo record.
    return Finish(command, CopyPalette(PaletteNumber(command)));
}

HRESULT CQ7Panel::PastePaletteObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Paste");
    VARIANT proposed;
    std::string name;
    // The proposed name is optional. A missing value or one of another type leaves the name empty,
    // and the paste goes on.
    if (ItemValue(command, &proposed) && proposed.vt() == VT_BSTR) name = proposed.bstrVal();
    std::string text;
    try {
        // The length of clipboard text is not under the program's control, so running out of
        // memory here becomes a result of the command instead of an exception leaving it.
        text = PasteText(command, MCF_Palette);
    } catch (const std::bad_alloc&) {
        return Finish(command, E_OUTOFMEMORY);
    }
    if (text.empty()) return Finish(command, E_FAIL);
    // A user's paste takes the first free slot; a replay (undo of a removal,
    // redo of a paste) the slot its palette code names.
    std::int32_t number = command->IsUndoable() ? 0 : PaletteNumber(command);
    // Afterwards number holds the slot really used. On a user's paste it went in as 0, so the code
    // set below must come from this value and not from the command's old code.
    const HRESULT hr = PastePalette(text, &number, name);
    if (hr != S_OK) return Finish(command, hr);
    command->SetPaletteCode(number * 256);
    command->SetPalette(m_palettes.Find(number));
    // The redo pastes the same text, whatever the clipboard holds by then.
    command->SetText(VARIANT::Bstr(text));
    RecordUndo(nullptr);
    return Finish(command, S_OK);
}

HRESULT CQ7Panel::ImportPaletteObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Import");
    VARIANT path;
    // The data item must hold the file path as a string; there is no default path.
    if (!ItemValue(command, &path) || path.vt() != VT_BSTR) return Finish(command, E_INVALIDARG);
    // Zero goes in and the number of the new palette comes back, to be packed into the palette
    // code as in CreatePaletteObject.
    std::int32_t number = 0;
    const HRESULT hr = ImportPalette(path.bstrVal(), &number, std::string());
    if (hr != S_OK) return Finish(command, hr);
    command->SetPaletteCode(number * 256);
    command->SetPalette(m_palettes.Find(number));
    RecordUndo(nullptr);
    return Finish(command, S_OK);
}

HRESULT CQ7Panel::ExportPaletteObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Export");
    VARIANT path;
    if (!ItemValue(command, &path) || path.vt() != VT_BSTR) return Finish(command, E_INVALIDARG);
    // Writes to a file only, so there is nothing to undo in the panel.
    return Finish(command, ExportPalette(PaletteNumber(command), path.bstrVal()));
}

// ---- Palette-entry commands -------------------------------------------------------

HRESULT CQ7Panel::SetPaletteEntryValue(CQ8Command* command)
{
    CQ7Palette* palette = nullptr;
    command->GetPalette(&palette);
    if (!palette) {
        TraceText("ERROR: Unable to get the Palette");
        return Finish(command, S_FALSE);
    }
    std::int32_t propertyId = 0;
    HRESULT hr = CommandHelpers::GetSetPropertyId(command, &propertyId);
    if (FAILED(hr)) return hr;
    VARIANT value;
    if (!ItemValue(command, &value)) {
        TraceText("ERROR: Unable to get the Data Value");
        return E_INVALIDARG;
    }
    // A reference, so the assignments below change the entry inside the palette directly.
    __SQ7PaletteEntry& entry = palette->Entry(EntryIndex(command));
    HRESULT code = S_OK;
    try {
        switch (propertyId) {
        case kPropPaletteColor: {
            if (value.vt() != VT_BSTR) {
                code = S_FALSE;
                break;
            }
            std::uint32_t color = 0;
            code = ParseColorText(value.bstrVal(), m_id, palette->Number(), &color);
            // A text that does not parse keeps its error code, while an unchanged colour leaves
            // with S_OK. Neither one records an undo step.
            if (code != S_OK || color == entry.color) break;
            std::string oldText;
            FormatColorText(entry.color, &oldText);
            const VARIANT old = VARIANT::Bstr(oldText);
            // Recorded before the assignment: if memory runs out while the old text is built or
            // recorded, the entry still has its old colour.
            RecordUndo(&old);
            entry.color = color;
            break;
        }
        case kPropPaletteColorValue: {
            if (value.vt() != VT_I4) {
                code = S_FALSE;
                break;
            }
            // The colour travels as a signed 32-bit value and is stored unsigned with the same
            // bits, so -1 becomes 0xFFFFFFFF. The old value is cast back the same way for the undo
            // record.
            const std::uint32_t color = static_cast<std::uint32_t>(value.lVal());
            if (color == entry.color) break;
            const VARIANT old = VARIANT::I4(static_cast<std::int32_t>(entry.color));
            RecordUndo(&old);
            entry.color = color;
            break;
        }
        case kPropPaletteName: {
            if (value.vt() != VT_BSTR) {
                code = S_FALSE;
                break;
            }
            if (value.bstrVal() == entry.name) break;
            // The old name is copied before the entry is overwritten, so the record holds its own
            // text.
            const VARIANT old = VARIANT::Bstr(entry.name);
            RecordUndo(&old);
            entry.name = value.bstrVal();
            break;
        }
        default:
            TraceMessage("ERROR: Invalid Property ID ->%ld<-", static_cast<long>(propertyId));
            code = S_FALSE;
            break;
        }
    } catch (const std::bad_alloc&) {
        code = E_OUTOFMEMORY;
    }
    // From here on the outcome travels in the command, and the method returns S_OK even when code
    // holds a failure. Only the early exits above return in another way.
    command->SetResult(code);
    if (code == S_OK) CommandHelpers::NamePropertySet(command, "Palette Entry Set ", propertyId);
    return S_OK;
}

HRESULT CQ7Panel::CopyPaletteEntryObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Entry Copy");
    // Both halves of the palette code matter here, the number and the entry index.
    // CopyPaletteEntry checks them against the palette.
    return Finish(command, CopyPaletteEntry(PaletteNumber(command), EntryIndex(command)));
}

HRESULT CQ7Panel::PastePaletteEntryObject(CQ8Command* command)
{
    NameIfUndoable(command, "Palette Entry Paste");
    std::string text;
    try {
        text = PasteText(command, MCF_PaletteEntry);
    } catch (const std::bad_alloc&) {
        return Finish(command, E_OUTOFMEMORY);
    }
    // With no text from either the command or the clipboard, the command ends before an undo
    // record is made.
    if (text.empty()) return Finish(command, E_FAIL);
    // The undo record snapshots the entry before the paste and keeps the
    // text for the redo.
    const VARIANT pasted = VARIANT::Bstr(text);
    // This comes before the paste, unlike in PastePaletteObject, because here existing values are
    // overwritten and could not be read afterwards.
    RecordUndo(&pasted);
    return Finish(command, PastePaletteEntry(text, PaletteNumber(command), EntryIndex(command)));
}
