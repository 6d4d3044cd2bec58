#include "model/arrange/CPowerAssigner.h"

#include "model/arrange/CArrangeItems.h"
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeSet.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <string>

namespace {

constexpr std::int32_t kAssign = kPropToolAssistButtonToolAssist1705;
constexpr std::int32_t kClear = kPropToolAssistButtonToolAssist1704;

// The button types that take level codes.
bool TakesLevelType(std::int32_t t) { return (t >= 0 && t <= 4) || t == 11 || t == 12; }

bool TakesLevel(const CQ7Button& b) { return TakesLevelType(b.GetTypeValue()); }

// The button's port and code of the kind (1 channel, 2 address, 3 level).
std::int32_t PortOf(const CQ7Button& b, std::int32_t kind)
{
    return kind == 1 ? b.GetChannelPortNumber() : kind == 2 ? b.GetAddressPortNumber() : b.GetLevelPortNumber();
}

std::int32_t CodeOf(const CQ7Button& b, std::int32_t kind)
{
    return kind == 1 ? b.GetChannelCode() : kind == 2 ? b.GetAddressCode() : b.GetLevelCode();
}

bool Overrides(const CQ7Button& b)
{
    VARIANT v;
    return b.GetProperty(kPropButtonOverrideGlobalSettings, &v, 0) == S_OK && v.vt() == VT_BOOL &&
           v.boolVal() == VARIANT_TRUE;
}

// Writes the port and code of the kind without the button's own undo record,
// both at once: no half-set pair is ever filed in the code maps.
void SetCodes(CQ7Button& b, std::int32_t kind, std::int32_t port, std::int32_t code)
{
    if (kind == 3 && !TakesLevel(b)) return;
    CQ8Command* own = b.SetCommand(nullptr);
    const std::int32_t map = kind == 1 ? kCodeMapChannel : kind == 2 ? kCodeMapAddress : kCodeMapLevel;
    (void)b.AssignPortAndCode(map, port, code);
    b.SetCommand(own);
}

// The buttons and what the allocation walk reads of them.
struct Listed {
    CQ7Button* button = nullptr;
    std::int32_t type = 0, port = 0, code = 0;
};

// A listed button the assign of that kind takes part in (level codes only
// for the types that have them).
bool TakesPart(const Listed& at, std::int32_t kind) { return at.button && !(kind == 3 && !TakesLevelType(at.type)); }

// A set of the (port, code) pairs a walk's runs started from. A restart
// mostly starts above every start before: those are kept in order in a
// vector, and the first one below the last start moves them all into a set.
class RunStarts {
public:
    using Start = std::pair<std::int32_t, std::int32_t>;
    // True when the start is new.
    bool Insert(const Start& start)
    {
        if (!m_unordered) {
            if (m_ascending.empty() || m_ascending.back() < start) {
                m_ascending.push_back(start);
                return true;
            }
            if (std::binary_search(m_ascending.begin(), m_ascending.end(), start)) return false;
            m_others.insert(m_ascending.begin(), m_ascending.end());
            m_ascending.clear();
            m_unordered = true;
        }
        return m_others.insert(start).second;
    }

private:
    std::vector<Start> m_ascending;
    std::set<Start> m_others;
    bool m_unordered = false;

public:
    // True while every start came above the one before: the last one is
    // then above all others.
    bool Ascending() const { return !m_unordered; }
};

// The allocation walk over the listed buttons (kind 1 to 3): each one that
// takes part gets the next pair on the cursor. S_OK, or E_FAIL when the
// allocation cannot go on. A function of its own, not merged into the
// execution: its few values stay in registers and its appends are inlined.
// taking: the number of listed buttons that take part. The cursor's pairs for
// the clash test may be left short of its lists once the walk is done.
[[gnu::noinline]] HRESULT Walk(CPowerAssigner& assigner, std::int32_t kind, const std::vector<Listed>& listed,
                               std::size_t taking, const CPowerAssigner::Options& options,
                               CPowerAssigner::Cursor* cursor)
{
    // The starts of the contiguous runs tried so far: a restart that
    // comes back to one of them would search for ever.
    RunStarts starts;
    (void)starts.Insert({cursor->port, cursor->code});
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Listed& at = listed[i];
        if (!TakesPart(at, kind)) continue;
        std::int32_t port = 0, code = 0;
        const HRESULT hr = CPowerAssigner::NextCodeInSpan(kind - 1, cursor, options, &port, &code)
                               ? S_OK
                               : assigner.NextCode(kind - 1, cursor, options, &port, &code);
        if (hr == S_FALSE && options.contiguous) {
            // The run starts again from the pair that broke it.
            // A fresh cursor, its lists keeping their room.
            cursor->ports.clear();
            cursor->codes.clear();
            cursor->handed.clear();
            cursor->previous = -1;
            cursor->port = port;
            cursor->code = code - 1;
            if (!starts.Insert({cursor->port, cursor->code})) return E_FAIL;
            // The runs of free codes too short for the buttons are passed
            // over at once; their starts all lie above every start so far.
            if (kind != 3 && starts.Ascending() && assigner.SkipShortRuns(kind - 1, cursor, options, taking) &&
                !starts.Insert({cursor->port, cursor->code}))
                return E_FAIL;
            i = static_cast<std::size_t>(-1);
            continue;
        }
        if (hr != S_OK) return E_FAIL;
        if (kind == 3) {
            if (at.type == 4) {
                // A joystick holds two level codes.
                ++cursor->code;
                if (cursor->previous >= 0) ++cursor->previous;
            }
            continue;
        }
        // The channel and address codes of the buttons that follow, as
        // long as they stay within the free codes the search found: each
        // takes the code after the one before, as NextCodeInSpan would
        // hand it out (the same port, ascending, the run unbroken).
        if (cursor->spanPort <= 0 || cursor->port != cursor->spanPort || options.reuse) continue;
        const std::int32_t runPort = cursor->port, last = cursor->spanLast;
        std::int32_t runCode = cursor->code;
        if (runCode < cursor->spanFirst - 1 || runCode >= last) continue;
        if (options.contiguous && ((runPort != options.startPort && !options.split) ||
                                   (cursor->previous >= 0 && cursor->previous != runCode)))
            continue;
        std::vector<std::int32_t>& ports = cursor->ports;
        std::vector<std::int32_t>& codes = cursor->codes;
        std::vector<std::uint64_t>& pairs = cursor->handed;
        if (pairs.size() != ports.size() || pairs.size() != codes.size() ||
            (!pairs.empty() && !(pairs.back() < CPowerAssigner::Cursor::Pair(runPort, runCode + 1))))
            continue;
        // Room for every step the run can take, cut to the steps taken.
        const std::size_t before = ports.size();
        const std::size_t room =
            std::min(listed.size() - i - 1, static_cast<std::size_t>(last) - static_cast<std::size_t>(runCode));
        // When every listed button takes part and the room holds all the
        // buttons left, the walk ends with these steps: the pairs for the
        // clash test, which no step reads any more, are left as they are
        // (the cursor is not used after the walk).
        const bool lastSteps = taking == listed.size() && room == listed.size() - i - 1;
        ports.resize(before + room);
        codes.resize(before + room);
        if (!lastSteps) pairs.resize(before + room);
        std::int32_t* toPort = ports.data() + before;
        std::int32_t* toCode = codes.data() + before;
        std::uint64_t* toPair = lastSteps ? nullptr : pairs.data() + before;
        std::size_t steps = 0;
        std::size_t j = i + 1;
        if (lastSteps) {
            for (; steps < room; ++steps) {
                toPort[steps] = runPort;
                toCode[steps] = runCode + 1 + static_cast<std::int32_t>(steps);
            }
            runCode += static_cast<std::int32_t>(room);
            j += room;
        } else if (taking == listed.size()) {
            // Every listed button takes part: each of the room's steps is
            // taken, in one plain pass.
            const std::uint64_t high = CPowerAssigner::Cursor::Pair(runPort, 0);
            for (; steps < room; ++steps) {
                const std::int32_t next = runCode + 1 + static_cast<std::int32_t>(steps);
                toPort[steps] = runPort;
                toCode[steps] = next;
                toPair[steps] = high | static_cast<std::uint32_t>(next);
            }
            runCode += static_cast<std::int32_t>(room);
            j += room;
        }
        for (; j < listed.size() && runCode < last; ++j) {
            if (!listed[j].button) continue;
            ++runCode;
            toPort[steps] = runPort;
            toCode[steps] = runCode;
            toPair[steps] = CPowerAssigner::Cursor::Pair(runPort, runCode);
            ++steps;
        }
        ports.resize(before + steps);
        codes.resize(before + steps);
        if (!lastSteps) pairs.resize(before + steps);
        cursor->code = runCode;
        if (options.contiguous) cursor->previous = runCode;
        i = j - 1;
    }
    return S_OK;
}

}  // namespace

HRESULT CPowerAssigner::NextCode(std::int32_t kind, Cursor* cursor, const Options& options, std::int32_t* outPort,
                                 std::int32_t* outCode)
{
    const std::int32_t max = kind == 2 ? kMaxLevel : kMaxCode;
    const auto step = [&] {
        if (cursor->code < max) {
            ++cursor->code;
        } else if (options.split) {
            ++cursor->port;
            cursor->code = 1;
        }
    };
    step();
    if (!options.reuse && cursor->spanPort > 0 && cursor->port == cursor->spanPort &&
        cursor->code >= cursor->spanFirst && cursor->code <= cursor->spanLast) {
        // Within the free codes the last search found: the search would
        // answer the step's own code.
        *outPort = cursor->port;
        *outCode = cursor->code;
    } else if (!options.reuse) {
        const HRESULT hr = m_panel.FindFreeCode(kind, cursor->port, cursor->code, options.wrap ? -1 : 0,
                                                options.split ? -1 : 0, outPort, outCode);
        if (hr != S_OK) return hr;
        // The codes from the one found up to the next one in use are free.
        const CQ7CodeMapList* map = m_panel.CodeMapList(kind);
        const std::int32_t used = map ? map->FirstUsedAbove(*outPort, *outCode) : max + 1;
        cursor->spanPort = *outPort;
        cursor->spanFirst = *outCode;
        cursor->spanLast = std::min(max, used - 1);
    } else {
        if (cursor->port == 0) cursor->port = 1;
        VARIANT check;
        if (m_panel.GetCheckReservedCodes(kind, &check) == S_OK && check.vt() == VT_BOOL &&
            check.boolVal() == VARIANT_TRUE) {
            IQ7PanelDocHost* host = m_panel.DocManager();
            VARIANT typeName;
            m_panel.GetPanelType(&typeName);
            std::string name = typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string();
            CQ7PPF record;
            if (!host || name.empty() || host->FindPanelType(&name, &record, VARIANT_FALSE) != S_OK) return S_FALSE;
            CQ7ReservedCodeSet set;
            const HRESULT got = kind == 0   ? record.GetReservedChannelSet(&set, VARIANT_TRUE)
                                : kind == 1 ? record.GetReservedAddressSet(&set, VARIANT_TRUE)
                                            : record.GetReservedLevelSet(&set, VARIANT_TRUE);
            if (FAILED(got)) return S_FALSE;
            // Past every reserved code; the walk ends at the last port.
            for (;;) {
                VARIANT_BOOL reserved = VARIANT_FALSE;
                const HRESULT test = set.IsCodeReserved(cursor->port, cursor->code, &reserved);
                if (FAILED(test)) return S_FALSE;
                if (reserved != VARIANT_TRUE) break;
                const std::int32_t beforePort = cursor->port, beforeCode = cursor->code;
                step();
                if (cursor->port == 0) cursor->port = 1;
                if (cursor->port > kMaxPort || (cursor->port == beforePort && cursor->code == beforeCode))
                    return S_FALSE;
            }
        }
        *outPort = cursor->port;
        *outCode = cursor->code;
    }
    if (options.contiguous) {
        if (*outPort != options.startPort && !options.split) return S_FALSE;
        if (cursor->previous >= 0) {
            const bool next = *outCode == cursor->previous + 1 || (cursor->previous == max && *outCode == 1);
            if (!next) return S_FALSE;
        }
    }
    // A clash is a (port, code) pair handed out before in this walk.
    std::vector<std::uint64_t>& pairs = cursor->handed;
    const std::size_t handed = std::min(cursor->ports.size(), cursor->codes.size());
    if (pairs.size() != handed) {
        pairs.clear();
        for (std::size_t i = 0; i < handed; ++i) pairs.push_back(Cursor::Pair(cursor->ports[i], cursor->codes[i]));
        std::sort(pairs.begin(), pairs.end());
    }
    const std::uint64_t pair = Cursor::Pair(*outPort, *outCode);
    bool clash = false;
    if (pairs.empty() || pairs.back() < pair) {
        pairs.push_back(pair);
    } else {
        const auto at = std::lower_bound(pairs.begin(), pairs.end(), pair);
        clash = *at == pair;
        pairs.insert(at, pair);  // kept even when it clashes: one pair per list entry
    }
    if (options.contiguous) cursor->previous = *outCode;
    cursor->ports.push_back(*outPort);
    cursor->codes.push_back(*outCode);
    cursor->port = *outPort;
    cursor->code = *outCode;
    return clash ? S_FALSE : S_OK;
}

bool CPowerAssigner::SkipShortRuns(std::int32_t kind, Cursor* cursor, const Options& options,
                                   std::size_t buttons) const
{
    // Searches that both wrap and go on to the next port fail.
    if ((kind != 0 && kind != 1) || options.reuse || !options.contiguous || (options.wrap && options.split))
        return false;
    const std::int32_t port = cursor->port, from = cursor->code + 1;
    if (port < 1 || port > kMaxPort || (port != options.startPort && !options.split) ||
        port == cursor->portWithoutRun)
        return false;
    // The walk starts on free codes its last search found, which a code in
    // use ends below the highest one before the buttons have theirs.
    if (cursor->spanPort != port || from < cursor->spanFirst || from > cursor->spanLast || cursor->spanLast >= kMaxCode)
        return false;
    if (std::int64_t{cursor->spanLast} - from + 1 >= static_cast<std::int64_t>(buttons)) return false;
    const CQ7CodeMapList* map = m_panel.CodeMapList(kind);
    std::int32_t first = 0, last = 0;
    if (!map) return false;
    if (!map->FirstFreeRun(port, cursor->spanLast + 1, static_cast<std::int64_t>(buttons), kMaxCode, &first, &last)) {
        // The map stays as it is during the walk, and later restarts on the
        // port start higher: none of them finds a run either.
        cursor->portWithoutRun = port;
        return false;
    }
    cursor->code = first - 1;
    cursor->spanPort = port;
    cursor->spanFirst = first;
    cursor->spanLast = last;
    return true;
}

HRESULT CPowerAssigner::Execute(CQ7Page* holder, std::int32_t holderId, CQ8Command* command)
{
    if (!command || (!holder && holderId < kExternalHolder)) return S_FALSE;
    const CQ7DataModelItem* item = command->DataItem();
    if (!item) return S_FALSE;
    const std::int32_t action = item->PropertyId();
    std::int32_t kind = item->Value().vt() == VT_I4 ? item->Value().lVal() : 0;
    if (kind < 1 || kind > 3 || (action != kAssign && action != kClear)) kind = 0;

    const auto lookUp = [&](std::int32_t id) -> CQ7Button* {
        CQ7Button* b = nullptr;
        if (holder) return holder->ButtonAt(id);
        return m_panel.GetExternalButton(holderId, id, &b) == S_OK ? b : nullptr;
    };
    // An undo or redo record holds its lists as plain numbers.
    const CQ8Command::SPackedLists* packed = command->PackedLists();
    std::vector<std::int32_t> ids;
    if (packed)
        ids = packed->values;
    else if (!ArrangeLists::Read(command->ValueList(), VT_I4, &ids))
        ids.clear();
    if (!holder && holderId > kExternalHolder) {
        // A page's copy takes part only where it overrides the global buttons.
        std::vector<std::int32_t> kept;
        for (std::int32_t id : ids)
            if (CQ7Button* b = lookUp(id); b && Overrides(*b)) kept.push_back(id);
        ids.swap(kept);
    }
    if (ids.empty()) kind = 0;

    Options options;
    bool beginAt = false;
    std::int32_t startCode = 1;
    bool allocate = false;
    std::vector<std::int32_t> newPorts, newCodes;
    const VARIANT* second = packed ? nullptr : ArrangeLists::Second(*command);
    if (packed) {
        if (kind == 0) return S_FALSE;
        const std::size_t rows = std::min(packed->row0.size(), packed->row1.size());
        newPorts.assign(packed->row0.begin(), packed->row0.begin() + static_cast<std::ptrdiff_t>(rows));
        newCodes.assign(packed->row1.begin(), packed->row1.begin() + static_cast<std::ptrdiff_t>(rows));
    } else if (second && second->vt() == (VT_ARRAY | VT_I4) && second->parray() && second->parray()->Dims() == 1) {
        std::vector<std::int32_t> p;
        ArrangeLists::Read(second, VT_I4, &p);
        p.resize(7, 0);
        beginAt = p[0] != 0;
        options.startPort = p[1];
        startCode = p[2];
        options.contiguous = p[3] != 0;
        options.split = p[4] != 0;
        options.wrap = p[5] != 0;
        options.reuse = p[6] != 0;
        if (beginAt && options.startPort == m_panel.GetSetupPortNumber()) kind = 0;
        command->SetSecondValueList(VARIANT());
        allocate = true;
    } else if (second && second->vt() == (VT_ARRAY | VT_I4) && second->parray() && second->parray()->Dims() == 2) {
        if (kind == 0 || !ArrangeLists::ReadRows(second, VT_I4, &newPorts, &newCodes)) return S_FALSE;
    } else if (second) {
        command->SetSecondValueList(VARIANT());
        return S_FALSE;
    } else {
        if (!command->IsUndoable()) return S_FALSE;
        allocate = true;
    }
    if (!beginAt) options.startPort = 1;

    // On a page or popup page the buttons' new codes are filed in the code
    // maps a block of buttons at a time, as each button would file its own:
    // the rows of a block are still in the nearest caches when they are
    // filed, however many buttons there are. The external buttons' copies
    // follow their button one by one.
    const std::int32_t map = kind == 1 ? kCodeMapChannel : kind == 2 ? kCodeMapAddress : kCodeMapLevel;
    const IQ7ButtonPanel* services = m_panel.ButtonServices();
    constexpr std::size_t kRowBlock = 64;
    std::vector<CQ7CodeMapList::Refiling> rows;
    std::string holderName;
    std::int32_t namedHolder = 0;
    bool named = false;
    // The holder id of the last holder asked: the buttons of one holder
    // share it.
    const IQ7ButtonHolder* askedHolder = nullptr;
    std::int32_t askedId = 0;
    // The new port and code of one button (of the id applied), inlined
    // into the loops over the buttons. Setting one button's codes must
    // leave every other listed button as it was: the setting pass below
    // reads each button's old codes just before it sets them. True of the
    // buttons of a page or popup page; a path where a set reaches another
    // listed button (as the external buttons' copies do) reads the old
    // codes of all first.
    const auto apply = [&](CQ7Button* b, std::int32_t appliedId, std::int32_t port,
                           std::int32_t code) __attribute__((always_inline)) {
        if (b && holder && b->GetPanel() == services && !(kind == 3 && b->GetTypeValue() == 4)) {
            if (kind == 3 && !TakesLevel(*b)) return;
            // The holder is named before the button changes: a failed copy
            // of its name leaves no button set without its row.
            if (!askedHolder || b->GetHolder() != askedHolder) {
                askedHolder = b->GetHolder();
                askedId = b->HolderID();
            }
            const std::int32_t id = askedId;
            if (!named || id != namedHolder) {
                // The rows filed so far name the holder they were given.
                if (named) {
                    m_panel.RefileCodeMaps(map, rows.data(), rows.size());
                    rows.clear();
                }
                holderName = b->HolderName();
                namedHolder = id;
                named = true;
            }
            b->SetCommand(nullptr);
            if (!b->AssignPortAndCodeUnfiled(map, port, code, id)) return;
            rows.push_back({port, code, id, b->ID(), &holderName, &b->Name()});
            if (rows.size() == kRowBlock) {
                m_panel.RefileCodeMaps(map, rows.data(), rows.size());
                rows.clear();
            }
            return;
        }
        if (b) SetCodes(*b, kind, port, code);
        if (!holder && holderId == kExternalHolder)
            for (CQ7Button* copy : m_panel.ExternalButtonsFollowing(appliedId)) SetCodes(*copy, kind, port, code);
    };

    std::vector<std::int32_t> processed, oldPorts, oldCodes;
    std::vector<CQ7Button*> processedButtons;  // beside processed
    // Set while allocating: the buttons have their new codes.
    bool applied = false;
    if (allocate && kind != 0) {
        // The panel's type must be known; nothing of its record is read.
        IQ7PanelDocHost* host = m_panel.DocManager();
        VARIANT typeName;
        m_panel.GetPanelType(&typeName);
        const std::string none;
        if (!host || !host->HasPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : none)) return S_FALSE;
        Cursor cursor;
        cursor.ports.reserve(ids.size());
        cursor.codes.reserve(ids.size());
        cursor.handed.reserve(ids.size());
        if (beginAt) {
            cursor.port = options.startPort;
            cursor.code = startCode - 1;
        }
        // The buttons and what the walk reads of them, in one pass first:
        // the reads of the buttons do not wait on one another. The walk of
        // channel or address codes on a page or popup page reads nothing of
        // the buttons themselves: their old ports and codes are read as
        // they are set, in the one pass that touches them, unless a button
        // is listed twice (each listing keeps the codes from before the
        // assign).
        std::vector<Listed> listed(ids.size());
        std::size_t taking = 0;
        bool oldCodesLater = false;
        if (holder && kind != 3) {
            const std::size_t slots = static_cast<std::size_t>(std::max(holder->ButtonSlotCapacity(), 0)) + 1;
            std::vector<std::uint64_t> seen((slots + 63) / 64, 0);
            bool twice = false;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                CQ7Button* b = holder->ButtonAt(ids[i]);
                listed[i].button = b;
                if (!b) continue;
                ++taking;
                // A button found has an id from 1 to the slot capacity.
                const std::size_t id = static_cast<std::size_t>(ids[i]);
                std::uint64_t& word = seen[id / 64];
                const std::uint64_t bit = std::uint64_t{1} << (id % 64);
                twice = twice || (word & bit) != 0;
                word |= bit;
            }
            oldCodesLater = !twice;
            if (twice)
                for (Listed& at : listed)
                    if (at.button) {
                        at.port = PortOf(*at.button, kind);
                        at.code = CodeOf(*at.button, kind);
                    }
        } else {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                CQ7Button* b = lookUp(ids[i]);
                if (b) listed[i] = Listed{b, b->GetTypeValue(), PortOf(*b, kind), CodeOf(*b, kind)};
                taking += TakesPart(listed[i], kind) ? 1 : 0;
            }
        }
        if (action != kClear && Walk(*this, kind, listed, taking, options, &cursor) != S_OK) return E_FAIL;
        newPorts = std::move(cursor.ports);
        newCodes = std::move(cursor.codes);
        // Every button the walk took part in is processed, in list order
        // (a finished walk took every one it did not pass over), and gets
        // its new codes in the same pass. The lists are written in place
        // and cut to the number taken at the end.
        processed.resize(ids.size());
        oldPorts.resize(ids.size());
        oldCodes.resize(ids.size());
        if (holder) rows.reserve(std::min(ids.size(), kRowBlock));
        const bool clear = action == kClear;
        // One pair handed out for each button taken (read as the apply of
        // given rows reads them: a missing pair clears the button's codes).
        const std::int32_t* givenPorts = newPorts.data();
        const std::int32_t* givenCodes = newCodes.data();
        const std::size_t portCount = clear ? 0 : newPorts.size(), codeCount = clear ? 0 : newCodes.size();
        std::size_t taken = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Listed& at = listed[i];
            if (!TakesPart(at, kind)) continue;
            processed[taken] = ids[i];
            oldPorts[taken] = oldCodesLater ? PortOf(*at.button, kind) : at.port;
            oldCodes[taken] = oldCodesLater ? CodeOf(*at.button, kind) : at.code;
            const std::int32_t port = taken < portCount ? givenPorts[taken] : 1;
            const std::int32_t code = taken < codeCount ? givenCodes[taken] : 0;
            apply(at.button, ids[i], port, code);
            ++taken;
        }
        processed.resize(taken);
        oldPorts.resize(taken);
        oldCodes.resize(taken);
        if (clear) {
            newPorts.assign(processed.size(), 1);
            newCodes.assign(processed.size(), 0);
        }
        applied = true;
    } else if (!allocate) {
        // Replay: the listed buttons get the given values.
        processed.reserve(ids.size());
        oldPorts.reserve(ids.size());
        oldCodes.reserve(ids.size());
        processedButtons.reserve(ids.size());
        for (std::int32_t id : ids) {
            CQ7Button* b = lookUp(id);
            if (!b) continue;
            processed.push_back(id);
            processedButtons.push_back(b);
            oldPorts.push_back(PortOf(*b, kind));
            oldCodes.push_back(CodeOf(*b, kind));
        }
    }
    if (kind == 0) return S_OK;

    const std::vector<std::int32_t>& appliedIds = allocate ? processed : ids;
    if (!applied) {
        // The buttons found while replaying are set without a second
        // look-up (all of them found: one for each id applied).
        const bool found = processedButtons.size() == appliedIds.size();
        if (holder) rows.reserve(std::min(appliedIds.size(), kRowBlock));
        for (std::size_t i = 0; i < appliedIds.size(); ++i) {
            const std::int32_t port = i < newPorts.size() ? newPorts[i] : 1;
            const std::int32_t code = i < newCodes.size() ? newCodes[i] : 0;
            apply(found ? processedButtons[i] : lookUp(appliedIds[i]), appliedIds[i], port, code);
        }
    }
    if (!rows.empty()) m_panel.RefileCodeMaps(map, rows.data(), rows.size());
    if (!command->IsUndoable()) return S_OK;
    (void)command->TakeMemento();
    command->SetNameIfEmpty("Power Assign");
    // The undo and redo records hold the buttons and their ports and codes
    // as plain numbers (their lists are made only when they are read), and
    // so does the command itself unless it was given its rows. The
    // copies are taken while the command holds no lists (a request that
    // allocated holds no rows yet; given rows are kept).
    const bool rowsGiven = ArrangeLists::Second(*command) != nullptr;
    VARIANT givenRows;
    if (rowsGiven) givenRows = *ArrangeLists::Second(*command);
    command->SetValueList(VARIANT());
    command->SetSecondValueList(VARIANT());
    const auto clone = [&] {
        auto c = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
        if (c) {
            *c = *command;
            c->ClearObjectPointers();
        }
        return c;
    };
    // The rows are taken over.
    const auto makeLists = [&](std::vector<std::int32_t>& ports, std::vector<std::int32_t>& codes) {
        auto lists = std::make_shared<CQ8Command::SPackedLists>();
        lists->values = appliedIds;
        lists->row0 = std::move(ports);
        lists->row1 = std::move(codes);
        return lists;
    };
    const auto pack = [&](std::unique_ptr<CQ8Command>& c, std::vector<std::int32_t>& ports,
                          std::vector<std::int32_t>& codes) {
        if (!c) return;
        try {
            c->SetPackedLists(makeLists(ports, codes));
        } catch (const std::bad_alloc&) {
            c.reset();
        }
    };
    std::unique_ptr<CQ8Command> undo = clone();
    std::unique_ptr<CQ8Command> redo = rowsGiven ? nullptr : clone();
    if (rowsGiven) {
        command->SetValueList(ArrangeLists::Make(VT_I4, appliedIds));
        command->SetSecondValueList(std::move(givenRows));
        // The redo repeats the command as given.
        redo = clone();
    } else {
        // The command and its redo share the numbers of the buttons and
        // their new ports and codes; the command's lists are made from them
        // when first read.
        auto lists = makeLists(newPorts, newCodes);
        command->SetPackedLists(lists);
        if (redo) redo->SetPackedLists(std::move(lists));
    }
    pack(undo, oldPorts, oldCodes);
    ArrangeUndo::Record(command, std::move(redo), std::move(undo));
    return S_OK;
}
