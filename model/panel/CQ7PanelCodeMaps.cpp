// The panel's code maps: filing, looking up and removing who uses which
// port and code, the free-code search and the code counts.
#include "model/core/TextCompare.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace {

constexpr std::int16_t kFlagOn = -1;
constexpr std::int32_t kFirstExternalControlsHolder = 1003;

bool IsCodeKind(std::int32_t kind)
{
    return kind >= CQ7Panel::CodeMapChannel && kind <= CQ7Panel::CodeMapLevel;
}

bool IsActionKind(std::int32_t kind)
{
    return kind == CQ7Panel::CodeMapStringOutput || kind == CQ7Panel::CodeMapCommandString;
}

bool IsAnyKind(std::int32_t kind)
{
    return kind >= 0 && kind < CQ7Panel::kCodeMapKindCount;
}

std::string ExternalControlsName(const std::string& pageName)
{
    return pageName + " [External Controls]";
}

HRESULT CopyEntries(const CQ7CodeMapList& map, std::vector<CQXCodeMap>* out)
{
    try {
        out->reserve(out->size() + map.Size());
        for (const auto& [key, entry] : map.All()) out->push_back(entry);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// The page or popup page with the holder id; nullptr when there is none.
CQ7Page* FindHolderPage(const CQ7Panel& panel, std::int32_t holderId)
{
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

// Takes the action out of the entry's list (its first filing).
void EraseAction(std::vector<Q8DataModel::CQ8Action*>& actions, const Q8DataModel::CQ8Action* action)
{
    const auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end()) actions.erase(it);
}

}  // namespace

CQ7CodeMapList* CQ7Panel::CodeMapOf(std::int32_t kind) const
{
    return IsAnyKind(kind) ? m_codeMaps[kind].get() : nullptr;
}

const CQ7CodeMapList* CQ7Panel::CodeMapList(std::int32_t kind) const
{
    return CodeMapOf(kind);
}

// ---- Names ----

HRESULT CQ7Panel::GetHolderName(std::int32_t holderId, std::string* out) const
{
    if (!out) return E_INVALIDARG;
    if (holderId >= kExternalHolderBase) {
        // External buttons are named by the display name of their map.
        CQ7ExternalButtonMap* map = nullptr;
        if (GetExternalButtonMap(holderId, &map) != S_OK || !map) return S_FALSE;
        return map->GetDisplayName(*out);
    }
    const CQ7Page* page = FindHolderPage(*this, holderId);
    if (!page) return S_FALSE;
    *out = page->Name();
    return S_OK;
}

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

// ---- Filing ----

HRESULT CQ7Panel::MakeCodeMapEntry(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, const std::string& holderName,
                                   const std::string& buttonName, std::int16_t nextCode, std::int16_t reserved,
                                   std::int32_t eventIndex, std::unique_ptr<CQXCodeMap>* out) const
{
    try {
        // The names come from the holder when either is missing; the entry
        // is then made without the panel so that it lists no action index
        // (action entries keep their actions themselves).
        if (!holderName.empty() && !buttonName.empty()) {
            *out = std::make_unique<CQXCodeMap>(port, code, nullptr, holderId, buttonId, holderName, buttonName,
                                                nextCode, reserved, eventIndex, 0);
            return S_OK;
        }
        const CQXCodeMap named(port, code, this, holderId, buttonId, holderName, buttonName, nextCode, reserved,
                               CQXCodeMap::kNoEvent, 0);
        *out = std::make_unique<CQXCodeMap>(port, code, nullptr, holderId, buttonId, named.PageName(),
                                            named.ButtonName(), nextCode, reserved, eventIndex, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                    std::int32_t buttonId, const std::string& holderName,
                                    const std::string& buttonName)
{
    return AddCodeMap(port, code, holderId, buttonId, CodeMapChannel, holderName, buttonName, 0, 0);
}

HRESULT CQ7Panel::AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                    std::int32_t buttonId, const std::string& holderName,
                                    const std::string& buttonName)
{
    return AddCodeMap(port, code, holderId, buttonId, CodeMapAddress, holderName, buttonName, 0, 0);
}

HRESULT CQ7Panel::AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                  std::int32_t buttonId, const std::string& holderName,
                                  const std::string& buttonName, VARIANT_BOOL nextCode)
{
    return AddCodeMap(port, code, holderId, buttonId, CodeMapLevel, holderName, buttonName,
                      nextCode ? kFlagOn : 0, 0);
}

HRESULT CQ7Panel::AddCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                             std::int16_t nextCode, std::int16_t reserved)
{
    if (!IsAnyKind(kind)) return S_FALSE;
    if (IsCodeKind(kind) && code <= 0) return S_FALSE;
    std::unique_ptr<CQXCodeMap> entry;
    const HRESULT made =
        MakeCodeMapEntry(port, code, holderId, buttonId, holderName, buttonName, nextCode, reserved,
                         CQXCodeMap::kNoEvent, &entry);
    if (made != S_OK) return made;
    if (code > 0) RemoveCodeMap(holderId, buttonId, kind);
    return InsertCodeMap(kind, std::move(entry));
}

HRESULT CQ7Panel::InsertCodeMap(std::int32_t kind, std::unique_ptr<CQXCodeMap> entry)
{
    if (!entry) return E_OUTOFMEMORY;
    if (!IsAnyKind(kind)) return S_FALSE;
    std::unique_ptr<CQ7CodeMapList>& map = m_codeMaps[kind];
    try {
        if (!map) map = std::make_unique<CQ7CodeMapList>();
        const bool reserved = entry->SecondFlag() == kFlagOn;
        map->Insert(std::move(entry));
        if (reserved) {
            if (kind == CodeMapChannel) m_checkReservedChannels = VARIANT_TRUE;
            if (kind == CodeMapAddress) m_checkReservedAddresses = VARIANT_TRUE;
            if (kind == CodeMapLevel) m_checkReservedLevels = VARIANT_TRUE;
        }
    } catch (const std::bad_alloc&) {
        return map ? E_OUTOFMEMORY : S_FALSE;
    }
    return S_OK;
}

HRESULT CQ7Panel::AddStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                         const std::string& holderName, const std::string& buttonName,
                                         std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return AddActionCodeMap(port, 0, holderId, buttonId, CodeMapStringOutput, holderName, buttonName, eventIndex,
                            action);
}

HRESULT CQ7Panel::AddCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                          const std::string& holderName, const std::string& buttonName,
                                          std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return AddActionCodeMap(port, 0, holderId, buttonId, CodeMapCommandString, holderName, buttonName, eventIndex,
                            action);
}

HRESULT CQ7Panel::SetStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                         const std::string& holderName, const std::string& buttonName,
                                         std::int32_t eventIndex,
                                         const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return SetActionCodeMap(port, 0, holderId, buttonId, CodeMapStringOutput, holderName, buttonName, eventIndex,
                            actions);
}

HRESULT CQ7Panel::SetCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                          const std::string& holderName, const std::string& buttonName,
                                          std::int32_t eventIndex,
                                          const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return SetActionCodeMap(port, 0, holderId, buttonId, CodeMapCommandString, holderName, buttonName, eventIndex,
                            actions);
}

HRESULT CQ7Panel::AddActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, std::int32_t kind, const std::string& holderName,
                                   const std::string& buttonName, std::int32_t eventIndex,
                                   Q8DataModel::CQ8Action* action)
{
    if (!IsActionKind(kind) || eventIndex == CQXCodeMap::kNoEvent) return S_FALSE;
    if (!action) return E_INVALIDARG;
    // An action filed already leaves its entry first, so that an action that
    // changed its port moves to the entry of the new port.
    if (CQXCodeMap* old = FindActionCodeMap(kind, holderId, buttonId, eventIndex, action)) {
        auto& actions = old->ActionList();
        if (actions.size() > 1) {
            EraseAction(actions, action);
        } else {
            DeleteActionCodeMapEntry(kind, old);
        }
    }
    try {
        if (CQXCodeMap* same = FindActionCodeMapByPort(kind, holderId, buttonId, eventIndex, port)) {
            same->ActionList().push_back(action);
            return S_OK;
        }
        std::unique_ptr<CQXCodeMap> entry;
        const HRESULT made =
            MakeCodeMapEntry(port, code, holderId, buttonId, holderName, buttonName, 0, 0, eventIndex, &entry);
        if (made != S_OK) return made;
        entry->ActionList().push_back(action);
        return InsertCodeMap(kind, std::move(entry));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CQ7Panel::SetActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, std::int32_t kind, const std::string& holderName,
                                   const std::string& buttonName, std::int32_t eventIndex,
                                   const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    if (!IsActionKind(kind) || eventIndex == CQXCodeMap::kNoEvent) return S_FALSE;
    try {
        if (CQXCodeMap* same = FindActionCodeMapByPort(kind, holderId, buttonId, eventIndex, port)) {
            same->ActionList() = actions;
            return S_OK;
        }
        std::unique_ptr<CQXCodeMap> entry;
        const HRESULT made =
            MakeCodeMapEntry(port, code, holderId, buttonId, holderName, buttonName, 0, 0, eventIndex, &entry);
        if (made != S_OK) return made;
        entry->ActionList() = actions;
        return InsertCodeMap(kind, std::move(entry));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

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
    HRESULT result = S_FALSE;
    for (std::int32_t kind = 0; kind < kCodeMapKindCount; ++kind) {
        const CQ7CodeMapList* map = m_codeMaps[kind].get();
        if (!map) continue;
        for (std::int32_t holder : {holderId, holderId + kExternalControlsOffset}) {
            for (CQXCodeMap* entry : map->EntriesOfHolder(holder)) {
                result = lookup;
                if (result != S_OK || !page) continue;
                entry->SetPageName(holder >= kFirstExternalControlsHolder ? ExternalControlsName(page->Name())
                                                                          : page->Name());
            }
        }
    }
    return result;
}

// ---- Queries ----

bool CQ7Panel::HasCodeMaps() const
{
    for (const auto& map : m_codeMaps)
        if (map && !map->Empty()) return true;
    return false;
}

HRESULT CQ7Panel::GetChannelCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    const CQ7CodeMapList* map = m_codeMaps[CodeMapChannel].get();
    if (!map || map->Empty()) return S_FALSE;
    return CopyEntries(*map, out);
}

HRESULT CQ7Panel::GetAddressCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    const CQ7CodeMapList* map = m_codeMaps[CodeMapAddress].get();
    if (!map || map->Empty()) return S_FALSE;
    return CopyEntries(*map, out);
}

HRESULT CQ7Panel::GetLevelCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return S_FALSE;
    out->clear();
    const CQ7CodeMapList* map = m_codeMaps[CodeMapLevel].get();
    if (!map) return S_OK;
    return CopyEntries(*map, out);
}

HRESULT CQ7Panel::GetStringCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    const CQ7CodeMapList* map = m_codeMaps[CodeMapStringOutput].get();
    if (!map || map->Empty()) return S_FALSE;
    out->clear();
    return CopyEntries(*map, out);
}

HRESULT CQ7Panel::GetCommandCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    const CQ7CodeMapList* map = m_codeMaps[CodeMapCommandString].get();
    if (!map || map->Empty()) return S_FALSE;
    out->clear();
    return CopyEntries(*map, out);
}

HRESULT CQ7Panel::FindCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId, std::int32_t* port,
                              std::int32_t* code) const
{
    if (!port || !code || !IsCodeKind(kind)) return E_INVALIDARG;
    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map || map->Empty()) return S_FALSE;
    const std::vector<CQXCodeMap*> entries = map->EntriesOf(holderId, buttonId);
    if (entries.empty()) return S_FALSE;
    *port = entries.front()->Port();
    *code = entries.front()->Code();
    return S_OK;
}

CQXCodeMap* CQ7Panel::FindActionCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) const
{
    if (!IsActionKind(kind)) return nullptr;
    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return nullptr;
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId)) {
        if (entry->EventIndex() != eventIndex) continue;
        for (const Q8DataModel::CQ8Action* filed : entry->Actions())
            if (filed == action) return entry;
    }
    return nullptr;
}

CQXCodeMap* CQ7Panel::FindActionCodeMapByPort(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                              std::int32_t eventIndex, std::int32_t port) const
{
    if (!IsActionKind(kind)) return nullptr;
    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return nullptr;
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId))
        if (entry->EventIndex() == eventIndex && entry->Port() == port) return entry;
    return nullptr;
}

HRESULT CQ7Panel::FindFreeCode(std::int32_t kind, std::int32_t port, std::int32_t startCode, std::int16_t wrap,
                               std::int16_t nextPort, std::int32_t* outPort, std::int32_t* outCode) const
{
    if (!IsCodeKind(kind) || !outPort || !outCode) return E_INVALIDARG;
    const std::int32_t highest = kind == CodeMapLevel ? kHighestLevelCode : kHighestChannelCode;
    if (wrap == kFlagOn && nextPort == kFlagOn) return E_INVALIDARG;
    if (startCode > highest || port > kHighestFreeCodePort) return E_INVALIDARG;
    // Negative ports and codes name nothing a code setter accepts.
    if (startCode < 0 || port < 0) return E_INVALIDARG;
    if (port == 0) port = 1;
    if (startCode == 0) startCode = 1;
    *outCode = -1;

    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map || map->Empty() || !map->HasPort(port)) {
        *outPort = port;
        *outCode = startCode;
        return S_OK;
    }
    // A code above the highest is never offered, even when an entry beyond
    // the range leaves a gap there.
    std::int32_t candidate = map->FirstUnusedFrom(port, startCode);
    if (candidate <= highest) {
        *outPort = port;
        *outCode = candidate;
        return S_OK;
    }
    if (nextPort == kFlagOn) {
        for (std::int32_t next = port + 1; next <= kHighestFreeCodePort; ++next) {
            if (m_setupPort > 0 && next == m_setupPort) continue;
            candidate = map->HasPort(next) ? map->FirstUnusedFrom(next, 1) : 1;
            if (candidate <= highest) {
                *outPort = next;
                *outCode = candidate;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    if (wrap == kFlagOn) {
        // From code 1 again; a port used from 1 to the highest has none.
        candidate = map->FirstUnusedFrom(port, 1);
        if (candidate <= highest) {
            *outPort = port;
            *outCode = candidate;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7Panel::SetSetupPort(const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > 32767) return S_FALSE;
    const std::int32_t port = value.lVal();
    if (port == m_setupPort) return S_OK;
    // The set-up pages' port must not carry any code of the project.
    static constexpr struct {
        std::int32_t kind;
        std::uint32_t refusal;
    } kChecks[] = {{CodeMapAddress, 0xF000080Eu}, {CodeMapChannel, 0xF000080Fu}, {CodeMapLevel, 0xF0000810u}};
    for (const auto& check : kChecks) {
        const CQ7CodeMapList* map = m_codeMaps[check.kind].get();
        if (map && map->HasPort(port)) return MakeHResult(check.refusal);
    }
    return SetIntegerField(m_setupPort, value, VT_I4, 0, 32767);
}

HRESULT CQ7Panel::GetCheckReservedAddresses(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_checkReservedAddresses == VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7Panel::GetCheckReservedChannels(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_checkReservedChannels == VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7Panel::GetCheckReservedLevels(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_checkReservedLevels == VARIANT_TRUE);
    return S_OK;
}

// ---- Removal ----

std::int32_t CQ7Panel::RemoveEntriesOf(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId)
{
    CQ7CodeMapList* map = CodeMapOf(kind);
    if (!map) return 0;
    std::int32_t removed = 0;
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId))
        if (map->Erase(entry)) ++removed;
    return removed;
}

HRESULT CQ7Panel::RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    if (!IsAnyKind(kind)) return S_FALSE;
    return RemoveEntriesOf(kind, holderId, buttonId) > 0 ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemovePanelCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    if (!IsCodeKind(kind)) return S_FALSE;
    return RemoveEntriesOf(kind, holderId, buttonId) > 0 ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemoveButtonCodeMaps(std::int32_t holderId, std::int32_t buttonId)
{
    for (std::int32_t kind = 0; kind < kCodeMapKindCount; ++kind) RemoveEntriesOf(kind, holderId, buttonId);
    return S_OK;
}

HRESULT CQ7Panel::RemoveHolderCodeMaps(std::int32_t holderId)
{
    bool removed = false;
    for (std::int32_t kind = 0; kind < kCodeMapKindCount; ++kind) {
        CQ7CodeMapList* map = m_codeMaps[kind].get();
        if (!map) continue;
        for (std::int32_t holder : {holderId, holderId + kExternalControlsOffset}) {
            for (CQXCodeMap* entry : map->EntriesOfHolder(holder))
                if (map->Erase(entry)) removed = true;
        }
    }
    return removed ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemoveHolderCodeMapsByName(const std::string& holderName)
{
    bool removed = false;
    for (auto& map : m_codeMaps) {
        if (!map) continue;
        auto& entries = map->All();
        for (auto it = entries.begin(); it != entries.end();) {
            if (TextCompare::EqualsNoCase(it->second.PageName(), holderName)) {
                it = map->Erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    return removed ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemoveCodeMapsAt(std::int32_t port, std::int32_t code, std::int32_t kind)
{
    if (!IsCodeKind(kind)) return S_FALSE;
    CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return S_FALSE;
    bool removed = false;
    for (CQXCodeMap* entry : map->EntriesAt(port, code))
        if (map->Erase(entry)) removed = true;
    return removed ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemoveActionFromCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                          std::int32_t eventIndex, const Q8DataModel::CQ8Action* action)
{
    CQXCodeMap* entry = FindActionCodeMap(kind, holderId, buttonId, eventIndex, action);
    if (!entry) return S_FALSE;
    auto& actions = entry->ActionList();
    EraseAction(actions, action);
    if (actions.empty()) DeleteActionCodeMapEntry(kind, entry);
    return S_OK;
}

HRESULT CQ7Panel::DeleteActionCodeMapEntry(std::int32_t kind, const CQXCodeMap* entry)
{
    if (!IsActionKind(kind)) return S_FALSE;
    CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return S_FALSE;
    return map->Erase(entry) ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemoveEventCodeMaps(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                      std::int32_t eventIndex)
{
    if (!IsActionKind(kind)) return S_FALSE;
    CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return S_FALSE;
    bool removed = false;
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId))
        if (entry->EventIndex() == eventIndex && map->Erase(entry)) removed = true;
    return removed ? S_OK : S_FALSE;
}

HRESULT CQ7Panel::RemoveReservedCodeMaps()
{
    bool removed = false;
    for (std::int32_t kind :
         {CodeMapAddress, CodeMapChannel, CodeMapLevel, CodeMapStringOutput, CodeMapCommandString}) {
        CQ7CodeMapList* map = m_codeMaps[kind].get();
        // An absent or empty map has nothing reserved; the others go on.
        if (!map || map->Empty()) continue;
        std::vector<CQXCodeMap> copy;
        const HRESULT copied = CopyEntries(*map, &copy);
        if (copied != S_OK) return copied;
        for (const CQXCodeMap& entry : copy) {
            if (entry.SecondFlag() != kFlagOn) continue;
            bool pairRemoved = false;
            for (CQXCodeMap* filed : map->EntriesAt(entry.Port(), entry.Code()))
                if (map->Erase(filed)) pairRemoved = true;
            if (pairRemoved) removed = true;
        }
    }
    return removed ? S_OK : S_FALSE;
}

// ---- Counts and release ----

void CQ7Panel::RecountCodeMaps(bool countPorts, bool countChannels)
{
    auto raise = [](std::int32_t& count, std::int32_t value) {
        if (value > count) count = value;
    };
    constexpr std::int32_t kCountedPortLimit = 1000;
    constexpr std::int32_t kChannelPortLimit = kHighestFreeCodePort + 1;
    if (const CQ7CodeMapList* addresses = m_codeMaps[CodeMapAddress].get()) {
        raise(m_addressCount, addresses->HighestCodeBelowPort(kCountedPortLimit, false));
        if (countPorts) raise(m_portCount, addresses->HighestPortBelow(kCountedPortLimit));
    }
    if (const CQ7CodeMapList* channels = m_codeMaps[CodeMapChannel].get()) {
        if (countPorts) raise(m_portCount, channels->HighestPortBelow(kChannelPortLimit));
        if (countChannels) raise(m_channelCount, channels->HighestCodeBelowPort(kChannelPortLimit, false));
    }
    if (const CQ7CodeMapList* levels = m_codeMaps[CodeMapLevel].get()) {
        if (countPorts) raise(m_portCount, levels->HighestPortBelow(kCountedPortLimit));
        raise(m_levelCount, levels->HighestCodeBelowPort(kCountedPortLimit, true));
    }
    if (countPorts) {
        for (std::int32_t kind : {CodeMapStringOutput, CodeMapCommandString}) {
            const CQ7CodeMapList* map = m_codeMaps[kind].get();
            if (map && !map->Empty()) raise(m_portCount, map->All().rbegin()->first.port);
        }
    }
}

void CQ7Panel::ReleaseCodeMaps()
{
    struct Stage {
        std::int32_t kind;
        std::int32_t position;
        const char* text;
    };
    static constexpr Stage kStages[] = {
        {CodeMapChannel, 16, "Releasing Channel Data..."},
        {CodeMapAddress, 24, "Releasing Address Data..."},
        {CodeMapLevel, 32, "Releasing Level Data..."},
        {CodeMapStringOutput, 40, "Releasing String Outputs..."},
        {CodeMapCommandString, 48, "Releasing Command Strings..."},
    };
    for (const Stage& stage : kStages) {
        std::unique_ptr<CQ7CodeMapList>& map = m_codeMaps[stage.kind];
        if (!map) continue;
        const std::int32_t size = static_cast<std::int32_t>(map->Size());
        std::int32_t index = 0;
        // One notification per entry in map order; the entries and the
        // map's indexes then go with the map.
        for (std::int32_t n = 0; n < size; ++n) NotifyProgress(index++, size, stage.position, 100, stage.text);
        map.reset();
    }
}
