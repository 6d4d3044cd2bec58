// The base of the resource manager's pages: the operations the dialog's
// toolbar drives, each with its default, and what the pages share: undo and
// redo through the view controller, the import of files, the export to a
// folder, the image preview window and the button states handed on to the
// dialog that hosts the page.
#pragma once

#include "platform/ResultCodes.h"
#include "model/command/Q8Command.h"
#include "ui/resources/CResourceServices.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CListCtrlEx;
class CQ8Command;
class CResManagerDlg;

class CResPropertyPage : public QWidget {
    Q_OBJECT
public:
    // Page kinds.
    static constexpr std::int32_t kImagesPage = 0;
    static constexpr std::int32_t kDynamicImagesPage = 1;
    static constexpr std::int32_t kSoundsPage = 2;
    static constexpr std::int32_t kDynamicDataPage = 3;

    static constexpr const char* kExportFailed = "Export failed.";
    static constexpr const char* kExportDone = "Export completed successfully.";
    static constexpr const char* kExtensionQuestion =
        "If you change a file extention, the file may become unusable\n\nAre you sure you want to change it?";
    static constexpr const char* kNoDiskSpace = "Not enough disk space!";
    static constexpr const char* kExportErrorCaption = "Error exporting file";
    static constexpr const char* kInvalidImages =
        "The following file(s) are not valid image file(s).\nYou might try loading them into a graphics package and "
        "resaving them to correct the issue.";
    static constexpr const char* kInvalidSounds =
        "The following file(s) are not valid sound file(s).\nOnly .WAV and .MP3 files are supported.";
    static constexpr const char* kRenamedFiles = "The following files were renamed.";
    static constexpr const char* kBadCharacters = "\\/:*?\"<>|";
    static constexpr const char* kBadNameText =
        "A file name cannot contain any of the following characters:\n\\ / : * ? \" < > |";
    static constexpr const char* kBreakLinksQuestion =
        "The current command will break the editing link(s).\n\nDo you wish to continue?";

    CResPropertyPage(const CResourceServices& services, std::int32_t panelId, std::int32_t pageKind,
                     QWidget* parent);
    ~CResPropertyPage() override;

    std::int32_t PageKind() const { return m_pageKind; }
    std::int32_t PanelId() const { return m_panelId; }
    void SetDialog(CResManagerDlg* dialog) { m_dialog = dialog; }
    CResManagerDlg* Dialog() const { return m_dialog; }

    // The list shows in the style (icons, list or details).
    virtual void SetListStyle(int style);
    int GetListStyle() const { return m_listStyle; }
    virtual void OpenSelection() = 0;
    virtual void Delete() {}
    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Rename() {}
    // The history step, then the list refilled from the project: the step
    // may answer a warning code after it ran, and the list mirrors the
    // project whatever the answer.
    virtual bool Undo() { return StepHistoryAndRefresh(true); }
    virtual bool Redo() { return StepHistoryAndRefresh(false); }
    // The import road; the executed command, owned by the caller, or none.
    virtual std::unique_ptr<CQ8Command> Import(std::int32_t kind);
    // Exports the selected files.
    virtual void Export();
    virtual void SelectAll() {}
    // The page's list sorted by its sort column; outside the details view
    // the list sorts by name.
    virtual void SortAscending() { SortList(true); }
    virtual void SortDescending() { SortList(false); }
    virtual void ShowDataMaps() {}
    virtual void UpdateButtons();
    virtual HRESULT Refresh() = 0;
    virtual void SetSortColumn(int column);
    virtual int GetSortColumn() const;
    virtual bool IsSortAscending() const;
    // An edited resource was taken back (the command is valid for the call).
    virtual void OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command)
    {
        (void)watchId;
        (void)command;
    }

    // Forwarded to the dialog.
    void EnableCut(bool on);
    void EnableCopy(bool on);
    void EnablePaste(bool on);
    void EnableDelete(bool on);
    void EnableExport(bool on);
    void EnableDataMaps(bool on);
    void SetImportButton(const std::string& text, int icon, bool on);
    void SetRenameButton(const std::string& text, bool on);

    // The first column's texts of the list's selected rows.
    std::vector<std::string> SelectedNames() const;

    // The preview window of the dialog.
    void ShowPreview(const std::string& path);
    void ShowPreviewWindow();

    // Exports the named resources to a folder the user chooses.
    void ExportResourceFiles(const std::vector<std::string>& names);
    // One file; the overwrite-all answer is shared by the files of one export.
    bool ExportResourceFile(const std::string& sourceFolder, const std::string& destinationFolder,
                            const std::string& name, bool* overwriteAll);

    // The import road of the pages and of the main window's Import: the
    // dialog, the import command run through the view controller, the
    // report of failures and renames. The executed command or none.
    static std::unique_ptr<CQ8Command> RunImport(const CResourceServices& services, QWidget* parent,
                                                 std::int32_t panelId, std::int32_t kind);
    // The name a file is expected to get in the project.
    static std::string ExpectedImportName(const std::string& path, bool soundMode);
    // The same for a name already in the project's code page: only the
    // extension is mapped, the text is kept.
    static std::string ImportedResourceName(const std::string& name, bool soundMode);

protected:
    bool StepHistory(bool undo);
    bool StepHistoryAndRefresh(bool undo);
    void SortList(bool ascending);
    // Selects every row of the list, `busy` set meanwhile.
    void SelectAllRows(bool* busy);

    // Asks for a new name of the file `old` until the user gives a plain one
    // or cancels (false). The file type never changes: a differing
    // extension gets the old one added.
    bool AskFileRename(const std::string& old, std::string* name) const;
    // The name a run rename command left the resource with, else `asked`.
    static std::string RenamedName(const CQ8Command& command, const std::string& asked);
    // Asks before breaking the editing links of the named files in `folder`;
    // false when the user declines, else the links are removed.
    bool ConfirmBreakingLinks(const std::vector<std::string>& names, const std::string& folder) const;
    // The file names a run create step imported (those whose status is not a
    // failure). False when the step holds no status list; `statuses` then
    // holds its single code.
    static bool ImportedNames(const CQ8Command& step, VARIANT* statuses, std::vector<std::string>* names);

    const CResourceServices& m_services;
    std::int32_t m_panelId;
    std::int32_t m_pageKind;
    int m_listStyle = 1;
    CResManagerDlg* m_dialog = nullptr;
    // The page's list, made by the page.
    CListCtrlEx* m_list = nullptr;
};
