// The "Images" page of the resource manager: the project's image files with
// thumbnails, sizes and dimensions, and the toolbar's operations on them.
// Every change is one image command run through the view controller; the
// page mirrors the command's result in its list.
#pragma once

#include "ui/common/preferences/CEditorCol.h"
#include "ui/resources/CResPropertyPage.h"

#include <memory>
#include <string>
#include <vector>

class CListCtrlEx;
class QMenu;
class QPushButton;
class QToolButton;

class CResManImagePage : public CResPropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kColumns = "Name,300;Size,60;Dimensions,75";
    static constexpr std::int32_t kThumbnailSize = 80;
    static constexpr std::uint32_t kHelpId = 80;
    // The window the records of outside edits name (the page's template).
    static constexpr std::int32_t kNotifyWindowId = 272;

    CResManImagePage(const CResourceServices& services, std::int32_t panelId, QWidget* parent);
    ~CResManImagePage() override;

    void OpenSelection() override;
    void Delete() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Rename() override;
    std::unique_ptr<CQ8Command> Import(std::int32_t kind) override;
    void SelectAll() override;
    void UpdateButtons() override;
    HRESULT Refresh() override;
    void OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command) override;

    // Mirrors an executed import, replace or edit command in the list.
    void ApplyCommandResult(const CQ8Command* command);
    // Selects exactly the named rows, the first scrolled into view.
    void SelectItems(const std::vector<std::string>& names);
    // Opens the first selected image in an outside editor: -1 the default
    // editor, else the editor at that position of the editor list.
    void EditImage(int editor);

    CListCtrlEx* List() const { return m_list; }
    QToolButton* EditButton() const { return m_edit; }
    // The process id of the last editor started; 0 when none started.
    qint64 LastEditorProcess() const { return m_editorProcess; }

private:
    void Initialise();
    void FillColumns(int row, const std::string& folder, const std::string& name);
    void RemoveSelectedRows(bool clearSelection);
    bool RunAndReport(CQ8Command& command, bool* ran = nullptr);
    void Delete(bool cut);

    QPushButton* m_selectAll = nullptr;
    QPushButton* m_sortUp = nullptr;
    QPushButton* m_sortDown = nullptr;
    QToolButton* m_edit = nullptr;
    QMenu* m_editMenu = nullptr;
    CEditorCol m_editors;
    bool m_busy = false;
    qint64 m_editorProcess = 0;
};
