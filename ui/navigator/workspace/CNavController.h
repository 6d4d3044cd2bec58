// The navigator's own picture of every open project, kept in step with the
// view controller's hints, and the notifications that tell the navigator
// trees what changed. It also runs the renames the project tree asks for,
// each as one undoable command through the view controller. It never draws
// and owns no window; everything runs on the user-interface thread inside
// the view controller's hint delivery or a tree's handler.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/navigator/workspace/CNavControllerObservable.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DocManager;
class CQ7DataModelItem;
class CQ8Command;
class CViewController;
class CWIFolder;
class CWIFunctionMap;
class CWIPanel;
class IUiPrompt;

class CNavController : public CNavControllerObservable, public CViewControllerObserver {
public:
    // Page kinds of RenamePage.
    static constexpr std::int32_t kPageKind = 3;
    static constexpr std::int32_t kPopupKind = 4;

    // Attaches itself to the view controller (when there is one); the
    // prompt shows the renames' failures (null: nothing shown).
    CNavController(CViewController* viewController, CQ7DocManager* docManager, IUiPrompt* prompt);
    // Deletes every panel item left; sends nothing.
    ~CNavController() override;

    // ---- Projects ----
    bool OpenPanel(std::int32_t panelId);
    // 0: the active panel. 1 when a panel was removed, else 0.
    std::int32_t ClosePanel(std::int32_t panelId);
    void ActivatePanel(std::int32_t panelId);
    bool IsPanelOpen(std::int32_t panelId) const { return m_panels.count(panelId) != 0; }
    CWIPanel* FindPanelItem(std::int32_t panelId) const;
    std::int32_t GetActivePanelId() const { return m_activePanel; }
    std::vector<CWIPanel*> GetPanels() const;

    // ---- Function maps ----
    void RebuildFunctionMaps(std::int32_t panelId);
    void ClearFunctionMaps(std::int32_t panelId);

    // ---- Renames of the project tree ----
    HRESULT RenameProject(std::int32_t panelId, const std::string* text, std::int32_t* result);
    HRESULT RenamePage(std::int32_t panelId, std::int32_t pageId, std::int32_t pageKind, const std::string* text,
                       std::int32_t* result);
    // 1 when the folder holds no popup page.
    HRESULT RenamePopupGroup(std::int32_t panelId, CWIFolder* folder, const std::string* text, std::int32_t* result);

    CViewController* GetViewController() const { return m_viewController; }
    CQ7DocManager* GetDocManager() const { return m_docManager; }

    // ---- The view controller's hints ----
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    std::int32_t OnUpdateCommand(std::uint32_t, CCmdUI*) override { return 0; }
    std::int32_t OnCommand(std::uint32_t) override { return 0; }

private:
    struct HintRow;
    struct SetValueRow;
    static const std::vector<HintRow>& HintRows();
    static const std::vector<SetValueRow>& SetValueRows();

    // Hint handlers (the command's panel item is found).
    void OnAddButton(CWIPanel* panel, const CQ8Command& command);
    void OnAddPage(CWIPanel* panel, const CQ8Command& command);
    void OnAddPopupPage(CWIPanel* panel, const CQ8Command& command);
    void OnRemovePage(CWIPanel* panel, const CQ8Command& command);
    void OnRemovePopupPage(CWIPanel* panel, const CQ8Command& command);
    void OnSetValue(CWIPanel* panel, const CQ8Command& command);
    void OnRemoveButton(CWIPanel* panel, const CQ8Command& command);
    void OnPanelCodes(CWIPanel* panel, const CQ8Command& command);
    void OnPowerAssign(CWIPanel* panel, const CQ8Command& command);
    void OnActionsChange(CWIPanel* panel, const CQ8Command& command);
    void OnActionsRemove(CWIPanel* panel, const CQ8Command& command);

    // Property edits.
    void OnNameChange(CWIPanel* panel, const CQ8Command& command);
    void OnPopupGroupChange(CWIPanel* panel, const CQ8Command& command);
    void OnPopupTypeChange(CWIPanel* panel, const CQ8Command& command);
    void OnButtonNameChange(CWIPanel* panel, const CQ8Command& command);
    void OnOverrideChange(CWIPanel* panel, const CQ8Command& command);
    void ConvertPopupItem(CWIPanel* panel, std::int32_t id, std::int32_t popupType);

    // Page-like items: made, kept by the panel until a tree takes them,
    // filed and announced.
    void AnnouncePage(CWIPanel* panel, std::int32_t pageId, const std::string& name);
    void AnnouncePopup(CWIPanel* panel, std::int32_t popupId, const std::string& name, const std::string& group,
                       bool groupFromModel);
    // The popup type (property "PopupType") of a popup page; 0 when it cannot be read.
    std::int32_t ReadPopupType(std::int32_t panelId, std::int32_t pageId) const;
    std::string ReadText(std::int32_t propertyId, std::int32_t panelId, std::int32_t pageId,
                         std::int32_t buttonId = 0) const;
    bool ReadPages(CWIPanel* panel);

    // ---- Function-map upkeep ----
    void BuildFunctionMaps(CWIPanel* panel);
    std::unique_ptr<CWIFunctionMap> CreateFunctionMapItem(std::int32_t mapKind, std::int32_t panelId,
                                                          std::int32_t holderId, std::int32_t buttonId,
                                                          std::int32_t eventIndex, std::int32_t actionIndex) const;
    // Lists the item, keeps it for a tree and notifies 169.
    CWIFunctionMap* AddFunctionMapItem(CWIPanel* panel, std::unique_ptr<CWIFunctionMap> item, std::int32_t flag);
    // Takes the item out of its list (by identity, only while listed),
    // notifies 170 and deletes it when no tree had taken it.
    void TakeOutFunctionMap(CWIPanel* panel, CWIFunctionMap* item, std::int32_t flag);
    void OnCodeChanged(std::int32_t mapKind, CWIPanel* panel, const CQ8Command& command);
    void OnPortChanged(std::int32_t mapKind, CWIPanel* panel, const CQ8Command& command, std::int32_t eventIndex,
                       std::int32_t actionIndex, std::int32_t port);
    void AddHolderFunctionMaps(const CQ8Command& command, CWIPanel* panel, std::int32_t holderId,
                               std::int32_t buttonId);
    void AddPageFunctionMaps(CWIPanel* panel, const CQ8Command& command);
    void RemoveHolderFunctionMaps(CWIPanel* panel, std::int32_t pageId);
    void OutputPortSteps(std::int32_t mapKind, CWIPanel* panel, const CQ8Command& command, std::int32_t holderId,
                         std::int32_t buttonId, std::int32_t eventIndex, std::int32_t actionIndex, std::int32_t port);
    // The flag of code and port changes: 1 when the design view made the
    // change (or there is no view controller), else 0.
    std::int32_t IndicationFlag() const;
    std::string HolderName(std::int32_t panelId, std::int32_t holderId) const;

    // Runs one rename command; shows its failure.
    HRESULT RunRename(std::unique_ptr<CQ8Command> command, std::int32_t* result);

    CViewController* m_viewController;
    CQ7DocManager* m_docManager;
    IUiPrompt* m_prompt;
    std::map<std::int32_t, std::unique_ptr<CWIPanel>> m_panels;
    std::int32_t m_activePanel = 0;
};
