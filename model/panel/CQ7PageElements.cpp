// The page element: how a page writes itself into a data-model item tree
// (its project member, undo snapshots, the page clipboard, the object data
// queries) and reads itself back, including a multi-button paste into an
// existing page and the rescaling of a paste from a panel of another size.
// The parts that only concern the buttons of a holder are shared with the
// popup page's element.
#include "model/panel/CQ7Page.h"

#include "model/command/CCmdFixupCollection.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/CommandTypes.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/ElementSourcePanel.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CQ7PanelCodeMaps.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/panel/PastedTargets.h"
#include "model/resources/CQ7PPF.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <cstdio>
#include <list>
#include <new>
#include <vector>

namespace {

using namespace ElementItems;

constexpr std::int32_t kFirstPageEvent = kPropEventShowPage;
constexpr std::int32_t kLastPageEvent = kPropEventGesture2FingerLt;

constexpr HRESULT kPageFull = MakeHResult(0xF0000814u);
constexpr HRESULT kNoButtonAdded = MakeHResult(0xF0000841u);
constexpr HRESULT kFirstUnsupportedType = MakeHResult(0xF000084Au);
constexpr HRESULT kLastUnsupportedType = MakeHResult(0xF000084Cu);

// Adds an item of the getter's value; nothing when the getter gave none.
void AddValue(CQ7DataModelItem* parent, std::int32_t id, HRESULT got, const VARIANT& value)
{
    if (got != S_OK || value.IsEmpty()) return;
    Adopt(parent, MakeItem(id, value));
}

// The text of a source-panel size item as a number; 0 when there is none.
std::int64_t SizeOf(const CQ7DataModelItem& item)
{
    std::int64_t v = 0;
    return item.Value().GetInteger(v) ? v : 0;
}

bool IsUnsupportedType(HRESULT hr)
{
    return static_cast<std::uint32_t>(hr) >= static_cast<std::uint32_t>(kFirstUnsupportedType) &&
           static_cast<std::uint32_t>(hr) <= static_cast<std::uint32_t>(kLastUnsupportedType);
}

}  // namespace

// ---- Writing ----

HRESULT CQ7Page::WritePageData(CQ7DataModelItem* root, std::int32_t mode, std::int32_t full,
                               std::int32_t withButtons, std::int32_t withExternal, std::int32_t forceId,
                               std::int32_t withPanelInfo)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    root->SetPropertyID(kPropPanelPanel);
    auto pageOwned = MakeItem(kPropPagePage, VARIANT());
    CQ7DataModelItem* page = pageOwned.get();
    if (!Adopt(root, std::move(pageOwned))) return E_OUTOFMEMORY;

    if (withPanelInfo == -1 && m_buttonPanel) {
        VARIANT type, width, height;
        m_buttonPanel->GetPanelType(&type);
        m_buttonPanel->GetScreenWidth(&width);
        m_buttonPanel->GetScreenHeight(&height);
        AddValue(root, kPropPanelPanelType, S_OK, type);
        AddValue(root, kPropPanelScreenWidth, S_OK, width);
        AddValue(root, kPropPanelScreenHeight, S_OK, height);
    }

    Adopt(page, MakeItem(kPropPageType, VARIANT::Bstr("page")));
    VARIANT v;
    if (m_writingForUndo == VARIANT_TRUE || forceId == -1) {
        // The page id: its default is 0, so mode 2 writes a set id only.
        if (mode == 1)
            v = VARIANT::I4(0);
        else if (mode != 2 || m_id != 0)
            v = VARIANT::I4(m_id);
        AddValue(page, kPropPageId, S_OK, v);
    }
    AddValue(page, kPropPageName, GetName(&v, mode), v);
    AddValue(page, kPropPageDescription, GetDescription(&v, mode), v);
    if (full == 1) {
        // The size is always written with its current values.
        AddValue(page, kPropPageWidth, GetWidth(&v, 0), v);
        AddValue(page, kPropPageHeight, GetHeight(&v, 0), v);
    }
    AddValue(page, kPropPageAddressPort, GetAddressPort(&v, mode), v);
    AddValue(page, kPropPageAddressCode, GetAddress(&v, mode), v);
    AddValue(page, kPropPageChannelPort, GetChannelPort(&v, mode), v);
    AddValue(page, kPropPageChannelCode, GetChannel(&v, mode), v);

    if (withButtons && m_buttonCount > 0)
        WriteButtonItems(page, mode, forceId, "ERROR: Memory Allocation Error in WritePageData");

    if (full == 1) {
        auto state = MakeItem(kPropStateState, VARIANT());
        if (state && m_state.WriteStateData(state.get(), mode) == S_OK) Adopt(page, std::move(state));
    }
    if (Q8DataModel::CQ8ActionContainer* actions = GetActionContainer()) actions->WriteData(page, mode);

    if (withExternal) WriteExternalButtons(root);
    return S_OK;
}

IQ7PagePanel* CQ7Page::PanelOf(IQ7ButtonPanel* services) const
{
    IQ7PagePanel* panel = services ? services->GetPagePanel() : nullptr;
    return panel ? panel : m_panel;
}

void CQ7Page::WriteExternalButtons(CQ7DataModelItem* root)
{
    IQ7PagePanel* panel = PanelOf(m_buttonPanel);
    CQ7ExternalButtonMap* map = nullptr;
    if (!panel || !panel->HasExternalButtons() || panel->GetExternalButtonMap(m_id, &map) != S_OK || !map) return;
    auto external = MakeItem(kPropPanelExternalButtons, VARIANT());
    auto page = MakeItem(kPropPagePage, VARIANT());
    if (!external || !page) return;
    const bool forUndo = m_writingForUndo == VARIANT_TRUE;
    std::list<CQ7ExternalButtonObj> entries;
    map->GetButtonList(entries);
    for (const CQ7ExternalButtonObj& entry : entries) {
        CQ7Button* button = entry.Button();
        if (!button) continue;
        auto item = MakeItem(kPropButtonButton, VARIANT());
        if (!item) return;
        const bool wasWriting = button->TestFlagBit(CQ7Button::kWritingMark) != 0;
        if (forUndo) button->SetWritingFlag(VARIANT_TRUE);
        const HRESULT hr = button->WriteButtonData(item.get(), 2, 1, -1, -1, -1);
        if (forUndo && !wasWriting) button->SetWritingFlag(VARIANT_FALSE);
        // One button that fails drops the whole section.
        if (hr != S_OK || !Adopt(page.get(), std::move(item))) return;
    }
    if (Adopt(external.get(), std::move(page))) Adopt(root, std::move(external));
}

HRESULT CQ7Page::ReadExternalButtons(const CQ7DataModelItem* item, IQ7ButtonPanel* services, std::int32_t pasting)
{
    IQ7PagePanel* panel = PanelOf(services);
    if (!panel || !panel->HasExternalButtons() || m_id == 0 || m_name.empty()) return S_OK;
    CQ7ExternalButtonMap* existing = nullptr;
    if (panel->GetExternalButtonMap(m_id, &existing) != S_OK || !existing) {
        // No template (S_FALSE) leaves the page without external buttons; a
        // copy that cannot be made fails the read, which would otherwise drop
        // the page's external buttons from the project at the next save.
        const HRESULT copied = panel->CopyExternalButtonTemplate(m_id, m_name);
        if (FAILED(copied)) return copied;
        existing = nullptr;
        if (panel->GetExternalButtonMap(m_id, &existing) != S_OK || !existing) return S_OK;
    }
    IQ7ButtonPanel* buttonPanel = services ? services : m_buttonPanel;
    std::unique_ptr<CQ7ExternalButtonMap> read(new (std::nothrow) CQ7ExternalButtonMap(buttonPanel, m_id, m_name));
    if (!read) return E_OUTOFMEMORY;
    const CQ7DataModelItem* page = nullptr;
    for (std::int32_t i = 0; i < item->ChildCount() && !page; ++i)
        if (item->ChildAt(i) && item->ChildAt(i)->PropertyId() == kPropPagePage) page = item->ChildAt(i);
    if (!page) return S_OK;
    for (std::int32_t i = 0; i < page->ChildCount(); ++i) {
        const CQ7DataModelItem* child = page->ChildAt(i);
        if (!child || child->PropertyId() != kPropButtonButton) continue;
        std::unique_ptr<CQ7Button> button(new (std::nothrow) CQ7Button(buttonPanel));
        if (!button) return E_OUTOFMEMORY;
        // Read as a button of the page's map, so that it takes the map's id.
        button->SetHolder(existing);
        const HRESULT hr = button->ReadButtonData(child, 0, 0, static_cast<std::int16_t>(pasting), 0, nullptr);
        if (hr != S_OK) return hr;  // nothing is merged
        CQ7Button* raw = button.release();
        const HRESULT added = read->AddButton(raw);
        if (added != S_OK) {
            delete raw;  // a refused button stays the caller's
            return added;
        }
    }
    std::vector<CQ7ExternalButtonMap*> sources{read.get()};
    panel->MergeExternalButtonMaps(&sources, -1);
    return S_OK;
}

void CQ7Page::WriteButtonItems(CQ7DataModelItem* parent, std::int32_t mode, std::int32_t forceId,
                               const char* allocationTrace)
{
    const bool forUndo = m_writingForUndo == VARIANT_TRUE;
    // Undo snapshots carry the ids through the buttons' writing mark.
    const auto complete = static_cast<std::int16_t>(forUndo ? 0 : forceId);
    // One sorted pass: every button once, whatever its z-order values (a
    // z-order of 0, gaps or values far apart change nothing).
    for (CQ7Button* button : ButtonsInZOrder()) {
        auto item = MakeItem(kPropButtonButton, VARIANT());
        if (!item) {
            TraceText(allocationTrace);
            break;
        }
        const bool wasWriting = button->TestFlagBit(CQ7Button::kWritingMark) != 0;
        if (forUndo) button->SetWritingFlag(VARIANT_TRUE);
        const HRESULT hr = button->WriteButtonData(item.get(), mode, 1, complete, -1, -1);
        if (forUndo && !wasWriting) button->SetWritingFlag(VARIANT_FALSE);
        if (hr != S_OK) {
            TraceText("ERROR: Unable to read the button's data");
            continue;
        }
        if (!Adopt(parent, std::move(item))) {
            TraceText(allocationTrace);
            break;
        }
    }
}

// ---- Reading ----

HRESULT CQ7Page::PrepareScaledPaste(const CQ7DataModelItem* root, IQ7ButtonPanel* panel, std::int32_t objectKind,
                                    std::int32_t pasting, PasteScale* out)
{
    if (!root || !out) return E_INVALIDARG;
    out->sourceRoot.reset(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
    if (!out->sourceRoot) return E_OUTOFMEMORY;
    std::string sourceType;
    std::int64_t sourceWidth = 0, sourceHeight = 0;
    for (std::int32_t i = 0; i < root->ChildCount(); ++i) {
        const CQ7DataModelItem* child = root->ChildAt(i);
        if (!child) continue;
        const std::int32_t id = child->PropertyId();
        if (id != kPropPanelPanelType && id != kPropPanelScreenWidth && id != kPropPanelScreenHeight) continue;
        std::unique_ptr<CQ7DataModelItem> copy(new (std::nothrow) CQ7DataModelItem(*child));
        if (!copy) return E_OUTOFMEMORY;
        if (id == kPropPanelPanelType && child->Value().vt() == VT_BSTR) sourceType = child->Value().bstrVal();
        if (id == kPropPanelScreenWidth) sourceWidth = SizeOf(*child);
        if (id == kPropPanelScreenHeight) sourceHeight = SizeOf(*child);
        if (!Adopt(out->sourceRoot.get(), std::move(copy))) return E_OUTOFMEMORY;
    }
    // Only a source panel type with dynamic setup pages can be scaled from.
    bool dynamic = false;
    CQ7PPF record;
    if (panel && panel->FindPanelType(sourceType, &record) == S_OK) {
        VARIANT has;
        record.GetHasDynamicSetupPages(&has, 0);
        dynamic = has.vt() == VT_BOOL && has.boolVal() == VARIANT_TRUE;
    }
    if (!dynamic || sourceWidth < 1 || sourceHeight < 1 || sourceWidth > INT16_MAX || sourceHeight > INT16_MAX)
        return E_INVALIDARG;

    std::int64_t targetWidth = 0, targetHeight = 0;
    ScreenSizeOf(*panel, &targetWidth, &targetHeight);
    const float sw = static_cast<float>(sourceWidth), sh = static_cast<float>(sourceHeight);
    const float tw = static_cast<float>(targetWidth), th = static_cast<float>(targetHeight);
    out->x = tw / sw;
    out->y = th / sh;
    out->uniform = 0;
    if (sw / sh != tw / th) out->uniform = sh * out->x <= th ? out->x : out->y;

    if (pasting == -1) {
        if (CQ8Command* current = panel->GetCurrentCommand()) {
            std::unique_ptr<CQ7CmdFixup> fixup(
                new (std::nothrow) CScaledDynSetupObjectFixup(objectKind, m_id, out->x, out->y, out->uniform));
            if (!fixup || current->Fixups().Add(std::move(fixup)) != S_OK) return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

HRESULT CQ7Page::ReadButtonItem(const CQ7DataModelItem* item, IQ7ButtonPanel* panel,
                                const ButtonReadOptions& options, CQ7Button** added)
{
    if (added) *added = nullptr;
    if (!item) return E_INVALIDARG;
    std::unique_ptr<CQ7Button> button(new (std::nothrow) CQ7Button(panel ? panel : m_buttonPanel));
    if (!button) return E_OUTOFMEMORY;
    button->SetBoundHeight(m_height);
    button->SetBoundWidth(m_width);
    button->SetHolder(this);
    std::int32_t provisional = 1;
    GetNextFreeButtonID(&provisional);
    // Past the hint every slot may be taken: the lowest free one then.
    if (provisional < 1 || provisional > kMaxButtons || Slot(provisional)) provisional = LowestFreeSlot();
    button->SetID(provisional);

    // The button files its codes, resource references and action targets in
    // the panel under its id while it is read. An id the holder has or that
    // names no slot (a damaged member) is not the id the button is added
    // with, nor is the first of several ids, and what the button filed under
    // it would stay behind (or replace the entries of the button that has
    // the id): such a button is read from a copy without its id items,
    // under the id it is added with.
    std::int32_t namedId = 0;
    std::int32_t idItems = 0;
    bool plainId = true;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        if (!child || child->PropertyId() != kPropButtonId) continue;
        ++idItems;
        const VARIANT& v = child->Value();
        // As the button's id setter takes it.
        if (v.vt() != VT_I4 || v.lVal() < 0 || v.lVal() > 65535) {
            plainId = false;
            continue;
        }
        namedId = v.lVal();
    }
    const bool usable = namedId >= 1 && namedId <= kMaxButtons && !Slot(namedId);
    std::unique_ptr<CQ7DataModelItem> withoutId;
    if (idItems > 0 && (idItems > 1 || !plainId || !usable)) {
        if (!usable) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: Invalid button ID ->%d<-, next free ID used", namedId);
        }
        withoutId.reset(new (std::nothrow) CQ7DataModelItem(*item));
        if (!withoutId) return E_OUTOFMEMORY;
        for (std::int32_t i = withoutId->ChildCount() - 1; i >= 0; --i) {
            CQ7DataModelItem* child = withoutId->ChildAt(i);
            if (child && child->PropertyId() == kPropButtonId) withoutId->RemoveChild(child, true);
        }
        item = withoutId.get();
        if (usable) button->SetID(namedId);
    }

    const bool wasReading = button->TestFlagBit(CQ7Button::kReadingMark) != 0;
    if (options.readingFlag) button->SetReadingFlag(VARIANT_TRUE);
    IQ7PagePanel* readingPanel = PanelOf(panel);
    CQ8Command* running = readingPanel ? readingPanel->PanelCommand() : nullptr;
    const PastedTargetsMark mark = MarkPastedTargets(running);
    HRESULT hr = button->ReadButtonData(item, 0, 0, static_cast<std::int16_t>(options.pasting),
                                        static_cast<std::int16_t>(options.scaleFlag), options.sourceRoot);
    if (options.readingFlag && !wasReading) button->SetReadingFlag(VARIANT_FALSE);
    // A button that is not added takes what it filed in the panel with it.
    const std::int32_t readId = button->ID();
    auto forgetRead = [&]() {
        if (Slot(readId)) return;  // never the entries of another button
        ForgetButton(readId);
        // The string and command codes its actions filed, too.
        if (IQ7PagePanel* owner = PanelOf(panel)) {
            owner->RemoveCodeMap(m_id, readId, CQ7PanelCodeMaps::CodeMapStringOutput);
            owner->RemoveCodeMap(m_id, readId, CQ7PanelCodeMaps::CodeMapCommandString);
        }
    };
    if (hr != S_OK) {
        forgetRead();
        return hr;
    }

    // The id the button read, unless the holder has it or it names no slot
    // of the table (a damaged member): then the next free id.
    std::int32_t requested = 0;
    if (readId >= 1 && readId <= kMaxButtons && !Slot(readId)) {
        requested = readId;
    } else {
        if (readId < 1 || readId > kMaxButtons) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: Invalid button ID ->%d<-, next free ID used", readId);
        }
        std::int32_t next = 0;
        GetNextFreeButtonID(&next);
        // Past the hint every slot may be taken: the lowest free one then.
        if (next >= 1 && next <= kMaxButtons && !Slot(next)) requested = next;
    }

    CQ7Button* raw = nullptr;
    hr = AddButton(&button, requested, options.addKind, &raw);
    if (hr == kPageFull && options.mapFullPage) hr = m_buttonCount == options.countAtStart ? kNoButtonAdded : kPageFull;
    if (hr != S_OK) {
        forgetRead();
        return hr;
    }
    MovePastedButtonTargets(running, mark, m_id, readId, raw->ID());
    if (ButtonTypeHasActions(raw->GetTypeValue()))
        if (Q8DataModel::CQ8ActionContainer* actions = raw->GetActionContainer()) actions->ResolveActionTargets();
    if (added) *added = raw;
    return S_OK;
}

void CQ7Page::RecordPastedButton(CQ8Command* running, IQ7ButtonPanel* panel, CQ7Button* button, bool first,
                                 std::int32_t pasteMode, std::int32_t undoable)
{
    if (!button) return;
    IQ7ButtonPanel* services = panel ? panel : m_buttonPanel;
    CQ7Panel* panelObject = services ? services->GetPanelObject() : PanelTarget();
    const std::int32_t panelId = services ? services->GetPanelID() : 0;
    CQ7Page* pageObject = GetPageObject();
    CQ7PopupPage* popupObject = GetPopupPageObject();
    const std::int32_t pageId = pageObject ? m_id : 0;
    const std::int32_t popupId = popupObject ? m_id : 0;
    auto makeCommand = [&](std::int32_t action) {
        return std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
            action, CT_Button, VARIANT(), VARIANT(), panelObject, pageObject, popupObject, button, panelId, pageId,
            popupId, button->ID()));
    };

    if (pasteMode == -1) {
        if (first) {
            if (running) {
                running->SetPanel(panelObject);
                running->SetPage(pageObject);
                running->SetPopupPage(popupObject);
                running->SetButton(button);
                running->SetButtonID(button->ID());
            }
        } else if (auto paste = makeCommand(CA_Paste)) {
            QueueGenerated(std::move(paste));
        }
    }
    if (undoable == -1 && running) {
        CQXMemento* memento = running->Memento();
        if (!memento) return;
        auto destroy = makeCommand(CA_Destroy);
        if (!destroy) return;
        destroy->SetNameIfEmpty("Multi-Button Paste");
        if (CQ8Command* undo = memento->UndoCommand())
            undo->AddSubCommand(std::move(destroy));
        else
            memento->SetUndoCommand(std::move(destroy));
    }
}

HRESULT CQ7Page::ReadPageData(const CQ7DataModelItem* root, IQ7ButtonPanel* panel, std::int32_t undoable,
                              std::int32_t pasteMode, std::int32_t pasting, std::int32_t scaleFlag)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    IQ7ButtonPanel* services = panel ? panel : m_buttonPanel;
    // The setters used while reading record no undo.
    CQ8Command* const running = m_command;
    SetCommand(nullptr);
    const bool loading = pasteMode != -1;

    PasteScale scale;
    HRESULT hr = S_OK;
    if (scaleFlag == -1) {
        hr = PrepareScaledPaste(root, services, kFixupObjectPage, pasting, &scale);
        if (hr != S_OK) {
            SetCommand(running);
            return hr;
        }
    }

    std::vector<CQ7Button*> added;
    std::int32_t loaded = 0;
    const std::int32_t countAtStart = m_buttonCount;
    ButtonReadOptions options;
    options.pasting = pasting;
    options.scaleFlag = scaleFlag;
    options.sourceRoot = scale.sourceRoot.get();
    options.readingFlag = !loading;
    const bool undoablePaste = !loading && undoable != 0;
    options.addKind = undoablePaste ? kAddPaste : kAddLoad;
    options.mapFullPage = undoablePaste;
    options.countAtStart = countAtStart;

    // Takes every button of this reading off the page again.
    auto removeAdded = [&]() {
        IQ7PagePanel* owner = PanelOf(services);
        for (CQ7Button* b : added) {
            std::int32_t removed = 0;
            // What the button filed in the panel goes with it: its codes and
            // records, and the string and command codes of its actions.
            ForgetButton(b->ID());
            if (owner) {
                owner->RemoveCodeMap(m_id, b->ID(), CQ7PanelCodeMaps::CodeMapStringOutput);
                owner->RemoveCodeMap(m_id, b->ID(), CQ7PanelCodeMaps::CodeMapCommandString);
            }
            RemoveButton(b, &removed);
        }
        added.clear();
    };

    try {
        for (std::int32_t r = 0; r < root->ChildCount() && SUCCEEDED(hr); ++r) {
            const CQ7DataModelItem* top = root->ChildAt(r);
            if (!top) continue;
            if (top->PropertyId() == kPropPanelExternalButtons) {
                hr = ReadExternalButtons(top, services, pasting);
                continue;
            }
            if (top->PropertyId() != kPropPagePage) continue;

            {
                ButtonLoadScope load(this);
                for (std::int32_t i = 0; i < top->ChildCount() && SUCCEEDED(hr); ++i) {
                    const CQ7DataModelItem* child = top->ChildAt(i);
                    if (!child) continue;
                    const std::int32_t id = child->PropertyId();
                    VARIANT value(child->Value());
                    if (value.IsEmpty()) value = VARIANT::Bstr("");
                    // Buttons pasted into an existing page leave its id and
                    // name alone: the panel files the page under both, and
                    // clipboard text may carry any page item.
                    if (!loading && (id == kPropPageId || id == kPropPageName)) continue;
                    switch (id) {
                    case kPropPageId: SetID(value); break;
                    case kPropPageName: CQ7DMBase::SetName(value, VARIANT_FALSE); break;
                    case kPropPageDescription: SetDescription(value); break;
                    case kPropPageLeft: CQ7DMBase::SetLeft(value); break;
                    case kPropPageTop: CQ7DMBase::SetTop(value); break;
                    case kPropPageWidth: CQ7DMBase::SetWidth(value); break;
                    case kPropPageHeight: CQ7DMBase::SetHeight(value); break;
                    case kPropPageAddressPort: SetAddressPort(value); break;
                    case kPropPageAddressCode: SetAddress(value); break;
                    case kPropPageChannelPort: SetChannelPort(value); break;
                    case kPropPageChannelCode: SetChannel(value); break;
                    case kPropStateState:
                        hr = m_state.ReadStateData(child, static_cast<std::int16_t>(pasting), 0, nullptr);
                        break;
                    case kPropButtonButton: {
                        if (loading && m_docManager) {
                            char text[32];
                            std::snprintf(text, sizeof text, "Loading button %d", ++loaded);
                            m_docManager->NotifyProgress(0, 0, 10, 100, text);
                        }
                        CQ7Button* b = nullptr;
                        hr = ReadButtonItem(child, services, options, &b);
                        if (hr == S_OK) {
                            added.push_back(b);
                            break;
                        }
                        if (hr == kNoButtonAdded)
                            TraceText("ERROR: Maximum buttons exceeded");
                        else if (IsUnsupportedType(hr))
                            TraceText("ERROR: Unsupported button type");
                        else
                            TraceText("ERROR: Unable to read the button data");
                        removeAdded();
                        break;
                    }
                    default:
                        // The page's events; the type item and unknown ids
                        // are skipped.
                        if (id >= kFirstPageEvent && id <= kLastPageEvent) {
                            if (Q8DataModel::CQ8ActionContainer* actions = GetActionContainer())
                                actions->ReadEventData(child, pasting == -1);
                        }
                        break;
                    }
                }
            }

            if (FAILED(hr) || added.empty()) continue;
            for (std::size_t n = 0; n < added.size(); ++n) {
                CQ7Button* b = added[n];
                // The range-state maximum marks its state when it is not the
                // last one.
                VARIANT max;
                std::int64_t number = 0;
                if (b->GetProperty(kPropButtonMaxActiveState, &max, 0) == S_OK && max.GetInteger(number) && number > 0 &&
                    number != b->StateCount()) {
                    b->ClearMaxStateMarks();
                    CQ7State* marked = nullptr;
                    if (b->GetState(static_cast<std::int32_t>(number), &marked) == S_OK && marked)
                        marked->SetMaxStateMark(1);
                }
                RecordPastedButton(running, services, b, n == 0, pasteMode, undoable);
            }
            added.clear();
        }
    } catch (...) {
        // What was read stays; the clean-up below still runs.
        if (SUCCEEDED(hr)) hr = E_FAIL;
    }

    SetCommand(running);
    if (m_docManager) m_docManager->NotifyProgress(100, 100, 0x21, 100, "Caching design view data...");
    return hr;
}

// ---- Property painter ----

HRESULT CQ7Page::ReadPageProperties(const CQ7DataModelItem* pageItem, CQ7PropertyReadTagList* list) const
{
    if (!pageItem || !list) return S_FALSE;
    HRESULT result = S_OK;
    try {
        std::unique_ptr<CQ7Button> scratchButton;
        std::unique_ptr<CQ7State> scratchState;
        auto valueOf = [](const CQ7DataModelItem& item) {
            VARIANT v(item.Value());
            if (v.IsEmpty()) v = VARIANT::Bstr("");
            return v;
        };
        for (std::int32_t i = 0; i < pageItem->ChildCount(); ++i) {
            const CQ7DataModelItem* child = pageItem->ChildAt(i);
            if (!child) continue;
            const std::int32_t id = child->PropertyId();
            if ((id >= kPropPageLeft && id <= kPropPageResetPosOnShow) ||
                (id >= kPropPageGroup && id <= kPropPageChannelCode) ||
                (id >= kPropPageCollapseDirection && id <= kPropPageAppWindowId)) {
                list->emplace_back(id, valueOf(*child), 0);
                result = S_OK;
            } else if (id == kPropPageAppParameters) {
                list->emplace_back(id, valueOf(*child), 0);
                for (std::int32_t p = 0; p < child->ChildCount(); ++p) {
                    const CQ7DataModelItem* param = child->ChildAt(p);
                    if (!param || param->PropertyId() != kPropPageAppParameter) continue;
                    list->emplace_back(kPropPageAppParameter, valueOf(*param), 0);
                    for (std::int32_t q = 0; q < param->ChildCount(); ++q) {
                        const CQ7DataModelItem* part = param->ChildAt(q);
                        if (!part) continue;
                        const std::int32_t partId = part->PropertyId();
                        if (partId == kPropPageAppParameterType || partId == kPropPageAppParameterValue)
                            list->emplace_back(partId, valueOf(*part), 0);
                    }
                }
                result = S_OK;
            } else if (id == kPropButtonButton) {
                // Scratch objects without owners: reading tags changes no
                // panel map.
                if (!scratchButton) scratchButton.reset(new (std::nothrow) CQ7Button());
                if (!scratchButton) return E_OUTOFMEMORY;
                result = scratchButton->ReadButtonProperties(child, list, 1);
            } else if (id == kPropStateState) {
                if (!scratchState) scratchState.reset(new (std::nothrow) CQ7State());
                if (!scratchState) return E_OUTOFMEMORY;
                result = scratchState->ReadStateProperties(child, list);
            }
        }
    } catch (...) {
        // The tags collected so far stay.
    }
    return result;
}
