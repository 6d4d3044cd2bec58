// The property grid of the "States " tab of the Properties pane. It shows
// the state properties of what holds the edit focus: the selected buttons
// of a page or popup page, or the page itself (its one state). Without
// states picked in the State Manager it lists one collapsed category per
// state number ("All States" first when there are two or more), each
// filled on its first expansion from the states the model writes, merged
// across buttons; with states picked it shows their merged rows under one
// title. An edited value becomes one composite set-value command per
// addressed state, run through the view controller as one undo step; the
// rows follow the commands run elsewhere in place where they can.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/properties/lists/CPropListCtrlBase.h"
#include "ui/properties/states/CBitmapEntry.h"
#include "ui/properties/states/IBitmapEntriesOwner.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CViewController;
class IUiPrompt;
struct PROPERTYDESCRIPTOR;

class CStatePropListCtrl : public CPropListCtrlBase, public IBitmapEntriesOwner {
    Q_OBJECT
public:
    // Texts the list shows.
    static constexpr const char* kAllStatesTitle = "All States";
    static constexpr const char* kControlCharactersText =
        "The value contains invalid control characters that will be removed.\n\nContinue?";
    static constexpr const char* kFontSizeText = "You must enter a font size in the range %d to %d.";
    static constexpr const char* kFontSizeCaption = "Font Size";
    static constexpr const char* kBitmapEntriesCommandName = "Bitmap Entries Change";
    static constexpr std::int32_t kMinFontSize = 6;
    static constexpr std::int32_t kMaxFontSize = 72;
    // The key bit of the second Border Name row (the tree of all families).
    static constexpr std::int32_t kSecondRowBit = 0x8000;

    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        // Messages and questions; null: the model's user prompt.
        IUiPrompt* prompt = nullptr;
        // Whether the "Setup Page Designer" preference is set; null: not set.
        std::function<bool()> setupPageDesigner;
    };

    // One selected object (a page id below 1 is the shown page, a button id
    // below 1 the page or popup page itself).
    using Entry = Target;
    // One addressed state of an edit.
    struct StateRef {
        std::int32_t pageId = 0;
        std::int32_t buttonId = 0;
        std::int32_t state = 0;
    };

    explicit CStatePropListCtrl(const Services& services, QWidget* parent = nullptr);
    ~CStatePropListCtrl() override;

    std::int32_t PanelID() const { return m_panelId; }
    std::int32_t PageID() const { return m_pageId; }
    bool IsAllReadOnly() const { return m_readOnly; }
    const std::set<std::int32_t>& SelectedStates() const { return m_selectedStates; }
    // The row of (category state number, property id); with states
    // selected the state number is ignored.
    CPropertyItemBase* FindRow(std::int32_t state, std::int32_t propertyId) const;
    // The category of a state number, or null.
    CPropertyItemBase* FindCategory(std::int32_t state) const;
    bool IsRebuildPending() const { return m_rebuildPending; }
    // How often the "All States" recompute read a state's value (the
    // counting hook of the recompute after a command).
    std::int64_t RecomputeReads() const { return m_recomputeReads; }

    // Rebuilds the list for a selection.
    void ShowSelection(std::int32_t panelId, std::int32_t pageId, const std::vector<Entry>& buttons,
                       const std::vector<CTargID>& states, bool force);
    // Reloads what the view controller's edit focus names.
    void LoadFromEditFocus();
    // The title of a state's category.
    std::string GetStateTitle(std::int32_t state) const;
    // Brings (state, property) into view; 1 when no row was found.
    HRESULT SelectProperty(std::int32_t state, std::int32_t propertyId, bool startEdit, int character);
    // Runs a posted rebuild now (tests; the event loop runs it otherwise).
    void RunPostedRebuild();
    // Reads the remembered "All States" rows again now (posted otherwise).
    void RunPostedRecompute();
    // The states an edit of the row addresses; false refuses the change.
    bool GetAddressedStates(const CPropertyItemBase* row, std::vector<StateRef>* out) const;
    // Merges another state item into the accumulated one.
    static void MergeStateItems(CQ7DataModelItem* accumulated, const CQ7DataModelItem* other, bool commonOnly);
    // The font-size check: the number accepted, else 0 with the message
    // shown (or nothing for a value of another type).
    bool CheckFontSize(const VARIANT& value) const;

    // Grid hooks.
    void ResetContent() override;
    void OnBeginEdit(CPropertyItemBase* item) override;
    void OnEndEdit(CPropertyItemBase* item) override;
    bool OnValueChanging(CPropertyItemBase* item, const VARIANT& newValue) override;
    void OnValueChanged(CPropertyItemBase* item, const VARIANT& value) override;
    void PopulateChildren(CPropertyItemBase* item) override;
    // The bitmap entries row asks before it stores new entries.
    bool OnBitmapEntriesChanging(CPropertyItemBase* item, const BitmapEntryList& entries) override;

    // View-controller observer.
    void OnHintTarget(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                      std::int32_t first, std::int32_t second) override;
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    bool CanCopy() const override;
    bool CanPaste() const override;
    bool CopyCurrentValue() override;
    bool PasteIntoCurrentRow() override;
    // Reads the bitmap entries of a source state (at most the model's
    // limit); false when a read fails.
    bool ReadSourceEntries(const CTargID& source, BitmapEntryList* out) const;

    // Values dragged between rows.
    bool GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects) override;
    void OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat) override;
    int OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                   const QPoint& point) override;
    void OnDragLeave() override;
    int OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect, int allowedEffects,
                 const QPoint& point) override;

private:
    // Reads a copied or dragged payload: 0 with the value (or, for bitmap
    // entries, the entries), S_FALSE for a closed panel, else a failure.
    HRESULT ReadPayload(const std::string& payload, std::int32_t* propertyId, VARIANT* value,
                        BitmapEntryList* entries) const;
    bool TakesValue(const CPropertyItemBase* row, std::int32_t propertyId, const VARIANT& value) const;
    std::int64_t RowKey(std::int32_t state, std::int32_t propertyId) const;
    std::int32_t EntryPage(const Entry& e) const { return e.pageId > 0 ? e.pageId : m_pageId; }
    // The category state number of a row (the selected-states layout: the
    // first selected state).
    std::int32_t RowState(const CPropertyItemBase* row) const;
    std::int32_t RowPropertyId(const CPropertyItemBase* row) const;
    int ShowMessage(const std::string& text, unsigned style, const std::string& caption = {}) const;
    // State count of an entry: 0 with the count, a failure when unreadable.
    HRESULT StateCountOf(const Entry& e, std::int32_t* count) const;
    HRESULT WriteState(const Entry& e, std::int32_t state, std::unique_ptr<CQ7DataModelItem>* out) const;
    // The merged item of the states 1..count of one entry.
    HRESULT WriteAllStates(const Entry& e, std::unique_ptr<CQ7DataModelItem>* out) const;
    void LoadBorderDefinitions();
    void LoadFamilies();
    void AddStateCategories(std::int32_t count);
    void AddSelectedStatesRows();
    HRESULT AddStateRows(const CQ7DataModelItem* item, std::int32_t state, CPropertyItemBase* parent);
    HRESULT CreateStateRow(const CQ7DataModelItem* child, std::int32_t state, CPropertyItemBase* parent);
    CPropertyItemBase* MakeRow(const PROPERTYDESCRIPTOR& d, const CQ7DataModelItem& child, HRESULT* failure);
    bool InsertRow(CPropertyItemBase* row, std::int32_t state, std::int32_t propertyId, CPropertyItemBase* parent,
                   bool hidden);
    void FillBorderList(CPropertyItemBase* row);
    void ShowBorderRows(std::int32_t state);
    bool OpacityAllowed(bool fill) const;
    void ShowRows(std::int32_t state, std::int32_t first, std::int32_t second, bool show);
    void ApplyDependencyRule(CPropertyItemBase* row, const VARIANT& value);
    void ApplyTextFont(std::int32_t state);
    bool IsDependencyRow(std::int32_t propertyId) const;
    // Commits.
    bool BuildStateCommands(const std::vector<StateRef>& states, std::int32_t propertyId, const VARIANT& value,
                            std::unique_ptr<CQ8Command>* root, std::int32_t* count) const;
    // 0 all, 1 some, 2 none succeeded, -1 the command failed; shows the message.
    int RunAndReport(CQ8Command& root, std::int32_t count, bool own);
    bool IsAllStatesWithSeveralButtons(const CPropertyItemBase* row) const;
    // Hints.
    bool IsShownTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const;
    // True asks for a rebuild.
    bool ApplyCommandToRows(const CQ8Command& command, bool ownTree);
    void UpdateStateRow(const CQ8Command& command, std::int32_t propertyId, const VARIANT& value);
    void RecomputeAllStates(std::int32_t propertyId);
    void ReapplyPaletteColours(std::int32_t index);
    void RefreshBorderStyle();
    void ShowSecondaryFontRows(const VARIANT& components);
    void PostRebuild();
    void Rebuild();
    void PostEditRow(std::int64_t key, int character);

    Services m_services;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_activePalette = 0;
    std::map<std::uint32_t, Entry> m_buttons;
    // The selected buttons by {their page, button id}: what a command's
    // target is looked up in.
    std::set<std::pair<std::int32_t, std::int32_t>> m_shownButtons;
    std::set<std::int32_t> m_selectedStates;
    bool m_changesDeferred = false;
    bool m_readOnly = false;
    bool m_commandFocus = false;
    bool m_rebuildPending = false;
    bool m_inRebuild = false;
    bool m_recomputePending = false;
    VARIANT m_borderStyle;
    std::vector<std::string> m_borderDefs;
    std::map<std::string, std::vector<std::string>> m_borderFamilies;
    std::map<std::string, std::vector<std::string>> m_effectFamilies;
    std::map<std::int64_t, CPropertyItemBase*> m_rows;
    std::set<CPropertyItemBase*> m_deferredRows;
    std::set<std::int32_t> m_recompute;
    const CQ8Command* m_ownCommand = nullptr;
    // What the row taking a value shows instead (the cleaned text, or empty
    // when only some states took it).
    CPropertyItemBase* m_replacementRow = nullptr;
    std::unique_ptr<VARIANT> m_replacement;
    std::int64_t m_recomputeReads = 0;
    // The value of a drag that came in: its property and value or entries.
    bool m_dragHeld = false;
    std::int32_t m_dragProperty = 0;
    VARIANT m_dragValue;
    BitmapEntryList m_dragEntries;
};
