// The view controller's record of one open page or popup page: its items
// (its buttons, the popup pages shown on it with their buttons, its external
// buttons), which of them are selected and which hold the edit focus. The
// selected items always form the leading run of the item vector, in the
// order they were selected.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQ7DocManager;

struct CVCPageItem {
    // 0 for a button of the page itself; 1..1001 a popup page shown on the
    // page (or one of its buttons); 1002 and above an external button.
    std::int32_t holderId = 0;
    // 0 (or less) when the item is the popup page itself.
    std::int32_t buttonId = 0;
    bool selected = false;
    bool editFocus = false;
};

class CVCPageInfo {
public:
    using Targets = std::vector<CTargID>;

    CVCPageInfo(std::int32_t panelId, std::int32_t pageId) : m_panelId(panelId), m_pageId(pageId) {}
    virtual ~CVCPageInfo() = default;

    std::int32_t PanelID() const { return m_panelId; }
    std::int32_t PageID() const { return m_pageId; }
    // The page-level target of the record.
    CTargID PageTarget() const;
    CTargID MakeItemTarget(const CVCPageItem& item) const;

    void AddItem(std::int32_t holderId, std::int32_t buttonId);
    const std::vector<std::unique_ptr<CVCPageItem>>& Items() const { return m_items; }
    CVCPageItem* FindItem(std::int32_t holderId, std::int32_t buttonId) const;

    // The operations below empty their out lists first and give
    // E_INVALIDARG for a missing target list. SelectItems sets *refused when
    // nothing in the request could be selected (the caller beeps).
    HRESULT SelectItems(const Targets* targets, Targets* selectionChanges, Targets* focusChanges, bool applyToAll,
                        bool add, bool* refused = nullptr);
    HRESULT DeselectItems(const Targets* targets, Targets* deselected, Targets* focusChanges, bool applyToAll);
    HRESULT DeselectAll(Targets* deselected, Targets* focusChanges);
    HRESULT RemoveItems(const Targets* targets, Targets* deselected, Targets* focusChanges, bool applyToAll);
    HRESULT RemoveHolderItems(const Targets* targets, Targets* deselected, Targets* focusChanges, bool applyToAll);

    // Selects every button of the holder (0: the page itself) in reading
    // order: by top, then left, then z-order, read through the document
    // manager. 1 and no change when the holder has no button; the first
    // failing read's code.
    HRESULT SelectAllInHolder(std::int32_t holderId, const CQ7DocManager& documentManager, Targets* selectionChanges,
                              Targets* focusChanges, bool applyToAll);
    HRESULT MoveEditFocusNext(Targets* focusChanges);
    HRESULT MoveEditFocusPrevious(Targets* focusChanges);
    HRESULT SetApplyToAll(bool on, Targets* focusChanges);

    std::vector<CVCPageItem*> GetSelectedItems() const;
    std::vector<CVCPageItem*> GetEditFocusItems() const;
    bool HasSelection() const { return !m_items.empty() && m_items.front()->selected; }

    std::vector<std::int32_t>& ShownPopupPages() { return m_shownPopups; }
    const std::vector<std::int32_t>& ShownPopupPages() const { return m_shownPopups; }
    std::int32_t ExternalButtonsShown() const { return m_externalShown; }
    void SetExternalButtonsShown(std::int32_t on) { m_externalShown = on; }

private:
    std::size_t SelectedRunLength() const;
    std::size_t IndexOf(std::int32_t holderId, std::int32_t buttonId, std::size_t from, std::size_t to) const;
    void MoveItem(std::size_t from, std::size_t to);

    std::int32_t m_panelId;
    std::int32_t m_pageId;
    std::vector<std::unique_ptr<CVCPageItem>> m_items;
    std::vector<std::int32_t> m_shownPopups;
    std::int32_t m_externalShown = 0;
    CVCPageItem* m_rememberedFocus = nullptr;
};
