// The panel's external-button maps and their frame: the lookups, the
// template copies and the merging of saved external buttons into them.
#include "model/panel/CQ7PanelExternalButtons.h"

#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <map>
#include <new>

namespace {

// Both ends are included: a button whose class lies outside this range is never paired, so its
// data does not carry over in a merge.
constexpr std::int32_t kFirstMergedClass = 1;
constexpr std::int32_t kLastMergedClass = 20;
constexpr std::size_t kMaxFrameImageLength = 259;

// Only a boolean variant can be true here. A value of another type, even a non-zero integer,
// counts as false.
bool IsTrue(const VARIANT& v) { return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE; }

// A value that yields no integer gives 0. As a button class, 0 lies outside the merged range, so a
// button with such a class is left out of merging.
std::int32_t IntegerOf(const VARIANT& v)
{
    std::int64_t n = 0;
    return v.GetInteger(n) ? static_cast<std::int32_t>(n) : 0;
}

// The buttons of one class filed by button id; a later entry of an id
// replaces an earlier one.
std::map<std::int32_t, CQ7Button*> ButtonsOfClass(const CQ7ExternalButtonMap& map, std::int32_t buttonClass)
{
    // The result holds plain pointers and owns no button. It is used after the local entry list is
    // gone, so the buttons must stay alive in their map for as long as the result is in use.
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

// The type must match exactly: a VT_I4 value is refused even if it would fit, and the field keeps
// its old number. The matching getters hand out VT_I2, so a value read from a getter can be put
// back through its setter.
HRESULT SetI2(std::int16_t& field, const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    field = value.iVal();
    return S_OK;
}

}  // namespace

// A button whose override property cannot be read counts as following the template, so it receives
// the template's data in a merge.
bool CQ7PanelExternalButtons::Overrides(const CQ7Button& button)
{
    VARIANT value;
    return button.GetOverride(&value, 0) == S_OK && IsTrue(value);
}

std::vector<CQ7Button*> CQ7PanelExternalButtons::FollowingCopies(std::int32_t buttonId) const
{
    std::vector<CQ7Button*> copies;
    if (!m_maps) return copies;
    for (const auto& map : *m_maps) {
        // This skips the template itself. All page maps are visited, not just the first of each
        // id, so two maps of page 5 can both contribute a copy.
        if (!map || map->GetMapID() <= 0) continue;
        CQ7Button* copy = nullptr;
        if (map->GetButton(buttonId, &copy) != S_OK || !copy || Overrides(*copy)) continue;
        copies.push_back(copy);
    }
    return copies;
}

void CQ7PanelExternalButtons::Release(const std::function<void(std::int32_t, std::int32_t)>& progress)
{
    if (!m_maps) return;
    // The count is taken before the loop because the list shrinks as it runs. Three maps are
    // reported as (0, 3), (1, 3) and (2, 3).
    const auto maps = static_cast<std::int32_t>(m_maps->size());
    for (std::int32_t i = 0; i < maps; ++i) {
        // The callback runs while the list is still in use, so it must not add, remove or hand
        // over maps.
        progress(i, maps);
        m_maps->pop_front();
    }
    m_maps.reset();
}

CQ7ExternalButtonMap* CQ7PanelExternalButtons::FirstExternalButtonMap(std::int32_t mapId) const
{
    if (!m_maps) return nullptr;
    // Only the requested id is folded; the ids of the maps are compared as stored. Maps therefore
    // have to be listed under folded ids: one stored as 1007 is not found by asking for 1007,
    // which looks for 5.
    const std::int32_t id = FoldHolderId(mapId);
    for (const auto& map : *m_maps)
        if (map && map->GetMapID() == id) return map.get();
    return nullptr;
}

// Ownership passes in with the call, so on failure the map is deleted and not handed back.
// Duplicate ids are not refused: a second map of an id goes to the end, where lookups do not reach
// it while the first is listed.
HRESULT CQ7PanelExternalButtons::AddExternalButtonMap(std::unique_ptr<CQ7ExternalButtonMap> map)
{
    if (!map) return S_FALSE;
    try {
        if (!m_maps) m_maps = std::make_unique<ExternalButtonMapList>();
        m_maps->push_back(std::move(map));
    } catch (const std::bad_alloc&) {
        return S_FALSE;
    }
    return S_OK;
}

HRESULT CQ7PanelExternalButtons::SetExternalButtonMapName(std::int32_t mapId, const std::string& name)
{
    if (mapId <= 0) return S_FALSE;
    CQ7ExternalButtonMap* map = FirstExternalButtonMap(mapId);
    if (!map) return S_FALSE;
    map->SetName(name);
    return S_OK;
}

HRESULT CQ7PanelExternalButtons::CopyExternalButtonTemplate(std::int32_t holderId, const std::string& name)
{
    const CQ7ExternalButtonMap* templateMap = FirstExternalButtonMap(0);
    if (!templateMap) {
        TraceText("ERROR: External Button template does not exist\n");
        return S_FALSE;
    }
    std::unique_ptr<CQ7ExternalButtonMap> copy(new (std::nothrow) CQ7ExternalButtonMap(*templateMap));
    if (!copy) return E_OUTOFMEMORY;
    // The id and name are set before the copy is listed. No check is made for an existing map of
    // that id, so a caller that wants one map per page asks HasExternalButtonMap first, as the
    // template reload does.
    copy->SetMapID(FoldHolderId(holderId));
    copy->SetName(name);
    // The copy is there, so only a failed allocation keeps it off the list.
    if (AddExternalButtonMap(std::move(copy)) != S_OK) {
        TraceText("ERROR: Failed to add copy of external buttons\n");
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

std::vector<CQ7ExternalButtonMap*> CQ7PanelExternalButtons::MapsInOrder() const
{
    std::vector<CQ7ExternalButtonMap*> maps;
    if (m_maps)
        for (const auto& map : *m_maps)
            if (map) maps.push_back(map.get());
    return maps;
}

// An empty list counts as no maps. That state occurs after the maps are removed, since removal
// keeps the list object.
bool CQ7PanelExternalButtons::HasExternalButtons() const { return m_maps && !m_maps->empty(); }

HRESULT CQ7PanelExternalButtons::GetExternalButton(std::int32_t mapId, std::int32_t buttonId, CQ7Button** out) const
{
    CQ7ExternalButtonMap* map = FirstExternalButtonMap(mapId);
    if (!map) return S_FALSE;
    return map->GetButton(buttonId, out);
}

HRESULT CQ7PanelExternalButtons::GetExternalButtonMap(std::int32_t mapId, CQ7ExternalButtonMap** out) const
{
    CQ7ExternalButtonMap* map = FirstExternalButtonMap(mapId);
    if (!map) return S_FALSE;
    // A null out is accepted, which turns the call into a plain test for the map.
    if (out) *out = map;
    return S_OK;
}

// Only one unbroken run of maps is removed. With the ids 5, 5, 0, 5 a call for 5 deletes the first
// two; the last one stays and becomes the map that lookups find. A null entry also ends the run.
HRESULT CQ7PanelExternalButtons::RemoveExternalButtonMap(std::int32_t mapId)
{
    if (!HasExternalButtons()) return S_FALSE;
    const std::int32_t id = FoldHolderId(mapId);
    auto it = m_maps->begin();
    while (it != m_maps->end() && !(*it && (*it)->GetMapID() == id)) ++it;
    if (it == m_maps->end()) return S_FALSE;
    // The first map of the id and those of the same id right after it.
    while (it != m_maps->end() && *it && (*it)->GetMapID() == id) {
        (*it)->DeleteAllButtons();
        it = m_maps->erase(it);
    }
    return S_OK;
}

HRESULT CQ7PanelExternalButtons::RemoveAllExternalButtonMaps()
{
    if (!HasExternalButtons()) return S_FALSE;
    for (auto& map : *m_maps)
        if (map) map->DeleteAllButtons();
    m_maps->clear();
    return S_OK;
}

// ---- Merging saved external buttons ----

HRESULT CQ7PanelExternalButtons::MergeExternalButton(const CQ7ExternalButtonMap& source, CQ7Button* from, CQ7Button* to,
                                      std::int32_t nameFlag)
{
    std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(kPropButtonButton));
    if (!item) return E_OUTOFMEMORY;
    // The input and output flags are written as the logical and of both
    // buttons' flags; the source keeps its own.
    VARIANT ownInput;
    VARIANT ownOutput;
    VARIANT input;
    VARIANT output;
    // All four flags are read before either is changed, so the source's own values are at hand for
    // putting back.
    from->GetAllowInput(&ownInput, 0);
    from->GetAllowOutput(&ownOutput, 0);
    to->GetAllowInput(&input, 0);
    to->GetAllowOutput(&output, 0);
    // The source button is changed for the length of the write, because the write takes its data
    // from the button. If the source allows input and the destination does not, false is written.
    from->SetProperty(kPropButtonInputFunctionality, VARIANT::Bool(IsTrue(input) && IsTrue(ownInput)));
    from->SetProperty(kPropButtonOutputFunctionality, VARIANT::Bool(IsTrue(output) && IsTrue(ownOutput)));
    HRESULT hr = from->WriteButtonData(item.get(), 0, 1, 0, 0, static_cast<std::int16_t>(nameFlag));
    // The flags go back before the result is checked, so a failed write also leaves the source as
    // it was. The template reload relies on this, because it may put the source maps back in the
    // panel.
    from->SetProperty(kPropButtonInputFunctionality, ownInput);
    from->SetProperty(kPropButtonOutputFunctionality, ownOutput);
    if (hr != S_OK) return hr;

    // The destination gives up its sub-objects only once the write has succeeded; a failed write
    // returns earlier and leaves it untouched.
    to->ReleaseSubObjects();
    hr = to->ReadButtonData(item.get(), 0, 0, 0, 0, nullptr);
    if (hr != S_OK || FoldHolderId(source.GetMapID()) != 0) return hr;
    // A template button passes its data on to the page copies that follow it.
    std::int32_t buttonId = 0;
    from->GetID(&buttonId);
    // The copies read the same item as the template button, so their input and output flags come
    // from the source and the template, not from their own former settings.
    for (CQ7Button* copy : FollowingCopies(buttonId)) {
        hr = copy->ReadButtonData(item.get(), 0, 0, 0, 0, nullptr);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CQ7PanelExternalButtons::MergeExternalButtonMaps(const std::vector<CQ7ExternalButtonMap*>* sources,
                                                         std::int32_t nameFlag)
{
    if (!sources) return E_INVALIDARG;
    if (!HasExternalButtons()) return S_FALSE;
    for (const CQ7ExternalButtonMap* source : *sources) {
        if (!source) continue;
        // A source map without a counterpart here is passed over, not added.
        CQ7ExternalButtonMap* destination = FirstExternalButtonMap(source->GetMapID());
        if (!destination) continue;
        // Class 0 ("undefined") is never merged.
        for (std::int32_t buttonClass = kFirstMergedClass; buttonClass <= kLastMergedClass; ++buttonClass) {
            const auto from = ButtonsOfClass(*source, buttonClass);
            if (from.empty()) continue;
            // Both sides are filed by the same class, so an equal id alone is not enough: button 3
            // of class 2 in the source does not reach a button 3 of class 4 here.
            const auto to = ButtonsOfClass(*destination, buttonClass);
            for (const auto& [buttonId, button] : from) {
                const auto match = to.find(buttonId);
                if (match == to.end()) continue;
                // Page buttons that do not override follow the template.
                if (FoldHolderId(source->GetMapID()) != 0 && !Overrides(*button)) continue;
                const HRESULT hr = MergeExternalButton(*source, button, match->second, nameFlag);
                // The first failure ends the merge, and buttons already merged keep their new
                // data. A caller that needs all or nothing must keep the old maps, as the template
                // reload does.
                if (hr != S_OK) return hr;
            }
        }
    }
    return S_OK;
}

// ---- The frame of the external buttons ----

HRESULT CQ7PanelExternalButtons::GetExtButtonFrameImage(VARIANT* out) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::Bstr(m_frameImage);
    return S_OK;
}

HRESULT CQ7PanelExternalButtons::GetExtButtonFrameLeft(VARIANT* out) const { return GetI2(m_frameLeft, out); }
HRESULT CQ7PanelExternalButtons::GetExtButtonFrameTop(VARIANT* out) const { return GetI2(m_frameTop, out); }
HRESULT CQ7PanelExternalButtons::GetExtButtonFrameWidth(VARIANT* out) const { return GetI2(m_frameWidth, out); }
HRESULT CQ7PanelExternalButtons::GetExtButtonFrameHeight(VARIANT* out) const { return GetI2(m_frameHeight, out); }

HRESULT CQ7PanelExternalButtons::SetExtButtonFrameImage(const VARIANT& value)
{
    // A refused value leaves the former image name in place.
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxFrameImageLength) return S_FALSE;
    m_frameImage = value.bstrVal();
    return S_OK;
}

HRESULT CQ7PanelExternalButtons::SetExtButtonFrameLeft(const VARIANT& value) { return SetI2(m_frameLeft, value); }
HRESULT CQ7PanelExternalButtons::SetExtButtonFrameTop(const VARIANT& value) { return SetI2(m_frameTop, value); }
HRESULT CQ7PanelExternalButtons::SetExtButtonFrameWidth(const VARIANT& value) { return SetI2(m_frameWidth, value); }
HRESULT CQ7PanelExternalButtons::SetExtButtonFrameHeight(const VARIANT& value) { return SetI2(m_frameHeight, value); }
