// The find-and-replace engine. It remembers what is searched for (the
// criteria of the last find and of the last replace, and the replace
// values), where (a panel, optionally one page, optionally selected buttons
// of that page) and where the search stands (the first and the last match
// of the current run). It walks the scope in a fixed order, tests each
// object with the match rule and applies replace values as one undoable
// command "Replace Properties". It reads the model only through the
// document manager and changes it only through the view controller.
//
// Criteria and replace values are item trees whose root is a "[collection]"
// item with one child per property; action criteria carry the action's
// text as value and its fields as children.
//
// Result codes: 0 success, 1 nothing found or nothing to do, 0x1000 the
// search came back to where the run started, other codes are failures.
// Everything runs on the user-interface thread.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CFGView;
class CPageViewController;
class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CViewController;

class CSearchEngine {
public:
    static constexpr HRESULT kSearchCompleted = 0x1000;
    static constexpr const char* kReplaceCommandName = "Replace Properties";
    // Number of events an object has (event indexes 0..21).
    static constexpr std::int32_t kEventCount = 22;

    using ValueMap = std::map<std::uint32_t, const CQ7DataModelItem*>;

    CSearchEngine(CQ7DocManager* documents, CViewController* viewController, CPageViewController* pageViews);
    virtual ~CSearchEngine();
    CSearchEngine(const CSearchEngine&) = delete;
    CSearchEngine& operator=(const CSearchEngine&) = delete;

    // ---- set-up and access ----
    void ResetSearch();
    void SetFindCriteria(std::unique_ptr<CQ7DataModelItem> criteria);
    void SetReplaceCriteria(std::unique_ptr<CQ7DataModelItem> criteria, std::unique_ptr<CQ7DataModelItem> values);
    // Button ids are kept only for a page scope (page id above 0), sorted
    // by position.
    void SetScope(std::int32_t panelId, std::int32_t pageId, const std::vector<std::int32_t>* buttonIds);
    const CQ7DataModelItem* GetFindCriteria() const { return m_findCriteria.get(); }
    const CQ7DataModelItem* GetReplaceCriteria() const { return m_replaceCriteria.get(); }
    const CQ7DataModelItem* GetReplaceValues() const { return m_replaceValues.get(); }
    void GetScope(std::int32_t* panelId, std::int32_t* pageId, std::vector<std::int32_t>* buttonIds) const;
    std::int32_t GetPanelId() const { return m_panelId; }
    std::int32_t GetPageId() const { return m_pageId; }
    bool HasSelectedButtons() const { return !m_selectedButtons.empty(); }

    // ---- operations ----
    HRESULT FindNext(CTargID* out, bool useReplaceCriteria);
    HRESULT FindAll(std::vector<CTargID>* out);
    HRESULT ReplaceCurrent();
    HRESULT ReplaceAll(std::int32_t* count);

    // ---- the per-object rules ----
    // 0 match, 1 no match, another code on failure.
    HRESULT TestTarget(CTargID& target, const CQ7DataModelItem* criteria) const;
    HRESULT BuildTargetData(CTargID& target, std::unique_ptr<CQ7DataModelItem>* out) const;
    static HRESULT BuildValueMap(const CTargID& target, const CQ7DataModelItem* snapshot, ValueMap* map);
    // Removes the keys of states that failed from the map.
    bool MatchTarget(const CTargID& target, ValueMap& map, const CQ7DataModelItem* criteria) const;
    // 0 when a command was added, 1 when nothing applied, else a failure.
    HRESULT BuildReplaceCommands(const CTargID& target, const ValueMap& map, const CQ7DataModelItem* criteria,
                                 const CQ7DataModelItem* values, std::unique_ptr<CQ8Command>* command) const;
    static HRESULT AddSetValueCommand(std::unique_ptr<CQ8Command>* command, std::int32_t type,
                                      std::int32_t propertyId, const VARIANT& value, std::int32_t panelId,
                                      std::int32_t pageId, std::int32_t buttonId, std::int32_t state,
                                      std::int32_t entry);
    // 0 with or without commands added; *added tells whether any was.
    HRESULT ReplaceActionProperties(std::unique_ptr<CQ8Command>* command, const CQ7DataModelItem* replaceItem,
                                    std::int32_t panelId, std::int32_t eventIndex, std::int32_t actionIndex,
                                    std::int32_t pageId, std::int32_t buttonId, bool* added) const;

    // ---- steps ----
    HRESULT SortButtonsByPosition(std::int32_t pageId, std::vector<std::int32_t>* ids) const;
    HRESULT GetOrderedPageIds(std::vector<std::int32_t>* ids) const;
    HRESULT BuildScopeTargets(std::vector<CTargID>* targets) const;
    HRESULT AppendPageTargets(std::int32_t pageId, std::vector<CTargID>* targets) const;
    HRESULT LoadPage(std::int32_t pageId) const;
    static bool SameObject(const CTargID& a, const CTargID& b);
    // An object-property id adapted to the target (its counterpart when
    // the target is of the other kind); 0 when there is none.
    static std::int32_t AdaptPropertyId(std::int32_t propertyId, bool buttonTarget);

private:
    enum class EGroup { Object, State, BitmapEntry, Action };
    static EGroup GroupOf(std::int32_t propertyId);
    // What the match and replace rules read of one target: from a snapshot
    // or, lazily, property by property.
    class ITargetValues;
    class CSnapshotValues;
    class CLazyValues;
    bool MatchValues(const CTargID& target, ITargetValues& values, const CQ7DataModelItem* criteria) const;
    HRESULT BuildReplaceFromValues(const CTargID& target, ITargetValues& values, const CQ7DataModelItem* criteria,
                                   const CQ7DataModelItem* values_, std::unique_ptr<CQ8Command>* command) const;
    // Whether a button target's values can be read one by one for these
    // criteria and replace values (0 yes, with the state count set on the
    // target; 1 no, the snapshot serves; else a failure).
    HRESULT PrepareLazy(CTargID& target, const CQ7DataModelItem* criteria, const CQ7DataModelItem* values) const;
    // Tests one target and, when it matches and values are given, adds its
    // replace commands to *command (*added tells whether any was).
    HRESULT TestAndReplace(CTargID& target, const CQ7DataModelItem* criteria, const CQ7DataModelItem* values,
                           std::unique_ptr<CQ8Command>* command, bool* added) const;
    // Walks the scope for Find All and Replace All: each page loaded once,
    // its buttons tested in any order and only the matches sorted by
    // position; visit gets every match in scope order.
    template <typename Visit>
    HRESULT WalkScopeMatches(const CQ7DataModelItem* criteria, const CQ7DataModelItem* values, Visit&& visit) const;
    // True when an object criterion's value differs from the target's own,
    // read directly: the target cannot match, no snapshot is needed.
    bool QuickReject(const CTargID& target, const CQ7DataModelItem* criteria) const;

    // The targets of a page in order (page, then buttons by position),
    // with or without loading the page first.
    HRESULT PageTargetList(std::int32_t pageId, bool load, std::vector<CTargID>* out) const;
    // The button ids of a page (*listed: the listing's result), opening
    // the page first unless it is in memory; the open's failure, else 0.
    HRESULT LoadedButtonIds(std::int32_t pageId, VARIANT* ids, HRESULT* listed) const;
    CTargID PageTarget(std::int32_t pageId) const;
    CTargID ButtonTarget(std::int32_t pageId, std::int32_t buttonId) const;
    CFGView* ScopeView() const;
    static std::vector<CTargID> SelectedTargets(const CFGView& view, std::int32_t panelId);
    CTargID CurrentPosition() const;
    static bool IsSelected(const CFGView& view, std::int32_t buttonId);
    // The walks of the three scope kinds.
    HRESULT FindNextInPage(CTargID* out, const CQ7DataModelItem* criteria);
    HRESULT FindNextInSelection(CTargID* out, const CQ7DataModelItem* criteria);
    HRESULT FindNextInPanel(CTargID* out, const CQ7DataModelItem* criteria);
    HRESULT WalkList(const std::vector<CTargID>& list, std::size_t start, std::size_t wrapTo, CTargID* out,
                     const CQ7DataModelItem* criteria) const;
    // Whether every bitmap criterion holds for one entry of a state.
    bool EntryHolds(const CTargID& target, std::int32_t state, std::int32_t entry,
                    const std::map<std::int32_t, VARIANT>& bitmapCriteria) const;
    std::int32_t BitmapEntryCount(const CTargID& target, std::int32_t state) const;
    HRESULT RunReplaceCommand(std::unique_ptr<CQ8Command> command) const;

    CQ7DocManager* m_documents;
    CViewController* m_viewController;
    CPageViewController* m_pageViews;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::vector<std::int32_t> m_selectedButtons;
    std::unique_ptr<CQ7DataModelItem> m_findCriteria;
    std::unique_ptr<CQ7DataModelItem> m_replaceCriteria;
    std::unique_ptr<CQ7DataModelItem> m_replaceValues;
    std::int32_t m_firstSearch = 1;
    CTargID m_startMatch;
    CTargID m_lastMatch;
};
