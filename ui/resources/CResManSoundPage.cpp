/*
 * Shows a project's sound files in a list and runs copy, cut, delete, paste, rename and import on
 * them as commands. A command goes through RunAndReport, and only after it succeeds do the rows
 * change, mostly by way of SelectItems, which sorts, selects and refreshes the buttons. Import and
 * edits made outside the page arrive as finished commands through ApplyCommandResult. While m_busy
 * is set, selection signals don't reach UpdateButtons, so bulk row changes end in one explicit
 * update. Playback keeps m_state, m_graph and the visible one of Play and Stop in step.
 */
#include "ui/resources/CResManSoundPage.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/CStandardIcons.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/resources/ISoundGraph.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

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
#include <sys/stat.h>

namespace {

constexpr unsigned kWarning = MB_OK | MB_ICONWARNING;
constexpr std::int32_t kPictureSize = 80;

// Draws the bordered square with centred text that the list gets as a placeholder picture.
QPixmap FixedPicture(const char* text)
{
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::darkGray);
    // A one pixel pen paints the far edges at x + width and y + height, so 79 instead of 80 keeps
    // the right and bottom lines inside the picture.
    painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromLatin1(text));
    return picture;
}

// The compact disc every sound shows in icon view.
QPixmap SoundPicture()
{
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 200, 215));
    painter.setPen(Qt::darkGray);
    // The disc fills 8 to 72 and the hole 34 to 46, so both are centred on 40, the middle of the
    // 80 pixel picture.
    painter.drawEllipse(8, 8, 64, 64);
    painter.setBrush(Qt::white);
    painter.drawEllipse(34, 34, 12, 12);
    return picture;
}

// Gives the text of the Size column, or an empty string when the name gives no path in the folder
// or the file can't be read by stat.
std::string SizeText(const std::string& folder, const std::string& name)
{
    std::string path;
    struct stat info {};
    if (!ResourcePathIn(folder, name, &path) || ::stat(path.c_str(), &info) != 0) return {};
    char text[32];
    // The division drops the remainder: 1023 bytes show as "0 KB" and 1536 bytes as "1 KB".
    std::snprintf(text, sizeof text, "%d KB", static_cast<int>(info.st_size / 1024));
    return text;
}

}  // namespace

// Builds the toolbar and the list, connects them, and then calls Initialise, which needs all of
// these widgets to exist.
CResManSoundPage::CResManSoundPage(const CResourceServices& services, std::int32_t panelId, QWidget* parent)
    : CResPropertyPage(services, panelId, kSoundsPage, parent)
{
    setObjectName(QStringLiteral("SoundsPage"));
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
    m_play = new QPushButton(QStringLiteral("Pla&y"), this);
    m_play->setObjectName(QStringLiteral("Button%1").arg(kPlay));
    m_stop = new QPushButton(QStringLiteral("S&top"), this);
    m_stop->setObjectName(QStringLiteral("Button%1").arg(kStop));
    m_play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    // Play and Stop take turns in the toolbar. Stop starts hidden to match the initial m_state of
    // kStopped.
    m_stop->hide();
    // The casts give the braced list a single element type. Its order is the order of the buttons
    // from left to right.
    for (QWidget* b : {static_cast<QWidget*>(m_selectAll), static_cast<QWidget*>(m_sortUp),
                       static_cast<QWidget*>(m_sortDown), static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_play),
                       static_cast<QWidget*>(m_stop)})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("SoundList"));
    layout->addWidget(m_list, 1);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
    connect(m_sortUp, &QPushButton::clicked, this, [this] { SortAscending(); });
    connect(m_sortDown, &QPushButton::clicked, this, [this] { SortDescending(); });
    // A click on the button itself passes -1 for the default editor, while the entries of its menu
    // pass a position.
    connect(m_edit, &QToolButton::clicked, this, [this] { EditSound(-1); });
    connect(m_play, &QPushButton::clicked, this, [this] { PlayOrStop(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { PlayOrStop(); });
    connect(m_list, &CListCtrlEx::selectionChanged, this, [this] {
        if (!m_busy) UpdateButtons();
    });
    connect(m_list, &CListCtrlEx::contextMenuRequested, this, [this] { UpdateButtons(); });
    Initialise();
}

// Ends playback while the buttons still exist, and drops the graph's completion callback, which
// holds a pointer to this page.
CResManSoundPage::~CResManSoundPage() { StopPlayback(); }

// Prepares the list before its first fill: pictures and columns must be in place before Refresh
// adds rows, and the saved sort order before Refresh sorts them.
void CResManSoundPage::Initialise()
{
    m_busy = true;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    m_list->SetFolders(folder, folder.empty() ? std::string() : folder + "/" + CListCtrlEx::kThumbnailFolderName);
    m_list->InitThumbnails(kPictureSize, kPictureSize, FixedPicture("Loading..."), FixedPicture(""),
                           FixedPicture("Corrupt Image"));
    // Every row added later passes this one picture, so it has to be registered before the first
    // Refresh.
    m_soundPicture = m_list->AddBitmap(SoundPicture());
    const QPixmap icon = style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16);
    m_list->SetSmallImages(std::vector<QPixmap>(4, icon));
    m_list->InsertColumns(kColumns);
    if (m_services.preferences != nullptr) m_editors = m_services.preferences->GetSoundEditors();
    int position = 0;
    for (const CResourceEditor& editor : m_editors.Editors()) {
        QAction* action = m_editMenu->addAction(QString::fromStdString(editor.m_name));
        // Each action captures its own copy of the position; capturing the running counter by
        // reference would leave a dangling reference after this method returns.
        const int at = position++;
        connect(action, &QAction::triggered, this, [this, at] { EditSound(at); });
    }
    if (CPreferences* p = m_services.preferences) {
        m_list->SetSortAscending(p->GetSoundSortAscending());
        m_list->SetSortColumn(p->GetSoundSortColumn());
    } else {
        m_list->SetSortColumn(0);
    }
    (void)Refresh();
    m_busy = false;
    UpdateButtons();
    SetListStyle(m_listStyle);
}

void CResManSoundPage::FillSize(int row, const std::string& folder, const std::string& name)
{
    m_list->SetRowText(row, 1, SizeText(folder, name));
}

// Rebuilds the list from the document manager. With no folder or no manager it returns S_OK and
// leaves the rows alone.
HRESULT CResManSoundPage::Refresh()
{
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    if (folder.empty() || m_services.docManager == nullptr) return S_OK;
    std::vector<CQ7Sound> sounds;
    const HRESULT listed = m_services.docManager->GetSoundList(m_panelId, &sounds);
    // Returning before DeleteAllRows keeps the old rows on display when the sounds can't be
    // listed.
    if (listed != S_OK) return listed;
    m_list->DeleteAllRows();
    // Automatic counting is off while the rows go in and comes back on once, after the last one.
    m_list->SetAutoItemCount(false);
    for (const CQ7Sound& sound : sounds) {
        const int row = m_list->AddRow(sound.FileName(), sound.FileName(), 3, nullptr, m_soundPicture);
        FillSize(row, folder, sound.FileName());
    }
    m_list->SetAutoItemCount(true);
    // A negative sort column is raised to 0, so the rows are then sorted by name.
    m_list->SortRows(std::max(0, m_list->GetSortColumn()), m_list->IsSortAscending());
    // An empty list takes no keyboard focus. The policy is set again at each successful refresh.
    m_list->setFocusPolicy(m_list->GetItemCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    return S_OK;
}


void CResManSoundPage::SelectAll() { SelectAllRows(&m_busy); }

// Returns true only when the controller returned S_OK and the command's own result is 0. Otherwise
// the user sees a warning, so callers just return on false.
bool CResManSoundPage::RunAndReport(CQ8Command& command)
{
    CViewController* vc = m_services.viewController;
    const HRESULT run = vc != nullptr ? vc->ProcessCommand(&command, CViewController::kModeNormal) : E_FAIL;
    std::int32_t result = 0;
    command.GetResult(&result);
    // A failed run may leave the command's result at 0. Forcing -1 makes sure it is still reported
    // as an error, as it is when there is no view controller.
    if (run != S_OK) result = -1;
    if (result != 0) {
        m_services.Message(GetErrorMessageText(result), kWarning);
        return false;
    }
    return true;
}

// Copying changes no project data, so unlike the other operations it doesn't ask whether edits are
// locked. The closing UpdateButtons lets Paste follow the new clipboard content.
void CResManSoundPage::Copy()
{
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    CQ8Command command(CA_Copy, CT_Sound, VARIANT::I4(kPropUnknown), VARIANT(), m_panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    command.SetValueList(MakeBstrArray(names));
    RunAndReport(command);
    UpdateButtons();
}

// Cut and delete share this path and differ only in the command's action. Refusing the link
// question or a failing command leaves both the list and playback as they were.
void CResManSoundPage::Delete(bool cut)
{
    if (m_services.docManager == nullptr || m_services.EditsLocked(m_panelId)) return;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    // Sounds are deleted without asking about their use; only an editing
    // link that would break is asked about.
    if (!ConfirmBreakingLinks(names, folder)) return;
    CQ8Command command(cut ? CA_Cut : CA_Destroy, CT_Sound, VARIANT::I4(kPropUnknown), VARIANT(), m_panelId, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0);
    command.SetValueList(MakeBstrArray(names));
    if (!RunAndReport(command)) return;
    StopPlayback();
    std::vector<int> rows = m_list->GetSelectedRows();
    m_busy = true;
    // Rows are removed from the highest index down. With rows 1 and 3 selected, removing 1 first
    // would move the other to 2, and index 3 would hit the wrong row.
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_list->DeleteRow(*it);
    m_busy = false;
    UpdateButtons();
}

void CResManSoundPage::Delete() { Delete(false); }
void CResManSoundPage::Cut() { Delete(true); }

// Takes the names to show from the command's value list after it has run, since the command is
// created without any.
void CResManSoundPage::Paste()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    CQ8Command command(CA_Paste, CT_Sound, VARIANT::I4(kPropUnknown), VARIANT(), m_panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (RunAndReport(command)) {
        VARIANT list;
        command.GetValueList(&list);
        std::vector<std::string> names;
        if (GetBstrArray(&list, &names)) {
            for (const std::string& name : names) {
                // A name already listed gets no second row, but it stays in names and so is
                // selected with the new ones.
                if (m_list->FindRow(name, 0) >= 0) continue;
                const int row = m_list->AddRow(name, name, 3, nullptr, m_soundPicture);
                FillSize(row, folder, name);
            }
            SelectItems(names);
        }
    }
    UpdateButtons();
}

// Works on the first selected row only. A cancelled prompt or a name that counts as equal to the
// old one ends here without a command.
void CResManSoundPage::Rename()
{
    if (m_services.EditsLocked(m_panelId)) return;
    const std::vector<int> rows = m_list->GetSelectedRows();
    if (rows.empty()) return;
    const int row = rows.front();
    const std::string old = m_list->GetRowText(row, 0);
    std::string name;
    if (!AskFileRename(old, &name) || ResourceNamesEqual(name, old)) return;
    CQ8Command command(CA_SetValue, CT_Sound, VARIANT::I4(kPropMapSoundName), VARIANT::Bstr(name), m_panelId, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0);
    // The new name travels as the command's value and the old one in its value list, which tells
    // the command which sound to rename.
    command.SetValueList(VARIANT::Bstr(old));
    if (!RunAndReport(command)) return;
    // The name is read back from the executed command, as it may differ from what the user typed.
    const std::string final = RenamedName(command, name);
    m_list->RenameRowKey(row, final);
    m_list->SetRowText(row, 0, final);
    // This sorts the list, so the row index must not be used after it.
    SelectItems({final});
}

// Ignores the kind it is given and runs the base import with 1. The result is already shown in the
// list here, so the caller gets null and has nothing left to apply.
std::unique_ptr<CQ8Command> CResManSoundPage::Import(std::int32_t kind)
{
    (void)kind;
    if (m_services.EditsLocked(m_panelId)) return nullptr;
    std::unique_ptr<CQ8Command> command = CResPropertyPage::Import(1);
    ApplyCommandResult(command.get());
    return nullptr;
}

// Brings the list in line with a command that has already run. Null, as from an import that
// produced no command, only refreshes the buttons; while edits are locked nothing happens at all.
void CResManSoundPage::ApplyCommandResult(const CQ8Command* command)
{
    if (m_services.EditsLocked(m_panelId)) return;
    if (command == nullptr) {
        UpdateButtons();
        return;
    }
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    std::vector<std::string> noted;
    // Handles one step and collects the names it touched, so that the selection is set once, after
    // all steps.
    const auto apply = [&](const CQ8Command& step) {
        if (step.Action() == CA_Create) {
            VARIANT statuses;
            std::vector<std::string> imported;
            // Imported sounds keep their names as they are.
            ImportedNames(step, &statuses, &imported);
            for (const std::string& name : imported) {
                if (m_list->FindRow(name, 0) < 0) {
                    const int row = m_list->AddRow(name, name, 3, nullptr, m_soundPicture);
                    FillSize(row, folder, name);
                }
                noted.push_back(name);
            }
        } else if (step.Action() == CA_Replace || step.Action() == CA_Edit) {
            std::int32_t result = 0;
            step.GetResult(&result);
            VARIANT second;
            step.GetSecondValueList(&second);
            // Only a successful step that names its file as a single string is followed up; its
            // row then gets a new size text, because the file's content may have changed.
            if (result == 0 && second.vt() == VT_BSTR) {
                const int row = m_list->FindRow(second.bstrVal(), 0);
                if (row >= 0) {
                    FillSize(row, folder, m_list->GetRowText(row, 0));
                    noted.push_back(m_list->GetRowText(row, 0));
                }
            }
        }
    };
    // The command itself is examined first and then its subcommands, so a single import and a
    // group of steps take the same path.
    apply(*command);
    command->ForEachSubCommand(apply);
    // When no step touched a row, the user's current selection is kept.
    if (!noted.empty()) SelectItems(noted);
    UpdateButtons();
}

// Ignores notices whose watch id doesn't belong to this panel.
void CResManSoundPage::OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command)
{
    if (m_services.docManager != nullptr && m_services.docManager->IsResourceWatchId(m_panelId, watchId))
        ApplyCommandResult(&command);
}

// Replaces the selection with the named rows and skips names that aren't listed. It also sorts,
// which is how freshly added or renamed rows reach their place.
void CResManSoundPage::SelectItems(const std::vector<std::string>& names)
{
    m_busy = true;
    m_list->SetRedraw(false);
    // Sorting comes before the lookup because FindRow returns positions, which a later sort would
    // make stale.
    m_list->SortRows(std::max(0, m_list->GetSortColumn()), m_list->IsSortAscending());
    m_list->DeselectAllRows();
    int first = -1;
    for (const std::string& name : names) {
        const int row = m_list->FindRow(name, 0);
        if (row < 0) continue;
        m_list->SelectRow(row, true);
        // This is the row of the first name found, not the topmost one: for names b, a in an
        // ascending list, b's row is scrolled into view.
        if (first < 0) first = row;
    }
    m_list->EnsureVisible(first);
    m_busy = false;
    m_list->SetRedraw(true);
    UpdateButtons();
}

// Derives the state of the toolbar from the selection, the clipboard, the editors and the graph.
// It does more than enable buttons: with no sound or several selected it also ends playback.
void CResManSoundPage::UpdateButtons()
{
    CResPropertyPage::UpdateButtons();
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
    if (selected == 1) {
        // m_graphReady starts out true, so Play is offered before a graph has ever been made. It
        // turns false when PlayOrStop can't get one.
        m_play->setEnabled(m_graphReady);
        m_stop->setEnabled(m_graphReady);
        if (!m_graphReady) StopPlayback();
        SetRenameButton("Re&name", true);
        m_edit->setEnabled(!m_editors.IsEmpty() && !m_services.EditsLocked(m_panelId));
    } else {
        m_play->setEnabled(false);
        m_stop->setEnabled(false);
        StopPlayback();
        SetRenameButton("Re&name", false);
        m_edit->setEnabled(false);
    }
    IClipboard* clipboard = GetClipboard();
    // Paste depends on the clipboard holding sounds in this format, not on the selection.
    EnablePaste(clipboard != nullptr && clipboard->IsFormatAvailable(RegisterClipboardFormatA("Q7Sound")));
    EnableDataMaps(false);
}

// Serves both buttons, with m_state deciding which way to go. Each start builds a new graph for
// the first selected sound.
void CResManSoundPage::PlayOrStop()
{
    if (m_state == kPlaying) {
        StopPlayback();
        return;
    }
    const std::string folder = m_services.PanelText(m_panelId, kPropMapResourceLocation);
    const std::vector<std::string> names = SelectedNames();
    if (names.empty() || folder.empty()) return;
    ReleaseGraph();
    m_graphReady = false;
    if (m_services.makeSoundGraph) m_graph = m_services.makeSoundGraph();
    if (!m_graph) return;
    // The callback is set before Run, so even a very short sound can't finish unnoticed.
    m_graph->SetCompletion([this] {
        // The end of the sound turns Stop back into Play.
        StopPlayback();
    });
    m_graphReady = true;
    std::string path;
    if (!ResourcePathIn(folder, names.front(), &path)) return;
    (void)m_graph->Render(path);
    // Run alone decides the outcome, as Render's result is ignored. If it fails, the state stays
    // kStopped and Play stays visible.
    if (m_graph->Run()) {
        m_state = kPlaying;
        m_play->hide();
        m_stop->show();
    }
}

// Does nothing without a graph, so it may be called at any time. If Stop fails, ReleaseGraph still
// drops the graph and resets the state and the buttons.
void CResManSoundPage::StopPlayback()
{
    if (!m_graph) return;
    if (m_state == kPlaying && m_graph->Stop()) {
        m_state = kStopped;
        m_stop->hide();
        m_play->show();
    }
    ReleaseGraph();
}

void CResManSoundPage::ReleaseGraph()
{
    if (!m_graph) return;
    // Clearing the callback first keeps a graph that is being destroyed from calling back into
    // StopPlayback.
    m_graph->SetCompletion({});
    m_graph.reset();
    // A graph that is gone plays nothing.
    if (m_state == kPlaying) {
        m_state = kStopped;
        m_stop->hide();
        m_play->show();
    }
}

// Starts an outside editor on the first selected sound: a negative number picks the default
// editor, any other the editor at that position.
void CResManSoundPage::EditSound(int editor)
{
    if (m_services.EditsLocked(m_panelId) || !m_services.startEdit) return;
    const std::vector<std::string> names = SelectedNames();
    if (names.empty()) return;
    // The editors are read again on each call, so changes to the preferences since the page was
    // built take effect.
    if (m_services.preferences != nullptr) m_editors = m_services.preferences->GetSoundEditors();
    CResourceEditor chosen;
    const bool found = editor < 0 ? m_editors.GetDefaultEditor(&chosen) : m_editors.GetEditorAt(editor, &chosen);
    if (!found || chosen.m_path.empty()) return;
    std::string editPath;
    // The editor is given the path that startEdit fills in, so it must not be launched unless that
    // call succeeds.
    if (m_services.startEdit(m_panelId, names.front(), 1, kNotifyWindowId, &editPath) != S_OK) return;
    // The editor runs detached: the page doesn't wait for it, and it can outlive the program. The
    // path goes in an argument list, so spaces in it need no quoting.
    QProcess::startDetached(QString::fromStdString(chosen.m_path), {QString::fromStdString(editPath)});
}
