// The Properties pane: a drop-down list of the page's objects (the page,
// its buttons, the popup pages shown on it and their buttons), a tab window
// with the "General ", "Programming ", "States " and "Events " lists, and a
// small toolbar with Apply To All, Prev and Next. Each list follows the view
// controller on its own; the pane adds the title that names what is
// selected, the object list and its selection, the toolbar and the routing
// of requests to select or edit a property to the right tab.
#pragma once

#include "ui/common/controls/CControlBarToolBar.h"
#include "platform/ResultCodes.h"
#include "ui/properties/lists/CTargetTreeCache.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFGView;
class CEventsPropListCtrl;
class CGeneralPropListCtrl;
class CPageViewController;
class CPreferences;
class CPropertyListCtrl;
class CStatePropListCtrl;
class CQ7DocManager;
class CQ8Command;
class CViewController;
class IUiPrompt;
class QAction;
class QComboBox;
class QTabWidget;

class CPropertiesBar : public QWidget, public CViewControllerObserver, public Ravlin5::CControlBarToolBar::IOwner {
    Q_OBJECT
public:
    static constexpr int kObjectListId = 126;
    // The pane's help topic.
    static constexpr std::uint32_t kHelpId = 73;
    static constexpr int kTabGeneral = 0;
    static constexpr int kTabProgramming = 1;
    static constexpr int kTabStates = 2;
    static constexpr int kTabEvents = 3;
    static constexpr std::uint32_t kCmdApplyToAll = 107;
    static constexpr std::uint32_t kCmdPrevious = 108;
    static constexpr std::uint32_t kCmdNext = 109;
    // The data roles of an object-list entry: its page id and button id,
    // its image index and its indentation.
    static constexpr int kPageRole = 0x0100 + 1;
    static constexpr int kButtonRole = 0x0100 + 2;
    static constexpr int kImageRole = 0x0100 + 3;
    static constexpr int kIndentRole = 0x0100 + 4;

    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        CPageViewController* pageViews = nullptr;
        IUiPrompt* prompt = nullptr;
        // The dialogs' options of the Events list; null: defaults.
        CPreferences* preferences = nullptr;
        // Runs a command of the main window (Apply To All, Prev, Next).
        std::function<void(std::uint32_t)> runCommand;
        // Whether the "Setup Page Designer" preference is set; null: not set.
        std::function<bool()> setupPageDesigner;
        // The expansion of arrange requests the General and Programming
        // lists follow them by; none: they do not.
        std::function<void(std::int32_t hint, const CQ8Command& request,
                           std::vector<std::unique_ptr<CQ8Command>>* commands)>
            expandArrange;
    };

    explicit CPropertiesBar(const Services& services, QWidget* parent = nullptr);
    ~CPropertiesBar() override;

    CGeneralPropListCtrl* GeneralList() const { return m_general; }
    CGeneralPropListCtrl* ProgrammingList() const { return m_programming; }
    CStatePropListCtrl* StatesList() const { return m_states; }
    CEventsPropListCtrl* EventsList() const { return m_events; }
    QTabWidget* Tabs() const { return m_tabs; }
    QComboBox* ObjectList() const { return m_objectList; }
    Ravlin5::CControlBarToolBar* ToolBar() const { return m_toolBar; }
    QAction* ToolBarAction(std::uint32_t command) const;
    // The list of the tab in front.
    CPropertyListCtrl* ActiveList() const;

    // Ends the in-place edit of all four lists; false when one refused.
    bool EndEdit(bool commit);
    // Brings the tab to the front, gives its list the focus and selects the
    // property's row (edits it when asked, starting with the character).
    void SelectGeneralProperty(std::int32_t propertyId, bool startEdit, int character);
    void SelectProgrammingProperty(std::int32_t propertyId, bool startEdit, int character);
    void SelectStateProperty(std::int32_t state, std::int32_t propertyId, bool startEdit, int character);
    void SelectEventProperty(int row, bool makeVisible, bool expand);
    // Apply To All, Prev and Next: the active list ends its edit with commit
    // first; nothing happens when it refuses.
    void RunToolBarCommand(std::uint32_t command);
    // The toolbar's enabled and checked states by the view controller.
    void UpdateToolBar();
    // The toolbar's commands and their states.
    void OnToolBarCommand(std::uint32_t command) override { RunToolBarCommand(command); }
    void QueryToolBarCommand(std::uint32_t command, bool* enabled, bool* checked) override;

    // The object list of (panel, page) with the entry to select ({-1, -1}
    // none). Same panel and page as remembered: only the selection follows.
    void FillObjectList(std::int32_t panelId, std::int32_t pageId, std::int32_t entryPage, std::int32_t entryButton);
    HRESULT AddObjectListGroup(const std::string& name, std::int32_t pageId, std::int32_t groupPageId);
    // The user chose the entry at the index.
    void OnObjectListSelChange(int index);
    // Whether the command (or one of its sub-commands) changes what the
    // object list shows.
    bool AffectsObjectList(const CQ8Command& command) const;
    // The title by the selection and the edit focus.
    std::string MakeTitle() const;
    std::int32_t RememberedPage() const { return m_entryPage; }
    std::int32_t RememberedButton() const { return m_entryButton; }

    // View-controller observer.
    void OnHint(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target, std::int32_t a,
                std::int32_t b, std::int32_t c, std::int32_t d) override;
    void OnHintTarget(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                      std::int32_t first, std::int32_t second) override;
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    std::int32_t OnUpdateCommand(std::uint32_t commandId, CCmdUI* commandUi) override;
    std::int32_t OnCommand(std::uint32_t commandId) override;

    // The rows the pane lays out by hand (object list, tabs, toolbar) stacked
    // at their least heights, so that a short pane never draws one row over
    // another.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateLists();
    void CreateToolBar();
    void SetListColours(CPropertyListCtrl* list, int kind);
    void RebuildObjectList();
    void SelectEntry(std::int32_t page, std::int32_t button);
    bool IsShownPage(std::int32_t pageId) const;
    void RouteSelectRequest(std::int32_t hint, const std::vector<CTargID>* targets, std::int32_t character);
    CFGView* DesignView() const;

    Services m_services;
    // The tree the two lists share for one hint; emptied by every hint, which
    // the pane hears before its lists.
    CTargetTreeCache m_treeCache;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_objectList = nullptr;
    CGeneralPropListCtrl* m_general = nullptr;
    CGeneralPropListCtrl* m_programming = nullptr;
    CStatePropListCtrl* m_states = nullptr;
    CEventsPropListCtrl* m_events = nullptr;
    Ravlin5::CControlBarToolBar* m_toolBar = nullptr;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_entryPage = -1;
    std::int32_t m_entryButton = -1;
    bool m_filling = false;
};
