/*
 * Turns a paste into one tree of commands and runs it only when the tree is complete. Both paste
 * methods walk the indicated targets, build commands through CommandOn, chain them with Add under
 * a shared root and hand that root to Run. An early return therefore drops the tree with no
 * command run. A value paste reads from the source target, while a state paste only lists the
 * state numbers to replace. The frame's two entries at the end create the helper for a single
 * call.
 */
#include "app/CPropertyValuePaste.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/core/PropertyIds.h"

#include "model/clipboard/IClipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <new>
#include <string>

namespace {

// The entry's bitmap is not listed, because the create command already carries it; these fields
// are set afterwards.
constexpr std::int32_t kBitmapEntryFields[] = {kPropBitmapJustification, kPropBitmapXOffset, kPropBitmapYOffset};
constexpr std::int32_t kFirstPopupPage = 502;
constexpr std::int32_t kDynamicSetupState = 18;  // the command type of a dynamic-setup state

// Both ends belong to the range.
bool InRange(std::int32_t id, std::int32_t low, std::int32_t high) { return id >= low && id <= high; }

// An item ID of 1 or more takes precedence over the page ID: item 7 on page 3 gives 7, item 0 on
// page 3 gives 3.
std::int32_t OwnerPage(const CTargID& t) { return t.ItemID() >= 1 ? t.ItemID() : t.PageID(); }

// A command on the target's owner and button.
CCommandBuilder CommandOn(std::int32_t action, std::int32_t type, const CTargID& t)
{
    return CCommandBuilder(action, type).Panel(t.PanelID()).Page(OwnerPage(t)).Button(t.ButtonID());
}

}  // namespace

HRESULT CPropertyValuePaste::Add(std::unique_ptr<CQ8Command>* root, std::unique_ptr<CQ8Command> command)
{
    return CCommandBuilder::Append(root, std::move(command));
}

// A null root means that no target produced a command, which counts as success. Otherwise the tree
// stays owned here during the call and is freed on return.
HRESULT CPropertyValuePaste::Run(std::unique_ptr<CQ8Command> root)
{
    if (!root) return S_OK;
    return m_views.ProcessCommand(root.get(), CViewController::kModeNormal);
}

// The count is set to 1 before anything can fail, so a target without a button succeeds with 1. A
// failed read or a value that is neither a 2-byte nor a 4-byte integer returns a failure.
HRESULT CPropertyValuePaste::StateCount(const CTargID& target, std::int32_t* count) const
{
    *count = 1;
    if (target.ButtonID() <= 0) return S_OK;
    VARIANT v;
    const HRESULT hr = m_documents.GetProperty(kPropButtonStateCount, &v, target.PanelID(), OwnerPage(target),
                                               target.ButtonID(), 0, -1, 0);
    if (hr != S_OK) return hr;
    switch (v.vt()) {
    case VT_I2: *count = v.iVal(); break;
    case VT_I4: *count = v.lVal(); break;
    default: return E_FAIL;
    }
    return S_OK;
}

HRESULT CPropertyValuePaste::PasteCopiedValue(IClipboard* clipboard)
{
    if (clipboard == nullptr) return E_FAIL;
    const std::int32_t format = GetModelClipboardFormat(MCF_DataModelItem);
    if (format <= 0) return E_FAIL;
    if (FAILED(clipboard->Open())) return E_FAIL;
    std::string block;
    const HRESULT read = clipboard->GetData(static_cast<std::uint32_t>(format), &block);
    // Closed before the read result is checked, so that a failed read does not leave the clipboard
    // open. The block is a local string and can be unpacked afterwards.
    clipboard->Close();
    CDragItemInfo info;
    // The bounded reader refuses short, long or foreign blocks.
    if (read != S_OK || info.Unpack(block.data(), block.size()) != 1 || info.targets.empty()) return E_FAIL;
    // Only the block's first target serves as the source, even if it names several.
    return PasteValueFrom(info.targets.front());
}

HRESULT CPropertyValuePaste::PasteValueFrom(const CTargID& source)
{
    const std::int32_t property = source.ExtraTag();
    const std::int32_t panel = source.PanelID(), page = OwnerPage(source), button = source.ButtonID(),
                       state = source.StateID();
    VARIANT value;
    std::int32_t entries = 0;
    // For state bitmaps the entry count is read here instead of a value; the entries themselves
    // are read one by one further down. Any other property is read once and the same value goes to
    // all targets.
    HRESULT hr = m_documents.GetProperty(property == kPropStateBitmaps ? kPropStateBitmapEntryCount : property, &value,
                                         panel, page, button, state, -1, 0);
    // Result 1 is the one failure the user is told about; like the others it still ends the paste.
    if (hr == 1) {
        if (m_prompt != nullptr)
            m_prompt->ShowMessage(kClosedSourceText, MB_OK | MB_ICONWARNING, {});
        else
            ShowUserMessage(kClosedSourceText, MB_OK | MB_ICONWARNING);
    }
    if (hr != S_OK) return hr;
    if (property == kPropStateBitmaps)
        entries = value.vt() == VT_I2 ? value.iVal() : value.vt() == VT_I4 ? value.lVal() : 0;

    std::unique_ptr<CQ8Command> root;
    try {
        for (const CTargID& t : m_views.GetIndicatedList()) {
            if (!InRange(property, kPropStateDragState, kPropStateStretchSetupImages)) {
                std::int32_t target = 0;
                // The copied property is used unchanged where it suits the kind of target;
                // otherwise the descriptor's related property stands in. Property 800 stays 800 on
                // a button, but on a target with button ID 0 it becomes its relatedId. Property
                // 520 is the reverse case: unchanged with button ID 0, related on a button.
                if (t.ButtonID() < 0 || (t.ButtonID() > 0 && InRange(property, 769, 880)) ||
                    (t.ButtonID() == 0 && InRange(property, 513, 555))) {
                    target = property;
                } else if (const PROPERTYDESCRIPTOR* d = nullptr; FindPropertyDescriptor(property, &d) == S_OK &&
                                                                  d != nullptr) {
                    target = d->relatedId;
                }
                if (target == 0) continue;  // nothing on this target takes the value
                // Without a positive button ID the owner page decides: 501 is addressed as a page,
                // 502 as a popup page.
                const std::int32_t type =
                    t.ButtonID() > 0 ? CT_Button : (OwnerPage(t) >= kFirstPopupPage ? CT_PopupPage : CT_Page);
                auto set = CommandOn(CA_SetValue, type, t).Property(target).Value(value).Make();
                if ((hr = Add(&root, std::move(set))) != S_OK) return hr;
                continue;
            }
            std::int32_t states = 1;
            if ((hr = StateCount(t, &states)) != S_OK) return hr;
            // Every state of the target receives the value, whichever state it was copied from.
            // For bitmaps, a target with 3 states and a source with 2 entries gets 1 + 2 * (1 + 3)
            // = 9 commands per state, 27 in all.
            for (std::int32_t s = 1; s <= states; ++s) {
                if (property != kPropStateBitmaps) {
                    auto set = CommandOn(CA_SetValue, CT_State, t).Property(property).Value(value).State(s).Make();
                    if ((hr = Add(&root, std::move(set))) != S_OK) return hr;
                    continue;
                }
                // The state's entries are replaced: all old ones go, then one per source entry.
                auto clear = CommandOn(CA_Destroy, CT_BitmapEntry, t).Property(0).State(s).Make();
                clear->SetNameIfEmpty("Bitmap Entries Change");
                if ((hr = Add(&root, std::move(clear))) != S_OK) return hr;
                for (std::int32_t e = 1; e <= entries; ++e) {
                    VARIANT bitmap;
                    // Reads address the source's own state, not s. No command has run yet, so a
                    // source that is itself among the targets still delivers its old entries.
                    if ((hr = m_documents.GetProperty(kPropBitmapBitmap, &bitmap, panel, page, button, state, -1, e)) !=
                        S_OK)
                        return hr;
                    auto create = CommandOn(CA_Create, CT_BitmapEntry, t)
                                      .Property(kPropBitmapBitmap)
                                      .Value(bitmap)
                                      .State(s)
                                      .Make();
                    if ((hr = Add(&root, std::move(create))) != S_OK) return hr;
                    for (std::int32_t field : kBitmapEntryFields) {
                        VARIANT v;
                        if ((hr = m_documents.GetProperty(field, &v, panel, page, button, state, -1, e)) != S_OK)
                            return hr;
                        // The index e counts the entries created since the clear, so clear, create
                        // and set must stay in this order.
                        auto set = CommandOn(CA_SetValue, CT_BitmapEntry, t)
                                       .Property(field)
                                       .Value(v)
                                       .State(s)
                                       .ItemIndex(e)
                                       .Make();
                        if ((hr = Add(&root, std::move(set))) != S_OK) return hr;
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Covers the building of the tree only; Run is called outside the try block.
        return E_OUTOFMEMORY;
    }
    return Run(std::move(root));
}

// The clipboard is not touched here: each target gets one replace command whose value is the list
// of its state numbers. Unlike in PasteValueFrom, a state count that cannot be read does not stop
// the paste.
HRESULT CPropertyValuePaste::PasteCopiedStates(bool dynamicSetup)
{
    std::unique_ptr<CQ8Command> root;
    try {
        for (const CTargID& t : m_views.GetIndicatedList()) {
            std::int32_t states = 1;
            // An unreadable count replaces the first state only.
            if (StateCount(t, &states) != S_OK || states < 1) states = 1;
            std::unique_ptr<SAFEARRAY> numbers = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(states));
            if (!numbers) return E_OUTOFMEMORY;
            for (std::int32_t i = 0; i < states; ++i) {
                // Indexes start at 0 but state numbers at 1, so a target with 3 states gets the
                // list 1, 2, 3.
                if (SafeArrayPutElement(numbers.get(), &i, VARIANT::I4(i + 1)) != S_OK) return E_OUTOFMEMORY;
            }
            const VARIANT list = VARIANT::Array(std::move(*numbers));
            const std::int32_t type = dynamicSetup ? kDynamicSetupState : CT_State;
            const HRESULT hr = Add(&root, CommandOn(CA_Replace, type, t).Property(kPropStateNumber).Value(list).Make());
            if (hr != S_OK) return hr;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return Run(std::move(root));
}

// ---- the frame's entries ----

HRESULT CMainFrame::PasteCopiedValue()
{
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc == nullptr || dm == nullptr) return E_FAIL;
    // The helper keeps references to the controller and the documents, hence the null checks
    // first. The prompt may be null, in which case messages go through ShowUserMessage.
    return CPropertyValuePaste(*vc, *dm, m_application.UiPrompt()).PasteCopiedValue(GetClipboard());
}

HRESULT CMainFrame::PasteCopiedStates(bool dynamicSetup)
{
    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc == nullptr || dm == nullptr) return E_FAIL;
    return CPropertyValuePaste(*vc, *dm, m_application.UiPrompt()).PasteCopiedStates(dynamicSetup);
}
