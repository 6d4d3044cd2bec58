// The one road for every edit the user interface makes: a window builds a
// CQ8Command and hands it to ProcessCommand; the document manager executes
// it, the view controller turns what was executed into hints for its
// observers, keeps its records of open panels and pages and the selection
// in step, and finishes the opening and closing of projects. No window
// system: the windows are reached through the interfaces given at
// construction.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CVCCmdProcessor.h"
#include "ui/viewctl/CVCPanelInfo.h"
#include "ui/viewctl/CViewControllerObservable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CImageCache;
class CLowMemoryWarning;
class CQ7DocManager;
class CQ8Command;
class IPageViews;
class IUiPrompt;
class IViewHost;
class IViewPreferences;

class CViewController : public CViewControllerObservable {
public:
    using Targets = std::vector<CTargID>;

    // Command modes: while an undo, while a redo, otherwise.
    static constexpr std::int32_t kModeUndo = 0;
    static constexpr std::int32_t kModeRedo = 1;
    static constexpr std::int32_t kModeNormal = 2;
    // Flags of ActivatePage and ClosePages.
    static constexpr std::int32_t kNotifyFlag = 4;
    static constexpr std::int32_t kSelectPageFlag = 8;

    // The windows the view controller reaches; any may be null (then: no
    // preferences, nobody to ask, no frames, no page views). The low-memory
    // warning defaults to the process's.
    struct Services {
        IViewPreferences* preferences = nullptr;
        IUiPrompt* prompt = nullptr;
        IViewHost* host = nullptr;
        IPageViews* pageViews = nullptr;
        CLowMemoryWarning* lowMemory = nullptr;
        // The application's image cache, from which replaced or edited
        // images are dropped (used under the render mutex).
        CImageCache* imageCache = nullptr;
    };

    explicit CViewController(CQ7DocManager* documentManager);
    CViewController(CQ7DocManager* documentManager, Services services);
    ~CViewController() override;

    void SetPageViews(IPageViews* views) { m_services.pageViews = views; }
    CQ7DocManager* DocumentManager() const { return m_documentManager; }

    // ---- Command processing ----
    // E_INVALIDARG for a null command, E_FAIL when the execution or its
    // post-processing threw, the document manager's result when not 0, else
    // the post-processing's result. The caller keeps the command.
    HRESULT ProcessCommand(CQ8Command* command, std::int32_t mode);
    // Delivers and clears a filled processor; null does nothing.
    void DispatchHints(CVCCmdProcessor* processor);
    void NotifyAllPagesClosing();
    std::int32_t GetCommandMode() const { return m_commandMode; }

    void ClearStateSelection() { m_selectedStates.clear(); }
    void AddStateSelection(const CTargID& target);
    void AppendSelection(const CTargID& target);
    void AppendIndicated(const CTargID& target);
    std::string GetHintName(std::int32_t hint) const;
    std::string GetActionName(std::int32_t action) const;
    std::string GetTypeName(std::int32_t type) const;

    // ---- Post-processing of executed commands ----
    HRESULT PostProcessAtomicCommand(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT OpenPage(const CTargID& target, CVCCmdProcessor* processor);
    // Makes sure the document manager has read the page or popup page
    // (panel id, page id; a project's pages are read on demand): an open by
    // its name, run by the document manager alone (no hints, no undo entry).
    HRESULT LoadPageData(std::int32_t panelId, std::int32_t pageId);
    HRESULT PostProcessPageItemsCommand(std::int32_t hint, CQ8Command* command, std::int32_t sub,
                                        CVCCmdProcessor* processor);
    HRESULT PostProcessButtonRemoval(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessPageSetValue(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);

    // ---- Requests ----
    HRESULT ProcessRequest(std::int32_t hint, const Targets& targets, std::int32_t value1, std::int32_t value2);

    // ---- Open panels and pages ----
    bool AddPanelInfo(std::int32_t panelId);
    bool IsPanelOpen(std::int32_t panelId) const { return m_panels.count(panelId) != 0; }
    bool IsPageOpen(const CTargID& target) const;
    HRESULT FindPageInfo(const CTargID& target, CVCPanelInfo** panel, CVCPageInfo** page) const;
    CVCPanelInfo* FindPanelInfo(std::int32_t panelId) const;
    bool HasOpenPages() const;
    std::vector<std::int32_t> GetOpenPanelIDs() const;
    std::int32_t GetPanelIconIndex(std::int32_t panelId) const;
    void AddPageItem(const CTargID& target);
    void AddHolderItems(const CTargID& target);
    std::vector<std::int32_t> GetButtonIDs(const CTargID& target) const;
    void TakeSavedPopups(const CTargID& page, Targets* popups, std::int32_t* externalSwitch);
    void ForgetPage(const CTargID& target);
    void OnPageViewClosed(std::int32_t panelId, std::int32_t pageId);

    // ---- Selection, indication, edit focus ----
    const Targets& GetSelection() const { return m_selection; }
    const Targets& GetIndicatedList() const { return m_indicated; }
    const Targets& GetStateSelection() const { return m_selectedStates; }
    CTargID GetSelectionPage() const;
    CTargID GetSelectionPanel() const;
    CTargID GetIndicated(std::int32_t index) const;
    HRESULT ChangeSelections(const Targets* targets, bool add, CVCCmdProcessor* processor);
    HRESULT RemoveSelections(const Targets* targets, CVCCmdProcessor* processor);
    HRESULT DeselectPage(const CTargID& target, CVCCmdProcessor* processor);
    HRESULT ApplySelectionChange(CVCPanelInfo* panel, CVCPageInfo* page, const Targets& selectionChanges,
                                 const Targets& focusChanges, CVCCmdProcessor* processor);
    void ActivatePage(const Targets& targets, std::int32_t flags);
    void ClosePages(const Targets& targets, std::int32_t flags);
    HRESULT SetIndicated(const Targets& targets, std::int32_t flags);
    void SetIndicatedTarget(const CTargID& target);
    void IndicatePage(const CTargID& target);
    void SetSingleSelection(const CTargID& target);
    void SelectPage(const CTargID& target);
    void SelectPanel(const CTargID& target);
    void ClearSelection();
    HRESULT ProcessSelectedStates(std::int32_t hint, const Targets& targets);
    HRESULT SelectAll(const CTargID& target, CVCCmdProcessor* processor);
    void MoveEditFocusNext();
    void MoveEditFocusPrevious();
    std::vector<CVCPageItem*> GetSelectedItems() const;
    std::int32_t GetSelectedItemCount() const { return static_cast<std::int32_t>(GetSelectedItems().size()); }
    std::vector<CVCPageItem*> GetEditFocusItems() const;
    bool IsEditFocusOnFirstItem() const;
    bool IsEditFocusOnLastItem() const;
    // The items of the target's page: its own buttons always, those of the
    // popup pages shown on it and its external buttons when asked.
    std::vector<CVCPageItem*> GetPageItems(const CTargID& target, bool withPopupItems, bool withExternalItems) const;
    // A copy of the item with the target's item and button ids (all zero when none).
    CVCPageItem FindPageItem(const CTargID& target) const;

    // Whether the project tree may delete what is indicated: never the last
    // page of a panel, nothing of a locked panel.
    bool CanDeleteIndicated() const;
    struct SelectionSummary {
        std::int32_t panelId = 0;
        std::int32_t pageId = 0;
        std::int32_t pageButtons = 0;
        std::int32_t popupItems = 0;
        std::int32_t popupButtons = 0;
        std::int32_t popupPages = 0;
        std::int32_t externalButtons = 0;
        std::int32_t appWindows = 0;
        std::uint32_t kindFlags = 0;
    };
    // Over the indicated list, for command enabling; kind flags on request.
    SelectionSummary GetSelectionSummary(bool withKindFlags) const;
    // The same counts over the selection (application windows count as popup items).
    SelectionSummary GetSelectionCounts() const;

    // A new panel with its first page, opened (the description's texts must
    // not be empty; the key and screen description are left out when blank).
    struct PanelDescription {
        std::string jobName;
        std::string firstPageName;
        std::string panelTypeName;
        std::int16_t screenWidth = 0;
        std::int16_t screenHeight = 0;
        std::string externalButtonsKey;
        std::string screenDescription;
    };
    HRESULT CreatePanel(const PanelDescription& description);

    // ---- Switches and preferences ----
    bool GetApplyToAll() const { return m_applyToAll != 0; }
    void SetApplyToAll(std::int32_t value, bool save);
    void LoadApplyToAll();
    void SaveApplyToAll();
    std::int32_t GetEditMode() const { return m_editMode; }
    void SetEditMode(std::int32_t mode);
    std::int32_t GetNodeKind() const { return m_nodeKind; }
    void SetNodeKind(std::int32_t kind) { m_nodeKind = kind; }
    std::int32_t GetSelectionSource() const { return m_selectionSource; }
    void SetSelectionSource(std::int32_t source) { m_selectionSource = source; }
    const std::string& GetCurrentGroupName() const { return m_currentGroup; }
    void SetCurrentGroupName(const std::string& name) { m_currentGroup = name; }
    std::int32_t GetPanelCount() const;
    bool IsUndoStackEmpty(std::int32_t panelId) const;
    bool IsRedoStackEmpty(std::int32_t panelId) const;
    HRESULT GetUndoName(std::int32_t panelId, std::string* name) const;
    HRESULT GetRedoName(std::int32_t panelId, std::string* name) const;
    bool IsUndoSelectionChangeOn() const;
    bool IsShowAffectedPagesOn() const;

private:
    // The request handlers (ProcessRequest) reach the records and services.
    friend class CViewControllerRequestTable;

    std::unique_ptr<CVCCmdProcessor> NewProcessor() const;
    HRESULT PostProcessWalk(CQ8Command* command, CVCCmdProcessor* processor);
    // Hint delivery: queued in the processor when one is given, else at once.
    void NotifyTargets(std::int32_t hint, const Targets& targets, CVCCmdProcessor* processor, std::int32_t first = 0,
                       std::int32_t second = 0);
    void QueueObject(CVCCmdProcessor* processor, std::int32_t hint, CQ8Command* command, std::int32_t sub);
    void SendObject(std::int32_t hint, CQ8Command* command, std::int32_t sub);
    void Beep() const;
    bool IsPanelOpenInModel(std::int32_t panelId) const;
    // The view of the current page shows the popup page.
    bool CurrentViewShowsPopup(std::int32_t popupPageId) const;
    bool PageShowsPopup(const CVCPageInfo& page, std::int32_t popupPageId) const;

    // Post-processing by command group.
    HRESULT PostProcessPanel(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessProjectOpen(CQ8Command* command, std::int32_t sub);
    HRESULT PostProcessPanelClose(CQ8Command* command, std::int32_t sub);
    HRESULT PostProcessReservedCodes(CQ8Command* command, std::int32_t sub);
    HRESULT PostProcessPageGroup(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor, bool popup);
    HRESULT PostProcessButton(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessButtonSetValue(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessButtonAdded(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessState(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessSecondaryFont(CQ8Command* command);
    HRESULT PostProcessResource(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor);
    HRESULT PostProcessOther(CQ8Command* command, std::int32_t sub);
    void DropCachedImage(const CQ8Command* command);
    void ShowAffectedPage(CQ8Command* command, CVCCmdProcessor* processor, bool fromPopupRangeStart);
    void SelectTouchedButton(CTargID button, CVCCmdProcessor* processor);
    // Runs a command of the opening flow straight through the document
    // manager (no hints, no undo step); 0 when it ran and left result 0.
    HRESULT RunDirect(std::int32_t action, std::int32_t propertyId, const VARIANT& value, std::int32_t panelId,
                      bool withProgress, HRESULT* failure);
    int ShowMessage(const std::string& text, unsigned style, const std::string& caption = {}) const;

    CQ7DocManager* m_documentManager;
    Services m_services;
    std::int32_t m_editMode = 2;
    std::int32_t m_applyToAll = 0;
    std::int32_t m_commandMode = kModeNormal;
    std::int32_t m_nodeKind = 0;
    std::int32_t m_selectionSource = 0;
    std::string m_currentGroup;
    std::map<std::int32_t, std::string> m_hintNames;
    std::map<std::int32_t, std::string> m_actionNames;
    std::map<std::int32_t, std::string> m_typeNames;
    std::map<std::int32_t, std::unique_ptr<CVCPanelInfo>> m_panels;
    Targets m_selection;
    Targets m_indicated;
    Targets m_selectedStates;
};
