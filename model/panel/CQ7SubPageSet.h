// A sub-page set: a named, ordered list of sub-pages (popup pages of popup
// type 2) that a sub-page view button shows in its strip. The set's id,
// name, width and height (the size of its pages) are those of the model
// object base. Each page sits in the set at most once, under an index that
// is its place in the set; indices are not renumbered when a page goes.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class ITextTransport;

// What the sub-page sets and their list ask of the panel that holds them:
// its text transport, its undo recorder and modified flag, the draggable
// buttons that name a set and the names of its popup pages.
class IQ7SubPageSetHost {
public:
    virtual ITextTransport* PanelTransport() const = 0;
    // Records the value before a change of the panel's current command.
    virtual HRESULT RecordPanelUndo(const VARIANT* oldValue) = 0;
    virtual void SetModifiedFlag() = 0;
    // The buttons that show the set show none afterwards.
    virtual HRESULT ClearSubPageSetButtons(std::int32_t setId) = 0;
    virtual HRESULT GetPopupPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                         std::int16_t* isValid) const = 0;

protected:
    ~IQ7SubPageSetHost() = default;
};

class CQ7SubPageSet;

// Where a set read without an id takes the lowest id its list leaves free.
class IQ7SubPageSetIdSource {
public:
    // The lowest positive id no other set holds; E_INVALIDARG for null.
    virtual HRESULT AssignSubPageSetID(CQ7SubPageSet* set) const = 0;

protected:
    ~IQ7SubPageSetIdSource() = default;
};

struct CQ7SubPageSetItem {
    std::int32_t index = 0;
    std::int32_t pageId = 0;
};

class CQ7SubPageSet : public CQ7DMBase {
public:
    // "Corrupt or invalid sub-page set data."
    static constexpr HRESULT kCorruptData = MakeHResult(0xF000084Du);
    // "The page already exists in the sub-page set."
    static constexpr HRESULT kDuplicatePage = MakeHResult(0xF000084Eu);

    CQ7SubPageSet();
    CQ7SubPageSet(const CQ7SubPageSet& other);
    CQ7SubPageSet& operator=(const CQ7SubPageSet& other);
    ~CQ7SubPageSet() override;

    // E_INVALIDARG for null.
    HRESULT SetPanel(IQ7SubPageSetHost* panel);
    IQ7SubPageSetHost* Panel() const { return m_panel; }

    // E_INVALIDARG for a page id below 1 or a null index; kDuplicatePage
    // for a page in the set; with useGiven the index in *index (negative or
    // taken: E_INVALIDARG), else the greatest index + 1 (0 for an empty
    // set), written back.
    HRESULT AddItem(std::int32_t pageId, std::int32_t* index, bool useGiven);
    // 0 when an item holds the page, else 1.
    HRESULT ContainsPage(std::int32_t pageId) const;
    // The index of the page's item, -1 when none.
    std::int32_t GetIndexOfPage(std::int32_t pageId) const;
    // E_INVALIDARG when none or out is null.
    HRESULT FindItemByIndex(std::int32_t index, const CQ7SubPageSetItem** out) const;
    // The n-th item in index order; E_INVALIDARG when there is none.
    HRESULT GetItem(std::int32_t n, const CQ7SubPageSetItem** out) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_items.size()); }
    // 1 for an empty set; E_INVALIDARG for a page id below 1 or a page not
    // in the set; else 0.
    HRESULT RemoveItem(std::int32_t pageId);
    // Swaps the page with the next item above (below) it, looking no
    // further than index count - 1 (down to 0). E_FAIL when there is none
    // or the page is not in the set; 1 for an empty set; E_INVALIDARG for
    // a page id below 1.
    HRESULT MoveItemLater(std::int32_t pageId);
    HRESULT MoveItemEarlier(std::int32_t pageId);
    // 1 for an empty set, else 0.
    HRESULT ClearItems();

    // The snapshot form: "Sub-Page Set Entry" under parent (when there is
    // one) with id, name, width, height and, when there are items, the item
    // list under their stored indices. With pageNames each item carries the
    // name of its page (E_POINTER without owner, E_FAIL for a page without
    // a name). out receives the entry when not null.
    HRESULT WriteData(CQ7DataModelItem* parent, bool pageNames, CQ7DataModelItem** out = nullptr) const;
    // One "Sub-Page Set Item" of the page under parent: 0 for a null
    // parent; E_INVALIDARG when the page is not in the set.
    HRESULT WriteItem(CQ7DataModelItem* parent, std::int32_t pageId, const std::string* pageName) const;
    // Adds the page of a "Sub-Page Set Item" under its index; kCorruptData
    // for another shape, a negative index or a page id below 1.
    HRESULT ReadItem(const CQ7DataModelItem* item);
    // Reads root ("Panel") > "Sub-Page Set List" > first "Sub-Page Set
    // Entry". The set takes id when it is not 0, else the lowest free id
    // of sets. kCorruptData for another shape or a set without a name.
    HRESULT ReadData(const CQ7DataModelItem* root, const IQ7SubPageSetIdSource* sets, std::int32_t id);
    // The entry itself (the project form and the snapshot share it).
    HRESULT ReadEntry(const CQ7DataModelItem* entry);

private:
    void CopyItems(const CQ7SubPageSet& other);
    CQ7SubPageSetItem* ItemOfPage(std::int32_t pageId) const;

    IQ7SubPageSetHost* m_panel = nullptr;  // not owned
    std::vector<std::unique_ptr<CQ7SubPageSetItem>> m_items;
    std::map<std::int32_t, CQ7SubPageSetItem*> m_byIndex;
};
