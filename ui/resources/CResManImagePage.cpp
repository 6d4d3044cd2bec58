/*
 * Runs the resource manager's list of a panel's images: it fills the rows from the document
 * manager, and turns cut, copy, delete, paste, rename and import into commands. RunAndReport runs
 * the commands built here and reports their failures, and the rows change only after a command
 * succeeded. Import results and notices of replaced files instead meet in ApplyCommandResult,
 * which works out from the command which rows to add or refresh. SelectItems is the usual last
 * step, since it sorts the list again, selects the touched names and updates the buttons. While
 * m_busy is set, the list's selection signals don't update the buttons, so code that changes many
 * rows sets it and calls UpdateButtons once afterwards.
 */
#include "ui/resources/CResManImagePage.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "platform/imaging/CImagingLibrary.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/CStandardIcons.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/resources/CResourceInUseDlg.h"
#include "ui/resources/ImageColumnTexts.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr unsigned kWarning = MB_OK | MB_ICONWARNING;

// The list's fixed pictures: "Loading...", blank and "Corrupt Image".
QPixmap FixedPicture(const char* text)
{
    // An empty text skips the frame and the lettering, which leaves the plain white square used as
    // the blank picture.
    QPixmap picture(CResManImagePage::kThumbnailSize, CResManImagePage::kThumbnailSize);
    picture.fill(Qt::white);
    if (*text != '\0') {
        QPainter painter(&picture);
        painter.setPen(Qt::darkGray);
        painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
        painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromLatin1(text));
    }
    return picture;
}

}  // namespace

// Creates the widgets and connects them before calling Initialise, which needs the list and the
// editor menu to exist already.
CResManImagePage::CResManImagePage(const CResourceServices& services, std::int32_t panelId, QWidget* parent)
    : CResPropertyPage(services, panelId, kImagesPage, parent)
{
    setObjectName(QStringLiteral("ImagesPage"));
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_selectAll = new QPushButton(QStringLiteral("Select &All"), this);
    m_sortUp = new QPushButton(QStringLiteral("&Sort"), this);
    m_sortDown = new QPushButton(QStringLiteral("S&ort"), this);
    // The two sort buttons read alike; their arrows tell ascending from descending.
    m_sortUp->setIcon(CStandardIcons::Get(QStyle::SP_ArrowUp));
    m_sortDown->setIcon(CStandardIcons::Get(QStyle::SP_ArrowDown));
    m_edit = new QToolButton(this);
    m_edit->setText(QStringLiteral("&Edit"));
    m_edit->setPopupMode(QToolButton::MenuButtonPopup);
    m_editMenu = new QMenu(m_edit);
    m_edit->setMenu(m_editMenu);
    for (QWidget* b : {static_cast<QWidget*>(m_selectAll), static_cast<QWidget*>(m_sortUp),
                       static_cast<QWidget*>(m_sortDown), static_cast<QWidget*>(m_edit)})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("ImageList"));
    layout->addWidget(m_list, 1);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
    connect(m_sortUp, &QPushButton::clicked, this, [this] { SortAscending(); });
    connect(m_sortDown, &QPushButton::clicked, this, [this] { SortDescending(); });
    // A click on the button itself passes -1, which EditImage takes as the default editor; the
    // menu entries pass a position from 0 up.
    connect(m_edit, &QToolButton::clicked, this, [this] { EditImage(-1); });
    connect(m_list, &CListCtrlEx::rowActivated, this, [this] { OpenSelection(); });
    // Changes made in bulk would otherwise run UpdateButtons for each row touched, at moments when
    // the list is only half changed.
    connect(m_list, &CListCtrlEx::selectionChanged, this, [this] {
        if (!m_busy) UpdateButtons();
    });
    connect(m_list, &CListCtrlEx::contextMenuRequested, this, [this] { UpdateButtons(); });
    Initialise();
}

CResManImagePage::~CResManImagePage() = default;

// Loads folders, pictures, columns, editors and sort order, then fills the list. The sort settings
// must be in place before Refresh, because Refresh sorts the rows by them.
void CResManImagePage::Initialise()
{
    m_busy = true;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    // Without a resource folder the thumbnail folder is empty too, so that no path starting at the
    // root is built from the bare folder name.
    m_list->SetFolders(folder, folder.empty() ? std::string() : folder + "/" + CListCtrlEx::kThumbnailFolderName);
    m_list->InitThumbnails(kThumbnailSize, kThumbnailSize, FixedPicture("Loading..."), FixedPicture(""),
                           FixedPicture("Corrupt Image"));
    m_list->SetSmallImages({style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16)});
    m_list->InsertColumns(kColumns);
    // The editors' menu, in the order the editor list walks them.
    if (m_services.preferences != nullptr) m_editors = m_services.preferences->GetImageEditors();
    CResourceEditor standard;
    const bool hasDefault = m_editors.GetDefaultEditor(&standard);
    int position = 0;
    for (const CResourceEditor& editor : m_editors.Editors()) {
        QAction* action = m_editMenu->addAction(QString::fromStdString(editor.m_name));
        // The lambda captures this entry's own position by value; EditImage hands it to
        // GetEditorAt, so the menu must keep the order of the editor list.
        const int at = position++;
        connect(action, &QAction::triggered, this, [this, at] { EditImage(at); });
        // The default editor is recognised by its path and shown in bold, so two entries sharing
        // that path would both be bold.
        if (hasDefault && editor.m_path == standard.m_path) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
    if (CPreferences* p = m_services.preferences) {
        m_list->SetSortAscending(p->GetImageSortAscending());
        m_list->SetSortColumn(p->GetImageSortColumn());
    } else {
        m_list->SetSortColumn(0);
    }
    (void)Refresh();
    // UpdateButtons was held back during the fill, so it is called explicitly once the list style
    // is set.
    m_busy = false;
    SetListStyle(m_listStyle);
    UpdateButtons();
}

namespace {

// The size and dimension texts of a file; false when the imaging layer
// cannot tell them (the columns stay empty).
bool ColumnTexts(const std::string& folder, const std::string& name, std::string* size, std::string* dimensions)
{
    // Both outputs are left untouched on failure, so callers pass in empty strings to get empty
    // columns.
    std::string path;
    CImageFileInfo info;
    if (!ResourcePathIn(folder, name, &path) || CImagingLibrary::GetFileInfo(path, info) != S_OK) return false;
    char text[64];
    // The division drops the remainder: a file of 1023 bytes shows "0 KB" and one of 2047 bytes "1
    // KB".
    std::snprintf(text, sizeof text, "%d KB", static_cast<int>(info.fileSize / 1024));
    *size = text;
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(info.width), static_cast<int>(info.height));
    *dimensions = text;
    return true;
}

}  // namespace

// Serves single rows that were added or changed; Refresh reads the texts for the whole list in one
// go instead. The result of ColumnTexts can be ignored, because a failure leaves both strings
// empty and so clears any old text in the row.
void CResManImagePage::FillColumns(int row, const std::string& folder, const std::string& name)
{
    std::string size, dimensions;
    ColumnTexts(folder, name, &size, &dimensions);
    m_list->SetRowText(row, 1, size);
    m_list->SetRowText(row, 2, dimensions);
}

// Rebuilds the list from the document manager. Without a folder or document manager it returns
// S_OK and leaves the rows as they are. The rows are dropped before the images are asked for, so a
// failed lookup returns its code with the list empty.
HRESULT CResManImagePage::Refresh()
{
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    if (folder.empty() || m_services.docManager == nullptr) return S_OK;
    m_list->DropThumbnails();
    m_list->DeleteAllRows();
    std::vector<CQ7Image> images;
    const HRESULT listed = m_services.docManager->GetImageList(m_panelId, &images, VARIANT_FALSE);
    if (listed != S_OK) return listed;
    // The files' headers are read by a few threads at once.
    const std::size_t count = images.size();
    // The three vectors run parallel to images: the loop below uses one index for a row's name,
    // size and dimensions.
    std::vector<std::string> names, sizes, dimensions;
    for (const CQ7Image& image : images) names.push_back(image.FileName());
    ReadImageColumnTexts(folder, names, &sizes, &dimensions);
    m_list->SetAutoItemCount(false);
    for (std::size_t i = 0; i < count; ++i) {
        const int row = m_list->AddRow(images[i].FileName(), images[i].FileName(), 0, nullptr);
        m_list->SetRowText(row, 1, sizes[i]);
        m_list->SetRowText(row, 2, dimensions[i]);
    }
    m_list->SetAutoItemCount(true);
    if (m_list->IsSortAscending())
        SortAscending();
    else
        SortDescending();
    // An empty list is taken out of the keyboard focus order and comes back as soon as it has a
    // row; SelectItems applies the same rule.
    m_list->setFocusPolicy(m_list->GetItemCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    return S_OK;
}


void CResManImagePage::SelectAll() { SelectAllRows(&m_busy); }

// Success needs both a run that returned S_OK and a command result of 0. A run that failed without
// leaving a result is given -1, so it still produces a message: with no view controller, run is
// E_FAIL, result goes from 0 to -1, and the caller gets false. The ran output tells only whether
// the run returned S_OK, so it can be true while the function returns false.
bool CResManImagePage::RunAndReport(CQ8Command& command, bool* ran)
{
    CViewController* vc = m_services.viewController;
    const HRESULT run = vc != nullptr ? vc->ProcessCommand(&command, CViewController::kModeNormal) : E_FAIL;
    if (ran != nullptr) *ran = run == S_OK;
    std::int32_t result = 0;
    command.GetResult(&result);
    if (run != S_OK && result == 0) result = -1;
    if (result != 0) {
        m_services.Message(GetErrorMessageText(result), kWarning);
        return false;
    }
    return true;
}

void CResManImagePage::Copy()
{
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    CQ8Command command(CA_Copy, CT_Image, VARIANT::I4(kPropUnknown), VARIANT(), m_panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The file names travel in the command's value list as one string array, as they do for cut
    // and delete.
    command.SetValueList(MakeBstrArray(names));
    RunAndReport(command);
    UpdateButtons();
}

// Cut and delete share these steps and differ in the command's action, the in-use check and what
// happens to the selection. Every question is asked before the command runs, so backing out at any
// of them leaves files and rows alone.
void CResManImagePage::Delete(bool cut)
{
    if (m_services.docManager == nullptr || m_services.EditsLocked(m_panelId)) return;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    CPreferences* preferences = m_services.preferences;
    // A cut skips the in-use check. A delete makes it unless the preference turns it off; with no
    // preferences at hand the check is made.
    if (!cut && (preferences == nullptr || preferences->GetInUseWarning())) {
        bool warning = true;
        const HRESULT inUse = CheckResourcesInUse(this, 0, m_panelId, names, *m_services.docManager, &warning);
        // The warning choice is stored before the answer is looked at, so it is kept even when the
        // deletion is called off.
        if (preferences != nullptr) preferences->SetInUseWarning(warning);
        // Only a lookup that answered lets the deletion go on.
        if (inUse == 1) return;
        if (inUse != S_OK) {
            m_services.Message(GetErrorMessageText(inUse), kWarning);
            return;
        }
    }
    if (!ConfirmBreakingLinks(names, folder)) return;
    CQ8Command command(cut ? CA_Cut : CA_Destroy, CT_Image, VARIANT::I4(kPropUnknown), VARIANT(), m_panelId, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0);
    command.SetValueList(MakeBstrArray(names));
    // After a failed command the rows stay, as the images may still be there.
    if (!RunAndReport(command)) return;
    RemoveSelectedRows(!cut);
    UpdateButtons();
    m_list->setFocus();
}

void CResManImagePage::Delete() { Delete(false); }
void CResManImagePage::Cut() { Delete(true); }

void CResManImagePage::RemoveSelectedRows(bool clearSelection)
{
    std::vector<int> rows = m_list->GetSelectedRows();
    m_busy = true;
    // Goes from the last selected row to the first, so that a deletion doesn't shift the rows
    // still to come. With rows 2 and 5, removing 2 first would turn 5 into 4. The thumbnail file
    // goes before its row, because afterwards the same index would mean another image.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_list->DeleteThumbnailFile(*it);
        m_list->DeleteRow(*it);
    }
    if (clearSelection) {
        m_list->SetRedraw(false);
        m_list->DeselectAllRows();
        m_list->SetRedraw(true);
    }
    m_busy = false;
}

// The new rows come from the value list that the command holds after it ran, not from the
// clipboard, so they carry the names the command reports. If that list is no string array, no row
// is added. The buttons are updated on failure as well.
void CResManImagePage::Paste()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    CQ8Command command(CA_Paste, CT_Image, VARIANT::I4(kPropUnknown), VARIANT(), m_panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (RunAndReport(command)) {
        VARIANT list;
        command.GetValueList(&list);
        std::vector<std::string> names;
        if (GetBstrArray(&list, &names)) {
            for (const std::string& name : names) {
                const int row = m_list->AddRow(name, name, 0, nullptr);
                FillColumns(row, folder, name);
            }
            SelectItems(names);
        }
    }
    UpdateButtons();
}

// Renames the first selected row only. Giving up the prompt, or entering a name that compares
// equal to the old one, ends it without a command.
void CResManImagePage::Rename()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty()) return;
    const int row = rows.front();
    const std::string old = m_list->GetRowText(row, 0);
    std::string name;
    if (!AskFileRename(old, &name) || ResourceNamesEqual(name, old)) return;
    CQ8Command command(CA_SetValue, CT_Image, VARIANT::I4(kPropMapImageName80B), VARIANT::Bstr(name), m_panelId, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The new name is the command's value, and the old name in the value list says which image is
    // meant.
    command.SetValueList(VARIANT::Bstr(old));
    if (!RunAndReport(command)) return;
    // The row takes the name worked out from the finished command, with the typed name passed
    // along, rather than the typed name directly.
    const std::string final = RenamedName(command, name);
    // The thumbnail file is removed while the row still carries its old key. SelectItems then
    // sorts the list by the current column, so the row index must not be used after it.
    m_list->DeleteThumbnailFile(row);
    m_list->RenameRowKey(row, final);
    m_list->SetRowText(row, 0, final);
    SelectItems({final});
}

// Runs the base class's import and shows its outcome here at once, so the caller always gets null
// and has nothing left to apply. A null command from the base class only updates the buttons.
std::unique_ptr<CQ8Command> CResManImagePage::Import(std::int32_t kind)
{
    (void)kind;
    if (m_services.EditsLocked(m_panelId)) return nullptr;
    std::unique_ptr<CQ8Command> command = CResPropertyPage::Import(0);
    ApplyCommandResult(command.get());
    return nullptr;
}

// Brings the rows in line with a finished command, whether from this page's import or from a
// replaced file. The same lambda looks at the command and then at its subcommands, so a single
// step and a group are handled alike. Names touched on the way are collected in noted and selected
// together at the end.
void CResManImagePage::ApplyCommandResult(const CQ8Command* command)
{
    if (m_services.EditsLocked(m_panelId)) return;
    if (command == nullptr) {
        UpdateButtons();
        return;
    }
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    std::vector<std::string> noted;
    m_list->SetRedraw(false);
    const auto apply = [&](const CQ8Command& step) {
        if (step.Action() == CA_Create) {
            VARIANT statuses;
            std::vector<std::string> imported;
            if (ImportedNames(step, &statuses, &imported)) {
                for (const std::string& file : imported) {
                    std::string base, extension;
                    SplitResourceFileName(file, &base, &extension);
                    // Rows are listed under .jpg or .png only, so another extension is replaced by
                    // .png: "photo.bmp" is looked up and added as "photo.png", while "photo.jpg"
                    // keeps its name.
                    if (!ResourceNamesEqual(extension, ".jpg") && !ResourceNamesEqual(extension, ".png"))
                        extension = ".png";
                    const std::string name = base + extension;
                    // A name already in the list gets no second row, but it is still noted and
                    // therefore selected.
                    if (m_list->FindRow(name, 0) < 0) {
                        const int row = m_list->AddRow(name, name, 0, nullptr);
                        FillColumns(row, folder, name);
                    }
                    noted.push_back(name);
                }
            } else {
                // When no names could be read, statuses may hold a plain error code instead; a
                // code of 0 brings up no message.
                std::int64_t code = 0;
                if (statuses.GetInteger(code) && code != 0)
                    m_services.Message(GetErrorMessageText(static_cast<HRESULT>(code)), kWarning);
            }
        } else if (step.Action() == CA_Replace || step.Action() == CA_Edit) {
            std::int32_t result = 0;
            step.GetResult(&result);
            VARIANT second;
            step.GetSecondValueList(&second);
            // A replaced or edited image is named by the second value list. Its size and
            // dimensions are read again and its thumbnail file is deleted, since both belong to
            // the former content. A name that isn't listed is passed over.
            if (result == 0 && second.vt() == VT_BSTR) {
                const int row = m_list->FindRow(second.bstrVal(), 0);
                if (row >= 0) {
                    FillColumns(row, folder, m_list->GetRowText(row, 0));
                    m_list->DeleteThumbnailFile(row);
                    noted.push_back(m_list->GetRowText(row, 0));
                }
            }
        }
    };
    apply(*command);
    command->ForEachSubCommand(apply);
    // Redraw is switched on before SelectItems, which turns it off and on for itself.
    m_list->SetRedraw(true);
    if (!noted.empty()) SelectItems(noted);
    UpdateButtons();
}

// Notices carry a watch id; those that don't belong to this page's panel are ignored.
void CResManImagePage::OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command)
{
    if (m_services.docManager != nullptr && m_services.docManager->IsResourceWatchId(m_panelId, watchId))
        ApplyCommandResult(&command);
}

// Sorts before looking up any row, because sorting moves the rows and would make indexes found
// earlier point at other images. A sort column below 0 is raised to 0, the name column. Names
// without a row are skipped.
void CResManImagePage::SelectItems(const std::vector<std::string>& names)
{
    m_busy = true;
    m_list->SetRedraw(false);
    m_list->SortRows(std::max(0, m_list->GetSortColumn()), m_list->IsSortAscending());
    m_list->DeselectAllRows();
    int first = -1;
    for (const std::string& name : names) {
        const int row = m_list->FindRow(name, 0);
        if (row < 0) continue;
        m_list->SelectRow(row, true);
        // The row scrolled into view is that of the first listed name in the order given, which
        // need not be the topmost one.
        if (first < 0) first = row;
    }
    m_list->EnsureVisible(first);
    m_list->setFocusPolicy(m_list->GetItemCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    m_busy = false;
    m_list->SetRedraw(true);
    UpdateButtons();
}

void CResManImagePage::UpdateButtons()
{
    CResPropertyPage::UpdateButtons();
    // The page can exist without its dialog; the item count and the button states below are then
    // left alone.
    if (m_dialog == nullptr) return;
    m_dialog->ShowItemCount(m_list->GetItemCount());
    const int selected = m_list->GetSelectedCount();
    EnableCut(selected > 0);
    EnableCopy(selected > 0);
    EnableDelete(selected > 0);
    EnableExport(selected > 0);
    m_sortUp->setEnabled(true);
    m_sortDown->setEnabled(true);
    SetImportButton("&Import", 13, true);
    SetRenameButton("Re&name", selected == 1);
    // Editing needs exactly one image, at least one known editor and a panel that isn't locked.
    m_edit->setEnabled(selected == 1 && !m_editors.IsEmpty() && !m_services.EditsLocked(m_panelId));
    IClipboard* clipboard = GetClipboard();
    // One of the three formats is enough to allow pasting; without a clipboard it stays disabled.
    const bool picture = clipboard != nullptr && (clipboard->IsFormatAvailable(2) || clipboard->IsFormatAvailable(CF_DIB) ||
                                                  clipboard->IsFormatAvailable(RegisterClipboardFormatA("Q7Image")));
    EnablePaste(picture);
    EnableDataMaps(false);
}

void CResManImagePage::OpenSelection()
{
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    std::string path;
    if (!ResourcePathIn(m_services.PanelText(m_panelId, kPropMapResourceLocation), names.front(), &path)) return;
    ShowPreview(path);
    ShowPreviewWindow();
}

// Opens the first selected image in an editor: a negative number picks the default one, others the
// entry at that position. An unknown editor or one without a path ends it quietly, before
// startEdit is called.
void CResManImagePage::EditImage(int editor)
{
    if (m_services.EditsLocked(m_panelId) || !m_services.startEdit) return;
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    // The editors are read again at each call, so a default chosen since the page was opened takes
    // effect.
    if (m_services.preferences != nullptr) m_editors = m_services.preferences->GetImageEditors();
    CResourceEditor chosen;
    const bool found = editor < 0 ? m_editors.GetDefaultEditor(&chosen)
                                  : m_editors.GetEditorAt(editor, &chosen);
    if (!found || chosen.m_path.empty()) return;
    std::string editPath;
    // startEdit supplies the path the editor is to open, so the editor is started only after it
    // returned S_OK.
    if (m_services.startEdit(m_panelId, names.front(), 0, kNotifyWindowId, &editPath) != S_OK)
        return;
    // The editor gets the copy as its one argument; no shell reads the line.
    qint64 pid = 0;
    // The editor runs detached and can outlive this program. Its process id is kept only if the
    // start succeeded, so a failed start leaves the earlier id in place.
    if (QProcess::startDetached(QString::fromStdString(chosen.m_path), {QString::fromStdString(editPath)}, {}, &pid))
        m_editorProcess = pid;
}
