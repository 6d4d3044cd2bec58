// The main frame's set editors: Panel > Edit Sub-Page Sets and Panel >
// Edit Drop-Target Groups open their modeless editor for the panel of the
// first selected target (an open one is closed first); the editor's Close,
// and the closing of its panel, close and delete it.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "ui/editors/dropgroups/CDropGroupsDlg.h"
#include "ui/editors/subpagesets/CSubPageSetEditDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

void CMainFrame::InstallSetEditorCommands()
{
    Handle(ID_PANEL_EDIT_SUB_PAGE_SETS, [this] { OpenSubPageSetEditor(); });
    Handle(ID_PANEL_EDIT_DROP_TARGET_GROUPS, [this] { OpenDropGroupEditor(); });
}

void CMainFrame::OpenDropGroupEditor()
{
    CloseDropGroupEditor();
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr || vc->GetSelection().empty()) return;
    const std::int32_t panelId = vc->GetSelection().front().PanelID();
    if (panelId == 0) return;
    auto* editor =
        new Ravlin5::CDropGroupsDlg(m_application.GetDocManager(), vc, panelId, this, m_application.GetPreferences());
    m_dropGroupEditor = editor;
    connect(editor, &Ravlin5::CDropGroupsDlg::CloseRequested, this,
            [this, editor] {
                if (m_dropGroupEditor == editor) CloseDropGroupEditor();
            },
            Qt::QueuedConnection);
    editor->show();
    editor->raise();
    editor->activateWindow();
}

void CMainFrame::CloseDropGroupEditor()
{
    Ravlin5::CDropGroupsDlg* editor = m_dropGroupEditor;
    if (editor == nullptr) return;
    m_dropGroupEditor = nullptr;
    editor->hide();
    delete editor;
}

void CMainFrame::OpenSubPageSetEditor()
{
    CloseSubPageSetEditor();
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr || vc->GetSelection().empty()) return;
    const std::int32_t panelId = vc->GetSelection().front().PanelID();
    if (panelId == 0) return;
    auto* editor = new Ravlin5::CSubPageSetEditDlg(m_application.GetDocManager(), vc, panelId, this);
    editor->SetPrompt(m_application.UiPrompt());
    m_subPageSetEditor = editor;
    // The editor asks to be closed; it goes once its own handler has returned.
    connect(editor, &Ravlin5::CSubPageSetEditDlg::CloseRequested, this,
            [this, editor] {
                if (m_subPageSetEditor == editor) CloseSubPageSetEditor();
            },
            Qt::QueuedConnection);
    editor->show();
    editor->raise();
    editor->activateWindow();
}

void CMainFrame::CloseSubPageSetEditor()
{
    Ravlin5::CSubPageSetEditDlg* editor = m_subPageSetEditor;
    if (editor == nullptr) return;
    m_subPageSetEditor = nullptr;
    editor->hide();
    delete editor;
}

void CMainFrame::CloseSetEditorsOnHint(std::int32_t hint, std::int32_t panelId)
{
    if (hint != VC_HINT_CLOSE_PANEL) return;
    if (m_subPageSetEditor != nullptr && m_subPageSetEditor->PanelId() == panelId) CloseSubPageSetEditor();
    if (m_dropGroupEditor != nullptr && m_dropGroupEditor->PanelId() == panelId) CloseDropGroupEditor();
}
