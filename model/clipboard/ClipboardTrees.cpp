/*
 * Moves item trees and texts between the model and the clipboard. A copy turns a tree into XML
 * text through the text transport, and a paste reads the text of a format kind and parses it back.
 * Transport answers are narrowed so that S_OK means a real text or tree came out.
 */
#include "model/clipboard/ClipboardTrees.h"

#include "model/clipboard/Clipboard.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"

#include <new>

namespace ClipboardTrees {

std::uint32_t FormatOf(std::int32_t kind)
{
    // The lookup answers -1 for an unknown kind and 0 before registration; both become 0 here, so
    // a negative number is never cast to a huge format.
    const std::int32_t format = GetModelClipboardFormat(kind);
    return format > 0 ? static_cast<std::uint32_t>(format) : 0u;
}

// True only says that the clipboard could be opened: the read's own result is dropped, so callers
// must check for an empty text.
bool ReadClipboardText(std::int32_t kind, std::string* text)
{
    text->clear();
    if (OpenClipboard() != S_OK) return false;
    const std::uint32_t format = FormatOf(kind);
    if (format != 0) GetClipboardText(format, text);
    // Runs even when the format is 0 or the read fails, because a clipboard left open refuses the
    // next open.
    CloseClipboard();
    return true;
}

HRESULT FormatTree(ITextTransport* transport, CQ7DataModelItem* tree, std::string* text)
{
    if (!transport) return E_FAIL;
    VARIANT formatted;
    const HRESULT hr = transport->FormatText(kTransportFormatXmlText, &formatted, tree, 0);
    // A success code other than S_OK, such as S_FALSE, becomes E_FAIL, so callers testing with
    // FAILED don't take it for a text.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    if (formatted.vt() != VT_BSTR) return E_FAIL;
    *text = formatted.bstrVal();
    return S_OK;
}

HRESULT ParseTree(ITextTransport* transport, const std::string& text, std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!transport) return E_FAIL;
    const VARIANT value = VARIANT::Bstr(text);
    const HRESULT hr = transport->ParseText(&value, tree, 0);
    if (hr == S_OK && !*tree) return E_FAIL;
    return hr;
}

const CQ7DataModelItem* ChildOf(const CQ7DataModelItem* item, std::int32_t index)
{
    return item && index >= 0 && index < item->ChildCount() ? item->ChildAt(index) : nullptr;
}

const CQ7DataModelItem* FindChild(const CQ7DataModelItem* item, std::int32_t id)
{
    return item ? item->FindChild(id) : nullptr;
}

bool AddValueChild(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value)
{
    VARIANT v(value);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
    // The parent gets the raw pointer while the local owner still holds the child; ownership is
    // released only after S_OK, so a refused child is freed here.
    if (!child || parent->AddChild(child.get()) != S_OK) return false;
    child.release();
    return true;
}

}  // namespace ClipboardTrees
