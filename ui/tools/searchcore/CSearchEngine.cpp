/*
 * Searches the pages, popup pages and buttons of a panel for property values and builds the
 * commands that write new ones. The scope set by SetScope is turned into targets, each target's
 * values are held against a criteria tree, and a match is either reported or handed on to the
 * replace rule. FindNext goes from hit to hit, starting after the selection in the view, while
 * FindAll and ReplaceAll walk the whole scope at once. Both share one match rule, and the states
 * it drops are left out by the replace rule, so matching has to come first. Scope and criteria
 * must be set before a search, and ResetSearch makes the next FindNext start from the front.
 */
#include "ui/tools/searchcore/CSearchEngine.h"

#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/tools/searchcore/SearchValueCompare.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <tuple>
#include <utility>

using Q8DataModel::CQ8Action;
using Q8DataModel::CQ8ActionList;

namespace {

constexpr std::int32_t kFirstStateProperty = kPropStateDragState;  // 0x402
constexpr std::int32_t kLastStateProperty = kPropStateStretchSetupImages;  // 0x429
constexpr std::int32_t kFirstBitmapProperty = kPropBitmapBitmap;  // 0x501
constexpr std::int32_t kLastBitmapProperty = kPropBitmapYOffset;  // 0x505
constexpr std::int32_t kFirstActionProperty = kPropActionString;  // 0x741
constexpr std::int32_t kLastActionProperty = kPropActionLaunch;  // 0x745
constexpr std::uint32_t kSelectedFlag = 0x02;
// The id ranges of buttons and of pages (the last ids have no property).
constexpr std::int32_t kLastButtonPropertyId = 0x370;
constexpr std::int32_t kLastPagePropertyId = 0x22B;

// The state goes into the high 16 bits and the property id into the low 16: state 2 with id 0x402
// gives 0x00020402. State 0 gives the bare id, so an object's own values and those of its states
// share one key space without clashing.
std::uint32_t StateKey(std::int32_t state, std::int32_t propertyId)
{
    return (static_cast<std::uint32_t>(state) << 16) | (static_cast<std::uint32_t>(propertyId) & 0xFFFFu);
}

// Gives 0 for a target that is not at button level, and the methods below take button id 0 to mean
// the page itself.
std::int32_t ButtonIdOf(const CTargID& t) { return t.Level() == CTargID::kLevelButton ? t.ButtonID() : 0; }

// Null when memory runs out, which the callers turn into E_OUTOFMEMORY; nothing is thrown by the
// allocation itself.
std::unique_ptr<CQ7DataModelItem> NewItem(std::int32_t propertyId)
{
    return std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(propertyId));
}

// The elements of a text array, empty for any other value.
std::vector<std::string> TextsOf(const VARIANT& v)
{
    std::vector<std::string> out;
    if (!(v.vt() & VT_ARRAY) || v.parray() == nullptr) return out;
    for (std::size_t i = 0; i < v.parray()->ElementCount(); ++i) out.push_back(SearchValues::TextOf(v.parray()->At(i)));
    return out;
}

// An action matches a criterion of its kind with the same text when none
// of the criterion's fields (port, kind-specific fields) differs from the
// action's; fields the criterion leaves out are not compared.
bool ActionMatches(CQ8Action& action, const CQ7DataModelItem* criterion)
{
    if (!criterion) return false;
    // Comparing the kinds first keeps a criterion for one kind from matching an action of another
    // kind that happens to have the same text.
    if (Q8DataModel::ActionPropertyIdToType(criterion->PropertyId()) != action.GetActionType()) return false;
    if (criterion->Value().vt() != VT_BSTR || criterion->Value().bstrVal() != action.GetTextValue()) return false;
    for (std::int32_t i = 0; i < criterion->ChildCount(); ++i) {
        const CQ7DataModelItem* field = criterion->ChildAt(i);
        // The item entry is no field to compare, and ReplaceActionProperties passes over it in the
        // same way.
        if (field->PropertyId() == kPropActionItem) continue;
        VARIANT value;
        // A field the action cannot supply counts as a difference, so the action does not match.
        if (action.GetProperty(field->PropertyId(), &value) != S_OK) return false;
        if (!SearchValues::Equal(field->Value(), value)) return false;
    }
    return true;
}

VARIANT TextArray(const std::vector<std::string>& texts)
{
    // The counterpart of TextsOf: a one-dimensional array with lower bound 0. An empty list gives
    // an array of no elements, not an empty value.
    SAFEARRAY array(VT_BSTR, {SAFEARRAYBOUND{static_cast<std::uint32_t>(texts.size()), 0}});
    for (std::size_t i = 0; i < texts.size(); ++i) array.At(i) = VARIANT::Bstr(texts[i]);
    return VARIANT::Array(std::move(array));
}

}  // namespace

// The view pointers may be null: without page views there is no current position to continue from,
// and without a view controller a replace that has something to write ends in E_UNEXPECTED.
CSearchEngine::CSearchEngine(CQ7DocManager* documents, CViewController* viewController,
                             CPageViewController* pageViews)
    : m_documents(documents), m_viewController(viewController), m_pageViews(pageViews)
{
}

CSearchEngine::~CSearchEngine() = default;

// ---- set-up ----

void CSearchEngine::ResetSearch()
{
    // While this flag is set, FindNext ignores the selection and begins at the front of the scope.
    // m_startMatch needs no clearing, because a hit made under the flag overwrites it.
    m_firstSearch = 1;
    m_lastMatch = CTargID();
    m_lastMatch.SetLevel(CTargID::kLevelNone);
}

// The engine takes the tree over. Null is allowed and means that nothing is found. The search
// position is not touched, so a caller who wants to start over also calls ResetSearch.
void CSearchEngine::SetFindCriteria(std::unique_ptr<CQ7DataModelItem> criteria) { m_findCriteria = std::move(criteria); }

// The first tree selects the targets, the second says what to write into them. ReplaceAll changes
// nothing unless both are present.
void CSearchEngine::SetReplaceCriteria(std::unique_ptr<CQ7DataModelItem> criteria,
                                       std::unique_ptr<CQ7DataModelItem> values)
{
    m_replaceCriteria = std::move(criteria);
    m_replaceValues = std::move(values);
}

// Three scopes are possible: page id 0 means the whole panel, a page id alone means that page with
// its buttons, and a page id with button ids means those buttons without the page. A panel id of 0
// or less leaves an empty scope.
void CSearchEngine::SetScope(std::int32_t panelId, std::int32_t pageId, const std::vector<std::int32_t>* buttonIds)
{
    // Has to be set before the sorting below, which reads the buttons' places through m_panelId.
    m_panelId = panelId;
    m_pageId = 0;
    m_selectedButtons.clear();
    if (panelId <= 0) return;
    m_pageId = pageId;
    if (pageId > 0 && buttonIds != nullptr) {
        m_selectedButtons = *buttonIds;
        // The result is not needed: a sort that fails leaves the ids in the order in which they
        // were handed in.
        SortButtonsByPosition(pageId, &m_selectedButtons);
    }
}

void CSearchEngine::GetScope(std::int32_t* panelId, std::int32_t* pageId, std::vector<std::int32_t>* buttonIds) const
{
    if (panelId) *panelId = m_panelId;
    if (pageId) *pageId = m_pageId;
    if (buttonIds) *buttonIds = m_selectedButtons;
}

// ---- groups and ids ----

CSearchEngine::EGroup CSearchEngine::GroupOf(std::int32_t id)
{
    // The ranges are inclusive and do not overlap, so the order of the tests does not matter:
    // 0x402 is a state property, 0x505 a bitmap entry property, 0x741 an action property. An id
    // outside the three ranges, such as 0x22B, belongs to the page or button itself.
    if (id >= kFirstStateProperty && id <= kLastStateProperty) return EGroup::State;
    if (id >= kFirstBitmapProperty && id <= kLastBitmapProperty) return EGroup::BitmapEntry;
    if (id >= kFirstActionProperty && id <= kLastActionProperty) return EGroup::Action;
    return EGroup::Object;
}

// Lets one criterion serve both pages and buttons: an id of the target's own range comes back as
// it is, another is swapped for its related id if that one fits the target. The result 0 means
// that the target has no such property, which makes a criterion fail and a replace value be passed
// over.
std::int32_t CSearchEngine::AdaptPropertyId(std::int32_t id, bool buttonTarget)
{
    const bool buttonId = id >= kPropButtonButton && id <= kLastButtonPropertyId;
    const bool pageId = id >= kPropPagePage && id <= kLastPagePropertyId;
    if (buttonTarget ? buttonId : pageId) return id;
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    if (FindPropertyDescriptor(id, &descriptor) != S_OK || descriptor == nullptr) return 0;
    const std::int32_t other = descriptor->relatedId;
    if (other == 0) return 0;
    // The related id is tested against the target's range as well, since a relation alone does not
    // show that it leads to the right kind of object.
    const bool otherFits = buttonTarget ? (other >= kPropButtonButton && other <= kLastButtonPropertyId)
                                        : (other >= kPropPagePage && other <= kLastPagePropertyId);
    return otherFits ? other : 0;
}

// The state id is left out on purpose: testing a target stores its number of states there, so a
// tested target would otherwise differ from the same target fresh from a list.
bool CSearchEngine::SameObject(const CTargID& a, const CTargID& b)
{
    return a.PanelID() == b.PanelID() && a.PageID() == b.PageID() && a.ItemID() == b.ItemID() &&
           ButtonIdOf(a) == ButtonIdOf(b);
}

CTargID CSearchEngine::PageTarget(std::int32_t pageId) const { return CTargID(m_panelId, pageId, 0); }

CTargID CSearchEngine::ButtonTarget(std::int32_t pageId, std::int32_t buttonId) const
{
    return CTargID(m_panelId, pageId, buttonId);
}

// ---- the values of a target ----

class CSearchEngine::ITargetValues {
public:
    // The match and replace rules read a target through this interface, so they give the same
    // answer for a complete snapshot and for values fetched on demand. The pointers handed out
    // belong to the implementation and must not be used after it is gone.
    virtual ~ITargetValues() = default;
    // The object's value of id, null when the object's write holds none.
    virtual const VARIANT* Object(std::int32_t id) = 0;
    // State s's value of id, null when the write holds none or the state
    // dropped out.
    virtual const VARIANT* State(std::int32_t state, std::int32_t id) = 0;
    // The state can pass no later criterion and is not replaced.
    virtual void Drop(std::int32_t state) = 0;
};

// The values of a snapshot's value map; dropping a state removes its keys.
class CSearchEngine::CSnapshotValues final : public ITargetValues {
public:
    explicit CSnapshotValues(ValueMap* map) : m_map(map), m_read(map) {}
    // For a map that must not change: m_map stays null, so Drop does nothing and the states are
    // taken as an earlier match left them.
    explicit CSnapshotValues(const ValueMap& map) : m_read(&map) {}
    const VARIANT* Object(std::int32_t id) override { return Find(static_cast<std::uint32_t>(id)); }
    const VARIANT* State(std::int32_t state, std::int32_t id) override { return Find(StateKey(state, id)); }
    void Drop(std::int32_t state) override
    {
        if (!m_map) return;
        // Erasing the state's whole key range makes later lookups answer null, just as if the
        // state had never been written.
        for (std::int32_t k = kPropStateState; k <= kLastStateProperty; ++k) m_map->erase(StateKey(state, k));
    }

private:
    const VARIANT* Find(std::uint32_t key) const
    {
        const auto found = m_read->find(key);
        // The pointer leads into the snapshot tree, not into the map, so it stays good when Drop
        // erases the key but not when the snapshot is destroyed.
        return found == m_read->end() ? nullptr : &found->second->Value();
    }
    ValueMap* m_map = nullptr;
    const ValueMap* m_read;
};

// The values of a button read one by one, as the button's write would hold
// them, each at most once.
class CSearchEngine::CLazyValues final : public ITargetValues {
public:
    CLazyValues(const CQ7DocManager& documents, const CTargID& target)
        : m_documents(documents), m_panelId(target.PanelID()), m_pageId(target.PageID()),
          m_buttonId(ButtonIdOf(target))
    {
    }
    // Id 0 is what AdaptPropertyId gives for a property the button does not have. It is answered
    // here, without asking the document.
    const VARIANT* Object(std::int32_t id) override { return id == 0 ? nullptr : Read(0, id); }
    const VARIANT* State(std::int32_t state, std::int32_t id) override
    {
        // Tested before the cache, so that a value read before the state dropped out is no longer
        // handed out either.
        if (std::find(m_dropped.begin(), m_dropped.end(), state) != m_dropped.end()) return nullptr;
        return Read(state, id);
    }
    void Drop(std::int32_t state) override { m_dropped.push_back(state); }
    // The first failure of a read, 0 when none failed.
    HRESULT Failure() const { return m_failure; }

private:
    struct Entry {
        std::uint32_t key;
        bool held;
        VARIANT value;
    };
    const VARIANT* Read(std::int32_t state, std::int32_t id)
    {
        const std::uint32_t key = StateKey(state, id);
        // Misses are remembered too, so a value that the button does not hold is asked for just
        // once. A button is asked for few values, which a plain scan handles well.
        for (const Entry& entry : m_read)
            if (entry.key == key) return entry.held ? &entry.value : nullptr;
        VARIANT value;
        const HRESULT hr = m_documents.GetWrittenValue(id, &value, m_panelId, m_pageId, m_buttonId, state);
        // S_FALSE is the ordinary answer for a value the write does not hold. Other failures look
        // like a missing value to the rules, so the first is kept for TestAndReplace to report.
        if (hr != S_OK && hr != S_FALSE && m_failure == S_OK) m_failure = hr;
        m_read.push_back({key, hr == S_OK, std::move(value)});
        return hr == S_OK ? &m_read.back().value : nullptr;
    }
    const CQ7DocManager& m_documents;
    std::int32_t m_panelId, m_pageId, m_buttonId;
    // A deque, because adding at its end leaves existing elements where they are. With a vector, a
    // further read could move the entries while a rule still holds a pointer from an earlier one.
    std::deque<Entry> m_read;
    std::vector<std::int32_t> m_dropped;
    HRESULT m_failure = S_OK;
};

HRESULT CSearchEngine::PrepareLazy(CTargID& target, const CQ7DataModelItem* criteria,
                                   const CQ7DataModelItem* values) const
{
    const std::int32_t buttonId = ButtonIdOf(target);
    // S_FALSE is no error here: it tells TestAndReplace to take the full snapshot instead. Pages
    // have no button id and go that way.
    if (buttonId <= 0 || !m_documents) return S_FALSE;
    // Only plain values of the button and its states are read one by one.
    for (const CQ7DataModelItem* tree : {criteria, values}) {
        // Both trees are looked through, because the replace rule asks the same value source
        // whether a property is held before it writes it. Either tree may be null and then adds no
        // condition.
        for (std::int32_t i = 0; tree && i < tree->ChildCount(); ++i) {
            const std::int32_t id = tree->ChildAt(i)->PropertyId();
            switch (GroupOf(id)) {
            case EGroup::Object: {
                const std::int32_t adapted = AdaptPropertyId(id, true);
                // An adapted id of 0 may pass, since CLazyValues answers null for it and a
                // snapshot would hold nothing for it either.
                if (adapted != 0 && (adapted < kPropButtonId || adapted > kPropButtonDynamicDataMapping)) return S_FALSE;
                break;
            }
            case EGroup::State:
                // These state properties need the complete write, so one of them in either tree
                // sends the target to the snapshot.
                if (id < kPropStateDrawOrder || id == kPropStateBitmaps) return S_FALSE;
                break;
            // Bitmap entries and actions are read from the document by the rules themselves, not
            // through the target's values, so they do not matter for this choice.
            case EGroup::BitmapEntry:
            case EGroup::Action: break;
            }
        }
    }
    VARIANT count;
    HRESULT hr = m_documents->GetProperty(kPropButtonStateCount, &count, target.PanelID(), target.PageID(), buttonId,
                                          0, -1, 0);
    if (hr != S_OK) return S_FALSE;
    std::int64_t n = 0;
    const std::int32_t stateCount = count.GetInteger(n) ? static_cast<std::int32_t>(n) : 0;
    VARIANT_BOOL byNumber = VARIANT_FALSE;
    // Reading state s by its number is right only if the button's write counts its states in the
    // same way, so the document has to confirm that for this number of states.
    hr = m_documents->WritesStatesByNumber(target.PanelID(), target.PageID(), buttonId, stateCount, &byNumber);
    if (hr != S_OK || byNumber != VARIANT_TRUE) return S_FALSE;
    // The state id of a target under test carries the number of its states. The match and replace
    // rules take it as the upper bound of their state loops, so this must be set before they run.
    target.SetStateID(stateCount);
    return S_OK;
}

// ---- snapshot, value map and the match rule ----

HRESULT CSearchEngine::BuildTargetData(CTargID& target, std::unique_ptr<CQ7DataModelItem>* out) const
{
    if (!out || !m_documents) return E_INVALIDARG;
    out->reset();
    const std::int32_t panelId = target.PanelID();
    const std::int32_t pageId = target.PageID();
    const std::int32_t buttonId = ButtonIdOf(target);
    // A button is written into a root of its own kind. A page is written below a panel item, whose
    // first child then holds the page's values.
    auto root = NewItem(buttonId > 0 ? kPropButtonButton : kPropPanelPanel);
    if (!root) return E_OUTOFMEMORY;
    HRESULT hr = m_documents->WriteObjectData(root.get(), panelId, pageId, buttonId, 0);
    if (hr != S_OK) return hr;
    CQ7DataModelItem* holder = root.get();
    // A page is treated as having exactly one state; a button is asked for its count.
    std::int32_t stateCount = 1;
    if (buttonId > 0) {
        VARIANT count;
        hr = m_documents->GetProperty(kPropButtonStateCount, &count, panelId, pageId, buttonId, 0, -1, 0);
        if (hr != S_OK) return hr;
        std::int64_t n = 0;
        stateCount = count.GetInteger(n) ? static_cast<std::int32_t>(n) : 0;
    } else {
        holder = root->ChildAt(0);
        if (holder == nullptr) return E_FAIL;
    }
    // Set even if a later step fails, and read by the rules as the number of states, as in
    // PrepareLazy.
    target.SetStateID(stateCount);
    // A button's own write holds its states in order; they serve as they
    // are when there is one per state. Otherwise the states go in by
    // number, so that the n-th state item is state n.
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < holder->ChildCount(); ++i)
        if (holder->ChildAt(i)->PropertyId() == kPropStateState) ++written;
    // A page does not take this way out, even with one state item present: its state is written
    // again below.
    if (buttonId > 0 && written == stateCount) {
        *out = std::move(root);
        return S_OK;
    }
    // Runs backwards, because removing a child moves the later ones down and a forward loop would
    // skip the next.
    for (std::int32_t i = holder->ChildCount() - 1; i >= 0; --i) {
        CQ7DataModelItem* child = holder->ChildAt(i);
        if (child && child->PropertyId() == kPropStateState) holder->RemoveChild(child, true);
    }
    for (std::int32_t s = 1; s <= stateCount; ++s) {
        auto state = NewItem(kPropStateState);
        if (!state) return E_OUTOFMEMORY;
        hr = m_documents->WriteObjectData(state.get(), panelId, pageId, buttonId, s);
        // S_FALSE is accepted and the state item is added even if it is empty. Leaving it out
        // would give the states after it a number too low.
        if (hr != S_OK && hr != S_FALSE) return hr;
        if (holder->AddChild(state.get()) != S_OK) return E_OUTOFMEMORY;
        // Ownership is given up only after the tree has taken the item; until then a failure still
        // frees it.
        state.release();
    }
    *out = std::move(root);
    return S_OK;
}

HRESULT CSearchEngine::BuildValueMap(const CTargID& target, const CQ7DataModelItem* snapshot, ValueMap* map)
{
    if (!snapshot || !map) return E_INVALIDARG;
    // The map holds pointers into the snapshot, so the caller has to keep the snapshot alive for
    // as long as the map is used.
    map->clear();
    const CQ7DataModelItem* holder = snapshot;
    // Steps down to the page in the same way as BuildTargetData, whose root for a page is the
    // panel item.
    if (snapshot->PropertyId() == kPropPanelPanel && ButtonIdOf(target) == 0) holder = snapshot->ChildAt(0);
    if (!holder) return E_INVALIDARG;
    std::int32_t state = 0;
    for (std::int32_t i = 0; i < holder->ChildCount(); ++i) {
        const CQ7DataModelItem* child = holder->ChildAt(i);
        if (child->PropertyId() != kPropStateState) {
            // The bare id is the key, as StateKey gives for state 0. If an id occurs twice,
            // emplace keeps the first.
            map->emplace(static_cast<std::uint32_t>(child->PropertyId()), child);
            continue;
        }
        // States are numbered by their place among the state items, starting at 1, and other
        // children in between do not count. This is why BuildTargetData takes care to have one
        // item for each state.
        ++state;
        for (std::int32_t j = 0; j < child->ChildCount(); ++j) {
            const CQ7DataModelItem* value = child->ChildAt(j);
            map->emplace(StateKey(state, value->PropertyId()), value);
        }
    }
    return S_OK;
}

std::int32_t CSearchEngine::BitmapEntryCount(const CTargID& target, std::int32_t state) const
{
    // A count that cannot be read or is not a 16-bit integer gives 0. The callers loop from entry
    // 1 up to the count, so they then pass over the state.
    VARIANT count;
    if (m_documents->GetProperty(kPropStateBitmapEntryCount, &count, target.PanelID(), target.PageID(),
                                 ButtonIdOf(target), state, -1, 0) != S_OK)
        return 0;
    return count.vt() == VT_I2 ? count.iVal() : 0;
}

bool CSearchEngine::EntryHolds(const CTargID& target, std::int32_t state, std::int32_t entry,
                               const std::map<std::int32_t, VARIANT>& bitmapCriteria) const
{
    // The criteria have to hold together in one and the same entry. With no bitmap criteria the
    // loop does not run and the entry holds, so a bitmap replace value then reaches each entry.
    for (const auto& [id, wanted] : bitmapCriteria) {
        VARIANT value;
        // A value that cannot be read counts as holding.
        if (m_documents->GetProperty(id, &value, target.PanelID(), target.PageID(), ButtonIdOf(target), state, -1,
                                     entry) != S_OK)
            continue;
        if (!SearchValues::Equal(value, wanted)) return false;
    }
    return true;
}

// Changes the map: states that fail a criterion lose their keys. The same map can then go to
// BuildReplaceCommands, which leaves those states alone.
bool CSearchEngine::MatchTarget(const CTargID& target, ValueMap& map, const CQ7DataModelItem* criteria) const
{
    CSnapshotValues values(&map);
    return MatchValues(target, values, criteria);
}

// The target's state id must hold its number of states. Object and state criteria are decided in
// tree order; bitmap and action criteria are collected and decided afterwards. A tree without
// children matches, a null tree does not.
bool CSearchEngine::MatchValues(const CTargID& target, ITargetValues& values, const CQ7DataModelItem* criteria) const
{
    if (!criteria || !m_documents) return false;
    const std::int32_t panelId = target.PanelID();
    const std::int32_t pageId = target.PageID();
    const std::int32_t buttonId = ButtonIdOf(target);
    const std::int32_t stateCount = target.StateID();
    bool pass = true;
    std::map<std::int32_t, VARIANT> bitmapCriteria;
    std::map<std::int32_t, const CQ7DataModelItem*> actionCriteria;
    for (std::int32_t i = 0; i < criteria->ChildCount(); ++i) {
        const CQ7DataModelItem* criterion = criteria->ChildAt(i);
        const std::int32_t id = criterion->PropertyId();
        const VARIANT& wanted = criterion->Value();
        switch (GroupOf(id)) {
        case EGroup::Object: {
            // A value the target does not hold is a mismatch, not a match with an empty one.
            const VARIANT* found = values.Object(AdaptPropertyId(id, buttonId > 0));
            if (!found || SearchValues::Differ(wanted, *found)) return false;
            break;
        }
        case EGroup::State: {
            // Each state criterion needs a state of its own to pass, and dropped states no longer
            // count. With criteria A and B, if state 1 passes A but fails B and state 2 fails A,
            // state 2 drops out at A, state 1 at B, and the target does not match.
            pass = false;
            if (stateCount <= 0) return false;
            for (std::int32_t s = 1; s <= stateCount; ++s) {
                const VARIANT* found = values.State(s, id);
                // A state without the value neither passes nor drops out.
                if (!found) continue;
                // Here the criterion is a single colour and the state's value a list, so the list
                // is fetched from the document and searched. A state whose list lacks the colour
                // is not dropped.
                if (id == kPropStateFillGradientColors) {
                    VARIANT list;
                    if (m_documents->GetProperty(id, &list, panelId, pageId, buttonId, s, -1, 0) == S_OK) {
                        const std::vector<std::string> colours = TextsOf(list);
                        if (std::find(colours.begin(), colours.end(), SearchValues::TextOf(wanted)) != colours.end())
                            pass = true;
                    }
                    continue;
                }
                if (SearchValues::Equal(*found, wanted)) {
                    pass = true;
                    continue;
                }
                // The state drops out: it can pass no later criterion and
                // is not touched by a following replace.
                values.Drop(s);
            }
            if (!pass) return false;
            break;
        }
        // Collected first, because these criteria must be met by one entry together and cannot be
        // judged one at a time.
        case EGroup::BitmapEntry: bitmapCriteria[id] = wanted; break;
        case EGroup::Action: actionCriteria[id] = criterion; break;
        }
    }
    if (!bitmapCriteria.empty()) {
        // One entry that meets the criteria is enough, in whatever state it lies, and both loops
        // end there.
        pass = false;
        for (std::int32_t s = 1; s <= stateCount && !pass; ++s) {
            const std::int32_t entries = BitmapEntryCount(target, s);
            for (std::int32_t e = 1; e <= entries && !pass; ++e)
                if (EntryHolds(target, s, e, bitmapCriteria)) pass = true;
        }
        if (!pass) return false;
    }
    if (!actionCriteria.empty()) {
        // The wanted actions must stand together in the list of one event. If one is found under
        // one event and the other under a second event, the target does not match.
        for (std::int32_t n = 0; n < kEventCount; ++n) {
            CQ8ActionList* list = nullptr;
            if (m_documents->GetEventActionList(panelId, &list, n, pageId, buttonId) != S_OK || !list ||
                list->GetCount() == 0)
                continue;
            // Made anew for each event, so that finds in one list do not count for the next.
            std::map<std::int32_t, bool> found;
            for (const auto& action : list->Actions()) {
                for (const auto& [id, item] : actionCriteria) {
                    if (found[id]) continue;
                    if (ActionMatches(*action, item)) {
                        found[id] = true;
                        break;
                    }
                }
            }
            bool all = true;
            for (const auto& entry : actionCriteria) all = all && found[entry.first];
            if (all) return true;
        }
        return false;
    }
    // Reached when there are no action criteria. The failed cases have returned already, so the
    // target has met what was asked.
    return pass;
}

// Saves the costly snapshot for targets that a few plain reads can rule out. True means a certain
// mismatch; false means undecided and the full match rule still has to run. State, bitmap and
// action criteria are not looked at here.
bool CSearchEngine::QuickReject(const CTargID& target, const CQ7DataModelItem* criteria) const
{
    if (!criteria) return false;
    const std::int32_t buttonId = ButtonIdOf(target);
    for (std::int32_t i = 0; i < criteria->ChildCount(); ++i) {
        const CQ7DataModelItem* criterion = criteria->ChildAt(i);
        if (GroupOf(criterion->PropertyId()) != EGroup::Object) continue;
        const std::int32_t id = AdaptPropertyId(criterion->PropertyId(), buttonId > 0);
        // The target has no counterpart of the property, so MatchValues would find no value and
        // refuse it as well.
        if (id == 0) return true;
        VARIANT value;
        // The snapshot holds the same value or none: either way a differing
        // value cannot match.
        if (m_documents->GetProperty(id, &value, target.PanelID(), target.PageID(), buttonId, 0, -1, 0) != S_OK ||
            value.IsEmpty())
            continue;
        if (SearchValues::Differ(criterion->Value(), value)) return true;
    }
    return false;
}

HRESULT CSearchEngine::TestTarget(CTargID& target, const CQ7DataModelItem* criteria) const
{
    if (criteria) return TestAndReplace(target, criteria, nullptr, nullptr, nullptr);
    // The target is still written out, so that a target that cannot be read is reported as a
    // failure rather than as no match.
    std::unique_ptr<CQ7DataModelItem> snapshot;
    HRESULT hr = BuildTargetData(target, &snapshot);
    if (hr != S_OK) return hr;
    ValueMap map;
    hr = BuildValueMap(target, snapshot.get(), &map);
    if (hr != S_OK) return hr;
    // Without criteria nothing matches (the dialogs could not collect any).
    return S_FALSE;
}

HRESULT CSearchEngine::TestAndReplace(CTargID& target, const CQ7DataModelItem* criteria,
                                      const CQ7DataModelItem* values, std::unique_ptr<CQ8Command>* command,
                                      bool* added) const
{
    // The answers are S_OK for a match, S_FALSE for none and otherwise an error. Whether there is
    // something to write is told apart by the added flag, since a target can match and yet need no
    // change.
    if (added) *added = false;
    if (!criteria || QuickReject(target, criteria)) return S_FALSE;
    // One body for both value sources. Matching runs before building on the same held values,
    // because the states dropped by the match are those the replace must leave alone.
    const auto run = [&](ITargetValues& held) -> HRESULT {
        if (!MatchValues(target, held, criteria)) return S_FALSE;
        // Without values or a place for commands this is a plain test and ends here.
        if (!values || !command) return S_OK;
        const HRESULT hr = BuildReplaceFromValues(target, held, criteria, values, command);
        if (hr == S_OK && added) *added = true;
        // S_FALSE from the replace rule means that nothing had to be written. The target has
        // matched all the same, so it must not be reported as no match.
        return hr == S_FALSE ? S_OK : hr;
    };
    HRESULT hr = PrepareLazy(target, criteria, values);
    if (hr == S_OK) {
        CLazyValues held(*m_documents, target);
        hr = run(held);
        // A failed read looked like a missing value while the rules ran, so their result cannot be
        // relied on and the failure takes its place.
        return held.Failure() != S_OK ? held.Failure() : hr;
    }
    if (hr != S_FALSE) return hr;
    std::unique_ptr<CQ7DataModelItem> snapshot;
    hr = BuildTargetData(target, &snapshot);
    if (hr != S_OK) return hr;
    ValueMap map;
    hr = BuildValueMap(target, snapshot.get(), &map);
    if (hr != S_OK) return hr;
    // The snapshot and the map are locals of this call and outlive the run, as the values point
    // into them.
    CSnapshotValues held(&map);
    return run(held);
}

// ---- the replace rule ----

HRESULT CSearchEngine::AddSetValueCommand(std::unique_ptr<CQ8Command>* command, std::int32_t type,
                                          std::int32_t propertyId, const VARIANT& value, std::int32_t panelId,
                                          std::int32_t pageId, std::int32_t buttonId, std::int32_t state,
                                          std::int32_t entry)
{
    if (!command) return E_INVALIDARG;
    // Made directly: a replace may make tens of thousands of them.
    std::unique_ptr<CQ8Command> made(new (std::nothrow) CQ8Command(CA_SetValue, type, VARIANT::I4(propertyId), value,
                                                                   panelId, pageId, buttonId, state, 0, 0, 0, 0,
                                                                   entry, 0, 0, 0));
    if (!made) return E_OUTOFMEMORY;
    // The first command becomes the composite itself and later ones are placed below it: three
    // values give one command with two sub-commands. There is no empty outer command, so a null
    // pointer means that nothing was built.
    if (!*command) {
        *command = std::move(made);
        return S_OK;
    }
    return (*command)->AddSubCommand(std::move(made));
}

HRESULT CSearchEngine::ReplaceActionProperties(std::unique_ptr<CQ8Command>* command,
                                               const CQ7DataModelItem* replaceItem, std::int32_t panelId,
                                               std::int32_t eventIndex, std::int32_t actionIndex,
                                               std::int32_t pageId, std::int32_t buttonId, bool* added) const
{
    if (added) *added = false;
    if (!command || !replaceItem || actionIndex < 0) return E_INVALIDARG;
    // Type 0 marks an id that belongs to no action kind, for which there would be no text to
    // replace.
    if (Q8DataModel::ActionPropertyIdToType(replaceItem->PropertyId()) == 0) return E_INVALIDARG;
    std::vector<const CQ7DataModelItem*> changes;
    VARIANT current;
    HRESULT hr = m_documents->GetEventActionProperty(panelId, &current, actionIndex, eventIndex,
                                                     replaceItem->PropertyId(), pageId, buttonId);
    if (hr != S_OK) return hr;
    // The item itself stands for the action's text. It is written only if it differs, so that an
    // action that already has the new values gives no command.
    if (SearchValues::Differ(current, replaceItem->Value())) changes.push_back(replaceItem);
    for (std::int32_t i = 0; i < replaceItem->ChildCount(); ++i) {
        const CQ7DataModelItem* child = replaceItem->ChildAt(i);
        if (child->PropertyId() == kPropActionItem) continue;
        VARIANT value;
        hr = m_documents->GetEventActionProperty(panelId, &value, actionIndex, eventIndex, child->PropertyId(), pageId,
                                                 buttonId);
        // An action that cannot supply a field of the replace value ends the replace with that
        // error.
        if (hr != S_OK) return hr;
        if (!SearchValues::Equal(child->Value(), value)) changes.push_back(child);
    }
    // The reads are finished before the first command is made, so a failed read leaves the
    // caller's composite as it was.
    for (const CQ7DataModelItem* change : changes) {
        std::unique_ptr<CQ8Command> made;
        try {
            // The factory throws when memory runs out, whereas this class reports by HRESULT, so
            // the exception is turned into a code here.
            made = Q8DataModel::CreateActionCommand(CA_SetValue, Q8DataModel::EventIndexToPropertyId(eventIndex),
                                                    panelId, pageId, buttonId, actionIndex);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (!made) return E_OUTOFMEMORY;
        // A pointer to the data item inside the command; it is filled here and not freed.
        CQ7DataModelItem* data = nullptr;
        if (made->GetDataItem(&data) != S_OK || !data) return E_OUTOFMEMORY;
        VARIANT value = change->Value();
        auto item = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(change->PropertyId(), &value));
        if (!item) return E_OUTOFMEMORY;
        if (data->AddChild(item.get()) != S_OK) return E_OUTOFMEMORY;
        // The data item has taken the child over, so the local owner must let go or the item would
        // be freed twice.
        item.release();
        if (!*command) {
            *command = std::move(made);
        } else {
            hr = (*command)->AddSubCommand(std::move(made));
            if (hr != S_OK) return hr;
        }
        // Set with the first command that has gone in, so the caller counts an action once however
        // many of its fields change.
        if (added) *added = true;
    }
    return S_OK;
}

HRESULT CSearchEngine::BuildReplaceCommands(const CTargID& target, const ValueMap& map,
                                            const CQ7DataModelItem* criteria, const CQ7DataModelItem* values,
                                            std::unique_ptr<CQ8Command>* command) const
{
    // The map should come from MatchTarget, which has removed the states that failed. This
    // read-only view of it cannot drop further ones.
    CSnapshotValues held(map);
    return BuildReplaceFromValues(target, held, criteria, values, command);
}

HRESULT CSearchEngine::BuildReplaceFromValues(const CTargID& target, ITargetValues& held,
                                              const CQ7DataModelItem* criteria, const CQ7DataModelItem* values,
                                              std::unique_ptr<CQ8Command>* command) const
{
    if (!command || !values || !m_documents) return E_INVALIDARG;
    const std::int32_t panelId = target.PanelID();
    const std::int32_t pageId = target.PageID();
    const std::int32_t buttonId = ButtonIdOf(target);
    const std::int32_t stateCount = target.StateID();
    // The command type has to fit the kind of object; popup pages are told from pages by their id.
    const std::int32_t objectType = buttonId > 0 ? CT_Button : (CTargID::IsPopupPageId(pageId) ? CT_PopupPage : CT_Page);

    std::map<std::int32_t, VARIANT> bitmapCriteria;
    std::map<std::int32_t, const CQ7DataModelItem*> actionCriteria;
    const CQ7DataModelItem* gradientCriterion = nullptr;
    // The criteria are gathered again, because for bitmap entries, actions and gradient colours
    // the match alone does not tell which entry, action or colour is to be changed.
    for (std::int32_t i = 0; criteria && i < criteria->ChildCount(); ++i) {
        const CQ7DataModelItem* c = criteria->ChildAt(i);
        if (GroupOf(c->PropertyId()) == EGroup::BitmapEntry) bitmapCriteria[c->PropertyId()] = c->Value();
        if (GroupOf(c->PropertyId()) == EGroup::Action) actionCriteria[c->PropertyId()] = c;
        if (c->PropertyId() == kPropStateFillGradientColors) gradientCriterion = c;
    }

    std::int32_t added = 0;
    for (std::int32_t i = 0; i < values->ChildCount(); ++i) {
        const CQ7DataModelItem* value = values->ChildAt(i);
        const std::int32_t id = value->PropertyId();
        HRESULT hr = S_OK;
        switch (GroupOf(id)) {
        case EGroup::Object: {
            const std::int32_t adapted = AdaptPropertyId(id, buttonId > 0);
            // A value is written only where the target holds the property already. A replace does
            // not give a page a property that belongs to buttons alone.
            if (adapted == 0 || !held.Object(adapted)) break;
            hr = AddSetValueCommand(command, objectType, adapted, value->Value(), panelId, pageId, buttonId, 0, 0);
            if (hr == S_OK) ++added;
            break;
        }
        case EGroup::State:
            for (std::int32_t s = 1; s <= stateCount && hr == S_OK; ++s) {
                // Null also stands for a state that dropped out during the match, and this is what
                // keeps its values from being replaced.
                if (!held.State(s, id)) continue;
                VARIANT newValue = value->Value();
                if (id == kPropStateFillGradientColors) {
                    // With a colour searched for, just that colour is exchanged and the rest of
                    // the list is kept: red, blue, red with red to be replaced by green becomes
                    // green, blue, green. Without such a criterion the whole list becomes the one
                    // new colour.
                    if (gradientCriterion) {
                        VARIANT list;
                        hr = m_documents->GetProperty(id, &list, panelId, pageId, buttonId, s, -1, 0);
                        // Leaves the state loop; the check after the switch then returns the
                        // error.
                        if (hr != S_OK) break;
                        std::vector<std::string> colours = TextsOf(list);
                        const std::string wanted = SearchValues::TextOf(gradientCriterion->Value());
                        for (std::string& colour : colours)
                            if (colour == wanted) colour = SearchValues::TextOf(value->Value());
                        newValue = TextArray(colours);
                    } else {
                        newValue = TextArray({SearchValues::TextOf(value->Value())});
                    }
                }
                hr = AddSetValueCommand(command, CT_State, id, newValue, panelId, pageId, buttonId, s, 0);
                if (hr == S_OK) ++added;
            }
            break;
        case EGroup::BitmapEntry:
            for (std::int32_t s = 1; s <= stateCount && hr == S_OK; ++s) {
                const std::int32_t entries = BitmapEntryCount(target, s);
                for (std::int32_t e = 1; e <= entries && hr == S_OK; ++e) {
                    // The same test as in the match, so the entries changed are those that met the
                    // criteria and not the others of the same state.
                    if (!EntryHolds(target, s, e, bitmapCriteria)) continue;
                    hr = AddSetValueCommand(command, CT_BitmapEntry, id, value->Value(), panelId, pageId, buttonId, s,
                                            e);
                    if (hr == S_OK) ++added;
                }
            }
            break;
        case EGroup::Action:
            for (std::int32_t n = 0; n < kEventCount && hr == S_OK; ++n) {
                CQ8ActionList* list = nullptr;
                if (m_documents->GetEventActionList(panelId, &list, n, pageId, buttonId) != S_OK || !list ||
                    list->GetCount() == 0)
                    continue;
                for (const auto& action : list->Actions()) {
                    // The replace value applies to actions that themselves meet the criterion of
                    // their kind. Other actions of the event stay as they are, even though the
                    // event as a whole matched.
                    const auto criterion = actionCriteria.find(Q8DataModel::ActionTypeToPropertyId(action->GetActionType()));
                    if (criterion == actionCriteria.end() || !ActionMatches(*action, criterion->second)) continue;
                    // A replace value of another action kind leaves the action alone.
                    if (Q8DataModel::ActionTypeToPropertyId(action->GetActionType()) != id) continue;
                    bool changed = false;
                    hr = ReplaceActionProperties(command, value, panelId, n, action->GetItemID(), pageId, buttonId,
                                                 &changed);
                    // Leaves the action list; the event loop ends by its own condition and the
                    // error is returned below.
                    if (hr != S_OK) break;
                    if (changed) ++added;
                }
            }
            break;
        }
        if (hr != S_OK) return hr;
    }
    // S_FALSE says that no command was added, for instance because the matching actions already
    // hold the new values.
    return added == 0 ? S_FALSE : S_OK;
}

// ---- order and targets ----

HRESULT CSearchEngine::SortButtonsByPosition(std::int32_t pageId, std::vector<std::int32_t>* ids) const
{
    if (!ids || !m_documents) return E_INVALIDARG;
    struct Placed {
        // Buttons are ordered as one reads: from top to bottom, then from left to right, then by
        // z. A button at top 10, left 50 comes before one at top 20, left 0.
        std::int64_t top, left, z;
        std::int32_t id;
    };
    std::vector<Placed> placed;
    for (std::int32_t id : *ids) {
        // Only the place and the Z-Order decide the order.
        std::int64_t v[3] = {};
        // The values are read in the order left, top, z but compared top first, hence the swapped
        // indexes where the record is filled.
        const std::int32_t props[3] = {kPropButtonLeft, kPropButtonTop, kPropButtonZOrder};
        for (int k = 0; k < 3; ++k) {
            VARIANT value;
            const HRESULT hr = m_documents->GetProperty(props[k], &value, m_panelId, pageId, id, 0, -1, 0);
            // Nothing has been written back yet, so a failure leaves the caller's ids complete and
            // in their old order.
            if (hr != S_OK) return hr;
            value.GetInteger(v[k]);
        }
        placed.push_back({v[1], v[0], v[2], id});
    }
    // Stable, so buttons with equal place and z keep the order in which they came and repeated
    // searches run alike.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.top, a.left, a.z) < std::tie(b.top, b.left, b.z);
    });
    for (std::size_t i = 0; i < placed.size(); ++i) (*ids)[i] = placed[i].id;
    return S_OK;
}

HRESULT CSearchEngine::GetOrderedPageIds(std::vector<std::int32_t>* ids) const
{
    // Gives the order in which FindNext walks a panel: pages by name, then popup pages by group
    // and name. WalkScopeMatches does not use it and keeps the order of the document's lists.
    if (!ids || m_panelId < 1 || !m_documents) return E_INVALIDARG;
    ids->clear();
    std::vector<CPageFileList> pages;
    HRESULT hr = m_documents->GetPageList(m_panelId, &pages);
    // S_FALSE stands for a list without entries, so the popup pages are still looked at.
    if (hr != S_OK && hr != S_FALSE) return hr;
    std::vector<std::pair<std::string, std::int32_t>> named;
    for (const CPageFileList& page : pages) named.emplace_back(page.EntryName(), page.EntryPageID());
    // Pairs are compared by name first and by page id for equal names, so the order is fixed in
    // either case.
    std::sort(named.begin(), named.end());
    for (const auto& entry : named) ids->push_back(entry.second);
    std::vector<CPageFileList> popups;
    hr = m_documents->GetPopupPageList(m_panelId, &popups, VARIANT_FALSE, VARIANT_FALSE);
    if (hr == S_FALSE) return S_OK;
    if (hr != S_OK) return hr;
    named.clear();
    for (const CPageFileList& popup : popups) {
        std::string group;
        popup.GetGroup(&group);
        // The separator sorts before letters and digits, which keeps a group together: "A",
        // separator, "Z" comes before "AB", separator, "A", whereas the bare joins "AZ" and "ABA"
        // would sort the other way round. Popup pages without a group come first.
        named.emplace_back(group + '\x01' + popup.EntryName(), popup.EntryPageID());
    }
    std::sort(named.begin(), named.end());
    for (const auto& entry : named) ids->push_back(entry.second);
    return S_OK;
}

HRESULT CSearchEngine::LoadPage(std::int32_t pageId) const
{
    if (m_panelId < 1 || pageId < 1 || !m_documents) return E_INVALIDARG;
    VARIANT name;
    // The open command carries the page's name as its value, so the name is looked up by id first.
    HRESULT hr = m_documents->GetProperty(kPropPageName, &name, m_panelId, pageId, 0, 0, -1, 0);
    if (hr != S_OK) return hr;
    std::unique_ptr<CQ8Command> open;
    try {
        open = CCommandBuilder(CA_Open, CTargID::IsPopupPageId(pageId) ? CT_PopupPage : CT_Page)
                   .Property(kPropPageName)
                   .Value(name)
                   .Panel(m_panelId)
                   .Page(pageId)
                   .NotUndoable()
                   .Make();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Executed on the document directly and marked as not undoable, since reading a page in for a
    // search is no edit by the user.
    hr = m_documents->Execute(open.get());
    if (hr != S_OK) return hr;
    std::int32_t result = 0;
    open->GetResult(&result);
    // A command can be carried out and still report a failure of its own, so its result is what
    // the caller gets.
    return result;
}

HRESULT CSearchEngine::LoadedButtonIds(std::int32_t pageId, VARIANT* ids, HRESULT* listed) const
{
    // A page whose buttons can be listed is in memory already; a page that
    // lists none may not be, and is opened.
    *listed = m_documents->GetButtonIdArray(m_panelId, pageId, ids);
    if (*listed == S_OK) return S_OK;
    const HRESULT hr = LoadPage(pageId);
    if (hr != S_OK && hr != S_FALSE) return hr;
    *listed = m_documents->GetButtonIdArray(m_panelId, pageId, ids);
    return S_OK;
}

HRESULT CSearchEngine::PageTargetList(std::int32_t pageId, bool load, std::vector<CTargID>* out) const
{
    VARIANT ids;
    HRESULT hr = S_OK;
    // FindNextInPage passes false for the page it searches, and FindNextInPanel passes false for
    // the page of the active view; pages reached later in a walk are loaded.
    if (load) {
        const HRESULT loaded = LoadedButtonIds(pageId, &ids, &hr);
        if (loaded != S_OK) return loaded;
    } else {
        hr = m_documents->GetButtonIdArray(m_panelId, pageId, &ids);
    }
    // The page always stands at index 0, before its buttons. The find methods count on this: their
    // lists are never empty and their button loops start at index 1.
    out->push_back(PageTarget(pageId));
    if (hr == S_FALSE) return S_OK;
    if (hr != S_OK) return hr;
    if (ids.vt() != (VT_ARRAY | VT_I4) || ids.parray() == nullptr) return S_OK;
    std::vector<std::int32_t> buttons;
    for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) buttons.push_back(ids.parray()->At(i).lVal());
    const HRESULT sorted = SortButtonsByPosition(pageId, &buttons);
    if (sorted != S_OK) return sorted;
    for (std::int32_t id : buttons) out->push_back(ButtonTarget(pageId, id));
    return S_OK;
}

HRESULT CSearchEngine::AppendPageTargets(std::int32_t pageId, std::vector<CTargID>* targets) const
{
    if (!targets) return E_INVALIDARG;
    // Filled apart from the caller's list, because PageTargetList may fail after it has already
    // added the page.
    std::vector<CTargID> list;
    const HRESULT hr = PageTargetList(pageId, true, &list);
    if (hr != S_OK) return hr;
    targets->insert(targets->end(), list.begin(), list.end());
    return S_OK;
}

HRESULT CSearchEngine::BuildScopeTargets(std::vector<CTargID>* targets) const
{
    if (!targets) return E_INVALIDARG;
    targets->clear();
    // An empty scope is no error; it gives an empty list.
    if (m_panelId <= 0 || !m_documents) return S_OK;
    if (m_pageId <= 0) {
        std::vector<CPageFileList> pages;
        HRESULT hr = m_documents->GetPageList(m_panelId, &pages);
        if (hr != S_OK && hr != S_FALSE) return hr;
        std::vector<CPageFileList> popups;
        hr = m_documents->GetPopupPageList(m_panelId, &popups, VARIANT_FALSE, VARIANT_FALSE);
        if (hr != S_OK && hr != S_FALSE) return hr;
        pages.insert(pages.end(), popups.begin(), popups.end());
        for (const CPageFileList& page : pages) {
            hr = AppendPageTargets(page.EntryPageID(), targets);
            if (hr != S_OK) {
                // On a failure the caller gets no targets at all rather than those of the pages
                // before it.
                targets->clear();
                return hr;
            }
        }
        return S_OK;
    }
    // The selected buttons were put in order by SetScope and stand without their page.
    if (m_selectedButtons.empty()) return AppendPageTargets(m_pageId, targets);
    for (std::int32_t id : m_selectedButtons) targets->push_back(ButtonTarget(m_pageId, id));
    return S_OK;
}

// Tests each target of the scope and hands the matches to visit, with their commands if values are
// given. Matches are passed on page by page, so on a failure some may have been visited already;
// FindAll then clears its list and ReplaceAll runs nothing.
template <typename Visit>
HRESULT CSearchEngine::WalkScopeMatches(const CQ7DataModelItem* criteria, const CQ7DataModelItem* values,
                                        Visit&& visit) const
{
    if (m_panelId <= 0 || !m_documents) return S_OK;
    // Takes the target by value, because the test writes the number of states into it. The copy
    // that goes into the matches carries that number.
    const auto test = [&](CTargID target, std::vector<std::pair<CTargID, std::unique_ptr<CQ8Command>>>* into) {
        std::unique_ptr<CQ8Command> commands;
        bool added = false;
        const HRESULT hr = TestAndReplace(target, criteria, values, values ? &commands : nullptr, &added);
        // A match without changes is kept with null commands, so it is still visited.
        if (hr == S_OK) into->emplace_back(target, added ? std::move(commands) : nullptr);
        return hr == S_FALSE ? S_OK : hr;
    };
    std::vector<std::pair<CTargID, std::unique_ptr<CQ8Command>>> matches;
    // The list is emptied after each handing over, so it can be filled again for the next group of
    // matches.
    const auto hand = [&] {
        for (auto& [target, commands] : matches) visit(target, std::move(commands));
        matches.clear();
    };
    if (m_pageId > 0 && !m_selectedButtons.empty()) {
        for (std::int32_t id : m_selectedButtons) {
            const HRESULT hr = test(ButtonTarget(m_pageId, id), &matches);
            if (hr != S_OK) return hr;
        }
        // Handed over once the last button is tested, in the order made by SetScope.
        hand();
        return S_OK;
    }
    std::vector<std::int32_t> pageIds;
    if (m_pageId > 0) {
        pageIds.push_back(m_pageId);
    } else {
        std::vector<CPageFileList> pages;
        HRESULT hr = m_documents->GetPageList(m_panelId, &pages);
        if (hr != S_OK && hr != S_FALSE) return hr;
        std::vector<CPageFileList> popups;
        hr = m_documents->GetPopupPageList(m_panelId, &popups, VARIANT_FALSE, VARIANT_FALSE);
        if (hr != S_OK && hr != S_FALSE) return hr;
        for (const CPageFileList& page : pages) pageIds.push_back(page.EntryPageID());
        for (const CPageFileList& popup : popups) pageIds.push_back(popup.EntryPageID());
    }
    std::vector<std::int32_t> matchedIds;
    for (std::int32_t pageId : pageIds) {
        VARIANT ids;
        HRESULT listed = S_OK;
        // Comes before the test of the page, so that the page is in memory when its values are
        // read.
        HRESULT hr = LoadedButtonIds(pageId, &ids, &listed);
        if (hr != S_OK) return hr;
        hr = test(PageTarget(pageId), &matches);
        if (hr != S_OK) return hr;
        // The page's own match goes out before its buttons are tested. It has no button id and
        // must not get into the sorting below.
        hand();
        hr = listed;
        // The page has no buttons, which is no reason to end the walk.
        if (hr == S_FALSE) continue;
        if (hr != S_OK) return hr;
        if (ids.vt() != (VT_ARRAY | VT_I4) || ids.parray() == nullptr) continue;
        // Every button is tested; only the matches are put in order.
        for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
            hr = test(ButtonTarget(pageId, ids.parray()->At(i).lVal()), &matches);
            if (hr != S_OK) return hr;
        }
        // Sorting reads three properties of each button, so it is left until the matches are known
        // and skipped when there are fewer than two.
        if (matches.size() > 1) {
            matchedIds.clear();
            for (const auto& match : matches) matchedIds.push_back(match.first.ButtonID());
            hr = SortButtonsByPosition(pageId, &matchedIds);
            if (hr != S_OK) return hr;
            // Leads from a button id back to its match. Each match is moved out once, which works
            // because ids are not repeated within a page.
            std::map<std::int32_t, std::size_t> at;
            for (std::size_t i = 0; i < matches.size(); ++i) at[matches[i].first.ButtonID()] = i;
            std::vector<std::pair<CTargID, std::unique_ptr<CQ8Command>>> ordered;
            ordered.reserve(matches.size());
            for (std::int32_t id : matchedIds) ordered.push_back(std::move(matches[at[id]]));
            matches = std::move(ordered);
        }
        hand();
    }
    return S_OK;
}

// ---- the current position ----

CFGView* CSearchEngine::ScopeView() const
{
    // With a page in the scope its own view counts, otherwise the one active for the panel. Null
    // means that there is no view to take a position from.
    if (!m_pageViews || m_panelId <= 0) return nullptr;
    if (m_pageId > 0) return m_pageViews->GetView(m_panelId, m_pageId);
    return m_pageViews->GetActiveViewOfPanel(m_panelId);
}

std::vector<CTargID> CSearchEngine::SelectedTargets(const CFGView& view, std::int32_t panelId)
{
    std::vector<FGItemRecord> items;
    view.GetSelectedItems(&items);
    std::vector<CTargID> out;
    for (const FGItemRecord& item : items) {
        CTargID target(panelId, view.GetPageId(), item.buttonId);
        // An item without a button id but with an owner becomes a holder target, so that
        // SameObject does not take it for the page.
        if (item.buttonId <= 0 && item.ownerId > 0) {
            target.SetLevel(CTargID::kLevelHolder);
            target.SetItemID(item.ownerId);
        }
        out.push_back(target);
    }
    return out;
}

CTargID CSearchEngine::CurrentPosition() const
{
    const CFGView* view = ScopeView();
    // Without a view an empty target is given. With a view but no selection the page itself is the
    // position.
    if (!view) return CTargID();
    const std::vector<CTargID> selected = SelectedTargets(*view, m_panelId);
    return selected.empty() ? CTargID(m_panelId, view->GetPageId(), 0) : selected.front();
}

bool CSearchEngine::IsSelected(const CFGView& view, std::int32_t buttonId)
{
    return (view.GetSelectionFlags(0, buttonId) & kSelectedFlag) != 0;
}

// ---- find next ----

HRESULT CSearchEngine::WalkList(const std::vector<CTargID>& list, std::size_t start, std::size_t wrapTo,
                                CTargID* out, const CQ7DataModelItem* criteria) const
{
    if (list.empty()) return S_FALSE;
    // Wraps at the end of the list, so each target is tested once: with five entries, start 3 and
    // wrapTo 0 the order is 3, 4, 0, 1, 2. wrapTo must not lie behind the start, or the walk would
    // never come back to where it began.
    std::size_t i = start % list.size();
    do {
        // Tested as a copy, since the test stores the number of states in the target.
        CTargID target = list[i];
        const HRESULT hr = TestTarget(target, criteria);
        if (hr == S_OK) {
            *out = target;
            return S_OK;
        }
        if (hr != S_FALSE) return hr;
        i = i + 1 >= list.size() ? wrapTo : i + 1;
    } while (i != start % list.size());
    return S_FALSE;
}

HRESULT CSearchEngine::FindNextInPage(CTargID* out, const CQ7DataModelItem* criteria)
{
    std::vector<CTargID> list;
    HRESULT hr = PageTargetList(m_pageId, false, &list);
    if (hr != S_OK) return hr;
    std::size_t start = 0;
    const CFGView* view = ScopeView();
    if (!m_firstSearch && view) {
        // Continues after the last selected button. In a list of the page and three buttons, a
        // selection at index 2 gives start 3, and one at index 3 wraps to 0, the page. With no
        // button selected the page counts as the current position and the search starts at index
        // 1.
        std::size_t lastSelected = 0;
        for (std::size_t i = 1; i < list.size(); ++i)
            if (IsSelected(*view, list[i].ButtonID())) lastSelected = i;
        start = lastSelected + 1 >= list.size() ? 0 : lastSelected + 1;
    }
    return WalkList(list, start, 0, out, criteria);
}

HRESULT CSearchEngine::FindNextInSelection(CTargID* out, const CQ7DataModelItem* criteria)
{
    std::vector<CTargID> list;
    for (std::int32_t id : m_selectedButtons) list.push_back(ButtonTarget(m_pageId, id));
    std::size_t start = 0;
    const CFGView* view = ScopeView();
    if (!m_firstSearch && view) {
        // This list has no page at index 0, so the index after the selected button is kept
        // instead: 0 then means that none is selected and the search starts with the first button.
        std::size_t after = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (IsSelected(*view, list[i].ButtonID())) after = i + 1;
        start = after >= list.size() ? 0 : after;
    }
    return WalkList(list, start, 0, out, criteria);
}

HRESULT CSearchEngine::FindNextInPanel(CTargID* out, const CQ7DataModelItem* criteria)
{
    std::vector<std::int32_t> order;
    HRESULT hr = GetOrderedPageIds(&order);
    if (hr != S_OK) return hr;
    if (order.empty()) return S_FALSE;
    std::size_t page = 0;
    std::size_t element = 0;
    std::vector<CTargID> list;
    bool built = false;
    // The place where the walk ends once it has come round. It starts as the first page and is
    // moved along with the start below.
    CTargID stop = PageTarget(order.front());
    const CFGView* view = m_firstSearch ? nullptr : m_pageViews ? m_pageViews->GetActiveViewOfPanel(m_panelId) : nullptr;
    if (view) {
        const auto at = std::find(order.begin(), order.end(), view->GetPageId());
        // The page on view may be missing from the ordered list; the search then begins with the
        // first page.
        if (at != order.end()) {
            page = static_cast<std::size_t>(at - order.begin());
            std::vector<CTargID> viewList;
            if (PageTargetList(order[page], false, &viewList) == S_OK) {
                std::size_t lastSelected = 0;
                for (std::size_t i = 1; i < viewList.size(); ++i)
                    if (IsSelected(*view, viewList[i].ButtonID())) lastSelected = i;
                // Buttons remain after the selection, so the search goes on within this page, and
                // the list just made is used for it.
                if (lastSelected + 1 < viewList.size()) {
                    list = std::move(viewList);
                    built = true;
                    element = lastSelected + 1;
                    stop = list[element];
                } else {
                    // The selection is the last entry, so the next page is taken, going round to
                    // the first after the last.
                    page = (page + 1) % order.size();
                    stop = PageTarget(order[page]);
                }
            }
        }
    }
    bool firstPass = true;
    for (;;) {
        if (!built) {
            list.clear();
            hr = PageTargetList(order[page], true, &list);
            if (hr != S_OK) return hr;
            built = true;
            element = 0;
        }
        // The first target equals the stop itself and must still be tested, hence the flag. The
        // comparison is by ids and not by index, because the lists are built anew when the walk
        // returns to a page.
        if (!firstPass && SameObject(list[element], stop)) return S_FALSE;
        firstPass = false;
        CTargID target = list[element];
        hr = TestTarget(target, criteria);
        if (hr == S_OK) {
            *out = target;
            return S_OK;
        }
        if (hr != S_FALSE) return hr;
        if (++element >= list.size()) {
            // The following page is listed, and loaded if need be, only when the walk gets there,
            // so a hit early on spares the other pages.
            page = (page + 1) % order.size();
            built = false;
        }
    }
}

HRESULT CSearchEngine::FindNext(CTargID* out, bool useReplaceCriteria)
{
    if (!out) return E_INVALIDARG;
    if (m_panelId < 1) return E_INVALIDARG;
    const CQ7DataModelItem* criteria = useReplaceCriteria ? m_replaceCriteria.get() : m_findCriteria.get();
    // Taken before the search and compared with the last match below. The engine does not select
    // the hit itself: the caller has to, or the next call starts from the old selection.
    const CTargID position = CurrentPosition();
    HRESULT hr;
    if (m_pageId <= 0) hr = FindNextInPanel(out, criteria);
    else if (m_selectedButtons.empty()) hr = FindNextInPage(out, criteria);
    else hr = FindNextInSelection(out, criteria);
    if (hr == S_OK) {
        // True if the user has gone elsewhere since the last hit, in which case a new round
        // begins.
        const bool moved = !SameObject(position, m_lastMatch);
        // A round is complete when it is back at its first hit. With matches A, B and C the calls
        // give A, B, C and then A again with kSearchCompleted; the target is filled in that case
        // too.
        if (!moved && !m_firstSearch && SameObject(*out, m_startMatch)) hr = kSearchCompleted;
        m_lastMatch = *out;
        if (m_firstSearch || moved) m_startMatch = *out;
    }
    // Cleared after a search without a hit as well, so the next call takes the selection into
    // account.
    m_firstSearch = 0;
    return hr;
}

HRESULT CSearchEngine::FindAll(std::vector<CTargID>* out)
{
    if (!out) return E_INVALIDARG;
    out->clear();
    if (!m_findCriteria) {
        // Nothing matches without criteria; the scope still has to load.
        std::vector<CTargID> targets;
        const HRESULT hr = BuildScopeTargets(&targets);
        return hr != S_OK ? hr : S_FALSE;
    }
    // No replace values are passed, so each match comes with null commands and just its target is
    // kept.
    const HRESULT hr = WalkScopeMatches(m_findCriteria.get(), nullptr,
                                        [&](const CTargID& target, std::unique_ptr<CQ8Command>) { out->push_back(target); });
    if (hr != S_OK) {
        out->clear();
        return hr;
    }
    return out->empty() ? S_FALSE : S_OK;
}

// ---- replace ----

HRESULT CSearchEngine::RunReplaceCommand(std::unique_ptr<CQ8Command> command) const
{
    // Checked here and not earlier, so a replace without anything to write needs no controller.
    if (!m_viewController) return E_UNEXPECTED;
    command->SetNameIfEmpty(kReplaceCommandName);
    // The controller gets a borrowed pointer; the command is freed when this call is over.
    return m_viewController->ProcessCommand(command.get(), CViewController::kModeNormal);
}

HRESULT CSearchEngine::ReplaceCurrent()
{
    if (m_panelId < 1) return E_INVALIDARG;
    const CFGView* view = ScopeView();
    if (!view) return S_FALSE;
    const std::vector<CTargID> selected = SelectedTargets(*view, m_panelId);
    // With several items selected there is no single target to replace, so nothing is done.
    if (selected.size() > 1) return S_FALSE;
    CTargID target = selected.empty() ? CTargID(m_panelId, view->GetPageId(), 0) : selected.front();
    // Replaces just the hit of the last search. If the selection has moved, S_FALSE tells the
    // caller that nothing was replaced.
    if (!SameObject(target, m_lastMatch)) return S_FALSE;
    if (!m_replaceCriteria) return S_OK;
    // The match rule runs here too, so that the states that fail the
    // criteria drop out and keep their values, as in Replace All.
    std::unique_ptr<CQ8Command> command;
    bool added = false;
    const HRESULT hr = TestAndReplace(target, m_replaceCriteria.get(), m_replaceValues.get(), &command, &added);
    // The target no longer meets the criteria, perhaps because it was edited since. That gives
    // S_OK, while S_FALSE stays reserved for a position that is not the last match.
    if (hr == S_FALSE) return S_OK;
    if (hr != S_OK) return hr;
    if (!m_replaceValues) return E_INVALIDARG;
    if (!added) return S_OK;
    return RunReplaceCommand(std::move(command));
}

HRESULT CSearchEngine::ReplaceAll(std::int32_t* count)
{
    if (count) *count = 0;
    // Nothing can be replaced, but the scope is still loaded, so that a page that cannot be read
    // is reported as an error.
    if (!m_replaceCriteria || !m_replaceValues) {
        std::vector<CTargID> targets;
        const HRESULT hr = BuildScopeTargets(&targets);
        return hr != S_OK ? hr : S_FALSE;
    }
    std::unique_ptr<CQ8Command> command;
    std::int32_t counted = 0;
    HRESULT hr = WalkScopeMatches(m_replaceCriteria.get(), m_replaceValues.get(),
                                  [&](const CTargID&, std::unique_ptr<CQ8Command> commands) {
                                      // A match that already holds the new values brings no
                                      // commands and is not counted. The count is of changed
                                      // targets, not of commands.
                                      if (!commands) return;
                                      ++counted;
                                      if (!command) {
                                          command = std::move(commands);
                                          return;
                                      }
                                      // One flat composite, in the order of the scope.
                                      auto below = commands->TakeSubCommands();
                                      // The sub-commands were taken out beforehand so that they
                                      // can follow their former parent: a with b and c, then d
                                      // with e, becomes a with b, c, d and e. The first target's
                                      // command serves as the outer one.
                                      command->AddSubCommand(std::move(commands));
                                      for (auto& sub : below) command->AddSubCommand(std::move(sub));
                                  });
    if (hr != S_OK) return hr;
    if (counted == 0 || !command) return S_FALSE;
    // Runs once the walk is over, so the document does not change while targets are still being
    // tested against it.
    hr = RunReplaceCommand(std::move(command));
    // The count stays 0 if the command fails or gives a result other than S_OK.
    if (hr == S_OK && count) *count = counted;
    return hr;
}
