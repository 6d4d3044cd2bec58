// The panel's sub-page sets, in the order they were added, and the
// commands of type 19 that change them: create, rename and resize, add,
// remove and move a page, delete, and the pastes that undo and redo use.
// Set ids are positive; a set made without one takes the lowest free id.
// Set names are unique within the panel without regard to letter case.
#pragma once

#include "model/panel/CQ7SubPageSet.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ7Panel;
class CQ8Command;

class CQ7PanelSubPageSets {
public:
    // A set of that name exists already (letter case ignored).
    static constexpr HRESULT kNameNotUnique = MakeHResult(0xF000081Au);
    // The name setter refused the name.
    static constexpr HRESULT kInvalidName = MakeHResult(0xF000086Au);

    explicit CQ7PanelSubPageSets(CQ7Panel& owner) : m_owner(owner) {}
    CQ7PanelSubPageSets(const CQ7PanelSubPageSets&) = delete;
    CQ7PanelSubPageSets& operator=(const CQ7PanelSubPageSets&) = delete;

    // 1 for an empty name, else as CreateSubPageSetFromVariant.
    HRESULT CreateSubPageSet(const std::string& name, std::int32_t id);
    // E_INVALIDARG for a value that is no non-empty BSTR; kNameNotUnique;
    // E_OUTOFMEMORY; the name setter's refusal. An id of 0 or less takes
    // the lowest free one. 0 and the set appended.
    HRESULT CreateSubPageSetFromVariant(const VARIANT& name, std::int32_t id);
    // The lowest positive id no other set holds; E_INVALIDARG for null.
    HRESULT AssignSubPageSetID(CQ7SubPageSet* set) const;
    // 0 and the set (out may be null); E_INVALIDARG for an id below 1, no
    // sets or no set of the id.
    HRESULT GetSubPageSet(std::int32_t id, CQ7SubPageSet** out) const;
    // E_FAIL without sets; E_INVALIDARG for n out of range or a null out.
    HRESULT GetSubPageSetByIndex(std::int32_t n, CQ7SubPageSet** out) const;
    // 0 and the first set of the name (letter case ignored); 1 when none;
    // E_INVALIDARG for an empty name. out may be null.
    HRESULT FindSubPageSetByName(const std::string& name, CQ7SubPageSet** out) const;
    // kNameNotUnique when a set other than except holds the name.
    HRESULT CheckSubPageSetName(const VARIANT& name, const CQ7SubPageSet* except = nullptr) const;
    HRESULT CountSubPageSets(std::int32_t* out) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_sets.size()); }
    CQ7SubPageSet* At(std::int32_t n) const
    {
        return n >= 0 && n < Count() ? m_sets[static_cast<std::size_t>(n)].get() : nullptr;
    }
    // The page id of the set's n-th item in index order (VT_I4).
    HRESULT GetSubPageSetItemPageID(std::int32_t setId, std::int32_t n, VARIANT* out) const;
    // The set's item count (VT_I2).
    HRESULT GetSubPageSetItemCount(std::int32_t setId, VARIANT* out) const;
    // The page id is a VT_I4 value (else E_INVALIDARG).
    HRESULT AddPageToSubPageSet(std::int32_t setId, const VARIANT& pageId, std::int32_t* index);
    HRESULT RemovePageFromSubPageSet(std::int32_t setId, const VARIANT& pageId);
    HRESULT MoveSubPageSetItemLater(std::int32_t setId, const VARIANT& pageId);
    HRESULT MoveSubPageSetItemEarlier(std::int32_t setId, const VARIANT& pageId);
    // Appends the id of every set holding the page; 0 when the vector is
    // not empty afterwards, else 1; E_INVALIDARG for a page id below 1.
    HRESULT SubPageSetsContaining(std::int32_t pageId, std::vector<std::int32_t>* out) const;
    // Takes the page out of every set that holds it, without undo; 1 when
    // none does, E_INVALIDARG for a page id below 1.
    HRESULT RemovePageFromAllSets(std::int32_t pageId);
    // Renames (another set's name: kNameNotUnique; refused: kInvalidName)
    // or resizes the set, the command recording the old value.
    HRESULT SetSubPageSetValue(std::int32_t setId, const CQ7DataModelItem* item, const VARIANT& value,
                               CQ8Command* command);
    // Deletes the first set of the same id and name (case ignored): 0; 1
    // when none.
    HRESULT DeleteSubPageSet(const CQ7SubPageSet* set);
    // Copies of every set under its id; 1 without sets.
    HRESULT GetSubPageSets(std::map<std::int32_t, CQ7SubPageSet>* out) const;
    void Clear() { m_sets.clear(); }
    // Every set goes, first to last, with a progress call (index, count)
    // before each (the panel closes).
    void Release(const std::function<void(std::int32_t, std::int32_t)>& progress);

    // Runs a command of type 19; results as the handlers give them.
    HRESULT ExecuteCommand(CQ8Command* command);

    // The project form: "Sub-Page Set List" under parent with each set,
    // item indices written as their position (0, 1, 2 ...) and with page
    // names. Nothing without sets.
    HRESULT WriteData(CQ7DataModelItem* parent) const;
    // The sets of a "Sub-Page Set List" item; E_INVALIDARG for another.
    // A damaged entry is left out and its code answered; the others are read.
    HRESULT ReadData(const CQ7DataModelItem* list);

private:
    HRESULT SetValueFromCommand(CQ8Command* command, std::int32_t setId);
    HRESULT CreateFromCommand(CQ8Command* command);
    HRESULT AddPageFromCommand(CQ8Command* command, std::int32_t setId);
    HRESULT DeleteFromCommand(CQ8Command* command);
    HRESULT RemovePageFromCommand(CQ8Command* command, std::int32_t setId);
    HRESULT MoveFromCommand(CQ8Command* command, std::int32_t setId, bool earlier);
    HRESULT PasteSet(CQ8Command* command, std::int32_t setId);
    HRESULT PasteItem(CQ8Command* command, std::int32_t setId);
    HRESULT ParseCommandText(const CQ8Command* command, std::unique_ptr<CQ7DataModelItem>* tree) const;
    HRESULT RecordWithSet(CQ8Command* command, CQ7SubPageSet* set, const VARIANT& value);

    CQ7Panel& m_owner;
    std::vector<std::unique_ptr<CQ7SubPageSet>> m_sets;
};
