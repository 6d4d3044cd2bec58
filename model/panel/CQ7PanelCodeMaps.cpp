// The panel's code maps: filing, looking up and removing who uses which
// port and code, the free-code search and the code counts.
#include "model/panel/CQ7PanelCodeMaps.h"

#include "model/core/TextCompare.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace {

// The flags here are 16-bit and compared with this exact value, so a flag passed as 1 counts as
// off.
constexpr std::int16_t kFlagOn = -1;
// From this holder id up, UpdateHolderNames writes the page name with the external controls
// suffix.
constexpr std::int32_t kFirstExternalControlsHolder = 1003;

// This is a range test, so it holds only while the code kinds are numbered together from
// CodeMapChannel to CodeMapLevel.
bool IsCodeKind(std::int32_t kind)
{
    return kind >= CQ7PanelCodeMaps::CodeMapChannel && kind <= CQ7PanelCodeMaps::CodeMapLevel;
}

bool IsActionKind(std::int32_t kind)
{
    return kind == CQ7PanelCodeMaps::CodeMapStringOutput || kind == CQ7PanelCodeMaps::CodeMapCommandString;
}

// Also guards the index into m_codeMaps, so it has to come before each use of a kind that a caller
// passed in.
bool IsAnyKind(std::int32_t kind)
{
    return kind >= 0 && kind < CQ7PanelCodeMaps::kCodeMapKindCount;
}

// A page named "Main" gives "Main [External Controls]".
std::string ExternalControlsName(const std::string& pageName)
{
    return pageName + " [External Controls]";
}

// Appends to out, so callers clear the list first when they want this map's entries alone. After
// E_OUTOFMEMORY the list may hold just a part of the entries, as copying an entry can fail as
// well.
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

// Takes the action out of the entry's list (its first filing).
void EraseAction(std::vector<Q8DataModel::CQ8Action*>& actions, const Q8DataModel::CQ8Action* action)
{
    // Only the first match is erased: an action that is in the list twice stays there once.
    const auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end()) actions.erase(it);
}

}  // namespace

// The one lookup that is safe to call with an unchecked kind. Null stands both for a kind out of
// range and for a map that has not been created, and callers treat the two alike.
CQ7CodeMapList* CQ7PanelCodeMaps::CodeMapOf(std::int32_t kind) const
{
    return IsAnyKind(kind) ? m_codeMaps[kind].get() : nullptr;
}

const CQ7CodeMapList* CQ7PanelCodeMaps::CodeMapList(std::int32_t kind) const
{
    return CodeMapOf(kind);
}

// ---- Names ----

// ---- Filing ----

HRESULT CQ7PanelCodeMaps::MakeCodeMapEntry(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, const std::string& holderName,
                                   const std::string& buttonName, std::int16_t nextCode, std::int16_t reserved,
                                   std::int32_t eventIndex, std::unique_ptr<CQXCodeMap>* out) const
{
    // The allocations may throw; the exception is turned into a result here, and out is assigned
    // only once an entry is complete.
    try {
        // The names come from the holder when either is missing; the entry
        // is then made without the panel so that it lists no action index
        // (action entries keep their actions themselves).
        if (!holderName.empty() && !buttonName.empty()) {
            *out = std::make_unique<CQXCodeMap>(port, code, nullptr, holderId, buttonId, holderName, buttonName,
                                                nextCode, reserved, eventIndex, 0);
            return S_OK;
        }
        // A short-lived entry that serves to find the names through m_names. Both names are then
        // read back from it, even if one was given, while the real event index goes to the entry
        // that is handed out.
        const CQXCodeMap named(port, code, &m_names, holderId, buttonId, holderName, buttonName, nextCode, reserved,
                               CQXCodeMap::kNoEvent, 0);
        *out = std::make_unique<CQXCodeMap>(port, code, nullptr, holderId, buttonId, named.PageName(),
                                            named.ButtonName(), nextCode, reserved, eventIndex, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7PanelCodeMaps::AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                    std::int32_t buttonId, const std::string& holderName,
                                    const std::string& buttonName)
{
    return AddCodeMap(port, code, holderId, buttonId, CodeMapChannel, holderName, buttonName, 0, 0);
}

HRESULT CQ7PanelCodeMaps::AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                    std::int32_t buttonId, const std::string& holderName,
                                    const std::string& buttonName)
{
    return AddCodeMap(port, code, holderId, buttonId, CodeMapAddress, holderName, buttonName, 0, 0);
}

// Any non-zero nextCode is brought to kFlagOn, so that the entry holds either 0 or -1.
HRESULT CQ7PanelCodeMaps::AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                  std::int32_t buttonId, const std::string& holderName,
                                  const std::string& buttonName, VARIANT_BOOL nextCode)
{
    return AddCodeMap(port, code, holderId, buttonId, CodeMapLevel, holderName, buttonName,
                      nextCode ? kFlagOn : 0, 0);
}

HRESULT CQ7PanelCodeMaps::AddCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                             std::int16_t nextCode, std::int16_t reserved)
{
    if (!IsAnyKind(kind)) return S_FALSE;
    // Channels, addresses and levels need a positive code. The action kinds pass with code 0,
    // which is what their Add and Set methods file.
    if (IsCodeKind(kind) && code <= 0) return S_FALSE;
    std::unique_ptr<CQXCodeMap> entry;
    const HRESULT made =
        MakeCodeMapEntry(port, code, holderId, buttonId, holderName, buttonName, nextCode, reserved,
                         CQXCodeMap::kNoEvent, &entry);
    if (made != S_OK) return made;
    // The old entry leaves only after the new one has been built, so a failed build keeps the
    // button's old code. Entries with code 0 skip the removal, because one button may have several
    // action entries that differ by event or port.
    if (code > 0) RemoveCodeMap(holderId, buttonId, kind);
    return InsertCodeMap(kind, std::move(entry));
}

namespace {

// Whether the map files an entry anew itself: entries without both names
// are named by the panel, and a batch holds back what is filed; those take
// the usual road.
bool RefilesDirectly(const CQ7CodeMapList* map, std::int32_t code, const std::string& holderName,
                     const std::string& buttonName)
{
    // The code is tested here too because a direct refiling always files something; a row without
    // a code has to go the way that only removes.
    return code > 0 && map && map->CanRefile() && !holderName.empty() && !buttonName.empty();
}

}  // namespace

HRESULT CQ7PanelCodeMaps::RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code,
                                        std::int32_t holderId, std::int32_t buttonId, const std::string& holderName,
                                        const std::string& buttonName, VARIANT_BOOL joystick)
{
    if (!IsCodeKind(kind)) return S_FALSE;
    // The joystick flag counts for levels alone; for channels and addresses it is dropped.
    const std::int16_t nextCode = kind == CodeMapLevel && joystick ? kFlagOn : 0;
    CQ7CodeMapList* map = CodeMapOf(kind);
    if (RefilesDirectly(map, code, holderName, buttonName)) {
        try {
            map->Refile(port, code, holderId, buttonId, holderName, buttonName, nextCode);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    // AddCodeMap removes the old entry too, but not when the code is 0 or less, as it returns
    // before that. Removing here makes a refiling with code 0 clear the button's entry, after
    // which AddCodeMap returns S_FALSE.
    RemoveCodeMap(holderId, buttonId, kind);
    return AddCodeMap(port, code, holderId, buttonId, kind, holderName, buttonName, nextCode, 0);
}

// Cuts the rows into runs and keeps their order. With a map that can refile and names on all rows,
// the codes 5, 6, 0, 0, 7 make three runs: two rows refiled, two erased, one refiled. A failed row
// does not stop the later ones, and only a lack of memory shows in the result.
HRESULT CQ7PanelCodeMaps::RefileCodeMaps(std::int32_t kind, const CQ7CodeMapList::Refiling* rows, std::size_t count)
{
    if (!IsCodeKind(kind)) return S_FALSE;
    HRESULT result = S_OK;
    std::size_t at = 0;
    // The map is fetched anew in each round, because a row filed singly can create it and let the
    // following rows go in runs. Each round moves on by at least one row, so the loop ends.
    while (at < count) {
        // The rows the map refiles itself go in one run; the others one by
        // one, in their turn.
        CQ7CodeMapList* map = CodeMapOf(kind);
        std::size_t end = at;
        // RefilesDirectly row by row; whether the map refiles at all stays
        // the same over the rows.
        if (map && map->CanRefile())
            while (end < count && rows[end].code > 0 && !rows[end].holderName->empty() &&
                   !rows[end].buttonName->empty())
                ++end;
        if (end > at) {
            // A non-zero answer is taken as a lack of memory; it is remembered while the following
            // runs still go ahead.
            if (map->RefileRows(rows + at, end - at) != 0) result = E_OUTOFMEMORY;
            at = end;
            continue;
        }
        // Rows without a code (a cleared or undone assign) only delete the
        // buttons' entries, as RemoveCodeMap would: in one run too.
        if (map && map->CanRefile())
            while (end < count && rows[end].code <= 0) ++end;
        if (end > at) {
            map->EraseButtonEntries(rows + at, end - at);
            at = end;
            continue;
        }
        // Rows come here when there is no map, when the map cannot refile now, or when a row with
        // a code lacks a name.
        const CQ7CodeMapList::Refiling& row = rows[at++];
        const HRESULT hr = RefileCodeMap(kind, row.port, row.code, row.holderId, row.buttonId, *row.holderName,
                                         *row.buttonName, VARIANT_FALSE);
        // S_FALSE is left out on purpose of the result: a row without a code returns it after its
        // entry has been removed, which is the wanted effect.
        if (hr == E_OUTOFMEMORY) result = hr;
    }
    return result;
}

// Creates the map of a kind on its first filing. It does not look for an earlier entry of the same
// button; callers that replace one remove it beforehand.
HRESULT CQ7PanelCodeMaps::InsertCodeMap(std::int32_t kind, std::unique_ptr<CQXCodeMap> entry)
{
    // A null entry is reported as a failed allocation, ahead of the check of the kind.
    if (!entry) return E_OUTOFMEMORY;
    if (!IsAnyKind(kind)) return S_FALSE;
    // A reference to the slot, so that a map made below is kept in m_codeMaps.
    std::unique_ptr<CQ7CodeMapList>& map = m_codeMaps[kind];
    try {
        if (!map) {
            map = std::make_unique<CQ7CodeMapList>();
            // A map that is first needed during a batch has to join it, as the maps present at
            // BeginBatchFiling were switched there and EndBatchFiling will end the batch on this
            // one too.
            if (m_batchFiling) map->BeginBatch();
        }
        // The flag is read before the move, since the entry pointer is empty afterwards.
        const bool reserved = entry->SecondFlag() == kFlagOn;
        map->Insert(std::move(entry));
        // Raised after the insertion, so a throwing Insert leaves the check flags as they were.
        // The action kinds have no such flag.
        if (reserved) {
            if (kind == CodeMapChannel) m_checkReservedChannels = VARIANT_TRUE;
            if (kind == CodeMapAddress) m_checkReservedAddresses = VARIANT_TRUE;
            if (kind == CodeMapLevel) m_checkReservedLevels = VARIANT_TRUE;
        }
    } catch (const std::bad_alloc&) {
        // The slot tells which allocation failed: if it is still empty the map itself could not be
        // made, which gives S_FALSE, otherwise the insertion failed.
        return map ? E_OUTOFMEMORY : S_FALSE;
    }
    return S_OK;
}

// String actions have no code, so 0 is filed; their entries are told apart by button, event and
// port.
HRESULT CQ7PanelCodeMaps::AddStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                         const std::string& holderName, const std::string& buttonName,
                                         std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return AddActionCodeMap(port, 0, holderId, buttonId, CodeMapStringOutput, holderName, buttonName, eventIndex,
                            action);
}

HRESULT CQ7PanelCodeMaps::AddCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                          const std::string& holderName, const std::string& buttonName,
                                          std::int32_t eventIndex, Q8DataModel::CQ8Action* action)
{
    return AddActionCodeMap(port, 0, holderId, buttonId, CodeMapCommandString, holderName, buttonName, eventIndex,
                            action);
}

HRESULT CQ7PanelCodeMaps::SetStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                         const std::string& holderName, const std::string& buttonName,
                                         std::int32_t eventIndex,
                                         const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return SetActionCodeMap(port, 0, holderId, buttonId, CodeMapStringOutput, holderName, buttonName, eventIndex,
                            actions);
}

HRESULT CQ7PanelCodeMaps::SetCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                          const std::string& holderName, const std::string& buttonName,
                                          std::int32_t eventIndex,
                                          const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    return SetActionCodeMap(port, 0, holderId, buttonId, CodeMapCommandString, holderName, buttonName, eventIndex,
                            actions);
}

HRESULT CQ7PanelCodeMaps::AddActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, std::int32_t kind, const std::string& holderName,
                                   const std::string& buttonName, std::int32_t eventIndex,
                                   Q8DataModel::CQ8Action* action)
{
    // An action entry is found again by its event index, so an entry without an event is refused
    // before anything is changed.
    if (!IsActionKind(kind) || eventIndex == CQXCodeMap::kNoEvent) return S_FALSE;
    if (!action) return E_INVALIDARG;
    // An action filed already leaves its entry first, so that an action that
    // changed its port moves to the entry of the new port.
    if (CQXCodeMap* old = FindActionCodeMap(kind, holderId, buttonId, eventIndex, action)) {
        auto& actions = old->ActionList();
        // An entry is deleted with its only action, so that no empty one remains. If an action
        // alone on port 1 is filed for port 2, the port 1 entry goes and a port 2 entry is found
        // or made; with a second action on port 1, that entry stays for the other action.
        if (actions.size() > 1) {
            EraseAction(actions, action);
        } else {
            // This destroys the entry, so neither old nor the reference to its actions may be used
            // after it.
            DeleteActionCodeMapEntry(kind, old);
        }
    }
    try {
        if (CQXCodeMap* same = FindActionCodeMapByPort(kind, holderId, buttonId, eventIndex, port)) {
            // Actions of one button, event and port share a single entry, and a new one goes to
            // the end of its list.
            same->ActionList().push_back(action);
            return S_OK;
        }
        std::unique_ptr<CQXCodeMap> entry;
        const HRESULT made =
            MakeCodeMapEntry(port, code, holderId, buttonId, holderName, buttonName, 0, 0, eventIndex, &entry);
        if (made != S_OK) return made;
        // The action is added before the entry is handed over, because the pointer is empty after
        // the move.
        entry->ActionList().push_back(action);
        return InsertCodeMap(kind, std::move(entry));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CQ7PanelCodeMaps::SetActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, std::int32_t kind, const std::string& holderName,
                                   const std::string& buttonName, std::int32_t eventIndex,
                                   const std::vector<Q8DataModel::CQ8Action*>& actions)
{
    if (!IsActionKind(kind) || eventIndex == CQXCodeMap::kNoEvent) return S_FALSE;
    try {
        // The list is replaced as a whole here, so actions that are missing from the new one are
        // no longer filed on this port. Unlike AddActionCodeMap, this does not take the given
        // actions out of entries on other ports.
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

HRESULT CQ7PanelCodeMaps::UpdateHolderNames(std::int32_t holderId, HRESULT lookup, const std::string* holderName)
{
    // Stays S_FALSE unless an entry of the holder turns up; from then on the caller's lookup
    // result is returned.
    HRESULT result = S_FALSE;
    for (std::int32_t kind = 0; kind < kCodeMapKindCount; ++kind) {
        const CQ7CodeMapList* map = m_codeMaps[kind].get();
        if (!map) continue;
        // A page's external controls are filed under its id plus kExternalControlsOffset, so both
        // ids must be visited for a rename to reach all its entries.
        for (std::int32_t holder : {holderId, holderId + kExternalControlsOffset}) {
            for (CQXCodeMap* entry : map->EntriesOfHolder(holder)) {
                result = lookup;
                // Without a page there is no name to write, but the entry found has already made
                // the lookup the result.
                if (result != S_OK || !holderName) continue;
                entry->SetPageName(holder >= kFirstExternalControlsHolder ? ExternalControlsName(*holderName)
                                                                          : *holderName);
            }
        }
    }
    return result;
}

// ---- Queries ----

bool CQ7PanelCodeMaps::HasCodeMaps() const
{
    // A map that exists may be empty after removals, so its presence alone is not enough.
    for (const auto& map : m_codeMaps)
        if (map && !map->Empty()) return true;
    return false;
}

HRESULT CQ7PanelCodeMaps::GetChannelCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    // Cleared before the map is tested, so that the caller is not left with entries of an earlier
    // call when this one returns S_FALSE.
    out->clear();
    const CQ7CodeMapList* map = m_codeMaps[CodeMapChannel].get();
    if (!map || map->Empty()) return S_FALSE;
    return CopyEntries(*map, out);
}

HRESULT CQ7PanelCodeMaps::GetAddressCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    const CQ7CodeMapList* map = m_codeMaps[CodeMapAddress].get();
    if (!map || map->Empty()) return S_FALSE;
    return CopyEntries(*map, out);
}

HRESULT CQ7PanelCodeMaps::GetLevelCodeMaps(std::vector<CQXCodeMap>* out) const
{
    // The answers differ from those for channels and addresses: a null out gives S_FALSE, and a
    // missing or empty map gives S_OK with an empty list.
    if (!out) return S_FALSE;
    out->clear();
    const CQ7CodeMapList* map = m_codeMaps[CodeMapLevel].get();
    if (!map) return S_OK;
    return CopyEntries(*map, out);
}

HRESULT CQ7PanelCodeMaps::GetStringCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    const CQ7CodeMapList* map = m_codeMaps[CodeMapStringOutput].get();
    // Tested before the list is cleared, so on S_FALSE the caller's list is unchanged.
    if (!map || map->Empty()) return S_FALSE;
    out->clear();
    return CopyEntries(*map, out);
}

HRESULT CQ7PanelCodeMaps::GetCommandCodeMaps(std::vector<CQXCodeMap>* out) const
{
    if (!out) return E_INVALIDARG;
    const CQ7CodeMapList* map = m_codeMaps[CodeMapCommandString].get();
    if (!map || map->Empty()) return S_FALSE;
    out->clear();
    return CopyEntries(*map, out);
}

HRESULT CQ7PanelCodeMaps::FindCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                      std::int32_t* port, std::int32_t* code) const
{
    // The action kinds are refused as well, since their entries are filed by event and one port
    // and code would not describe them.
    if (!port || !code || !IsCodeKind(kind)) return E_INVALIDARG;
    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map || map->Empty()) return S_FALSE;
    const std::vector<CQXCodeMap*> entries = map->EntriesOf(holderId, buttonId);
    if (entries.empty()) return S_FALSE;
    *port = entries.front()->Port();
    *code = entries.front()->Code();
    return S_OK;
}

CQXCodeMap* CQ7PanelCodeMaps::FindActionCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) const
{
    if (!IsActionKind(kind)) return nullptr;
    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return nullptr;
    // Several entries may belong to the button, one for each event and port. The event is compared
    // first, then the actions by address, so an equal but different action object does not match.
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId)) {
        if (entry->EventIndex() != eventIndex) continue;
        for (const Q8DataModel::CQ8Action* filed : entry->Actions())
            if (filed == action) return entry;
    }
    return nullptr;
}

CQXCodeMap* CQ7PanelCodeMaps::FindActionCodeMapByPort(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                              std::int32_t eventIndex, std::int32_t port) const
{
    if (!IsActionKind(kind)) return nullptr;
    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return nullptr;
    // Matches event and port together, which is the pair that AddActionCodeMap and
    // SetActionCodeMap keep to one entry.
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId))
        if (entry->EventIndex() == eventIndex && entry->Port() == port) return entry;
    return nullptr;
}

// Offers a free code in up to three steps: from startCode on the port, then on later ports if
// nextPort is on, or from code 1 on the same port if wrap is on. Once the arguments have passed,
// outCode is -1 whenever no code is found, while outPort is written only on success.
HRESULT CQ7PanelCodeMaps::FindFreeCode(std::int32_t kind, std::int32_t port, std::int32_t startCode,
                                       std::int16_t wrap, std::int16_t nextPort, std::int32_t setupPort,
                                       std::int32_t* outPort, std::int32_t* outCode) const
{
    if (!IsCodeKind(kind) || !outPort || !outCode) return E_INVALIDARG;
    const std::int32_t highest = kind == CodeMapLevel ? kHighestLevelCode : kHighestChannelCode;
    // The two ways to go on after the end of a port exclude each other.
    if (wrap == kFlagOn && nextPort == kFlagOn) return E_INVALIDARG;
    if (startCode > highest || port > kHighestFreeCodePort) return E_INVALIDARG;
    // Negative ports and codes name nothing a code setter accepts.
    if (startCode < 0 || port < 0) return E_INVALIDARG;
    // A port or start code of 0 stands for no preference and becomes 1. This must come after the
    // range checks, which let 0 through.
    if (port == 0) port = 1;
    if (startCode == 0) startCode = 1;
    *outCode = -1;

    const CQ7CodeMapList* map = m_codeMaps[kind].get();
    // Nothing is filed on the port, so the start code itself is free and no search is needed.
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
    // Later ports are searched from code 1, not from startCode, and the set-up port is passed
    // over. If port 1 is full from the start code up, port 2 is the set-up port and port 3 uses
    // codes 1 and 2, the answer is port 3, code 3. A set-up port of 0 skips nothing.
    if (nextPort == kFlagOn) {
        for (std::int32_t next = port + 1; next <= kHighestFreeCodePort; ++next) {
            if (setupPort > 0 && next == setupPort) continue;
            candidate = map->HasPort(next) ? map->FirstUnusedFrom(next, 1) : 1;
            if (candidate <= highest) {
                *outPort = next;
                *outCode = candidate;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    // The codes from startCode up are known to be used, so a hit lies below it. With a start of
    // 10, all codes from 10 to the highest used, and 1 to 4 used as well, the answer is 5.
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

// The three reserved queries work alike: a null out gives S_FALSE, and otherwise the flag that
// InsertCodeMap raises is returned as a boolean VARIANT.
HRESULT CQ7PanelCodeMaps::GetCheckReservedAddresses(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_checkReservedAddresses == VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7PanelCodeMaps::GetCheckReservedChannels(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_checkReservedChannels == VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7PanelCodeMaps::GetCheckReservedLevels(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_checkReservedLevels == VARIANT_TRUE);
    return S_OK;
}

// ---- Removal ----

std::int32_t CQ7PanelCodeMaps::RemoveEntriesOf(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId)
{
    CQ7CodeMapList* map = CodeMapOf(kind);
    if (!map) return 0;
    std::int32_t removed = 0;
    // Counts only what the map confirms as erased, so the callers can tell from the count whether
    // anything was removed.
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId))
        if (map->Erase(entry)) ++removed;
    return removed;
}

HRESULT CQ7PanelCodeMaps::RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    if (!IsAnyKind(kind)) return S_FALSE;
    return RemoveEntriesOf(kind, holderId, buttonId) > 0 ? S_OK : S_FALSE;
}

HRESULT CQ7PanelCodeMaps::RemovePanelCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    // Action entries cannot be removed this way, in contrast to RemoveCodeMap.
    if (!IsCodeKind(kind)) return S_FALSE;
    return RemoveEntriesOf(kind, holderId, buttonId) > 0 ? S_OK : S_FALSE;
}

HRESULT CQ7PanelCodeMaps::RemoveButtonCodeMaps(std::int32_t holderId, std::int32_t buttonId)
{
    // The count is ignored: a button without entries is a success here, so this can be called for
    // any button about to go.
    for (std::int32_t kind = 0; kind < kCodeMapKindCount; ++kind) RemoveEntriesOf(kind, holderId, buttonId);
    return S_OK;
}

HRESULT CQ7PanelCodeMaps::RemoveHolderCodeMaps(std::int32_t holderId)
{
    bool removed = false;
    for (std::int32_t kind = 0; kind < kCodeMapKindCount; ++kind) {
        CQ7CodeMapList* map = m_codeMaps[kind].get();
        if (!map) continue;
        // The same pair of ids as in UpdateHolderNames, so that the entries of the external
        // controls do not outlive those of their page.
        for (std::int32_t holder : {holderId, holderId + kExternalControlsOffset}) {
            for (CQXCodeMap* entry : map->EntriesOfHolder(holder))
                if (map->Erase(entry)) removed = true;
        }
    }
    return removed ? S_OK : S_FALSE;
}

// Each map decides which of its entries count as object entries; the result is the sum over all
// kinds, and 0 when there is nothing to remove.
std::int32_t CQ7PanelCodeMaps::RemoveObjectCodeMaps()
{
    std::int32_t removed = 0;
    for (auto& map : m_codeMaps)
        if (map)
            removed += static_cast<std::int32_t>(map->EraseObjectEntries());
    return removed;
}

// Must be paired with EndBatchFiling. The flag is kept besides the maps' own state for the sake of
// maps that InsertCodeMap creates while the batch runs.
void CQ7PanelCodeMaps::BeginBatchFiling()
{
    m_batchFiling = true;
    for (auto& map : m_codeMaps)
        if (map) map->BeginBatch();
}

void CQ7PanelCodeMaps::EndBatchFiling()
{
    // Lowered so that maps created after the batch file their entries the usual way.
    m_batchFiling = false;
    for (auto& map : m_codeMaps)
        if (map) map->EndBatch();
}

HRESULT CQ7PanelCodeMaps::RemoveHolderCodeMapsByName(const std::string& holderName)
{
    bool removed = false;
    for (auto& map : m_codeMaps) {
        if (!map) continue;
        // Works on the map's own entries, as there is no lookup by name here. Erase returns the
        // iterator to go on with, and the loop must use it because the erased one is no longer
        // valid.
        auto& entries = map->All();
        for (auto it = entries.begin(); it != entries.end();) {
            // The whole name is compared without regard to case: "MAIN" removes the entries of
            // "Main", but not those shown as "Main [External Controls]".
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

HRESULT CQ7PanelCodeMaps::RemoveCodeMapsAt(std::int32_t port, std::int32_t code, std::int32_t kind)
{
    if (!IsCodeKind(kind)) return S_FALSE;
    CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return S_FALSE;
    bool removed = false;
    // Several buttons can share a port and code, so all entries found there are erased, not just
    // the first.
    for (CQXCodeMap* entry : map->EntriesAt(port, code))
        if (map->Erase(entry)) removed = true;
    return removed ? S_OK : S_FALSE;
}

HRESULT CQ7PanelCodeMaps::RemoveActionFromCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                          std::int32_t eventIndex, const Q8DataModel::CQ8Action* action)
{
    // A kind that is not an action kind also ends here, as the lookup returns null for it.
    CQXCodeMap* entry = FindActionCodeMap(kind, holderId, buttonId, eventIndex, action);
    if (!entry) return S_FALSE;
    auto& actions = entry->ActionList();
    EraseAction(actions, action);
    // The entry goes with its last action; the reference to its list is invalid from then on.
    if (actions.empty()) DeleteActionCodeMapEntry(kind, entry);
    return S_OK;
}

HRESULT CQ7PanelCodeMaps::DeleteActionCodeMapEntry(std::int32_t kind, const CQXCodeMap* entry)
{
    if (!IsActionKind(kind)) return S_FALSE;
    CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return S_FALSE;
    // S_FALSE also covers an entry that the map does not hold.
    return map->Erase(entry) ? S_OK : S_FALSE;
}

HRESULT CQ7PanelCodeMaps::RemoveEventCodeMaps(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                      std::int32_t eventIndex)
{
    if (!IsActionKind(kind)) return S_FALSE;
    CQ7CodeMapList* map = m_codeMaps[kind].get();
    if (!map) return S_FALSE;
    bool removed = false;
    // The port is not compared, so the event's entries go on whatever ports its actions use.
    for (CQXCodeMap* entry : map->EntriesOf(holderId, buttonId))
        if (entry->EventIndex() == eventIndex && map->Erase(entry)) removed = true;
    return removed ? S_OK : S_FALSE;
}

HRESULT CQ7PanelCodeMaps::RemoveReservedCodeMaps()
{
    bool removed = false;
    for (std::int32_t kind :
         {CodeMapAddress, CodeMapChannel, CodeMapLevel, CodeMapStringOutput, CodeMapCommandString}) {
        CQ7CodeMapList* map = m_codeMaps[kind].get();
        // An absent or empty map has nothing reserved; the others go on.
        if (!map || map->Empty()) continue;
        // The loop runs over a copy because it erases from the map, and one step can erase several
        // entries, among them some still to come in the copy.
        std::vector<CQXCodeMap> copy;
        const HRESULT copied = CopyEntries(*map, &copy);
        // A failed copy ends the work at once; kinds handled before it have already lost their
        // reserved entries.
        if (copied != S_OK) return copied;
        for (const CQXCodeMap& entry : copy) {
            if (entry.SecondFlag() != kFlagOn) continue;
            bool pairRemoved = false;
            // The whole port and code is cleared, not only the reserved entry. If a reserved entry
            // and an ordinary one of another button are both filed at port 1, code 5, both go. A
            // second reserved entry of that pair then finds nothing left and changes nothing.
            for (CQXCodeMap* filed : map->EntriesAt(entry.Port(), entry.Code()))
                if (map->Erase(filed)) pairRemoved = true;
            if (pairRemoved) removed = true;
        }
    }
    return removed ? S_OK : S_FALSE;
}

// ---- Counts and release ----

void CQ7PanelCodeMaps::Recount(bool countPorts, bool countChannels, Counts& counts) const
{
    // Counts can only grow in a recount: a held 9 stays 9 when the highest value found is 7. A
    // caller that wants smaller counts has to lower them before the call.
    auto raise = [](std::int32_t& count, std::int32_t value) {
        if (value > count) count = value;
    };
    constexpr std::int32_t kCountedPortLimit = 1000;
    // The limit is one above kHighestFreeCodePort so that this port itself still counts; entries
    // on higher ports do not raise the channel counts.
    constexpr std::int32_t kChannelPortLimit = kHighestFreeCodePort + 1;
    if (const CQ7CodeMapList* addresses = m_codeMaps[CodeMapAddress].get()) {
        // Address and level counts are raised on each call; the two switches govern only the port
        // and channel counts.
        raise(counts.addressCount, addresses->HighestCodeBelowPort(kCountedPortLimit, false));
        if (countPorts) raise(counts.portCount, addresses->HighestPortBelow(kCountedPortLimit));
    }
    if (const CQ7CodeMapList* channels = m_codeMaps[CodeMapChannel].get()) {
        if (countPorts) raise(counts.portCount, channels->HighestPortBelow(kChannelPortLimit));
        if (countChannels) raise(counts.channelCount, channels->HighestCodeBelowPort(kChannelPortLimit, false));
    }
    if (const CQ7CodeMapList* levels = m_codeMaps[CodeMapLevel].get()) {
        if (countPorts) raise(counts.portCount, levels->HighestPortBelow(kCountedPortLimit));
        raise(counts.levelCount, levels->HighestCodeBelowPort(kCountedPortLimit, true));
    }
    if (countPorts) {
        for (std::int32_t kind : {CodeMapStringOutput, CodeMapCommandString}) {
            const CQ7CodeMapList* map = m_codeMaps[kind].get();
            // The map is ordered by its key, so the last entry has the highest port: ports 1, 3
            // and 7 give 7. No port limit applies to strings and commands. The empty map is ruled
            // out first, as it has no last entry to read.
            if (map && !map->Empty()) raise(counts.portCount, map->All().rbegin()->first.port);
        }
    }
}

void CQ7PanelCodeMaps::Release(
    const std::function<void(std::int32_t, std::int32_t, std::int32_t, const char*)>& progress)
{
    // The position is the same for all entries of a kind and moves on with the next stage; index
    // and size tell the progress within the stage.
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
        // A kind without a map sends no notification, so a listener cannot count on seeing each
        // stage.
        if (!map) continue;
        // The size is taken once, before the map goes. Three channel entries send index 0, 1 and
        // 2, each with size 3 and position 16.
        const std::int32_t size = static_cast<std::int32_t>(map->Size());
        std::int32_t index = 0;
        // One notification per entry in map order; the entries and the
        // map's indexes then go with the map.
        for (std::int32_t n = 0; n < size; ++n) progress(index++, size, stage.position, stage.text);
        // Resetting the slot frees the entries and returns the kind to its initial state; a later
        // InsertCodeMap creates a new map.
        map.reset();
    }
}

// False for an unknown kind and for a kind without a map, so SetSetupPort can ask for each kind
// without testing first.
bool CQ7PanelCodeMaps::HasPort(std::int32_t kind, std::int32_t port) const
{
    const CQ7CodeMapList* map = CodeMapOf(kind);
    return map && map->HasPort(port);
}
