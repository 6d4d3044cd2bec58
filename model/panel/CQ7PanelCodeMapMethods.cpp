// The panel's code-map methods forward to its code maps (CQ7PanelCodeMaps);
// the panel answers the holder and button names the entries show, keeps the
// set-up port, and takes the code counts from the maps.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"

namespace {

// The page or popup page with the holder id; nullptr when there is none.
CQ7Page* FindHolderPage(const CQ7Panel& panel, std::int32_t holderId)
{
    // Ids below 1 or above kLastPopupPageID enter neither branch, so the page stays null and the
    // callers report S_FALSE.
    CQ7Page* page = nullptr;
    if (holderId >= 1 && holderId < CQ7Panel::kFirstPopupPageID) {
        if (panel.GetPage(holderId, &page) != S_OK) return nullptr;
    } else if (holderId >= CQ7Panel::kFirstPopupPageID && holderId <= CQ7Panel::kLastPopupPageID) {
        CQ7PopupPage* popup = nullptr;
        if (panel.GetPopupPage(holderId, &popup) != S_OK) return nullptr;
        page = popup;
    }
    return page;
}

}  // namespace

// S_FALSE means that no holder has the id, and out is then left as it was. Ids from
// kExternalHolderBase up must be sorted out first, because FindHolderPage knows pages and popup
// pages only.
HRESULT CQ7Panel::GetHolderName(std::int32_t holderId, std::string* out) const
{
    if (!out) return E_INVALIDARG;
    if (holderId >= kExternalHolderBase) {
        // External buttons are named by the display name of their map.
        CQ7ExternalButtonMap* map = nullptr;
        // Both the result and the pointer are tested, as the map is dereferenced on the next line.
        if (GetExternalButtonMap(holderId, &map) != S_OK || !map) return S_FALSE;
        return map->GetDisplayName(*out);
    }
    const CQ7Page* page = FindHolderPage(*this, holderId);
    if (!page) return S_FALSE;
    *out = page->Name();
    return S_OK;
}

// Takes the same two roads as GetHolderName: through the external maps for high ids, otherwise
// through the page. After the check of out, each failure on the way becomes S_FALSE, so a caller
// sees a missing holder, a missing button and an unreadable name as the same outcome.
HRESULT CQ7Panel::GetButtonName(std::int32_t holderId, std::int32_t buttonId, std::string* out) const
{
    if (!out) return E_INVALIDARG;
    CQ7Button* button = nullptr;
    if (holderId >= kExternalHolderBase) {
        if (GetExternalButton(holderId, buttonId, &button) != S_OK || !button) return S_FALSE;
        return button->GetNameText(out) == S_OK ? S_OK : S_FALSE;
    }
    CQ7Page* page = FindHolderPage(*this, holderId);
    if (!page) return S_FALSE;
    if (page->GetButton(buttonId, &button) != S_OK || !button) return S_FALSE;
    return button->GetNameText(out) == S_OK ? S_OK : S_FALSE;
}

// Takes a VT_I4 from 0 to 32767; another variant type or a value such as 32768 gives S_FALSE and
// leaves the settings alone. A port in use by a code map gives the refusal of the first kind that
// matches.
HRESULT CQ7Panel::SetSetupPort(const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > 32767) return S_FALSE;
    const std::int32_t port = value.lVal();
    // Setting the held port again succeeds before the code maps are asked, so an unchanged port is
    // not refused for codes filed on it.
    if (port == m_settings.SetupPort()) return S_OK;
    // The set-up pages' port must not carry any code of the project.
    static constexpr struct {
        std::int32_t kind;
        std::uint32_t refusal;
    } kChecks[] = {{CodeMapAddress, 0xF000080Eu}, {CodeMapChannel, 0xF000080Fu}, {CodeMapLevel, 0xF0000810u}};
    // The order of the table decides which refusal is reported. A port that carries both a channel
    // and a level code is refused with 0xF000080F, since the channel row comes before the level
    // row.
    for (const auto& check : kChecks) {
        if (m_codeMaps.HasPort(check.kind, port)) return MakeHResult(check.refusal);
    }
    // Reached only when no kind uses the port, so a refusal leaves the old set-up port in place.
    return m_settings.StoreSetupPort(value);
}

// The maps do not hold the set-up port themselves, so it is handed over with each search; it
// matters only when the search moves on to following ports.
HRESULT CQ7Panel::FindFreeCode(std::int32_t kind, std::int32_t port, std::int32_t startCode, std::int16_t wrap,
                               std::int16_t nextPort, std::int32_t* outPort, std::int32_t* outCode) const
{
    return m_codeMaps.FindFreeCode(kind, port, startCode, wrap, nextPort, m_settings.SetupPort(), outPort, outCode);
}

// To be called after a page or popup page changed its name, so that its entries show the new one.
// The result is S_FALSE when the holder has no entries, otherwise the result of the page lookup.
HRESULT CQ7Panel::UpdateCodeMapHolderNames(std::int32_t holderId)
{
    // The holder is looked up once; its outcome is the result as soon as any
    // entry of the holder is found.
    CQ7Page* page = nullptr;
    HRESULT lookup = S_FALSE;
    if (holderId < kFirstPopupPageID) {
        lookup = GetPage(holderId, &page);
    } else {
        CQ7PopupPage* popup = nullptr;
        lookup = GetPopupPage(holderId, &popup);
        page = popup;
    }
    // The name is a local copy that lives until the call returns. A null pointer, not an empty
    // name, tells the maps that there is no page, so the entries keep the names they have.
    const std::string name = page ? page->Name() : std::string();
    return m_codeMaps.UpdateHolderNames(holderId, lookup, page ? &name : nullptr);
}

// Carries the held counts into the maps' own struct and back again. Recount raises values and does
// not lower them, so the held counts act as the floor: with 12 channels held and 8 as the highest
// channel code found, 12 stays.
void CQ7Panel::RecountCodeMaps(bool countPorts, bool countChannels)
{
    CQ7PanelSettings::CodeCounts& held = m_settings.Counts();
    // Both brace lists go by position, so the order address, port, channel, level has to match the
    // members of the struct being filled.
    CQ7PanelCodeMaps::Counts counts{held.address, held.port, held.channel, held.level};
    m_codeMaps.Recount(countPorts, countChannels, counts);
    held = {counts.addressCount, counts.portCount, counts.channelCount, counts.levelCount};
}

// Pointers got earlier from CodeMapList or the Find methods must not be used after this call, as
// the maps and their entries are gone.
void CQ7Panel::ReleaseCodeMaps()
{
    // Capturing this is enough, because Release calls the function while it runs and does not keep
    // it. The constant 100 goes out with each notification beside the stage's position.
    m_codeMaps.Release([this](std::int32_t index, std::int32_t size, std::int32_t position, const char* text) {
        NotifyProgress(index, size, position, 100, text);
    });
}

// Lends the map for reading; the maps keep ownership. The result is null for a kind out of range
// and for a kind whose map does not exist yet.
const CQ7CodeMapList* CQ7Panel::CodeMapList(std::int32_t kind) const { return m_codeMaps.CodeMapList(kind); }

// A button keeps one channel entry on this road: its earlier one is replaced. A code of 0 or less
// gives S_FALSE and leaves the earlier entry filed.
HRESULT CQ7Panel::AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                                    const std::string& holderName, const std::string& buttonName)
{
    return m_codeMaps.AddChannelCodeMap(port, code, holderId, buttonId, holderName, buttonName);
}

HRESULT CQ7Panel::AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                                    const std::string& holderName, const std::string& buttonName)
{
    return m_codeMaps.AddAddressCodeMap(port, code, holderId, buttonId, holderName, buttonName);
}

HRESULT CQ7Panel::AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                                  const std::string& holderName, const std::string& buttonName, VARIANT_BOOL nextCode)
{
    return m_codeMaps.AddLevelCodeMap(port, code, holderId, buttonId, holderName, buttonName, nextCode);
}

// Takes the action kinds as well as the code kinds. For an action kind with code 0 the button's
// earlier entries stay, and the new one is filed beside them.
HRESULT CQ7Panel::AddCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                             std::int16_t nextCode, std::int16_t reserved)
{
    return m_codeMaps.AddCodeMap(port, code, holderId, buttonId, kind, holderName, buttonName, nextCode, reserved);
}

// Files the entry as it is, without removing the button's earlier ones. Ownership passes with the
// call, so the entry is destroyed when the filing fails.
HRESULT CQ7Panel::InsertCodeMap(std::int32_t kind, std::unique_ptr<CQXCodeMap> entry)
{
    return m_codeMaps.InsertCodeMap(kind, std::move(entry));
}

// The action's pointer itself is filed and later compared by address, so the same object must be
// passed to find or remove it again.
HRESULT CQ7Panel::AddStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                         const std::string& holderName, const std::string& buttonName,
                                         std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return m_codeMaps.AddStringActionCodeMap(port, holderId, buttonId, holderName, buttonName, eventIndex, action);
}

HRESULT CQ7Panel::AddCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                          const std::string& holderName, const std::string& buttonName,
                                          std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return m_codeMaps.AddCommandActionCodeMap(port, holderId, buttonId, holderName, buttonName, eventIndex, action);
}

// Replaces the whole action list of the entry for this event and port, where
// AddStringActionCodeMap adds a single action. Entries of the same event on other ports stay as
// they are.
HRESULT CQ7Panel::SetStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                         const std::string& holderName, const std::string& buttonName,
                                         std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return m_codeMaps.SetStringActionCodeMap(port, holderId, buttonId, holderName, buttonName, eventIndex, actions);
}

HRESULT CQ7Panel::SetCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                          const std::string& holderName, const std::string& buttonName,
                                          std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return m_codeMaps.SetCommandActionCodeMap(port, holderId, buttonId, holderName, buttonName, eventIndex, actions);
}

HRESULT CQ7Panel::AddActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                                   std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                                   std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return m_codeMaps.AddActionCodeMap(port, code, holderId, buttonId, kind, holderName, buttonName, eventIndex,
                                       action);
}

HRESULT CQ7Panel::SetActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                                   std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                                   std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return m_codeMaps.SetActionCodeMap(port, code, holderId, buttonId, kind, holderName, buttonName, eventIndex,
                                       actions);
}

bool CQ7Panel::HasCodeMaps() const { return m_codeMaps.HasCodeMaps(); }

// Hands out copies, so changing them does not change the maps. When nothing is filed, the list
// comes back empty with S_FALSE.
HRESULT CQ7Panel::GetChannelCodeMaps(std::vector<CQXCodeMap>* out) const { return m_codeMaps.GetChannelCodeMaps(out); }

HRESULT CQ7Panel::GetAddressCodeMaps(std::vector<CQXCodeMap>* out) const { return m_codeMaps.GetAddressCodeMaps(out); }

// Unlike channels and addresses, having no levels gives S_OK with an empty list.
HRESULT CQ7Panel::GetLevelCodeMaps(std::vector<CQXCodeMap>* out) const { return m_codeMaps.GetLevelCodeMaps(out); }

// With no strings filed the result is S_FALSE and the caller's list keeps its old contents, so
// test the result before reading the list.
HRESULT CQ7Panel::GetStringCodeMaps(std::vector<CQXCodeMap>* out) const { return m_codeMaps.GetStringCodeMaps(out); }

HRESULT CQ7Panel::GetCommandCodeMaps(std::vector<CQXCodeMap>* out) const { return m_codeMaps.GetCommandCodeMaps(out); }

// Port and code are written only with S_OK; when the button has several entries of the kind, the
// first one found answers.
HRESULT CQ7Panel::FindCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId, std::int32_t* port,
                              std::int32_t* code) const
{
    return m_codeMaps.FindCodeMap(kind, holderId, buttonId, port, code);
}

// The entry stays owned by its map, and the pointer ends with the entry, for instance when the
// last action is removed.
CQXCodeMap* CQ7Panel::FindActionCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) const
{
    return m_codeMaps.FindActionCodeMap(kind, holderId, buttonId, eventIndex, action);
}

CQXCodeMap* CQ7Panel::FindActionCodeMapByPort(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                              std::int32_t eventIndex, std::int32_t port) const
{
    return m_codeMaps.FindActionCodeMapByPort(kind, holderId, buttonId, eventIndex, port);
}

// Reports a flag that is raised when a reserved address is filed. Removing the reserved entries
// does not lower it.
HRESULT CQ7Panel::GetCheckReservedAddresses(VARIANT* out) const { return m_codeMaps.GetCheckReservedAddresses(out); }

HRESULT CQ7Panel::GetCheckReservedChannels(VARIANT* out) const { return m_codeMaps.GetCheckReservedChannels(out); }

HRESULT CQ7Panel::GetCheckReservedLevels(VARIANT* out) const { return m_codeMaps.GetCheckReservedLevels(out); }

HRESULT CQ7Panel::RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    return m_codeMaps.RemoveCodeMap(holderId, buttonId, kind);
}

// With a code of 0 or less the button's entry is removed and S_FALSE returned, as nothing new is
// filed.
HRESULT CQ7Panel::RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId,
                                std::int32_t buttonId, const std::string& holderName, const std::string& buttonName,
                                VARIANT_BOOL joystick)
{
    return m_codeMaps.RefileCodeMap(kind, port, code, holderId, buttonId, holderName, buttonName, joystick);
}

// The name pointers of the rows must be set, as they are dereferenced without a test.
HRESULT CQ7Panel::RefileCodeMaps(std::int32_t kind, const CQ7CodeMapList::Refiling* rows, std::size_t count)
{
    return m_codeMaps.RefileCodeMaps(kind, rows, count);
}

// Limited to the code kinds, where RemoveCodeMap also takes the action kinds.
HRESULT CQ7Panel::RemovePanelCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    return m_codeMaps.RemovePanelCodeMap(holderId, buttonId, kind);
}

HRESULT CQ7Panel::RemoveButtonCodeMaps(std::int32_t holderId, std::int32_t buttonId)
{
    return m_codeMaps.RemoveButtonCodeMaps(holderId, buttonId);
}

// Covers the holder's external controls too, which are filed under an id of their own.
HRESULT CQ7Panel::RemoveHolderCodeMaps(std::int32_t holderId) { return m_codeMaps.RemoveHolderCodeMaps(holderId); }

HRESULT CQ7Panel::RemoveHolderCodeMapsByName(const std::string& holderName)
{
    return m_codeMaps.RemoveHolderCodeMapsByName(holderName);
}

// Clears the port and code for whichever buttons use it, not for one button.
HRESULT CQ7Panel::RemoveCodeMapsAt(std::int32_t port, std::int32_t code, std::int32_t kind)
{
    return m_codeMaps.RemoveCodeMapsAt(port, code, kind);
}

HRESULT
CQ7Panel::RemoveActionFromCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                  std::int32_t eventIndex, const Q8DataModel::CQ8Action* action)
{
    return m_codeMaps.RemoveActionFromCodeMap(holderId, buttonId, kind, eventIndex, action);
}

// After S_OK the entry is destroyed, so the caller's pointer must not be used again.
HRESULT CQ7Panel::DeleteActionCodeMapEntry(std::int32_t kind, const CQXCodeMap* entry)
{
    return m_codeMaps.DeleteActionCodeMapEntry(kind, entry);
}

HRESULT CQ7Panel::RemoveEventCodeMaps(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                      std::int32_t eventIndex)
{
    return m_codeMaps.RemoveEventCodeMaps(holderId, buttonId, kind, eventIndex);
}

// Entries that share a port and code with a reserved one are removed along with it.
HRESULT CQ7Panel::RemoveReservedCodeMaps() { return m_codeMaps.RemoveReservedCodeMaps(); }
