// The Qt message box behind the model's user prompt and the dialogs of the
// view controller's opening flow (the shared dialogs of ui/common/dialogs). Texts arrive in Windows-1252 and are
// shown as Unicode. The parent is the main window when there is one.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"
#include "ui/viewctl/IUiPrompt.h"

#include <memory>
#include <string>

class CQ7DocManager;
class CQ8StatusDlg;
class QWidget;

class CQtUserPrompt : public CUserPrompt, public IUiPrompt {
public:
    CQtUserPrompt();
    ~CQtUserPrompt() override;

    void SetParent(QWidget* parent) { m_parent = parent; }
    // The document manager whose panels the missing-resources dialog lists.
    void SetDocManager(CQ7DocManager* docManager) { m_docManager = docManager; }
    // What the new-project wizard works with.
    void SetProjectDialogServices(const CProjectDialogServices& services) { m_projectDialogs = services; }

    int ShowMessageBox(const std::string& text, unsigned style) override;
    int ShowMessage(const std::string& text, unsigned style, const std::string& caption) override;
    int AskProtectedProject(const CProtectedProjectQuestion& question,
                            const CProtectionPasswordVerifier& verifier) override;
    CMissingResourcesAnswer AskMissingResources(std::int32_t panelId) override;
    bool AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer) override;
    bool AskEditName(const std::string& caption, const std::string& oldName, const std::string& proposal,
                     std::string* name) override;
    bool AskFolder(const std::string& caption, const std::string& start, std::string* folder) override;
    bool AskPopupPages(const std::vector<std::pair<std::int32_t, std::string>>& pages,
                       std::vector<std::int32_t>* chosen) override;
    // The "Status" window, registered with the document manager, while one
    // long call runs; its status text comes with the notifications.
    void BeginProgress(const std::string& caption) override;
    void EndProgress() override;
    CNotificationTarget* ProgressTarget() override;
    CQ8StatusDlg* StatusWindow() const { return m_progress.get(); }

private:
    QWidget* m_parent = nullptr;
    CQ7DocManager* m_docManager = nullptr;
    CProjectDialogServices m_projectDialogs;
    std::unique_ptr<CQ8StatusDlg> m_progress;
};
