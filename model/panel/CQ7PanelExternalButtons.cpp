// The panel's external-button maps: the panel type's template (map 0) and
// the per-page copies, their lookups, the merging of saved external buttons
// into them, the frame the buttons sit in, and the property sets that reach
// an external button through its holder id (1002 and up).
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/hosts/ITextTransport.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CQ7Panel.h"
#include "platform/Trace.h"

#include <map>
#include <new>

namespace {

constexpr std::int32_t kHolderBase = 1002;
constexpr std::int32_t kOverrideProperty = 0x306;
constexpr std::int32_t kAllowInputProperty = 0x353;
constexpr std::int32_t kAllowOutputProperty = 0x354;
constexpr std::int32_t kPanelItem = 0x101;
constexpr std::int32_t kPageItem = 0x201;
constexpr std::int32_t kButtonItem = 0x301;
constexpr std::int32_t kFirstMergedClass = 1;
constexpr std::int32_t kLastMergedClass = 20;
constexpr std::size_t kMaxFrameImageLength = 259;

std::int32_t FoldHolderId(std::int32_t id) { return id >= kHolderBase ? id - kHolderBase : id; }

bool IsTrue(const VARIANT& v) { return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE; }

bool Overrides(const CQ7Button& button)
{
    VARIANT value;
    return button.GetOverride(&value, 0) == S_OK && IsTrue(value);
}

std::int32_t IntegerOf(const VARIANT& v)
{
    std::int64_t n = 0;
    return v.GetInteger(n) ? static_cast<std::int32_t>(n) : 0;
}

// The buttons of one class filed by button id; a later entry of an id
// replaces an earlier one.
std::map<std::int32_t, CQ7Button*> ButtonsOfClass(const CQ7ExternalButtonMap& map, std::int32_t buttonClass)
{
    std::map<std::int32_t, CQ7Button*> filed;
    std::list<CQ7ExternalButtonObj> entries;
    map.GetButtonList(entries);
    for (const CQ7ExternalButtonObj& entry : entries) {
        CQ7Button* button = entry.Button();
        if (!button) continue;
        VARIANT value;
        if (button->GetClass(&value, 0) != S_OK || IntegerOf(value) != buttonClass) continue;
        filed[entry.ButtonID()] = button;
    }
    return filed;
}

HRESULT GetI2(std::int16_t field, VARIANT* out)
{
    if (!out) return S_FALSE;
    *out = VARIANT::I2(field);
    return S_OK;
}

HRESULT SetI2(std::int16_t& field, const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    field = value.iVal();
    return S_OK;
}

using CommandHelpers::CCommandScope;

}  // namespace

CQ7ExternalButtonMap* CQ7Panel::FirstExternalButtonMap(std::int32_t mapId) const
{
    if (!m_externalButtonMaps) return nullptr;
    const std::int32_t id = FoldHolderId(mapId);
    for (const auto& map : *m_externalButtonMaps)
        if (map && map->GetMapID() == id) return map.get();
    return nullptr;
}

HRESULT CQ7Panel::AddExternalButtonMap(std::unique_ptr<CQ7ExternalButtonMap> map)
{
    if (!map) return S_FALSE;
    try {
        if (!m_externalButtonMaps) m_externalButtonMaps = std::make_unique<ExternalButtonMapList>();
        m_externalButtonMaps->push_back(std::move(map));
    } catch (const std::bad_alloc&) {
        return S_FALSE;
    }
    return S_OK;
}

HRESULT CQ7Panel::SetExternalButtonMapName(std::int32_t mapId, const std::string& name)
{
    if (mapId <= 0) return S_FALSE;
    CQ7ExternalButtonMap* map = FirstExternalButtonMap(mapId);
    if (!map) return S_FALSE;
    map->SetName(name);
    return S_OK;
}

HRESULT CQ7Panel::CopyExternalButtonTemplate(std::int32_t holderId, const std::string& name)
{
    const CQ7ExternalButtonMap* templateMap = FirstExternalButtonMap(0);
    if (!templateMap) {
        TraceText("ERROR: External Button template does not exist\n");
        return S_FALSE;
    }
    std::unique_ptr<CQ7ExternalButtonMap> copy(new (std::nothrow) CQ7ExternalButtonMap(*templateMap));
    if (!copy) return E_OUTOFMEMORY;
    copy->SetMapID(FoldHolderId(holderId));
    copy->SetName(name);
    const HRESULT hr = AddExternalButtonMap(std::move(copy));
    if (hr != S_OK) TraceText("ERROR: Failed to add copy of external buttons\n");
    return hr;
}

bool CQ7Panel::HasExternalButtons() const { return m_externalButtonMaps && !m_externalButtonMaps->empty(); }

bool CQ7Panel::HasExternalButtonMap(std::int32_t mapId) const { return FirstExternalButtonMap(mapId) != nullptr; }

HRESULT CQ7Panel::GetExternalButton(std::int32_t mapId, std::int32_t buttonId, CQ7Button** out) const
{
    CQ7ExternalButtonMap* map = FirstExternalButtonMap(mapId);
    if (!map) return S_FALSE;
    return map->GetButton(buttonId, out);
}

HRESULT CQ7Panel::GetExternalButtonMap(std::int32_t mapId, CQ7ExternalButtonMap** out) const
{
    CQ7ExternalButtonMap* map = FirstExternalButtonMap(mapId);
    if (!map) return S_FALSE;
    if (out) *out = map;
    return S_OK;
}

HRESULT CQ7Panel::RemoveExternalButtonMap(std::int32_t mapId)
{
    if (!HasExternalButtons()) return S_FALSE;
    const std::int32_t id = FoldHolderId(mapId);
    auto it = m_externalButtonMaps->begin();
    while (it != m_externalButtonMaps->end() && !(*it && (*it)->GetMapID() == id)) ++it;
    if (it == m_externalButtonMaps->end()) return S_FALSE;
    // The first map of the id and those of the same id right after it.
    while (it != m_externalButtonMaps->end() && *it && (*it)->GetMapID() == id) {
        (*it)->DeleteAllButtons();
        it = m_externalButtonMaps->erase(it);
    }
    return S_OK;
}

HRESULT CQ7Panel::RemoveAllExternalButtonMaps()
{
    if (!HasExternalButtons()) return S_FALSE;
    for (auto& map : *m_externalButtonMaps)
        if (map) map->DeleteAllButtons();
    m_externalButtonMaps->clear();
    return S_OK;
}

// ---- Merging saved external buttons ----

HRESULT CQ7Panel::MergeExternalButton(const CQ7ExternalButtonMap& source, CQ7Button* from, CQ7Button* to,
                                      std::int32_t nameFlag)
{
    std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(kButtonItem));
    if (!item) return E_OUTOFMEMORY;
    // The input and output flags are written as the logical and of both
    // buttons' flags; the source keeps its own.
    VARIANT ownInput;
    VARIANT ownOutput;
    VARIANT input;
    VARIANT output;
    from->GetAllowInput(&ownInput, 0);
    from->GetAllowOutput(&ownOutput, 0);
    to->GetAllowInput(&input, 0);
    to->GetAllowOutput(&output, 0);
    from->SetProperty(kAllowInputProperty, VARIANT::Bool(IsTrue(input) && IsTrue(ownInput)));
    from->SetProperty(kAllowOutputProperty, VARIANT::Bool(IsTrue(output) && IsTrue(ownOutput)));
    HRESULT hr = from->WriteButtonData(item.get(), 0, 1, 0, 0, static_cast<std::int16_t>(nameFlag));
    from->SetProperty(kAllowInputProperty, ownInput);
    from->SetProperty(kAllowOutputProperty, ownOutput);
    if (hr != S_OK) return hr;

    to->ReleaseSubObjects();
    hr = to->ReadButtonData(item.get(), 0, 0, 0, 0, nullptr);
    if (hr != S_OK || FoldHolderId(source.GetMapID()) != 0) return hr;
    // A template button passes its data on to the page copies that follow it.
    std::int32_t buttonId = 0;
    from->GetID(&buttonId);
    for (const auto& map : *m_externalButtonMaps) {
        if (!map || map->GetMapID() <= 0) continue;
        CQ7Button* copy = nullptr;
        if (map->GetButton(buttonId, &copy) != S_OK || !copy || Overrides(*copy)) continue;
        hr = copy->ReadButtonData(item.get(), 0, 0, 0, 0, nullptr);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CQ7Panel::MergeExternalButtonMaps(const std::vector<CQ7ExternalButtonMap*>* sources, std::int32_t nameFlag)
{
    if (!sources) return E_INVALIDARG;
    if (!HasExternalButtons()) return S_FALSE;
    for (const CQ7ExternalButtonMap* source : *sources) {
        if (!source) continue;
        CQ7ExternalButtonMap* destination = FirstExternalButtonMap(source->GetMapID());
        if (!destination) continue;
        // Class 0 ("undefined") is never merged.
        for (std::int32_t buttonClass = kFirstMergedClass; buttonClass <= kLastMergedClass; ++buttonClass) {
            const auto from = ButtonsOfClass(*source, buttonClass);
            if (from.empty()) continue;
            const auto to = ButtonsOfClass(*destination, buttonClass);
            for (const auto& [buttonId, button] : from) {
                const auto match = to.find(buttonId);
                if (match == to.end()) continue;
                // Page buttons that do not override follow the template.
                if (FoldHolderId(source->GetMapID()) != 0 && !Overrides(*button)) continue;
                const HRESULT hr = MergeExternalButton(*source, button, match->second, nameFlag);
                if (hr != S_OK) return hr;
            }
        }
    }
    return S_OK;
}

// ---- The frame of the external buttons ----

HRESULT CQ7Panel::GetExtButtonFrameImage(VARIANT* out) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::Bstr(m_extButtonFrameImage);
    return S_OK;
}

HRESULT CQ7Panel::GetExtButtonFrameLeft(VARIANT* out) const { return GetI2(m_extButtonFrameLeft, out); }
HRESULT CQ7Panel::GetExtButtonFrameTop(VARIANT* out) const { return GetI2(m_extButtonFrameTop, out); }
HRESULT CQ7Panel::GetExtButtonFrameWidth(VARIANT* out) const { return GetI2(m_extButtonFrameWidth, out); }
HRESULT CQ7Panel::GetExtButtonFrameHeight(VARIANT* out) const { return GetI2(m_extButtonFrameHeight, out); }

HRESULT CQ7Panel::SetExtButtonFrameImage(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxFrameImageLength) return S_FALSE;
    m_extButtonFrameImage = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Panel::SetExtButtonFrameLeft(const VARIANT& value) { return SetI2(m_extButtonFrameLeft, value); }
HRESULT CQ7Panel::SetExtButtonFrameTop(const VARIANT& value) { return SetI2(m_extButtonFrameTop, value); }
HRESULT CQ7Panel::SetExtButtonFrameWidth(const VARIANT& value) { return SetI2(m_extButtonFrameWidth, value); }
HRESULT CQ7Panel::SetExtButtonFrameHeight(const VARIANT& value) { return SetI2(m_extButtonFrameHeight, value); }

// ---- Property sets on external buttons ----

HRESULT CQ7Panel::ReplaceByTemplateButton(CQ7ExternalButtonMap* map, std::int32_t holderId, std::int32_t buttonId)
{
    std::unique_ptr<CQ7Button> fresh(new (std::nothrow) CQ7Button(ButtonServices()));
    if (!fresh) return E_OUTOFMEMORY;
    CQ7Button* templateButton = nullptr;
    if (GetExternalButton(0, buttonId, &templateButton) != S_OK || !templateButton) return S_OK;
    *fresh = *templateButton;
    // The old button's records go with it.
    RemoveButtonCodeMaps(holderId, buttonId);
    if (IQ7ButtonPanel* services = ButtonServices()) {
        services->RemoveDynDataButtonMap(holderId, buttonId);
        services->RemoveButtonDropGroupMap(holderId, buttonId);
        services->RemoveButtonDropTargetMap(holderId, buttonId);
    }
    map->RemoveButton(buttonId);
    const HRESULT hr = map->AddButton(fresh.get());
    if (hr == S_OK) fresh.release();
    return hr;
}

HRESULT CQ7Panel::ExecuteExternalButtonCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    const std::int32_t holderId = command->PageID();
    const std::int32_t buttonId = command->ButtonID();
    if (holderId < kHolderBase || buttonId <= 0) return S_FALSE;
    CCommandScope scope(*this, command);

    HRESULT hr = S_OK;
    if (command->Type() != CT_Button || command->Action() != CA_SetValue) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command received ->%d<-",
                     command->Type() != CT_Button ? command->Type() : command->Action());
        hr = S_FALSE;
    }
    std::int32_t propertyId = 0;
    VARIANT value;
    if (const CQ7DataModelItem* item = command->DataItem()) {
        propertyId = item->PropertyId();
        value = item->Value();
    }
    CQ7Button* button = nullptr;
    if (hr == S_OK) {
        hr = GetExternalButton(holderId, buttonId, &button);
        if (hr == S_OK && !button) hr = S_FALSE;
    }
    const bool pageHolder = holderId > kHolderBase;
    // A page's copy takes other properties only while it overrides the
    // template.
    if (hr == S_OK && pageHolder && propertyId != kOverrideProperty && !Overrides(*button)) hr = S_FALSE;
    if (hr == S_OK) hr = button->ExecuteCommand(command);

    if (hr == S_OK && !pageHolder) {
        // The copies that follow the template change with it; undoing the
        // template's change runs here again and changes them back.
        for (const auto& map : *m_externalButtonMaps) {
            if (!map || map->GetMapID() <= 0) continue;
            CQ7Button* copy = nullptr;
            if (map->GetButton(buttonId, &copy) != S_OK || !copy || Overrides(*copy)) continue;
            // SetCommand answers the command it sets, not the one before.
            CQ8Command* previous = copy->GetCommand();
            copy->SetCommand(command);
            copy->SetGeneratedButtonCommand(propertyId, value, nullptr);
            copy->SetCommand(previous);
        }
    } else if (hr == S_OK && propertyId == kOverrideProperty && IsTrue(value)) {
        bool registerCodes = true;
        if (!command->IsUndoable() && !command->Text().empty()) {
            // The undo of switching the override off carries the button's
            // own settings.
            ITextTransport* transport = GetTransport();
            std::unique_ptr<CQ7DataModelItem> tree;
            const VARIANT text = VARIANT::Bstr(command->Text());
            hr = transport ? transport->ParseText(&text, &tree, 0) : E_FAIL;
            if (hr == S_OK && tree) {
                registerCodes = false;
                const CQ7DataModelItem* page = tree->PropertyId() == kPanelItem ? tree->ChildAt(0) : nullptr;
                const CQ7DataModelItem* saved = page && page->PropertyId() == kPageItem ? page->ChildAt(1) : nullptr;
                if (saved && saved->PropertyId() == kButtonItem) {
                    button->ReleaseSubObjects();
                    hr = button->ReadButtonData(saved, 0, 0, 0, 0, nullptr);
                } else {
                    hr = E_FAIL;
                }
            }
        }
        if (registerCodes) {
            if (button->GetAddressCode() > 0)
                AddAddressCodeMap(button->GetAddressPortNumber(), button->GetAddressCode(), holderId, buttonId, "", "");
            if (button->GetChannelCode() > 0)
                AddChannelCodeMap(button->GetChannelPortNumber(), button->GetChannelCode(), holderId, buttonId, "", "");
            if (button->GetLevelCode() > 0)
                AddLevelCodeMap(button->GetLevelPortNumber(), button->GetLevelCode(), holderId, buttonId, "", "",
                                VARIANT_FALSE);
        }
    } else if (hr == S_OK && propertyId == kOverrideProperty) {
        CQ7ExternalButtonMap* map = FirstExternalButtonMap(holderId);
        CQ7Button* templateButton = nullptr;
        if (map && GetExternalButton(0, buttonId, &templateButton) == S_OK && templateButton)
            hr = ReplaceByTemplateButton(map, holderId, buttonId);
    }
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}
