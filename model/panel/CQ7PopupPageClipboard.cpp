// Pastes of buttons onto a popup page within the command that runs. A
// single button is pasted as a page pastes it; several buttons are read by
// the popup-page reader, which keeps the buttons read before one that
// fails, and a failed reading keeps the undo record gathered so far.
#include "model/panel/CQ7PopupPage.h"

#include "model/CQ7DataModelItem.h"
#include "model/Clipboard.h"
#include "model/ITextTransport.h"
#include "model/ModelClipboardFormats.h"
#include "model/Q8Command.h"
#include "model/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/ElementItems.h"
#include "model/panel/CQ7Panel.h"
#include "platform/Trace.h"

#include <list>
#include <map>
#include <new>
#include <set>

using ElementItems::Adopt;
using ElementItems::MakeItem;

namespace {

constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
constexpr std::int32_t kRootItem = 0x101;
constexpr std::int32_t kPanelTypeItem = 0x113;
constexpr std::int32_t kScreenWidthItem = 0x131;
constexpr std::int32_t kScreenHeightItem = 0x132;
constexpr std::int32_t kPageItem = 0x201;
constexpr std::int32_t kPageTypeItem = 0x203;
constexpr std::int32_t kButtonItem = 0x301;

// The panel's clipboard-paste flag is up for the length of a paste.
class CPopupPasteFlag {
public:
    explicit CPopupPasteFlag(CQ7Panel* panel) : m_panel(panel)
    {
        if (m_panel) m_panel->SetClipboardPasteFlag(VARIANT_TRUE);
    }
    ~CPopupPasteFlag()
    {
        if (m_panel) m_panel->SetClipboardPasteFlag(VARIANT_FALSE);
    }
    CPopupPasteFlag(const CPopupPasteFlag&) = delete;
    CPopupPasteFlag& operator=(const CPopupPasteFlag&) = delete;

private:
    CQ7Panel* m_panel;
};

const CQ7DataModelItem* FindChild(const CQ7DataModelItem* item, std::int32_t id)
{
    for (std::int32_t i = 0; item && i < item->ChildCount(); ++i)
        if (item->ChildAt(i) && item->ChildAt(i)->PropertyId() == id) return item->ChildAt(i);
    return nullptr;
}

}  // namespace

HRESULT CQ7PopupPage::PasteButtonsFromClipboard(CQ7Button*, VARIANT_BOOL undoable, VARIANT_BOOL format,
                                                VARIANT_BOOL scaleFlag)
{
    CQ8Command* command = GetCommand();
    if (undoable != VARIANT_FALSE) {
        // The first execution reads the system clipboard.
        CPopupPasteFlag paste(m_panel);
        std::string text;
        if (OpenClipboard() != S_OK) return S_FALSE;
        const std::int32_t kind = format == VARIANT_TRUE ? MCF_DynSetupButton : MCF_Button;
        const std::int32_t clipboardFormat = GetModelClipboardFormat(kind);
        if (clipboardFormat > 0) GetClipboardText(static_cast<std::uint32_t>(clipboardFormat), &text);
        CloseClipboard();
        if (text.empty()) return S_FALSE;
        return PasteButtons(text, scaleFlag, VARIANT_TRUE);
    }
    // A replay pastes the text the command carries.
    if (!command) return S_FALSE;
    return PasteButtons(command->Text(), scaleFlag, VARIANT_FALSE);
}

HRESULT CQ7PopupPage::PasteButtons(const std::string& text, VARIANT_BOOL scaleFlag, VARIANT_BOOL fromClipboard)
{
    if (text.empty()) return S_FALSE;
    ITextTransport* transport = GetTransport();
    if (!transport) return E_FAIL;
    std::unique_ptr<CQ7DataModelItem> tree;
    const VARIANT textValue = VARIANT::Bstr(text);
    HRESULT hr = transport->ParseText(&textValue, &tree, 0);
    if (hr != S_OK) return hr;
    if (!tree) return E_FAIL;
    const CQ7DataModelItem* pageItem = FindChild(tree.get(), kPageItem);
    const CQ7DataModelItem* typeItem = pageItem && pageItem->ChildCount() > 0 ? pageItem->ChildAt(0) : nullptr;
    if (!typeItem) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Error retrieving value from DataModelItem");
        return E_INVALIDARG;
    }
    if (typeItem->Value().vt() != VT_BSTR) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid value in the page tag");
        return E_UNEXPECTED;
    }
    // One button is pasted as onto a page.
    if (typeItem->Value().bstrVal() != "Multi-Button") return CQ7Page::PasteButtons(text, scaleFlag, fromClipboard);

    CQ8Command* command = GetCommand();
    const bool first = command && command->IsUndoable();
    std::map<std::string, std::string> images;
    std::map<std::string, std::string> sounds;
    if (fromClipboard == VARIANT_TRUE && m_panel) {
        m_panel->PasteImages(scaleFlag == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE, &images);
        m_panel->PasteSounds(&sounds);
    }

    // The paste gathers its own undo record; the one the command held is
    // set aside and takes the paste's in the end, also after a failure.
    std::unique_ptr<CQXMemento> held;
    if (first) {
        held.reset(command->TakeMemento());
        command->SetMemento(new CQXMemento());
    }
    auto fold = [&]() {
        if (!first || !held) return;
        CQ8Command gathered;
        gathered.SetMemento(command->TakeMemento());
        command->SetMemento(held.release());
        MergeMementos(command, &gathered);
    };

    std::set<std::int32_t> before;
    for (CQ7Button* b : Buttons()) before.insert(b->ID());
    hr = ReadPopupPageData(tree.get(), m_panel, first ? -1 : 0, -1, -1, scaleFlag == VARIANT_TRUE ? -1 : 0);
    std::list<CQ7Button*> pastedButtons;
    std::list<CQ7State*> pastedStates;
    for (CQ7Button* b : Buttons()) {
        if (before.count(b->ID())) continue;
        pastedButtons.push_back(b);
        b->SelectStates(nullptr, &pastedStates);
    }
    if (fromClipboard == VARIANT_TRUE && m_panel)
        m_panel->RemapPastedReferences(pastedButtons, pastedStates, images, sounds);
    if (hr != S_OK && hr != kPageFull) {
        fold();
        return hr;
    }
    const HRESULT readResult = hr;
    if (!first) return readResult;

    // The redo pastes exactly the buttons that came in, each with its id.
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kRootItem));
    auto page = MakeItem(kPageItem, VARIANT());
    CQ7DataModelItem* pageRaw = page.get();
    if (!root || !Adopt(root.get(), std::move(page))) {
        fold();
        return E_OUTOFMEMORY;
    }
    Adopt(pageRaw, MakeItem(kPageTypeItem, VARIANT::Bstr("Multi-Button")));
    VARIANT type, width, height;
    if (m_panel) {
        m_panel->GetPanelType(&type);
        m_panel->GetScreenWidth(&width);
        m_panel->GetScreenHeight(&height);
    }
    Adopt(root.get(), MakeItem(kPanelTypeItem, type));
    Adopt(root.get(), MakeItem(kScreenWidthItem, width));
    Adopt(root.get(), MakeItem(kScreenHeightItem, height));
    for (CQ7Button* b : pastedButtons) {
        auto item = MakeItem(kButtonItem, VARIANT());
        if (!item) break;
        if (b->WriteButtonData(item.get(), 2, 1, -1, 0, 0) != S_OK) continue;
        Adopt(pageRaw, std::move(item));
    }
    VARIANT redoText;
    hr = transport->FormatText(kTransportFormatXmlText, &redoText, root.get(), 0);
    if (hr == S_OK && redoText.vt() == VT_BSTR) {
        try {
            auto redo = std::make_unique<CQ8Command>();
            CopyCommandTargets(redo.get());
            *redo = *command;
            delete redo->TakeMemento();
            redo->SetText(redoText);
            redo->SetNameIfEmpty("Multi-Button Paste");
            redo->ClearObjectPointers();
            if (CQXMemento* memento = command->Memento()) memento->SetRedoCommand(redo.release());
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    } else if (hr == S_OK) {
        hr = E_FAIL;
    }
    fold();
    return hr == S_OK ? readResult : hr;
}
