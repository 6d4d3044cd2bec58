// The workspace kept between runs: the open projects, the page windows
// open in them, each window's placement and zoom, its shown popup pages and
// whether it showed the external controls. Saved when the main window
// closes, put back at the next start when the "Reload" preference is on.
#pragma once

#include "ui/viewctl/CViewControllerObserver.h"

#include <QRect>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CMainFrame;
class CPageViewController;
class CQ7DocManager;
class CViewController;
class CVQWorkspaceState;
class CWorkspaceArchive;
class QMdiSubWindow;

// One page window.
class CVQChildFrameState {
public:
    static constexpr std::int32_t kSchema = 1;

    explicit CVQChildFrameState(CViewController* viewController) : m_viewController(viewController) {}

    void SetWorkspace(CVQWorkspaceState* workspace) { m_workspace = workspace; }

    // From a page window; false for any other window or when a property
    // the record needs cannot be read.
    bool ComputeProperties(QMdiSubWindow* window);
    // Opens the page in its reopened project; the window is placed when
    // the page is shown (ApplyToFrame).
    bool ApplyProperties();
    // Shown popups, external controls, zoom and placement on the new window.
    void ApplyToFrame(CChildFrame& frame);

    void Store(CWorkspaceArchive& archive) const;
    // False on a short or damaged record, or a schema above this one.
    bool Load(CWorkspaceArchive& archive);

    // The recorded values.
    bool maximized = false;
    QRect placement;
    std::string projectPath;
    std::string pageName;
    std::int32_t pageId = 0;
    std::int32_t isPopupPage = 0;
    std::int32_t zoom = 100;
    std::int32_t externalShown = 0;
    std::vector<std::int32_t> shownPopups;

private:
    CVQWorkspaceState* m_workspace = nullptr;
    CViewController* m_viewController = nullptr;
};

class CVQWorkspaceState : public CViewControllerObserver {
public:
    static constexpr std::int32_t kSchema = 1;
    static constexpr const char* kKey = "Software\\ORV Corp.\\Ravlin5\\WorkspaceState";
    static constexpr const char* kValue = "Workspace";

    // Attaches itself to the view controller (after the page views, so a
    // shown page's view exists when the workspace hears of it).
    // Without a frame it only reads stored forms.
    CVQWorkspaceState(CMainFrame* frame, CViewController* viewController, CQ7DocManager* docManager,
                      CPageViewController* pageViews);
    ~CVQWorkspaceState() override;
    CVQWorkspaceState(const CVQWorkspaceState&) = delete;
    CVQWorkspaceState& operator=(const CVQWorkspaceState&) = delete;

    void SetIncludeProjects(bool on) { m_includeProjects = on; }
    void SetSkipProjects(bool on) { m_skipProjects = on; }
    bool IncludesProjects() const { return m_includeProjects; }

    // Computes the state from the open projects and windows and returns its
    // stored form.
    std::vector<std::uint8_t> Compute();
    // Reads a stored form and, when it reads whole, applies it; false when
    // it cannot be read (nothing applied then).
    bool LoadAndApply(const std::vector<std::uint8_t>& bytes);
    // Reads a stored form without applying it.
    bool Read(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::string>& ProjectPaths() const { return m_projectPaths; }
    const std::string& CurrentProject() const { return m_currentProject; }
    const std::vector<std::unique_ptr<CVQChildFrameState>>& Children() const { return m_children; }

    // For the child states.
    CQ7DocManager* DocManager() const { return m_docManager; }
    // The panel a saved project reopened as; 0 when it did not.
    std::int32_t OpenedPanel(const std::string& path) const;
    void SetPending(CVQChildFrameState* state) { m_pending = state; }

    // ---- CViewControllerObserver ----
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;

private:
    bool Load(CWorkspaceArchive& archive);
    void Store(CWorkspaceArchive& archive) const;
    bool ComputeChildFrameStates();
    bool ApplyChildFrameStates();
    void Apply();
    std::string ProjectPathOf(std::int32_t panelId) const;

    CMainFrame* m_frame = nullptr;
    CViewController* m_viewController = nullptr;
    CQ7DocManager* m_docManager = nullptr;
    CPageViewController* m_pageViews = nullptr;
    bool m_includeProjects = true;
    bool m_skipProjects = false;
    bool m_includeChildren = true;
    std::vector<std::string> m_projectPaths;
    std::string m_currentProject;
    std::vector<std::unique_ptr<CVQChildFrameState>> m_children;
    CVQChildFrameState* m_pending = nullptr;
    std::map<std::string, std::int32_t> m_openedPanels;

    friend class CVQChildFrameState;
};
