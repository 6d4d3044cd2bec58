// Pastes of buttons onto a popup page within the command that runs. A
// single button is pasted as a page pastes it; several buttons are read by
// the popup-page reader, which keeps the buttons read before one that
// fails, and a failed reading keeps the undo record gathered so far.
#include "model/panel/CQ7PopupPage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/hosts/ITextTransport.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CMementoSwap.h"
#include "model/panel/CPanelClipboardFlags.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/panel/PanelClipboardItems.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <list>
#include <map>
#include <new>
#include <set>

using ClipboardTrees::ChildOf;
using ClipboardTrees::FindChild;
using ClipboardTrees::ParseTree;

namespace {

constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);

}  // namespace

HRESULT CQ7PopupPage::PasteButtonsFromClipboard(CQ7Button*, VARIANT_BOOL undoable, VARIANT_BOOL format,
                                                VARIANT_BOOL scaleFlag)
{
    // The popup page's own paste of the text: several buttons go through
    // the popup-page reader.
    return PanelClipboardItems::PasteButtonText(m_panel, GetCommand(), undoable, format,
                                                [&](const std::string& text, VARIANT_BOOL fromClipboard) {
                                                    return PasteButtons(text, scaleFlag, fromClipboard);
                                                });
}

HRESULT CQ7PopupPage::PasteButtons(const std::string& text, VARIANT_BOOL scaleFlag, VARIANT_BOOL fromClipboard)
{
    if (text.empty()) return S_FALSE;
    ITextTransport* transport = GetTransport();
    if (!transport) return E_FAIL;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseTree(transport, text, &tree);
    if (hr != S_OK) return hr;
    const CQ7DataModelItem* pageItem = FindChild(tree.get(), kPropPagePage);
    const CQ7DataModelItem* typeItem = ChildOf(pageItem, 0);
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
    CPastedResources images;
    CPastedResources sounds;
    std::map<std::string, std::string> sources;
    if (fromClipboard == VARIANT_TRUE && m_panel) {
        m_panel->PasteImages(scaleFlag == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE, &images);
        m_panel->PasteSounds(&sounds);
        m_panel->PasteButtonDataSources(&sources);
    }

    // The paste gathers its own undo record; the one the command held is
    // set aside and takes the paste's in the end, also after a failure.
    std::unique_ptr<CMementoSwap> swap;
    if (first) swap = std::make_unique<CMementoSwap>(command);
    auto fold = [&]() {
        if (swap) swap->Merge();
    };

    const std::set<std::int32_t> before = PanelClipboardItems::ButtonIds(*this);
    hr = ReadPopupPageData(tree.get(), m_panel, first ? -1 : 0, -1, -1, scaleFlag == VARIANT_TRUE ? -1 : 0);
    std::list<CQ7Button*> pastedButtons;
    std::list<CQ7State*> pastedStates;
    PanelClipboardItems::NewButtons(*this, before, &pastedButtons, &pastedStates);
    if (fromClipboard == VARIANT_TRUE && m_panel)
        m_panel->RelinkPastedResources(pastedButtons, pastedStates, images, sounds);
    if (fromClipboard == VARIANT_TRUE && m_panel) m_panel->RemapPastedDataSources(pastedButtons, sources);
    if (hr != S_OK && hr != kPageFull) {
        fold();
        return hr;
    }
    const HRESULT readResult = hr;
    if (!first) return readResult;
    if (scaleFlag == VARIANT_TRUE && m_panel) m_panel->DiscardUnusedOriginalImages(command, pastedStates);

    // The redo pastes exactly the buttons that came in, each with its id.
    std::unique_ptr<CQ7DataModelItem> root = PanelClipboardItems::MakeMultiButtonTree(m_panel, pastedButtons);
    if (!root) {
        fold();
        return E_OUTOFMEMORY;
    }
    VARIANT redoText;
    hr = transport->FormatText(kTransportFormatXmlText, &redoText, root.get(), 0);
    if (hr == S_OK && redoText.vt() == VT_BSTR) {
        try {
            std::unique_ptr<CQ8Command> redo = PanelClipboardItems::MakeRedoCopy(*this, *command, redoText);
            redo->SetNameIfEmpty("Multi-Button Paste");
            redo->ClearObjectPointers();
            if (CQXMemento* memento = command->Memento()) memento->SetRedoCommand(std::move(redo));
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    } else if (hr == S_OK) {
        hr = E_FAIL;
    }
    fold();
    return hr == S_OK ? readResult : hr;
}
