// The property grid in which the user states what to search for and what
// to put in its place: one row with a check box per searchable property of
// pages, popup pages, buttons, states, bitmap entries and event actions, in
// the categories "General", "Programming", "States" and "Actions". Checked
// rows that hold a value become a criteria tree ("[collection]" root, one
// child per property); such a tree can be loaded back.
//
// Modes: 0 the search criteria (all rows), 1 the replace values (no rows
// for the properties listed but not dragged, nor "Border Name"), 2 a
// read-only summary of one tree, one flat row per criterion.
#pragma once

#include "platform/Variant.h"
#include "ui/properties/grid/CPropertyListCtrl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPropertyItemBase;
class CQ7DataModelItem;
class CQ7DocManager;

class CSearchListCtrl : public CPropertyListCtrl {
    Q_OBJECT

public:
    enum EMode { kCriteria = 0, kReplaceValues = 1, kSummary = 2 };
    enum ECategory { kGeneral = 0, kProgramming = 1, kStates = 2, kActions = 3, kCategoryCount = 4 };
    static const char* const kCategoryNames[kCategoryCount];

    CSearchListCtrl(CQ7DocManager* documents, int mode, std::int32_t panelId, bool replaceValues,
                    QWidget* parent = nullptr);
    ~CSearchListCtrl() override;

    int Mode() const { return m_mode; }
    std::int32_t PanelId() const { return m_panelId; }

    // The fill hook: categories and their rows (nothing in mode 2), then
    // the criteria handed over before the window existed.
    void Populate();
    // 1 (and nothing loaded) for a null tree; without a window the tree is
    // kept until the grid is filled. A criterion without a row is skipped.
    HRESULT SetCriteria(const CQ7DataModelItem* tree);
    // A new tree of the checked rows holding a value, in grid order.
    HRESULT GetCriteria(std::unique_ptr<CQ7DataModelItem>* out) const;
    // Mode 2: one read-only row per criterion; a criterion without a row
    // ends the list there (E_FAIL).
    HRESULT ShowCriteria(const CQ7DataModelItem* tree);
    void HideUnsupportedRows();
    void HideRow(std::int32_t propertyId);
    CPropertyItemBase* FindRow(std::int32_t propertyId) const;
    std::int32_t PropertyIdOf(const CPropertyItemBase* row) const;
    void SetPartner(CSearchListCtrl* partner) { m_partner = partner; }
    CSearchListCtrl* Partner() const { return m_partner; }
    // The category rows, for remembering which were expanded.
    CPropertyItemBase* Category(int index) const { return m_categories[index]; }
    // The rows of categories in grid order with their property ids.
    std::vector<std::pair<std::int32_t, CPropertyItemBase*>> CategoryRows() const;
    // Whether a row is an action row (its value is the action's text).
    static bool IsActionId(std::int32_t id);

    // Made public for the dialogs' tests and the summary grids.
    CPropertyItemBase* CreatePropertyRow(std::int32_t propertyId);

    void OnCheckChanged(CPropertyItemBase* item, std::int32_t state) override;
    void OnRowCheckChanged(CPropertyItemBase* item, std::int32_t state);

protected:
    void OnInitList() override;

private:
    bool AddCategory(int category, const std::vector<std::int32_t>& ids);
    // Puts a criterion's value into its row (an action row takes the whole
    // action item); false when the row refuses it.
    static bool TakeCriterion(CPropertyItemBase* row, const CQ7DataModelItem* item, bool notify);
    // The Video Fill list of the panel type; null when it has no video.
    CPropertyItemBase* VideoFillRow(const std::string& name, std::uint32_t propertyId) const;
    // The port or code list of an address, channel or level row.
    CPropertyItemBase* PortRow(const std::string& name, VARTYPE type, std::int32_t propertyId) const;
    CPropertyItemBase* CodeRow(const std::string& name, VARTYPE type, std::int32_t propertyId) const;
    void ColourRow(CPropertyItemBase* row, int category);
    void ColourCategory(CPropertyItemBase* row, int category);
    int CategoryOfId(std::int32_t id) const;
    std::vector<std::int32_t> GeneralIds() const;
    std::vector<std::int32_t> ProgrammingIds() const;
    static std::vector<std::int32_t> StateIds();

    CQ7DocManager* m_documents;
    std::int32_t m_panelId;
    int m_mode;
    bool m_replaceValues;
    CSearchListCtrl* m_partner = nullptr;
    std::map<std::int32_t, CPropertyItemBase*> m_rows;
    std::map<const CPropertyItemBase*, std::int32_t> m_ids;
    CPropertyItemBase* m_categories[kCategoryCount] = {};
    std::unique_ptr<CQ7DataModelItem> m_pending;
    bool m_populated = false;
    // Lists read at construction.
    std::vector<std::string> m_popupGroups;
    std::vector<std::pair<std::string, std::string>> m_fonts;  // name, file
    std::vector<std::string> m_cursorNames;
    std::vector<std::string> m_sliderNames;
    std::vector<std::string> m_borderNames;
    // Border families and effect families with their members, for the
    // tree rows of Border Style and Text Effect.
    std::vector<std::pair<std::string, std::vector<std::string>>> m_borderFamilies;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, VARIANT>>>> m_effectFamilies;
    // The popup effects: name (with "%FT" for From or To) and number.
    std::vector<std::pair<std::string, std::int16_t>> m_popupEffects;
    std::int32_t m_setupPort = 0;
    // The ports and codes of the panel's address, channel and level code
    // maps, in the maps' order.
    enum ECodeKind { kAddressCodes = 0, kChannelCodes = 1, kLevelCodes = 2, kCodeKindCount = 3 };
    struct CodeList {
        std::vector<std::int32_t> ports;
        std::vector<std::int32_t> codes;
    };
    CodeList m_codeLists[kCodeKindCount];
};
