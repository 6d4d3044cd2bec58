// The Edit menu: the drawing tools, undo and redo, cut, copy, paste, delete
// and rename of pages, popup pages and buttons, select all, the edit focus,
// the grid switches and the function-map ports. Every handler builds its
// commands for the view controller and does nothing without one.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "app/CUndoButton.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QToolBar>

#include <memory>
#include <new>
#include <cctype>

namespace {


// Cut handles a single page or popup page, so its questions are singular. Delete takes every
// indicated popup page and needs plural forms as well.
constexpr const char* kCutPage = "You are about to cut a page, are you sure?";
constexpr const char* kCutPopup = "You are about to cut a popup page, are you sure?";
constexpr const char* kCutAppWindow = "You are about to cut an application window, are you sure?";
constexpr const char* kDeletePage = "You are about to delete a page, are you sure?";
constexpr const char* kDeletePopup = "You are about to delete a popup page, are you sure?";
constexpr const char* kDeletePopups = "You are about to delete multiple popup pages, are you sure?";
constexpr const char* kDeleteAppWindow = "You are about to delete an application window, are you sure?";
constexpr const char* kDeleteAppWindows = "You are about to delete multiple application windows, are you sure?";

// The model's answers to a pasted page or popup page whose name is taken.
constexpr HRESULT kPageNameUsed = MakeHResult(0xF0000811u);
constexpr HRESULT kPopupNameUsed = MakeHResult(0xF0000812u);
// The popup type that marks an application window. Here it changes the wording of the questions,
// not the commands that are built.
constexpr std::int32_t kApplicationWindowType = 3;

// The code properties a delete sets to 0 instead of deleting: the address,
// channel and level codes of buttons and the address and channel codes of
// pages and popup pages.
bool IsCodeProperty(std::int32_t id)
{
    return id == kPropButtonAddressCode || id == kPropButtonChannelCode || id == kPropButtonLevelCode ||
           id == kPropPageAddressCode || id == kPropPageChannelCode;
}

// Qt keeps override cursors on a stack, so each one set must be taken off again. The destructor
// does that on early returns and exceptions too; a copy would restore twice, hence no copying.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// What the edit handlers share: the application's services and the frame.
class EditContext {
public:
    // Keeps references and owns neither object, so both must outlive the menu handlers that share
    // this context.
    EditContext(CMainFrame& frame, CRavlin5& application) : m_frame(frame), m_application(application) {}

    // Fetched at each use and not kept, since it can be null. The methods below use it unchecked:
    // the wrapper in InstallEditCommands tests it before it runs one of them.
    CViewController* Vc() const { return m_application.GetViewController(); }
    CQ7DocManager* Dm() const { return m_application.GetDocManager(); }

    // Goes through the application's prompt when there is one, otherwise through the plain message
    // box. The answer is the button pressed, and callers go on for IDOK alone.
    int Ask(const std::string& text, unsigned style) const
    {
        IUiPrompt* prompt = m_application.UiPrompt();
        return prompt != nullptr ? prompt->ShowMessage(text, style, {}) : ShowUserMessage(text, style);
    }
    void ShowCode(HRESULT code) const { Ask(GetErrorMessageText(code), MB_ICONERROR); }

    // Runs the command; a failure shows its message, success refreshes the caption.
    HRESULT Run(CQ8Command* command, bool messageOnFailure = true) const
    {
        // Anything but S_OK counts as failure, positive codes included. A result that the command
        // itself carries is not looked at here; PasteButtons and PastePalette read theirs on their
        // own.
        const HRESULT hr = Vc()->ProcessCommand(command, CViewController::kModeNormal);
        if (hr != S_OK) {
            if (messageOnFailure) ShowCode(hr);
        } else {
            m_frame.OnUpdateFrameTitle();
        }
        return hr;
    }

    // Gives 0 when the type cannot be read, so the questions then speak of a popup page.
    std::int32_t PopupType(std::int32_t panelId, std::int32_t popupId) const
    {
        std::int32_t type = 0;
        if (Dm() == nullptr || Dm()->GetPopupType(panelId, popupId, &type) != S_OK) return 0;
        return type;
    }

    // Copy and Cut: the commands for the current target; null when the
    // target gives nothing to do.
    std::unique_ptr<CQ8Command> BuildTransfer(std::int32_t action, bool ask) const
    {
        // The first indicated target decides what is copied or cut. Its level selects the case: 3
        // is a page, 4 and 5 are popup pages, 6 is a button. Other levels give no command.
        const CTargID current = Vc()->GetIndicated(0);
        const std::int32_t panelId = current.PanelID();
        if (panelId == 0) return nullptr;
        const VARIANT zero = VARIANT::I4(0);
        switch (current.Level()) {
        case 3:
            if (ask && Ask(kCutPage, MB_ICONWARNING | MB_OKCANCEL) != IDOK) return nullptr;
            return CCommandBuilder(action, CT_Page)
                .Property(0)
                .Value(zero)
                .Panel(panelId)
                .Page(current.PageID())
                .Make();
        case 4:
        case 5: {
            // The popup page's id is in ItemID when that is set, otherwise in PageID. With ItemID
            // 510 and PageID 7 the command goes to 510; with ItemID 0 and PageID 510 it goes to
            // 510 as well.
            const std::int32_t popupId = current.ItemID() >= 1 ? current.ItemID() : current.PageID();
            if (ask) {
                const bool window = PopupType(panelId, popupId) == kApplicationWindowType;
                if (Ask(window ? kCutAppWindow : kCutPopup, MB_ICONWARNING | MB_OKCANCEL) != IDOK) return nullptr;
            }
            return CCommandBuilder(action, CT_PopupPage).Property(0).Value(zero).Panel(panelId).Page(popupId).Make();
        }
        // Buttons are cut without a question, even when asking is on.
        case 6: return BuildButtonCommands(action, zero, zero);
        default: return nullptr;
        }
    }

    // One command per selected button, joined into a composite.
    std::unique_ptr<CQ8Command> BuildButtonCommands(std::int32_t action, const VARIANT& property,
                                                    const VARIANT& value) const
    {
        // Serves copy, cut, delete and clearing a code, which differ in action, property and
        // value. The panel comes from the indicated target for every command, so the selection is
        // taken to lie within one panel.
        const CTargID current = Vc()->GetIndicated(0);
        const std::vector<CTargID>& selection = Vc()->GetSelection();
        if (selection.empty()) return nullptr;
        std::unique_ptr<CQ8Command> first;
        for (std::size_t i = 0; i < selection.size(); ++i) {
            const CTargID& s = selection[i];
            // ItemID names the button's page when it is set. Otherwise the first button takes the
            // indicated target's page and later ones take their own. For example, ItemIDs 0, 0 and
            // 510 give the indicated page, the second button's PageID and 510.
            const std::int32_t pageId =
                s.ItemID() >= 1 ? s.ItemID() : (i == 0 ? current.PageID() : s.PageID());
            // Without a page for the first button there is no usable target, so no command is
            // built at all.
            if (i == 0 && pageId == 0) return nullptr;
            const auto command = CCommandBuilder(action, CT_Button)
                                     .Property(property)
                                     .Value(value)
                                     .Panel(current.PanelID())
                                     .Page(pageId)
                                     .Button(s.ButtonID());
            (void)command.AppendTo(&first);
        }
        return first;
    }

    // Cut asks before it takes a page or popup page, copy does not. Running out of memory while
    // building ends the action without a message.
    void Copy(std::int32_t action) const
    {
        WaitCursor wait;
        std::unique_ptr<CQ8Command> command;
        try {
            command = BuildTransfer(action, action == CA_Cut);
        } catch (const std::bad_alloc&) {
            return;
        }
        // Null here means that the user cancelled or the target gave nothing to do.
        if (command) Run(command.get());
    }

    // Builds one command, possibly with subcommands, and runs it at the end. Every early return
    // therefore leaves the project untouched. Pages and popup pages are asked about first; buttons
    // and codes are not.
    void Delete() const
    {
        WaitCursor wait;
        const CTargID current = Vc()->GetIndicated(0);
        const std::int32_t panelId = current.PanelID();
        if (panelId == 0) return;
        const VARIANT zero = VARIANT::I4(0);
        std::unique_ptr<CQ8Command> command;
        try {
            // Must be tested before the levels: targets in the function-map tree have levels 3, 4
            // and 6 too, and would otherwise be deleted themselves instead of having a code
            // cleared.
            if (Vc()->GetSelectionSource() == 2) {
                command = BuildCodeClears();
            } else if (current.Level() == 3) {
                if (Ask(kDeletePage, MB_ICONWARNING | MB_OKCANCEL) != IDOK) return;
                command = CCommandBuilder(CA_Destroy, CT_Page)
                              .Property(0)
                              .Value(zero)
                              .Panel(panelId)
                              .Page(current.PageID())
                              .Make();
            } else if (current.Level() == 4 || current.Level() == 5) {
                // Unlike a page, popup pages are deleted for the whole indicated list. The first
                // target's type words the question: three targets led by an application window ask
                // about multiple application windows.
                const std::vector<CTargID>& indicated = Vc()->GetIndicatedList();
                const std::int32_t popupId = current.Level() == 4 ? current.PageID() : current.ItemID();
                const bool window = PopupType(panelId, popupId) == kApplicationWindowType;
                const bool many = indicated.size() >= 2;
                const char* question = window ? (many ? kDeleteAppWindows : kDeleteAppWindow)
                                              : (many ? kDeletePopups : kDeletePopup);
                if (Ask(question, MB_ICONWARNING | MB_OKCANCEL) != IDOK) return;
                for (const CTargID& t : indicated) {
                    // At level 5 the popup page's id is in ItemID, at the other levels in PageID.
                    // A level 5 target without an ItemID names no popup page and is skipped.
                    const std::int32_t id = t.Level() == 5 ? t.ItemID() : t.PageID();
                    if (t.Level() == 5 && id < 1) continue;
                    auto one = CCommandBuilder(CA_Destroy, CT_PopupPage).Panel(panelId).Page(id).Make();
                    if (!command) {
                        // The first command becomes the parent and the later ones its subcommands,
                        // so all of them go to the view controller in a single ProcessCommand
                        // call. If one cannot be added, the method returns before anything has
                        // run.
                        command = std::move(one);
                    } else if (const HRESULT hr = command->AddSubCommand(std::move(one)); hr != S_OK) {
                        ShowCode(hr);
                        return;
                    }
                }
            } else if (current.Level() == 6) {
                // A code chosen for the buttons is cleared instead of the
                // buttons; any other tag is no property to clear.
                const std::int32_t tag = current.ExtraTag();
                // With the channel code as tag, each selected button gets a command that sets its
                // channel code to 0; with a tag that is no code property, each selected button is
                // destroyed.
                command = IsCodeProperty(tag) ? BuildButtonCommands(CA_SetValue, VARIANT::I4(tag), zero)
                                              : BuildButtonCommands(CA_Destroy, zero, zero);
            }
        } catch (const std::bad_alloc&) {
            return;
        }
        if (command) Run(command.get());
    }

    // Delete in the function-map tree: the chosen codes are set to 0.
    std::unique_ptr<CQ8Command> BuildCodeClears() const
    {
        // Stays null when no target passes the filter below, and Delete then runs nothing.
        std::unique_ptr<CQ8Command> first;
        for (const CTargID& t : Vc()->GetIndicatedList()) {
            // Targets that carry no code property, or whose level is not page, popup page or
            // button, are passed over without stopping the rest.
            if (!IsCodeProperty(t.ExtraTag()) || (t.Level() != 3 && t.Level() != 4 && t.Level() != 6)) continue;
            // The command type follows from the ids: a button id means a button; otherwise page
            // ids below 502 are pages and those from 502 on popup pages. Page 12 without a button
            // gives CT_Page, page 502 gives CT_PopupPage.
            const std::int32_t type = t.ButtonID() != 0 ? CT_Button : t.PageID() < 502 ? CT_Page : CT_PopupPage;
            const auto clear = CCommandBuilder(CA_SetValue, type)
                                   .Property(t.ExtraTag())
                                   .Value(VARIANT::I4(0))
                                   .Panel(t.PanelID())
                                   .Page(t.PageID())
                                   .Button(t.ButtonID());
            (void)clear.AppendTo(&first);
        }
        return first;
    }

    // The clipboard's kind selects the paste; an unlisted kind does nothing. Kinds 18, 19 and 20
    // take the same paths as 2, 3 and 4 with another command type, and 21 differs from 5 in the
    // flag passed to the frame.
    void Paste() const
    {
        WaitCursor wait;
        const CViewController::SelectionSummary s = Vc()->GetSelectionSummary(false);
        // The paste needs a panel to go into; without one the clipboard is not even examined.
        if (s.panelId == 0) return;
        const std::int32_t kind = CRavlin5::GetClipboardPasteKind();
        try {
            switch (kind) {
            case 2: PastePage(s, CT_Page, kPropPageName, false); break;
            case 18: PastePage(s, CT_DynSetupPage, kPropPageName, false); break;
            case 3: PastePage(s, CT_PopupPage, kPropPagePopupName, true); break;
            case 19: PastePage(s, CT_DynSetupPopupPage, kPropPagePopupName, true); break;
            case 4: PasteButtons(s, CT_Button); break;
            case 20: PasteButtons(s, CT_MultiButton); break;
            case 16: PastePalette(s); break;
            case 5: ReportValuePaste(m_frame.PasteCopiedStates(false), false); break;
            case 21: ReportValuePaste(m_frame.PasteCopiedStates(true), false); break;
            case 11: ReportValuePaste(m_frame.PasteCopiedValue(), true); break;
            default: break;
            }
        } catch (const std::bad_alloc&) {
            // Unlike copy and delete, a paste that runs out of memory tells the user.
            ShowCode(E_OUTOFMEMORY);
        }
    }

    // A page or popup page: the copy's name, when taken, is asked for
    // until the model accepts one or the user cancels.
    void PastePage(const CViewController::SelectionSummary& s, std::int32_t type, std::int32_t nameProperty,
                   bool popup) const
    {
        // No name is given in this first command. It is used for both ways of naming: run as it is
        // when copies get default names, or tried once to find out whether the name is free.
        auto command = CCommandBuilder(CA_Paste, type).Property(nameProperty).Panel(s.panelId).Make();
        const CPreferences* preferences = m_application.GetPreferences();
        // Missing preferences count as default names switched on, so the name dialog is not used
        // then.
        if (preferences == nullptr || preferences->GetDefaultNamesOnCopies()) {
            // The copy is named by the model; a popup goes into the group chosen last.
            const std::string& group = Vc()->GetCurrentGroupName();
            // The group is set by a subcommand, so it belongs to the same command as the paste. It
            // gives a panel but no page id, because the copy does not exist yet.
            if (popup && !group.empty())
                (void)command->AddSubCommand(CCommandBuilder(CA_SetValue, CT_PopupPage)
                                                 .Property(kPropPageGroup)
                                                 .Value(VARIANT::Bstr(group))
                                                 .Panel(s.panelId)
                                                 .Make());
            Run(command.get());
            return;
        }
        HRESULT hr = Vc()->ProcessCommand(command.get(), CViewController::kModeNormal);
        if (hr == S_OK) {
            m_frame.OnUpdateFrameTitle();
            ShowPastedPopup(popup, *command);
            return;
        }
        // The dialog is for a name that is already taken, and pages and popup pages have separate
        // codes for that. Any other answer ends the paste here.
        if (hr != (popup ? kPopupNameUsed : kPageNameUsed)) return;
        std::string proposal;
        // The failed command's data item supplies the name to propose, so it must be read before
        // the command is released. If it holds no text, the dialog starts with an empty proposal.
        if (CQ7DataModelItem* item = command->DataItem()) {
            VARIANT value;
            if (item->GetValue(&value) == S_OK && value.vt() == VT_BSTR) proposal = value.bstrVal();
        }
        command.reset();
        IUiPrompt* prompt = m_application.UiPrompt();
        if (prompt == nullptr) return;
        // Each round builds a new command with the name just entered. What the user typed becomes
        // the next proposal, so a refused name can be edited instead of typed again. Cancelling
        // leaves without a paste.
        for (;;) {
            std::string name;
            if (!prompt->AskEditName("Name Copy", {}, proposal, &name)) return;
            proposal = name;
            auto named = CCommandBuilder(CA_Paste, type)
                             .Property(nameProperty)
                             .Value(VARIANT::Bstr(name))
                             .Panel(s.panelId)
                             .Make();
            // Success needs two answers: the view controller must process the command, and the
            // result the command carries must be 0. Either failure shows its message and asks
            // again.
            hr = Vc()->ProcessCommand(named.get(), CViewController::kModeNormal);
            if (hr != S_OK) {
                ShowCode(hr);
                continue;
            }
            std::int32_t result = 0;
            if (named->GetResult(&result) == S_OK && result != 0) {
                ShowCode(static_cast<HRESULT>(result));
                continue;
            }
            m_frame.OnUpdateFrameTitle();
            ShowPastedPopup(popup, *named);
            return;
        }
    }

    // A pasted popup page shows on the page being edited in the design view.
    void ShowPastedPopup(bool popup, const CQ8Command& command) const
    {
        // Three conditions must hold: the paste was of a popup page, the selection comes from
        // source 0, and the command reports an id in the popup range, which starts at 502.
        if (!popup || Vc()->GetSelectionSource() != 0 || command.PopupPageID() < 502) return;
        const CTargID panel = Vc()->GetIndicated(0);
        // The target combines the indicated panel with the new popup page's id. Level 4 is set
        // because that is the level at which PageID is read as a popup page.
        CTargID target(panel.PanelID(), command.PopupPageID(), 0);
        target.SetPageID(command.PopupPageID(), 4);
        (void)target.SetLevel(4);
        (void)Vc()->ProcessRequest(VC_HINT_SHOW_POPUPS, {target}, 0, 0);
    }

    void PasteButtons(const CViewController::SelectionSummary& s, std::int32_t type) const
    {
        // The summary's page is the default target. When the selection points to exactly one popup
        // page or application window, ItemID of the first indicated target replaces it. Three
        // popup buttons on one popup page use ItemID; on two popup pages, with no single popup
        // item or window, the summary's page stays.
        std::int32_t pageId = s.pageId;
        if ((s.popupButtons >= 1 && s.popupPages == 1) || s.popupItems == 1 || s.appWindows == 1)
            pageId = Vc()->GetIndicated(0).ItemID();
        auto command = CCommandBuilder(CA_Paste, type).Panel(s.panelId).Page(pageId).Make();
        // S_OK says that the command was processed, not that every button was pasted. The result
        // value read afterwards tells that, either as one code or as a list of codes.
        const HRESULT hr = Vc()->ProcessCommand(command.get(), CViewController::kModeNormal);
        if (hr != S_OK) {
            ShowCode(hr);
            return;
        }
        VARIANT value;
        // A result that cannot be read is reported as code 1, as is a result of an unexpected type
        // at the end of the method.
        if (command->GetResultValue(&value) != S_OK) {
            ShowCode(1);
            return;
        }
        if (value.vt() == VT_I4) {
            if (value.lVal() == 0)
                m_frame.OnUpdateFrameTitle();
            else
                ShowCode(value.lVal());
            return;
        }
        // A list of codes: the first failure is shown; a list without any
        // (empty, or all zero) counts as success.
        if (value.vt() == (VT_ARRAY | VT_I4) && value.parray() != nullptr) {
            // The list is read up to the first code that is not 0. With 0, 0, 5, 7 the message for
            // 5 is shown and 7 is not looked at. Elements that are not VT_I4 are passed over.
            const SAFEARRAY& codes = *value.parray();
            for (std::size_t i = 0; i < codes.ElementCount(); ++i) {
                const VARIANT& code = codes.At(i);
                if (code.vt() == VT_I4 && code.lVal() != 0) {
                    ShowCode(code.lVal());
                    return;
                }
            }
            m_frame.OnUpdateFrameTitle();
            return;
        }
        ShowCode(1);
    }

    // Copied states or a copied value went onto the indicated targets as one
    // composite: a failure is shown, success refreshes the caption. A value
    // whose source panel has closed (1) has had its own warning already.
    void ReportValuePaste(HRESULT hr, bool value) const
    {
        // The exception for 1 applies to a copied value alone; for copied states a 1 is shown like
        // any other failure.
        if (hr == S_OK)
            m_frame.OnUpdateFrameTitle();
        else if (!(value && hr == 1))
            ShowCode(hr);
    }

    // Checks in two steps as the button paste does: first whether the command was processed, then
    // the result it carries. A result that cannot be read counts as success here.
    void PastePalette(const CViewController::SelectionSummary& s) const
    {
        auto command = CCommandBuilder(CA_Paste, CT_Palette).Property(0).Panel(s.panelId).Make();
        const HRESULT hr = Vc()->ProcessCommand(command.get(), CViewController::kModeNormal);
        std::int32_t result = 0;
        if (hr != S_OK)
            ShowCode(hr);
        else if (command->GetResult(&result) == S_OK && result != 0)
            ShowCode(static_cast<HRESULT>(result));
        else
            m_frame.OnUpdateFrameTitle();
    }

    // Renames the panel (level 2), a page (3) or a popup page (4), and asks again for as long as
    // the model refuses the name.
    void Rename() const
    {
        CTargID current = Vc()->GetIndicated(0);
        if (current.PanelID() == 0 || current.Level() == 0) return;
        // For a button the page it sits on is renamed: with a PageKind of 4 the button leads to
        // its popup page. Level 5 is not accepted.
        std::int32_t level = current.Level() == 6 ? current.PageKind() : current.Level();
        if (level != 2 && level != 3 && level != 4) return;
        IUiPrompt* prompt = m_application.UiPrompt();
        if (prompt == nullptr || Dm() == nullptr) return;
        const std::int32_t panelId = current.PanelID();
        const std::int32_t pageId = current.PageID();
        // Pages and popup pages share the name property here; the command type tells them apart.
        // For the panel the job name is changed, and the command carries page 0.
        const std::int32_t property = level == 2 ? kPropPanelJobName : kPropPageName;
        const std::int32_t type = level == 2 ? CT_Panel : level == 3 ? CT_Page : CT_PopupPage;
        std::int32_t lastResult = 0;
        do {
            VARIANT old;
            // Read again in every round, so the dialog shows the name the model holds at that
            // time. If it cannot be read, the dialog opens with an empty name.
            const HRESULT read = level == 2 ? Dm()->GetProperty(kPropPanelJobName, &old, panelId, 0, 0, 0, -1, 0)
                                            : Dm()->GetProperty(kPropPageName, &old, panelId, pageId, 0, 0, -1, 0);
            const std::string oldName = read == S_OK && old.vt() == VT_BSTR ? old.bstrVal() : std::string();
            std::string name;
            if (!prompt->AskEditName("Rename", oldName, oldName, &name)) return;
            // A change of case alone counts as no change: "Main" entered as "main" ends the rename
            // without a command.
            if (EqualIgnoringCase(name, oldName)) return;
            auto command = CCommandBuilder(CA_SetValue, type)
                               .Property(property)
                               .Value(VARIANT::Bstr(name))
                               .Panel(panelId)
                               .Page(level == 2 ? 0 : pageId)
                               .Make();
            if (Vc()->ProcessCommand(command.get(), CViewController::kModeNormal) != S_OK) return;
            // A result that cannot be read counts as accepted. Without this reset, the code of an
            // earlier round could remain and keep the loop going.
            if (command->GetResult(&lastResult) != S_OK) lastResult = 0;
            if (lastResult != 0) Ask(GetErrorMessageText(static_cast<HRESULT>(lastResult)), MB_ICONERROR);
            m_frame.OnUpdateFrameTitle();
        } while (lastResult != 0);
    }

    // Compares byte by byte. The cast is needed because tolower is undefined for negative values,
    // which a plain char above 127 can have. Which of those bytes count as letters depends on the
    // C locale.
    static bool EqualIgnoringCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    void UndoRedo(bool undo) const
    {
        WaitCursor wait;
        // The steps chosen in the toolbar button's list; the count goes back to 1.
        CUndoButton* button = m_frame.UndoButton(!undo);
        // Without a toolbar button one step is taken. With 3 chosen in the list, a single request
        // carries the count 3; the view controller is not called three times.
        const int steps = button != nullptr ? button->TakeStepCount() : 1;
        (void)Vc()->ProcessRequest(undo ? VC_HINT_UNDO_LAST_COMMAND : VC_HINT_REDO_LAST_COMMAND,
                                   {Vc()->GetIndicated(0)}, steps, 0);
        m_frame.OnUpdateFrameTitle();
    }

private:
    // Used for the caption, the copied states and values and the undo and redo buttons.
    CMainFrame& m_frame;
    CRavlin5& m_application;
};

}  // namespace

// Binds each command id to a handler. The handlers look up the view controller and the preferences
// when they run, so the menu can be installed before either exists.
void CMainFrame::InstallEditCommands()
{
    // Shared by the handlers made below and kept alive by the copies they hold, since this method
    // returns long before the first of them runs.
    auto context = std::make_shared<EditContext>(*this, m_application);
    // Wraps an action so that it runs only with a view controller present. It takes a plain
    // function pointer, so the lambdas passed in cannot capture anything and get all they need
    // from the context.
    auto with = [this, context](void (*run)(const EditContext&)) {
        return [this, context, run] {
            if (m_application.GetViewController() != nullptr) run(*context);
        };
    };
    // Pairs each tool's command with its edit mode. The modes do not follow the order of the
    // commands, so a new tool needs its own number here.
    const std::pair<std::uint32_t, std::int32_t> tools[] = {
        {ID_EDIT_SELECTION_TOOL, 2}, {ID_EDIT_BUTTON_DRAW_TOOL, 0}, {ID_EDIT_POPUP_DRAW_TOOL, 1},
        {ID_EDIT_LIST_BOX_DRAW_TOOL, 5}, {ID_EDIT_GRAB_PROPERTIES_TOOL, 3}, {ID_EDIT_PAINT_PROPERTIES_TOOL, 4},
    };
    for (const auto& [id, mode] : tools) {
        // The table's names are structured bindings, which a lambda could not capture directly
        // before C++20; the explicit initialisers copy the values instead.
        Handle(id, [this, id = id, mode = mode] {
            CViewController* vc = m_application.GetViewController();
            if (vc == nullptr) return;
            // The mode is set for every tool, but just the three draw tools also change what the
            // Draw drop-down shows.
            vc->SetEditMode(mode);
            if (id == ID_EDIT_BUTTON_DRAW_TOOL || id == ID_EDIT_POPUP_DRAW_TOOL || id == ID_EDIT_LIST_BOX_DRAW_TOOL)
                SetDrawToolDefault(id);
        });
    }
    Handle(ID_EDIT_UNDO, with([](const EditContext& c) { c.UndoRedo(true); }));
    Handle(ID_EDIT_REDO, with([](const EditContext& c) { c.UndoRedo(false); }));
    Handle(ID_EDIT_COPY, with([](const EditContext& c) { c.Copy(CA_Copy); }));
    Handle(ID_EDIT_CUT, with([](const EditContext& c) { c.Copy(CA_Cut); }));
    Handle(ID_EDIT_DELETE, with([](const EditContext& c) { c.Delete(); }));
    Handle(ID_EDIT_PASTE, with([](const EditContext& c) { c.Paste(); }));
    Handle(ID_EDIT_RENAME, with([](const EditContext& c) { c.Rename(); }));
    Handle(ID_EDIT_SELECT_ALL,
           with([](const EditContext& c) { (void)c.Vc()->ProcessRequest(VC_HINT_SELECT_ALL, {}, 0, 0); }));
    Handle(ID_EDIT_PREVIOUS, with([](const EditContext& c) { c.Vc()->MoveEditFocusPrevious(); }));
    Handle(ID_EDIT_NEXT, with([](const EditContext& c) { c.Vc()->MoveEditFocusNext(); }));
    // The grid switches: the design views take up the changed preference.
    for (const std::uint32_t id : {ID_EDIT_SHOW_GRID, ID_EDIT_SNAP_TO_GRID}) {
        // Both objects are checked before the preference is flipped, so the setting does not
        // change without the views being told.
        Handle(id, [this, id] {
            CViewController* vc = m_application.GetViewController();
            CPreferences* p = m_application.GetPreferences();
            if (vc == nullptr || p == nullptr) return;
            if (id == ID_EDIT_SHOW_GRID)
                p->SetGridVisible(!p->GetGridVisible());
            else
                p->SetSnapToGrid(!p->GetSnapToGrid());
            (void)vc->ProcessRequest(VC_HINT_DISPLAY_SETTINGS_CHANGE, {}, 0, 0);
        });
    }
    // These handlers write a preference and nothing else, so they work without a view controller.
    const std::pair<std::uint32_t, std::uint32_t> quickInput[] = {
        {ID_EDIT_QUICK_INPUT_CURRENT_PROPERTY, 2}, {ID_EDIT_QUICK_INPUT_TEXT, 1}, {ID_EDIT_QUICK_INPUT_DISABLED, 0}};
    for (const auto& [id, mode] : quickInput) {
        Handle(id, [this, mode = mode] {
            if (CPreferences* p = m_application.GetPreferences()) p->SetQuickInputMode(static_cast<std::int32_t>(mode));
        });
    }
    for (const std::uint32_t id : {ID_EDIT_COLLAPSE_PORTS, ID_EDIT_EXPAND_PORTS}) {
        Handle(id, [this, id] {
            CViewController* vc = m_application.GetViewController();
            // Collapsing and expanding apply to the function-map tree, selection source 2. The
            // check for an empty list comes before the first indicated target is passed on.
            if (vc == nullptr || vc->GetSelectionSource() != 2 || vc->GetIndicatedList().empty()) return;
            (void)vc->ProcessRequest(id == ID_EDIT_COLLAPSE_PORTS ? VC_HINT_COLLAPSE_PORTS : VC_HINT_EXPAND_PORTS,
                                     {vc->GetIndicated(0)}, 0, 0);
        });
    }
}

// Called after a draw tool has been chosen, with that tool's command id. If the bar or the command
// is missing, the drop-down stays as it is.
void CMainFrame::SetDrawToolDefault(std::uint32_t id)
{
    // The Draw drop-down shows the tool chosen last: the button that carries
    // one of the draw tools takes the chosen one.
    QToolBar* bar = ToolBar("Selection/Drawing Tools");
    if (bar == nullptr) return;
    for (QAction* a : bar->actions()) {
        // The action's data holds its command id, which is how the button with a draw tool is told
        // from the others on the bar.
        const std::uint32_t carried = a->data().toUInt();
        if (carried != ID_EDIT_BUTTON_DRAW_TOOL && carried != ID_EDIT_POPUP_DRAW_TOOL &&
            carried != ID_EDIT_LIST_BOX_DRAW_TOOL)
            continue;
        if (carried == id) return;  // shown already
        if (QAction* chosen = Command(id)) {
            // The order counts: the old action marks the position, so the chosen one goes in
            // before the old one is removed. The menu is attached last, because the tool button
            // for the chosen action exists only once that action is on the bar.
            bar->insertAction(a, chosen);
            bar->removeAction(a);
            AttachDrawToolsMenu(chosen);
        }
        // The bar carries one draw tool at a time, so the search ends at the first one found.
        return;
    }
}
