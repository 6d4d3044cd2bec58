/*
 * Holds what the resource pages share: button calls to the dialog, undo and redo, sorting,
 * renaming, preview, import and export. Changes to the project go through the view controller or
 * document manager, while export copies files directly. Import runs from the dialog's choice
 * through a model command to a report built from that command's status for each file. Export asks
 * for a folder once and then handles each name by itself, with an "overwrite all" answer carried
 * from one file to the next. A page may have no dialog or list yet, so the shared methods test for
 * both.
 */
#include "ui/resources/CResPropertyPage.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/Q7ResourceCommands.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CFileException.h"
#include "platform/file/FilePaths.h"
#include "ui/common/NativePathText.h"
#include "ui/common/dialogs/CChoosedirDlg.h"
#include "ui/common/dialogs/CFileExistsDlg.h"
#include "ui/common/dialogs/CMessageDlg.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/resources/CImagePreviewDlg.h"
#include "ui/resources/CImportDlg.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QCursor>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The wait cursor over one operation.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives that on every return and exception, and copying is forbidden because a copy would
    // restore twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A folder counts as existing just as a file does. A path that stat cannot reach counts as absent.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Reads both files whole into memory. If either cannot be opened the answer is false, so the
// export goes on to ask rather than taking the file as already done.
bool SameContents(const std::string& a, const std::string& b)
{
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    if (!first || !second) return false;
    const std::string x((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    const std::string y((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
    return x == y;
}

// The dot stays in the result: "a.tar.gz" gives ".gz". A name without a dot comes back whole, so
// changing "README" to "NOTES" counts as a change of extension.
std::string ExtensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot);
}

bool IsImageExtension(const std::string& extension)
{
    return ResourceNamesEqual(extension, ".jpg") || ResourceNamesEqual(extension, ".png");
}

}  // namespace

CResPropertyPage::CResPropertyPage(const CResourceServices& services, std::int32_t panelId, std::int32_t pageKind,
                                   QWidget* parent)
    : QWidget(parent), m_services(services), m_panelId(panelId), m_pageKind(pageKind)
{
}

CResPropertyPage::~CResPropertyPage() = default;

// These forwarders drop the call while no dialog is set. The dialog hands itself over with
// SetDialog after the page is constructed, so the page's constructor can update buttons without
// harm.
void CResPropertyPage::EnableCut(bool on)
{
    if (m_dialog) m_dialog->EnableCut(on);
}
void CResPropertyPage::EnableCopy(bool on)
{
    if (m_dialog) m_dialog->EnableCopy(on);
}
void CResPropertyPage::EnablePaste(bool on)
{
    if (m_dialog) m_dialog->EnablePaste(on);
}
void CResPropertyPage::EnableDelete(bool on)
{
    if (m_dialog) m_dialog->EnableDelete(on);
}
void CResPropertyPage::EnableExport(bool on)
{
    if (m_dialog) m_dialog->EnableExport(on);
}
void CResPropertyPage::EnableDataMaps(bool on)
{
    if (m_dialog) m_dialog->EnableDataMaps(on);
}
void CResPropertyPage::SetImportButton(const std::string& text, int icon, bool on)
{
    if (m_dialog) m_dialog->SetImportButton(text, icon, on);
}
void CResPropertyPage::SetRenameButton(const std::string& text, bool on)
{
    if (m_dialog) m_dialog->SetRenameButton(text, on);
}

// An exception from the controller is turned into false here, so the pages see a failed step and
// not a throw.
bool CResPropertyPage::StepHistory(bool undo)
{
    WaitCursor wait;
    CViewController* vc = m_services.viewController;
    if (vc == nullptr || m_panelId < 1) return false;
    try {
        const CViewController::Targets targets {CTargID(m_panelId, 0, 0)};
        return vc->ProcessRequest(undo ? VC_HINT_UNDO_LAST_COMMAND : VC_HINT_REDO_LAST_COMMAND, targets, 0, 0) ==
               S_OK;
    } catch (...) {
        return false;
    }
}

// List and buttons are renewed even after a failed step, since they must show the model as it is
// now.
bool CResPropertyPage::StepHistoryAndRefresh(bool undo)
{
    const bool done = StepHistory(undo);
    (void)Refresh();
    UpdateButtons();
    return done;
}

void CResPropertyPage::SetListStyle(int style)
{
    // Remembered even without a list, so GetListStyle can report it and the preferences can save
    // it.
    m_listStyle = style;
    if (m_list != nullptr) m_list->SetViewStyle(style);
}

void CResPropertyPage::Export()
{
    const std::vector<std::string> names = SelectedNames();
    if (!names.empty()) ExportResourceFiles(names);
}

void CResPropertyPage::SortList(bool ascending)
{
    if (m_list == nullptr) return;
    // Sorting goes by name, column 0, unless the details view already has a sort column.
    if (m_list->ViewStyle() != CListCtrlEx::kDetails || m_list->GetSortColumn() < 0) m_list->SetSortColumn(0);
    m_list->SortRows(m_list->GetSortColumn(), ascending);
}

void CResPropertyPage::SetSortColumn(int column)
{
    if (m_list != nullptr) m_list->SetSortColumn(column);
}

// A list without a sort column reports a negative number; it is raised to 0, so the preferences
// never store an invalid column.
int CResPropertyPage::GetSortColumn() const { return m_list != nullptr ? std::max(0, m_list->GetSortColumn()) : 0; }

bool CResPropertyPage::IsSortAscending() const { return m_list == nullptr || m_list->IsSortAscending(); }

// The caller's flag is true just while the rows are being selected, so its selection handler can
// tell this bulk change from a click. UpdateButtons runs once at the end, after the flag is
// cleared.
void CResPropertyPage::SelectAllRows(bool* busy)
{
    if (m_list == nullptr) return;
    *busy = true;
    m_list->SetRedraw(false);
    m_list->SelectAllRows();
    m_list->SetRedraw(true);
    *busy = false;
    UpdateButtons();
}

std::vector<std::string> CResPropertyPage::SelectedNames() const
{
    std::vector<std::string> names;
    if (m_list == nullptr) return names;
    for (int row : m_list->GetSelectedRows()) names.push_back(m_list->GetRowText(row, 0));
    return names;
}

// Loops until the name is usable or the user cancels; the result counts only when true is
// returned.
bool CResPropertyPage::AskFileRename(const std::string& old, std::string* name) const
{
    std::string oldExtension;
    SplitResourceFileName(old, nullptr, &oldExtension);
    std::string proposal = old;
    for (;;) {
        if (m_services.prompt == nullptr || !m_services.prompt->AskEditName("Rename", old, proposal, name)) return false;
        std::string extension;
        SplitResourceFileName(*name, nullptr, &extension);
        // The old extension is kept by appending it: for "logo.png", the answer "photo" becomes
        // "photo.png" and "photo.gif" becomes "photo.gif.png". The check below then sees the
        // complete name.
        if (!ResourceNamesEqual(extension, oldExtension)) *name += oldExtension;
        if (name->find_first_of(kBadCharacters) == std::string::npos && IsPlainName(*name)) return true;
        m_services.Message(kBadNameText, MB_OK | MB_ICONWARNING);
        // After a refused name the field starts again from the old one.
        proposal = old;
    }
}

// The name held by the command's data item wins over the one asked for, as the model has the last
// word. The asked name is used when there is no item or its value is not a string.
std::string CResPropertyPage::RenamedName(const CQ8Command& command, const std::string& asked)
{
    if (CQ7DataModelItem* item = command.DataItem()) {
        VARIANT value;
        if (item->GetValue(&value) == S_OK && value.vt() == VT_BSTR) return value.bstrVal();
    }
    return asked;
}

// Collects the linked files first and asks once for all of them. Nothing is removed before Yes, so
// No leaves every link in place; with no linked file there is no question.
bool CResPropertyPage::ConfirmBreakingLinks(const std::vector<std::string>& names, const std::string& folder) const
{
    CQ7DocManager* dm = m_services.docManager;
    std::vector<std::string> linked;
    for (const std::string& name : names) {
        std::string path;
        if (ResourcePathIn(folder, name, &path) && dm->HasResourceFile(m_panelId, path)) linked.push_back(path);
    }
    if (linked.empty()) return true;
    if (m_services.Message(kBreakLinksQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    for (const std::string& path : linked) dm->RemoveResourceFile(m_panelId, path);
    return true;
}

// Statuses and names are parallel arrays, and an entry with a negative status is left out. Names
// are appended to the caller's list. False means the command holds no such arrays, which differs
// from true with nothing imported.
bool CResPropertyPage::ImportedNames(const CQ8Command& step, VARIANT* statuses, std::vector<std::string>* names)
{
    VARIANT list;
    step.GetResultValue(statuses);
    step.GetValueList(&list);
    std::vector<std::string> all;
    if (!statuses->IsArray() || statuses->parray() == nullptr || statuses->parray()->ElementType() != VT_I4 ||
        !GetBstrArray(&list, &all))
        return false;
    const SAFEARRAY& array = *statuses->parray();
    for (std::size_t i = 0; i < array.ElementCount() && i < all.size(); ++i)
        if (array.At(i).lVal() >= 0) names->push_back(ResourceFileNameOf(all[i]));
    return true;
}

// The base part sets only Undo and Redo.
void CResPropertyPage::UpdateButtons()
{
    CViewController* vc = m_services.viewController;
    CQ7DocManager* dm = m_services.docManager;
    if (vc == nullptr || dm == nullptr || m_dialog == nullptr) return;
    // Only the resource commands (types 8 to 12) are undone and redone here.
    const auto resourceStep = [&](bool undo) {
        // The stacks may hold other kinds of command on top. With type 7 or 13 next, the button
        // stays disabled, so the dialog never undoes work done elsewhere in the project.
        if (m_panelId < 1 || (undo ? vc->IsUndoStackEmpty(m_panelId) : vc->IsRedoStackEmpty(m_panelId)))
            return false;
        std::int32_t type = 0;
        const HRESULT read = undo ? dm->GetUndoCommandType(&type, m_panelId) : dm->GetRedoCommandType(&type, m_panelId);
        return read == S_OK && type >= CT_Image && type <= 12;
    };
    m_dialog->EnableUndo(resourceStep(true));
    m_dialog->EnableRedo(resourceStep(false));
}

std::unique_ptr<CQ8Command> CResPropertyPage::Import(std::int32_t kind)
{
    return RunImport(m_services, this, m_panelId, kind);
}

std::string CResPropertyPage::ExpectedImportName(const std::string& path, bool soundMode)
{
    return ImportedResourceName(ResourceNameOfImportedFile(path), soundMode);
}

// Gives the name an import is expected to store: "logo.gif" becomes "logo.png" as an image, while
// ".jpg" and ".png" stay. In sound mode the extension is always kept.
std::string CResPropertyPage::ImportedResourceName(const std::string& name, bool soundMode)
{
    std::string base, extension;
    SplitResourceFileName(name, &base, &extension);
    if (soundMode || IsImageExtension(extension)) return base + extension;
    // The import stores pictures of other types as PNG files.
    return base + ".png";
}

// Runs the dialog, the command and the report. Null means there is nothing to follow up: a missing
// service, Cancel, no acceptable file, or failures with not one file imported. Otherwise the
// caller owns the command, which may have failed in part.
std::unique_ptr<CQ8Command> CResPropertyPage::RunImport(const CResourceServices& services, QWidget* parent,
                                                        std::int32_t panelId, std::int32_t kind)
{
    CQ7DocManager* dm = services.docManager;
    CViewController* vc = services.viewController;
    CPreferences* preferences = services.preferences;
    if (dm == nullptr || vc == nullptr || panelId < 1) return nullptr;
    CImportDlg dialog(services, panelId, preferences != nullptr ? preferences->GetImportDirectory() : std::string(),
                      parent);
    dialog.SetOverwrite(preferences != nullptr && preferences->GetImportOverwriteMode() != 0);
    dialog.SetResourceKind(kind);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    WaitCursor wait;
    const bool overwrite = dialog.GetOverwrite();
    // What the user finally chose in the dialog decides between sounds and images; the kind passed
    // in only presets it.
    const bool sounds = dialog.IsSoundMode();
    if (preferences != nullptr) preferences->SetImportOverwriteMode(overwrite ? 1 : 0);
    std::vector<std::string> paths, expected;
    std::string refused;
    for (const std::string& path : dialog.ChosenPaths()) {
        // A file name that could not stand inside the project's folder is
        // refused before the model sees it.
        if (!IsPlainName(ResourceFileNameOf(path))) {
            refused += "\n" + NativePathToCp1252(ResourceFileNameOf(path));
            continue;
        }
        // The two lists grow together and skip refused files, so index i means the same file in
        // paths, expected and the command's statuses.
        paths.push_back(path);
        expected.push_back(ExpectedImportName(path, sounds));
    }
    if (preferences != nullptr) preferences->SetImportDirectory(dialog.ChosenFolder());
    const char* invalidText = sounds ? kInvalidSounds : kInvalidImages;
    if (paths.empty()) {
        if (!refused.empty()) services.Message(std::string(invalidText) + "\n" + refused, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    std::unique_ptr<CQ8Command> command;
    HRESULT made = dm->CreateImportCommand(paths, sounds ? CT_Sound : CT_Image, overwrite ? VARIANT_TRUE : VARIANT_FALSE,
                                           &command, panelId);
    HRESULT ran = E_FAIL;
    if (made == S_OK && command) ran = vc->ProcessCommand(command.get(), CViewController::kModeNormal);
    // With overwriting on, no report of renamed or failed files is made.
    if (made != S_OK || !command || overwrite) return command;
    // A command whose files partly failed answers a failure, yet its
    // statuses tell which files came in: the report is made from them.
    VARIANT statuses, names;
    command->GetResultValue(&statuses);
    command->GetValueList(&names);
    std::vector<std::string> given;
    // Without usable arrays no report per file is possible, so the general error text for the
    // result is shown instead.
    if (command->Action() != CA_Create || !statuses.IsArray() || statuses.parray() == nullptr ||
        statuses.parray()->ElementType() != VT_I4 || !GetBstrArray(&names, &given)) {
        if (ran != S_OK) services.Message(GetErrorMessageText(ran), MB_OK | MB_ICONERROR);
        return command;
    }
    std::string failed = refused, renamed;
    std::size_t imported = 0;
    const SAFEARRAY& array = *statuses.parray();
    // The shortest list sets the limit, and a missing given name counts as empty. Status 0 is
    // success here. If "a.png" was expected and "a1.png" was stored, the report gets the line
    // 'a.png' renamed to 'a1.png'.
    for (std::size_t i = 0; i < array.ElementCount() && i < expected.size(); ++i) {
        const std::string name = i < given.size() ? given[i] : std::string();
        if (array.At(i).lVal() != 0) {
            // A failed entry still holds the file's native path.
            failed += "\n" + NativePathToCp1252(ResourceFileNameOf(paths[i]));
            continue;
        }
        ++imported;
        if (name != expected[i]) renamed += "'" + expected[i] + "' renamed to '" + name + "'\n";
    }
    if (!failed.empty()) {
        services.Message(std::string(invalidText) + "\n" + failed, MB_OK | MB_ICONERROR);
        // When at least one file came in, the command is still returned, so the caller can show
        // what was imported.
        if (imported == 0) return nullptr;
    }
    if (!renamed.empty()) {
        CMessageDlg report(parent);
        report.SetMessage(kRenamedFiles);
        report.SetDetails(renamed);
        report.SetIcon("IDI_INFORMATION");
        report.exec();
    }
    return command;
}

// Creates the window at first use and only sets the picture. Making it visible is left to
// ShowPreviewWindow, so a preview can follow the selection while hidden.
void CResPropertyPage::ShowPreview(const std::string& path)
{
    if (m_dialog == nullptr) return;
    CImagePreviewDlg* preview = m_dialog->PreviewWindow();
    if (preview == nullptr) preview = m_dialog->MakePreviewWindow();
    preview->SetImage(path);
}

void CResPropertyPage::ShowPreviewWindow()
{
    if (m_dialog == nullptr || m_dialog->PreviewWindow() == nullptr) return;
    m_dialog->PreviewWindow()->show();
    m_dialog->PreviewWindow()->raise();
}

void CResPropertyPage::ExportResourceFiles(const std::vector<std::string>& names)
{
    if (m_panelId < 1) return;
    CPreferences* preferences = m_services.preferences;
    std::string proposal = preferences != nullptr ? preferences->GetExportDirectory() : std::string();
    // Without a remembered export folder the project's own directory is proposed.
    if (proposal.empty()) proposal = m_services.PanelText(m_panelId, kPropPanelProjectDirectory);
    const std::string source = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    CChoosedirDlg choose(this);
    choose.SetDirectory(proposal);
    if (choose.exec() != QDialog::Accepted) return;
    std::string folder = choose.GetDirectory();
    if (folder.empty()) {
        m_services.Message(kExportFailed, MB_OK);
        return;
    }
    // Saved before the copying starts, so the choice is kept even if the export fails.
    if (preferences != nullptr) preferences->SetExportDirectory(folder);
    WaitCursor wait;
    // Removes one trailing separator: "/tmp/out/" becomes "/tmp/out". The size test keeps the root
    // "/" from turning into an empty path.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    bool overwriteAll = false, all = true;
    // The call stands left of the && on purpose: the other way round, the first failure would keep
    // the remaining files from being exported.
    for (const std::string& name : names) all = ExportResourceFile(source, folder, name, &overwriteAll) && all;
    if (all)
        m_services.Message(kExportDone, MB_OK | MB_ICONINFORMATION);
    else
        m_services.Message(kExportFailed, MB_OK);
}

// True means no error for this file, which includes files skipped by the user or already
// identical. False comes after a message about the file was shown.
bool CResPropertyPage::ExportResourceFile(const std::string& sourceFolder, const std::string& destinationFolder,
                                          const std::string& name, bool* overwriteAll)
{
    std::string source, destination;
    // Both paths stay inside their folders, whatever the project's name says.
    if (MakeConfinedPath(sourceFolder, name, &source) != S_OK ||
        MakeConfinedPath(destinationFolder, name, &destination) != S_OK) {
        m_services.Message("'" + name + "'", MB_OK | MB_ICONINFORMATION, kExportErrorCaption);
        return false;
    }
    if (Exists(destination)) {
        const bool readable = ::access(destination.c_str(), R_OK) == 0;
        // An identical file is already exported, so the user is not asked and nothing is written.
        if (readable && SameContents(source, destination)) return true;
        // An earlier "overwrite all" covers only targets that can be read; for others the question
        // still comes.
        if (!(readable && *overwriteAll)) {
            std::string current = name;
            for (;;) {
                CFileExistsDlg exists(this);
                exists.SetFileName(current);
                const int answer = exists.exec();
                if (answer == 1) {
                    const std::string fresh = exists.GetFileName();
                    // Compared exactly, so going from ".png" to ".PNG" asks as well. Any answer
                    // but Yes returns to the dialog.
                    if (readable && ExtensionOf(fresh) != ExtensionOf(name) &&
                        m_services.Message(kExtensionQuestion, MB_YESNO | MB_ICONWARNING) != IDYES)
                        continue;
                    std::string renamed;
                    // The new name is typed by the user and must pass the same confinement as the
                    // project's name; a refused one brings the dialog back.
                    if (MakeConfinedPath(destinationFolder, fresh, &renamed) != S_OK) continue;
                    current = fresh;
                    if (Exists(renamed)) continue;
                    destination = renamed;
                    break;
                }
                if (!readable) return true;
                if (answer == CFileExistsDlg::kOverwrite) break;
                if (answer == CFileExistsDlg::kOverwriteAll) {
                    *overwriteAll = true;
                    break;
                }
                return true;  // Cancel skips the file
            }
        }
    }
    // The free space of the destination's file system, when it can be told.
    struct stat info {};
    struct statvfs space {};
    // If either call fails the check is skipped, and a full disk would show up while writing.
    if (::stat(source.c_str(), &info) == 0 && ::statvfs(destinationFolder.c_str(), &space) == 0) {
        // Blocks open to ordinary users times block size: 100 blocks of 4096 bytes give 409600.
        // The cast widens before multiplying, so the product does not overflow a 32-bit type.
        const unsigned long long available = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
        if (available < static_cast<unsigned long long>(info.st_size)) {
            m_services.Message(kNoDiskSpace, MB_OK);
            return false;
        }
    }
    try {
        CFile in;
        CFileException error;
        if (!in.Open(source, CFile::modeRead, &error)) throw error;
        CAtomicFile out;
        // The target is opened after the source, so an unreadable source never touches an existing
        // target.
        if (!out.Open(destination, &error)) throw error;
        char buffer[65536];
        for (;;) {
            const std::size_t n = in.Read(buffer, sizeof buffer);
            if (n == 0) break;
            out.File().Write(buffer, n);
        }
        // Reached only when the read loop has come to the end of the source; an exception on the
        // way skips it.
        out.Commit();
        return true;
    } catch (const CFileException& e) {
        const int code = e.ErrnoValue();
        // An error without an errno value leaves just the file name in the message.
        const std::string reason = code != 0 ? std::string(std::strerror(code)) + ". " : std::string();
        m_services.Message(reason + "'" + name + "'", MB_OK | MB_ICONINFORMATION, kExportErrorCaption);
        return false;
    } catch (const std::bad_alloc&) {
        // Caught here so that one file's lack of memory counts as its failure and the loop over
        // the names goes on.
        m_services.Message("'" + name + "'", MB_OK | MB_ICONINFORMATION, kExportErrorCaption);
        return false;
    }
}
