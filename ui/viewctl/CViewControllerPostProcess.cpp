// Post-processing of executed commands: what each command type and action
// tells the observers, how the records follow, and the opening and closing
// of projects with their prompts.
#include "ui/viewctl/CViewController.h"

#include "model/command/CCommandBuilder.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/command/Q8Command.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "ui/viewctl/IPageViews.h"
#include "model/core/CNotificationTarget.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/IViewHost.h"
#include "ui/viewctl/IViewPreferences.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <exception>
#include <memory>
#include <mutex>

#include <openssl/crypto.h>

namespace {

constexpr std::int32_t kProtectionId = 261;
constexpr std::int32_t kProtectionPasswordId = 262;
constexpr std::int32_t kJobNameId = 279;
constexpr std::int32_t kFileNameId = 287;
constexpr std::int32_t kLockEditsId = 328;
constexpr std::int32_t kPopupTypeId = 516;
constexpr std::int32_t kButtonTypeId = 772;
constexpr std::int32_t kSecondaryFontId = 1058;
constexpr std::int32_t kSecondaryFontSizeId = 1059;
constexpr std::int32_t kResourceLocationId = 2056;
// Unlike the ids above, these two are results of an open command. PostProcessProjectOpen compares
// them with the command's result and sets that back to S_OK when it deals with the case itself.
constexpr std::int32_t kOlderFormat = 257;
constexpr std::int32_t kMissingResources = 260;
constexpr std::int32_t kFirstPopupId = CTargID::kFirstPopupPageId;

std::int32_t PropertyOf(const CQ8Command* command)
{
    // A command without a data item reads as property 0, which matches none of the ids it is
    // compared with here.
    std::int32_t id = 0;
    if (const CQ7DataModelItem* item = command->DataItem()) item->GetPropertyID(&id);
    return id;
}

bool ValueOf(const CQ8Command* command, VARIANT* out)
{
    const CQ7DataModelItem* item = command->DataItem();
    // Without an item nothing is written to out, so callers test the return value before they look
    // at the variant.
    return item && item->GetValue(out) == S_OK;
}

// The page-level target of the command's page, or of its popup page when
// the page id is 0.
CTargID CommandPage(const CQ8Command* command)
{
    const std::int32_t id = command->PageID() > 0 ? command->PageID() : command->PopupPageID();
    return CTargID(command->PanelID(), id, 0);
}

// The folder of a path: everything up to and including the last separator.
std::string FolderOf(const std::string& path)
{
    // Both separators count: "C:/work/a.x" gives "C:/work/". A bare file name gives an empty
    // string, and the caller then sets no project directory.
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

}  // namespace

HRESULT CViewController::PostProcessAtomicCommand(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    // Dispatches by command type; the handlers then decide by action. Types not listed are no
    // error: they return S_OK and tell nobody. The handlers rely on this null check and use
    // command and processor without testing them again.
    if (!command || !processor) return S_OK;
    switch (command->Type()) {
    case CT_Panel:
        return PostProcessPanel(command, sub, processor);
    case CT_Page:
    case CT_DynSetupPage:
        return PostProcessPageGroup(command, sub, processor, false);
    case CT_PopupPage:
    case CT_DynSetupPopupPage:
        return PostProcessPageGroup(command, sub, processor, true);
    case CT_Button:
    case CT_ListBox:
    case CT_AddressedButton:
    case CT_MultiButton:
        return PostProcessButton(command, sub, processor);
    case CT_State:
    case CT_MultiState:
        return PostProcessState(command, sub, processor);
    case CT_Palette:
        // Palettes and their entries use SendObject, which is not given the processor, while the
        // bitmap entries below hand their hints to it through QueueObject.
        if (command->Action() == CA_SetValue) SendObject(VC_HINT_SETVALUE, command, sub);
        else if (command->Action() == CA_Open) SendObject(VC_HINT_OPEN_PALETTE, command, sub);
        return S_OK;
    case CT_PaletteEntry:
        if (command->Action() == CA_SetValue) SendObject(VC_HINT_SETVALUE, command, sub);
        return S_OK;
    case CT_BitmapEntry:
        if (command->Action() == CA_SetValue) QueueObject(processor, VC_HINT_SETVALUE, command, sub);
        else if (command->Action() == CA_Create) QueueObject(processor, VC_HINT_ADD_PICTURE, command, sub);
        else if (command->Action() == CA_Destroy) QueueObject(processor, VC_HINT_REMOVE_PICTURE, command, sub);
        return S_OK;
    case CT_Image:
    case CT_Sound:
    case CT_DynamicImage:
    case CT_DynamicData:
    case CT_DataMapping:
        return PostProcessResource(command, sub, processor);
    case CT_SubPageSet:
    case CT_EventAction:
    case CT_AppWindow:
    case CT_DropGroup:
        return PostProcessOther(command, sub);
    default:
        return S_OK;
    }
}

// ---- Common steps ---------------------------------------------------------------

void CViewController::ShowAffectedPage(CQ8Command* command, CVCCmdProcessor* processor, bool popupRangeOnly)
{
    // Pages are brought up only outside normal mode and only while the option is on. In normal
    // mode the command leaves the open pages as they are.
    if (m_commandMode == kModeNormal || !IsShowAffectedPagesOn()) return;
    const CTargID page = CommandPage(command);
    if (page.PageID() <= 0) return;
    // With popupRangeOnly the id must pass IsPopupPageId; otherwise every id from kFirstPopupId
    // upward qualifies. A qualifying page that the current view already shows is not opened a
    // second time. An id below the range always goes on to OpenPage, which itself copes with a
    // page that is open.
    const bool inRange = popupRangeOnly ? CTargID::IsPopupPageId(page.PageID()) : page.PageID() >= kFirstPopupId;
    if (inRange && CurrentViewShowsPopup(page.PageID())) return;
    OpenPage(page, processor);
}

// Selects the button a command has just changed, outside normal mode. The target is taken by value
// because its address may be rewritten below. The processor may be null; the selection is then
// extended, not replaced.
void CViewController::SelectTouchedButton(CTargID button, CVCCmdProcessor* processor)
{
    if (m_commandMode == kModeNormal || !IsUndoSelectionChangeOn()) return;
    if (CTargID::IsPopupPageId(button.PageID()) && CurrentViewShowsPopup(button.PageID())) {
        // A button on a popup shown in the current view is selected relative to the page
        // underneath. With popup P shown on page 3, page id P becomes item id P on page 3. The
        // item id has to be set first, since the next call overwrites the page id it is read from.
        const CTargID current = GetSelectionPage();
        button.SetItemID(button.PageID());
        button.SetPageID(current.PageID(), current.PageKind());
    }
    // The option works once: the first button touched replaces the selection and clears the
    // option, so the buttons that follow in the same run are added to it.
    const bool replace = processor && processor->IsOptionSet(CVCCmdProcessor::kOptionReplaceSelection);
    if (replace) processor->SetOption(CVCCmdProcessor::kOptionReplaceSelection, false);
    const Targets one = {button};
    ChangeSelections(&one, !replace, processor);
}

// ---- Panels ---------------------------------------------------------------------

HRESULT CViewController::PostProcessPanel(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    switch (command->Action()) {
    case CA_SetValue:
        QueueObject(processor, VC_HINT_SETVALUE, command, sub);
        return S_OK;
    case CA_Create: {
        // The panel is selected and gets its record before the hint is queued, so both are in
        // place for the observers that receive it.
        SelectPanel(CTargID(command->PanelID(), 0, 0));
        AddPanelInfo(command->PanelID());
        QueueObject(processor, VC_HINT_OPEN_PANEL, command, sub);
        return S_OK;
    }
    // The three ways to open share one flow; there CA_OpenSystemPages gets its own protection
    // rules and skips the format and resource questions.
    case CA_Open:
    case CA_OpenRenamed:
    case CA_OpenSystemPages:
        return PostProcessProjectOpen(command, sub);
    case CA_Save:
        SendObject(VC_HINT_SAVE_PANEL, command, sub);
        return S_OK;
    case CA_Close:
        return PostProcessPanelClose(command, sub);
    case CA_Convert:
        return PostProcessReservedCodes(command, sub);
    default:
        return S_OK;
    }
}

// Runs a panel command straight on the document manager, not through ProcessCommand, and leaves no
// undo step. The progress display is optional and needs a prompt service. Execution failures,
// exceptions and a non-zero command result all come back as the return value, which is also copied
// to failure when that is given.
HRESULT CViewController::RunDirect(std::int32_t action, std::int32_t propertyId, const VARIANT& value,
                                   std::int32_t panelId, bool withProgress, HRESULT* failure)
{
    auto command =
        CCommandBuilder(action, CT_Panel).Property(propertyId).Value(value).Panel(panelId).NotUndoable().Make();
    CNotificationTarget* progress = nullptr;
    if (withProgress && m_services.prompt) {
        m_services.prompt->BeginProgress("");
        progress = m_services.prompt->ProgressTarget();
        // A status window that registered itself is told already.
        if (progress && progress->IsRegistered()) progress = nullptr;
        // From here on a non-null progress means that this call added the target and has to remove
        // it again.
        if (progress) m_documentManager->AddProgressTarget(progress);
    }
    HRESULT hr = E_FAIL;
    try {
        hr = m_documentManager->Execute(command.get());
    } catch (...) {
        // Caught here so that the progress target is removed and the progress display ended on
        // failure too; both were set up above and would otherwise stay behind.
        hr = E_FAIL;
    }
    if (progress) m_documentManager->RemoveProgressTarget(progress);
    if (withProgress && m_services.prompt) m_services.prompt->EndProgress();
    std::int32_t result = 0;
    // Execute can succeed while the command itself reports a problem. With S_OK from Execute and a
    // result of 257, hr becomes 257. Callers therefore compare with S_OK: a positive code like
    // this would pass a SUCCEEDED test.
    if (hr == S_OK && command->GetResult(&result) == S_OK && result != 0) hr = result;
    if (failure) *failure = hr;
    return hr;
}

// Takes a freshly opened project through its protection, the edit lock, the format migration and
// the missing resources, and only then announces it. Two flags steer the flow: goOn turns false
// when the project must be closed again, and checkFormat turns false when the two questions about
// the open result do not apply. The return value is S_OK either way, so the outcome shows in the
// hints sent or the close command run.
HRESULT CViewController::PostProcessProjectOpen(CQ8Command* command, std::int32_t sub)
{
    const std::int32_t action = command->Action();
    std::int32_t openResult = 0;
    command->GetResult(&openResult);
    const std::int32_t panelId = command->PanelID();
    std::string path;
    VARIANT value;
    if (ValueOf(command, &value) && value.vt() == VT_BSTR) path = value.bstrVal();

    // Has to be read before AddPanelInfo creates the record. A project that already had one is
    // merely selected: no questions are asked and no open hints are sent again.
    const bool hadRecord = IsPanelOpen(panelId);
    SelectPanel(CTargID(panelId, 0, 0));
    if (hadRecord) return S_OK;
    if (!AddPanelInfo(panelId)) {
        TraceText("ERROR: Failed to store panel info in VC\n");
        return S_OK;
    }
    // A failure that escapes the flow below (a dialog that throws) must not
    // leave the project open past its protection and format checks: it is
    // closed again on the way out.
    struct CloseOnEscape {
        CViewController* vc;
        std::int32_t panelId;
        // Compared with the count at destruction, this tells an exception leaving this call from
        // one that was already in flight. If one was pending at entry, the count is 1, and the
        // project is closed only when it is 2 on the way out. A normal return finds the count
        // unchanged and does nothing.
        int pending = std::uncaught_exceptions();
        ~CloseOnEscape()
        {
            if (std::uncaught_exceptions() <= pending) return;
            // An exception that leaves a destructor during unwinding ends the program, so a
            // failing close is swallowed and the first exception travels on.
            try {
                auto close = CCommandBuilder(CA_Close, CT_Panel).Property(0).Panel(panelId).Make();
                vc->ProcessCommand(close.get(), kModeNormal);
            } catch (...) {
            }
        }
    } closeOnEscape{this, panelId};

    // The protection record: kept by the open check for the file, else read
    // from the panel.
    CQ7ProjectFileInfo protection;
    if (path.empty() || m_documentManager->FetchProjectFileInfo(path, &protection, VARIANT_TRUE) != S_OK) {
        // Starts again from a blank record, so nothing a failed fetch may have written is mixed
        // in. A property that cannot be read or has another type keeps its blank value. The panel
        // supplies number1 and the three texts; number2 and number3 are not read from it.
        protection = CQ7ProjectFileInfo();
        VARIANT v;
        if (m_documentManager->GetProperty(kProtectionId, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_I2)
            protection.number1 = v.iVal();
        if (m_documentManager->GetProperty(kProtectionPasswordId, &v, panelId, 0, 0, 0, -1, 0) == S_OK &&
            v.vt() == VT_BSTR)
            protection.text3 = v.bstrVal();
        if (m_documentManager->GetProperty(kJobNameId, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR)
            protection.text2 = v.bstrVal();
        if (m_documentManager->GetProperty(kFileNameId, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR)
            protection.text1 = v.bstrVal();
    }
    // The record's numbers as used below: number1 is the protection level, with 0 for none,
    // number2 tells that access was granted already, and number3 asks for a locked opening
    // whatever the level.
    const std::int32_t level = protection.number1;
    const bool accessGranted = protection.number2 != 0;
    bool openLocked = protection.number3 != 0;
    // The password goes no further than the verifier, which keeps its
    // digest: the record's, or one made from the panel's text (cleansed).
    const auto verifierOf = [&protection]() {
        // The digest is used only when there is no password text. Otherwise the text is moved out
        // of the record, so this may be called once at most, and the record's text3 must not be
        // relied on afterwards.
        return protection.text3.empty() && protection.passwordDigest.IsSet()
                   ? std::make_unique<CProtectionPasswordVerifier>(protection.passwordDigest)
                   : std::make_unique<CProtectionPasswordVerifier>(std::move(protection.text3));
    };

    bool goOn = true;
    bool checkFormat = true;
    if (action == CA_OpenSystemPages) {
        // Level 2 refuses the system pages outright, even when access was granted. Any other
        // non-zero level without access opens them locked, and no password is asked for here.
        if (level == 2) {
            ShowMessage(ViewMessages::kSetupPagesLocked, MB_OK | MB_ICONERROR);
            goOn = false;
        } else if (level != 0 && !accessGranted) {
            // A template locked against writing opens locked unless its
            // password was given.
            openLocked = true;
        }
        checkFormat = false;
    } else if (level != 0 && !accessGranted) {
        CProtectedProjectQuestion question;
        question.panelId = panelId;
        question.protectionLevel = level;
        question.jobName = protection.text2;
        question.fileName = protection.text1;
        // The verifier is shared with the dialog and must outlive it, because its verdict is read
        // after the answer has come back.
        const std::unique_ptr<CProtectionPasswordVerifier> verifier = verifierOf();
        // Nobody to ask: the project opens locked.
        const int answer = m_services.prompt ? m_services.prompt->AskProtectedProject(question, *verifier)
                                             : IUiPrompt::kOpenReadOnly;
        // Opening read-only needs no password. A full opening counts only if the verifier itself
        // accepted one, so the dialog's answer alone is not enough. Any other answer closes the
        // project.
        if (answer == IUiPrompt::kOpenReadOnly) openLocked = true;
        else if (answer != IUiPrompt::kOpenFull || !verifier->WasAccepted()) goOn = false;
    }

    // Wiped before clear(), which would only reset the length and leave the characters in memory.
    // It also comes ahead of the questions and commands below, so the text does not stay around
    // while they run.
    if (!protection.text3.empty()) OPENSSL_cleanse(protection.text3.data(), protection.text3.size());
    protection.text3.clear();

    if (goOn && openLocked) {
        // The lock is set before the open hints go out. A locked project also skips the migration
        // and the clean-up of missing resources, and the command then keeps the result it came
        // with.
        RunDirect(CA_SetValue, kLockEditsId, VARIANT::Bool(true), panelId, false, nullptr);
        checkFormat = false;
    }
    if (checkFormat && openResult == kOlderFormat) {
        // Reset even if the project is about to be closed, since the case is handled here. The
        // tests use openResult, read at the start, so the reset does not disturb them; as it holds
        // a single value, at most one of the two blocks runs.
        command->SetResult(S_OK);
        if (goOn) {
            const int answer = ShowMessage(ViewMessages::kMigrationPrompt, MB_OKCANCEL | MB_ICONWARNING,
                                           ViewMessages::kMigrationCaption);
            if (answer != IDOK) {
                goOn = false;
            } else {
                HRESULT failure = S_OK;
                // A project that was to be migrated but could not be is not left open in its older
                // format: the user sees the reason and goOn leads to the close below.
                if (RunDirect(CA_Migrate, 0, VARIANT(), panelId, true, &failure) != S_OK) {
                    ShowMessage(ViewMessages::kMigrationFailed + GetErrorMessageText(failure), MB_OK | MB_ICONERROR);
                    goOn = false;
                }
                if (m_services.host) m_services.host->UpdateFrameTitle();
            }
        }
    }
    if (checkFormat && openResult == kMissingResources) {
        command->SetResult(S_OK);
        if (goOn) {
            const CMissingResourcesAnswer answer =
                m_services.prompt ? m_services.prompt->AskMissingResources(panelId) : CMissingResourcesAnswer();
            if (answer.answer != IDOK) {
                goOn = false;
            } else {
                // Pairs what the dialog listed with the command that removes those references. If
                // both are listed and the images fail, the sounds are still cleaned up; one
                // failure is enough to close the project afterwards.
                const std::pair<bool, std::int32_t> cleanups[] = {{answer.imagesListed, CA_RemoveImageReferences},
                                                                   {answer.soundsListed, CA_RemoveSoundReferences}};
                for (const auto& [listed, cleanup] : cleanups) {
                    if (!listed) continue;
                    HRESULT failure = S_OK;
                    if (RunDirect(cleanup, 0, VARIANT(), panelId, true, &failure) != S_OK) {
                        ShowMessage(ViewMessages::kCleanupFailed + GetErrorMessageText(failure), MB_OK | MB_ICONERROR);
                        goOn = false;
                    }
                    if (m_services.host) m_services.host->UpdateFrameTitle();
                }
            }
        }
    }

    if (goOn) {
        // Observers hear of the project here for the first time in this flow, after the questions
        // are settled, and its opening is announced before its activation.
        SendObject(VC_HINT_OPEN_PANEL, command, sub);
        SendObject(VC_HINT_ACTIVATE_PANEL, command, sub);
        const std::string folder = FolderOf(path);
        if (!path.empty() && !folder.empty()) {
            // Where the project lies is no edit: no undo step, no dirty flag.
            auto directory = CCommandBuilder(CA_SetValue, CT_Panel)
                                 .Property(kPropPanelProjectDirectory)
                                 .Value(VARIANT::Bstr(folder))
                                 .Panel(panelId)
                                 .NotUndoable()
                                 .Make();
            ProcessCommand(directory.get(), kModeNormal);
        }
    } else {
        // A refused project was selected and recorded above, so it is closed by a regular close
        // command in normal mode rather than just dropped. The open hints are not sent for it.
        auto close = CCommandBuilder(CA_Close, CT_Panel).Property(0).Panel(panelId).Make();
        ProcessCommand(close.get(), kModeNormal);
    }
    return S_OK;
}

HRESULT CViewController::PostProcessPanelClose(CQ8Command* command, std::int32_t sub)
{
    const std::int32_t panelId = command->PanelID();
    auto found = m_panels.find(panelId);
    // The record is marked but kept until both hints are out, so observers that look the panel up
    // while handling them still find it, flagged as closing.
    if (found != m_panels.end()) found->second->SetClosing();
    SetSingleSelection(CTargID());
    SendObject(VC_HINT_DEACTIVATE_PANEL, command, sub);
    SendObject(VC_HINT_CLOSE_PANEL, command, sub);
    // Looked up again, because observers ran in between and may have changed m_panels, which could
    // leave the earlier iterator invalid.
    found = m_panels.find(panelId);
    if (found != m_panels.end()) m_panels.erase(found);
    if (!m_panels.empty()) {
        // While other panels remain, the first one in m_panels takes over the selection, and the
        // steps for an empty workspace below are skipped.
        SelectPanel(CTargID(m_panels.begin()->first, 0, 0));
        return S_OK;
    }
    // Remembered before the clearing, so that the state hint goes out only if states were really
    // selected.
    const bool hadStates = !m_selectedStates.empty();
    m_selectedStates.clear();
    ClearSelection();
    if (hadStates) {
        const Targets empty;
        NotifyHintTargets(VC_HINT_STATE_SELECTION_CHANGE, &empty, 0, 0);
    }
    // With no panel left, the focus hint carries a list of one default target, not an empty list,
    // so a receiver finds an entry that names no panel.
    const Targets one = {CTargID()};
    NotifyHintTargets(VC_HINT_EDITFOCUS_CHANGE, &one, 0, 0);
    return S_OK;
}

HRESULT CViewController::PostProcessReservedCodes(CQ8Command* command, std::int32_t sub)
{
    std::int32_t result = 0;
    // An unreadable result and a non-zero one both send the failure hint. They differ in the
    // return value: S_FALSE if the result cannot be read, S_OK if the command simply reported a
    // failure.
    if (command->GetResult(&result) != S_OK || result != 0) {
        SendObject(VC_HINT_PANEL_CODES_FAILED, command, sub);
        return command->GetResult(&result) != S_OK ? S_FALSE : S_OK;
    }
    const std::int32_t panelId = command->PanelID();
    std::vector<IPageViews::ViewState> views;
    // The views are noted before anything is changed, because the first loop alters what they
    // show. Views with external buttons showing get a request with 0, then the hint goes out, then
    // views that have an external set get a request with 1. A view that was showing them but has
    // no set therefore stays at 0.
    if (panelId > 0 && m_services.pageViews) views = m_services.pageViews->GetViewsOfPanel(panelId);
    for (const auto& view : views)
        if (view.externalShown) ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {view.page}, 0, 0);
    SendObject(VC_HINT_PANEL_CODES_PROCESSED, command, sub);
    for (const auto& view : views)
        if (view.hasExternalSet) ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {view.page}, 1, 0);
    return S_OK;
}

// ---- Pages and popup pages --------------------------------------------------------

HRESULT CViewController::OpenPage(const CTargID& target, CVCCmdProcessor* processor)
{
    // The panel must already have its record; opening a page does not create one.
    if (target.PanelID() <= 0 || target.PageID() <= 0 || !FindPanelInfo(target.PanelID())) return E_INVALIDARG;
    CTargID page = target;
    bool externalOpen = false;
    // An id above the base names the external buttons of a page: base + 5 becomes page 5 with
    // externalOpen set. The base itself is not translated, since subtracting it would leave page
    // id 0.
    if (page.PageID() > CTargID::kExternalButtonsBase) {
        page.SetPageID(page.PageID() - CTargID::kExternalButtonsBase, page.PageKind());
        externalOpen = true;
    }
    if (IsPageOpen(page)) {
        if (externalOpen) ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {page}, 1, 0);
        return S_OK;
    }
    Targets popups;
    std::int32_t showExternal = 0;
    // Fetches the popups and the external-buttons flag saved for this page. A request that names
    // the external buttons overrides the saved flag on the next line.
    TakeSavedPopups(page, &popups, &showExternal);
    if (externalOpen) showExternal = 1;
    // Starts as false, so a query that fails without writing it counts as having no external
    // buttons.
    VARIANT_BOOL hasExternal = VARIANT_FALSE;
    m_documentManager->HasExternalButtons(page.PanelID(), &hasExternal);
    if (hasExternal == VARIANT_TRUE) {
        CTargID holder = page;
        holder.SetLevel(CTargID::kLevelHolder);
        // The page's external buttons are listed under an item id of their own: page 5 uses base +
        // 5, the same number that asks for them in a page target.
        holder.SetItemID(CTargID::kExternalButtonsBase + page.PageID());
        AddHolderItems(holder);
    }
    if (page.PageID() < CTargID::kExternalButtonsBase) {
        // A page not read yet (or let go after a save) has no buttons to
        // list until it is read.
        LoadPageData(page.PanelID(), page.PageID());
        AddHolderItems(page);
    }
    const Targets one = {page};
    // The page is announced before its popups, because the popup request names it as the page they
    // are to be shown on.
    NotifyTargets(VC_HINT_SHOW_PAGE, one, processor, showExternal, 0);
    if (!popups.empty()) ProcessRequest(VC_HINT_SHOW_POPUPS, popups, page.PanelID(), page.PageID());
    return S_OK;
}

HRESULT CViewController::LoadPageData(std::int32_t panelId, std::int32_t pageId)
{
    // Ids from the external base upward are turned away: they stand for sets of external buttons,
    // not for pages that can be read.
    if (panelId <= 0 || pageId <= 0 || pageId >= CTargID::kExternalButtonsBase || !m_documentManager)
        return E_INVALIDARG;
    const bool popup = CTargID::IsPopupPageId(pageId);
    VARIANT name;
    // The page's current name is read first and becomes the value of the open command. If it
    // cannot be read, no command is run and the caller gets that error.
    const HRESULT read =
        m_documentManager->GetProperty(popup ? kPropPagePopupName : kPropPageName, &name, panelId, pageId, 0, 0, -1, 0);
    if (read != S_OK) return read;
    try {
        const auto load = CCommandBuilder(CA_Open, popup ? CT_PopupPage : CT_Page)
                              .Property(kPropPageName)
                              .Value(name)
                              .Panel(panelId)
                              .Page(pageId)
                              .NotUndoable()
                              .Make();
        // Executed on the document manager directly, and not undoable, so loading a page's data
        // adds no undo step. Only a lack of memory is turned into a return code; other exceptions
        // go on to the caller.
        return m_documentManager->Execute(load.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CViewController::PostProcessPageItemsCommand(std::int32_t hint, CQ8Command* command, std::int32_t sub,
                                                     CVCCmdProcessor* processor)
{
    // The command has to name a panel and either a page or a popup page; otherwise there is
    // nothing to show and the hint is dropped without an error.
    if (command->PanelID() <= 0 || (command->PageID() <= 0 && command->PopupPageID() <= 0)) return S_OK;
    ShowAffectedPage(command, processor, true);
    QueueObject(processor, hint, command, sub);
    return S_OK;
}

HRESULT CViewController::PostProcessPageSetValue(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    const bool popup = command->Type() == CT_PopupPage;
    std::int32_t id = 0;
    const HRESULT read = popup ? command->GetPopupPageID(&id) : command->GetPageID(&id);
    if (read != S_OK) return read;
    // Id 0 means that the command names no page. It is passed over with S_OK, while an id that
    // cannot be read is returned as an error.
    if (id == 0) return S_OK;
    CTargID page(command->PanelID(), id, 0);
    page.SetLevel(popup ? CTargID::kLevelPopupPage : CTargID::kLevelPage);
    page.SetPageID(id, popup ? CTargID::kKindPopupPage : CTargID::kKindPage);
    if (m_commandMode != kModeNormal && IsShowAffectedPagesOn()) {
        // A popup already visible in the current view is left where it is; everything else goes
        // through OpenPage.
        if (!(id >= kFirstPopupId && CurrentViewShowsPopup(id))) OpenPage(page, nullptr);
        if (IsUndoSelectionChangeOn()) {
            // A visible popup is selected as an item of the page it lies on: that page's target,
            // at holder level, with the popup id as item id. Otherwise the page itself becomes the
            // selection, and the button selection is cleared before the new focus is announced.
            if (CTargID::IsPopupPageId(id) && CurrentViewShowsPopup(id)) {
                const CTargID current = GetSelectionPage();
                CTargID holder = current;
                holder.SetLevel(CTargID::kLevelHolder);
                holder.SetItemID(id);
                const Targets one = {holder};
                ChangeSelections(&one, false, nullptr);
            } else {
                ClearSelection();
                SelectPage(page);
                NotifyTargets(VC_HINT_EDITFOCUS_CHANGE, {page}, processor);
                // The state hint, with an empty list, is sent only if there were selected states
                // to drop.
                if (!m_selectedStates.empty()) {
                    m_selectedStates.clear();
                    NotifyTargets(VC_HINT_STATE_SELECTION_CHANGE, {}, processor);
                }
            }
        }
    }
    QueueObject(processor, VC_HINT_SETVALUE, command, sub);
    // Comes in addition to the general value hint, and after it, for observers that follow the
    // popup type alone.
    if (PropertyOf(command) == kPopupTypeId) processor->AddTargetHint(VC_HINT_POPUP_TYPE_CHANGE, page, 0, 0, false);
    return S_OK;
}

HRESULT CViewController::PostProcessPageGroup(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor,
                                              bool popup)
{
    const std::int32_t action = command->Action();
    const std::int32_t panelId = command->PanelID();
    switch (action) {
    case CA_SetValue:
        // Value changes on the two dynamic setup types end here without a hint.
        if (command->Type() == CT_DynSetupPage || command->Type() == CT_DynSetupPopupPage) return S_OK;
        return PostProcessPageSetValue(command, sub, processor);
    case CA_Create:
    case CA_Paste:
        SendObject(popup ? VC_HINT_ADD_POPUPPAGE : VC_HINT_ADD_PAGE, command, sub);
        return S_OK;
    case CA_Destroy:
    case CA_Cut: {
        SelectPanel(CTargID(panelId, 0, 0));
        CVCPanelInfo* panel = FindPanelInfo(panelId);
        if (!popup) {
            SendObject(VC_HINT_REMOVE_PAGE, command, sub);
            // Done after the hint, so whatever observers cause to be saved for the page while they
            // let it go is forgotten as well.
            if (panel) panel->ForgetSavedState(command->PageID());
            return S_OK;
        }
        if (panel) {
            const std::int32_t popupId = command->PopupPageID();
            // Any page of the panel may hold the popup as an item, so the popup is taken out of
            // each page's list before its removal is announced. For popup P and page 3 the target
            // is page id 3 with item id P.
            for (const auto& [pageId, page] : panel->Pages()) {
                CTargID holder(panelId, popupId, 0);
                holder.SetPageID(pageId, CTargID::kKindPage);
                holder.SetItemID(popupId);
                const Targets one = {holder};
                Targets deselected, focus;
                if (page->RemoveHolderItems(&one, &deselected, &focus, m_applyToAll != 0) == S_OK)
                    ApplySelectionChange(panel, page.get(), deselected, focus, nullptr);
            }
        }
        SendObject(VC_HINT_REMOVE_POPUPPAGE, command, sub);
        return S_OK;
    }
    case CA_Open: {
        std::int32_t id = popup ? command->PopupPageID() : command->PageID();
        CTargID page(panelId, id, 0);
        page.SetLevel(popup ? CTargID::kLevelPopupPage : CTargID::kLevelPage);
        page.SetPageID(id, popup ? CTargID::kKindPopupPage : CTargID::kKindPage);
        const bool external = !popup && id > CTargID::kExternalButtonsBase;
        CTargID selected = page;
        // For the external buttons of page 5 the id is base + 5. Page 5 is what gets selected and
        // tested for being open, while OpenPage receives the full id and works out from it that
        // the external buttons are wanted.
        if (external) selected.SetPageID(id - CTargID::kExternalButtonsBase, CTargID::kKindPage);
        SelectPage(selected);
        if (!IsPageOpen(selected)) {
            OpenPage(page, nullptr);
        } else {
            // An open page is only activated. Its external buttons need a request of their own
            // here, as OpenPage is not called on this path.
            const Targets one = {selected};
            NotifyHintTargets(VC_HINT_ACTIVATE_PAGE, &one, 0, 0);
            if (external) ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, one, 1, 0);
        }
        return S_OK;
    }
    case CA_Order:
        return PostProcessPageItemsCommand(VC_HINT_ORDER_ITEMS, command, sub, processor);
    case CA_Size: {
        std::int32_t result = 0;
        command->GetResult(&result);
        // A resize that reports a non-zero result tells nobody. The result starts at 0, so one
        // that is not written counts as success.
        if (result == 0) return PostProcessPageItemsCommand(VC_HINT_RESIZE_ITEMS, command, sub, processor);
        return S_OK;
    }
    case CA_Align:
    case CA_Spacing:
        return PostProcessPageItemsCommand(VC_HINT_MOVE_ITEMS, command, sub, processor);
    case CA_PowerAssign:
        return PostProcessPageItemsCommand(VC_HINT_POWER_ASSIGN, command, sub, processor);
    case CA_PaintProperties:
        QueueObject(processor, VC_HINT_PAGE_ACTION33, command, sub);
        return S_OK;
    default:
        return S_OK;
    }
}

// ---- Buttons --------------------------------------------------------------------

HRESULT CViewController::PostProcessButton(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    switch (command->Action()) {
    case CA_SetValue:
        return PostProcessButtonSetValue(command, sub, processor);
    case CA_Create:
    case CA_Paste:
        return PostProcessButtonAdded(command, sub, processor);
    case CA_Destroy:
    case CA_Cut:
        return PostProcessButtonRemoval(command, sub, processor);
    default:
        return S_OK;
    }
}

HRESULT CViewController::PostProcessButtonSetValue(CQ8Command* command, std::int32_t sub,
                                                   CVCCmdProcessor* processor)
{
    // Button id 0 names no button, so there is nothing to announce or select.
    if (command->ButtonID() == 0) return S_OK;
    ShowAffectedPage(command, processor, true);
    const CTargID page = CommandPage(command);
    CTargID button(command->PanelID(), page.PageID(), command->ButtonID());
    // The value change goes out in two forms, first as a target hint with the button's address,
    // then as an object hint with the whole command. Both use the address as it stands, before the
    // translation for external buttons below.
    processor->AddTargetHint(VC_HINT_SETVALUE, button, 0, 0, false);
    QueueObject(processor, VC_HINT_SETVALUE, command, sub);
    if (PropertyOf(command) == kButtonTypeId)
        processor->AddTargetHint(VC_HINT_BUTTON_TYPE_CHANGE, button, 0, 0, false);
    if (button.PageID() >= CTargID::kExternalButtonsBase) {
        // An external button is selected on its page.
        const std::int32_t holder = button.PageID();
        // With holder base + 5 the button is selected on page 5 with item id base + 5. A holder
        // equal to the base keeps it as its page id, because the subtraction would give 0.
        const std::int32_t pageId = holder == CTargID::kExternalButtonsBase ? holder : holder - CTargID::kExternalButtonsBase;
        button.SetPageID(pageId, CTargID::kKindPage);
        button.SetItemID(holder);
    }
    SelectTouchedButton(button, processor);
    return S_OK;
}

HRESULT CViewController::PostProcessButtonAdded(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    const CTargID holder = CommandPage(command);
    ShowAffectedPage(command, processor, false);
    CTargID button = holder;
    button.SetLevel(CTargID::kLevelButton);
    button.SetButtonID(command->ButtonID());
    // The button is recorded under its own page or popup, so this has to come before the address
    // is made relative to the current page.
    AddPageItem(button);
    QueueObject(processor, VC_HINT_ADD_BUTTON, command, sub);
    // For a popup in the current view the selection uses the page underneath: popup P on page 3
    // becomes page id 3, item id P.
    if (CTargID::IsPopupPageId(holder.PageID()) && CurrentViewShowsPopup(holder.PageID())) {
        const CTargID current = GetSelectionPage();
        button.SetItemID(holder.PageID());
        button.SetPageID(current.PageID(), current.PageKind());
    }
    if (m_commandMode != kModeNormal) {
        // Outside normal mode the selection depends on the user's option, which
        // SelectTouchedButton checks. The rest of this method is for normal mode.
        SelectTouchedButton(button, processor);
        return S_OK;
    }
    // A new addressed button does not become the selection itself. If exactly one item is selected
    // on the current page, that button is deselected and selected again; with none or several the
    // selection is left alone.
    if (command->Type() == CT_AddressedButton) {
        CVCPageInfo* page = nullptr;
        if (FindPageInfo(GetSelectionPage(), nullptr, &page) != S_OK) return S_OK;
        const auto selected = page->GetSelectedItems();
        if (selected.size() != 1) return S_OK;
        button.SetButtonID(selected.front()->buttonId);
        const Targets one = {button};
        RemoveSelections(&one, processor);
        ChangeSelections(&one, false, processor);
        return S_OK;
    }
    // When several buttons are added in one go, the first one replaces the old selection and
    // clears the option, and the others join it.
    const bool replace = processor->IsOptionSet(CVCCmdProcessor::kOptionReplaceSelection);
    if (replace) processor->SetOption(CVCCmdProcessor::kOptionReplaceSelection, false);
    const Targets one = {button};
    ChangeSelections(&one, !replace, processor);
    return S_OK;
}

HRESULT CViewController::PostProcessButtonRemoval(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    const std::int32_t panelId = command->PanelID();
    const std::int32_t holderId = command->PageID() > 0 ? command->PageID() : command->PopupPageID();
    if (panelId <= 0 || holderId <= 0) return S_OK;
    const std::int32_t kind = CTargID::KindOfPageId(holderId);
    CTargID holder(panelId, holderId, 0);
    holder.SetLevel(kind);
    holder.SetPageID(holderId, kind);
    // Here the option for selection changes decides whether the page is opened, not the one for
    // showing affected pages. A popup visible in the current view is not opened again.
    if (m_commandMode != kModeNormal && IsUndoSelectionChangeOn()) {
        if (!(holderId >= kFirstPopupId && CurrentViewShowsPopup(holderId))) OpenPage(holder, processor);
    }
    CTargID button = holder;
    button.SetLevel(CTargID::kLevelButton);
    button.SetButtonID(command->ButtonID());
    CVCPanelInfo* panel = nullptr;
    CVCPageInfo* page = nullptr;
    // First the button leaves the list of the page or popup that owns it. A page without a record
    // is no error; there is just nothing to take out.
    if (FindPageInfo(holder, &panel, &page) == S_OK) {
        const Targets one = {button};
        Targets deselected, focus;
        if (page->RemoveItems(&one, &deselected, &focus, m_applyToAll != 0) == S_OK)
            ApplySelectionChange(panel, page, deselected, focus, processor);
    }
    // A popup's buttons are also reachable through the pages that show it, under page id and popup
    // item id. Those entries must go too, or a page could keep a removed button selected. The
    // panel is looked up afresh because the search above may have failed without providing it.
    if (CTargID::IsPopupPageId(holderId) && (panel = FindPanelInfo(panelId)) != nullptr) {
        for (const auto& [pageId, shown] : panel->Pages()) {
            if (!PageShowsPopup(*shown, holderId)) continue;
            CTargID relative = button;
            relative.SetPageID(pageId, CTargID::kKindPage);
            relative.SetItemID(holderId);
            const Targets one = {relative};
            Targets deselected, focus;
            if (shown->RemoveItems(&one, &deselected, &focus, m_applyToAll != 0) == S_OK)
                ApplySelectionChange(panel, shown.get(), deselected, focus, processor);
        }
    }
    // Queued last, when the page records no longer contain the button and the selection has been
    // adjusted.
    QueueObject(processor, VC_HINT_REMOVE_BUTTON, command, sub);
    return S_OK;
}

// ---- States -----------------------------------------------------------------------

HRESULT CViewController::PostProcessState(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    std::int32_t hint = 0;
    // Set for actions after which the button is to be selected. Destroying, cutting, copying and
    // moving states leave the selection alone.
    bool selects = false;
    switch (command->Action()) {
    case CA_SetValue: hint = VC_HINT_SETVALUE; selects = true; break;
    case CA_Create: hint = VC_HINT_ADD_STATE; selects = true; break;
    case CA_Destroy:
    case CA_Cut: hint = VC_HINT_CUT_CURRENT; break;
    case CA_Copy: hint = VC_HINT_COPY_CURRENT; break;
    case CA_Paste: hint = VC_HINT_PASTE_CURRENT; selects = true; break;
    case CA_MoveUp: hint = VC_HINT_STATE_ACTION19; selects = true; break;
    case CA_MoveDown: hint = VC_HINT_STATE_ACTION20; selects = true; break;
    case CA_Move: hint = VC_HINT_MOVE_STATES; break;
    case CA_Replace:
    case CA_Edit: hint = VC_HINT_REPLACE_CURRENT; selects = true; break;
    case CA_Insert: hint = VC_HINT_INSERT_CURRENT; selects = true; break;
    default:
        // An action that is not listed is only traced; it sends no hint and still returns S_OK, so
        // the rest of the processing is not stopped.
        TraceWhere(TracePlace::Here());
        TraceMessage("\n Invalid eCommandAction value <%d> passed for CT_State in PostProcessAtomicCommand. \n",
                     command->Action());
        return S_OK;
    }
    QueueObject(processor, hint, command, sub);
    HRESULT result = S_OK;
    // The font result is kept and returned at the end, so the button is selected whatever comes of
    // it.
    if (command->Action() == CA_SetValue) result = PostProcessSecondaryFont(command);
    if (selects && command->ButtonID() != 0) {
        const std::int32_t holderId = command->PageID() > 0 ? command->PageID() : command->PopupPageID();
        CTargID button(command->PanelID(), holderId, command->ButtonID());
        button.SetPageID(holderId, command->PageID() > 0 ? CTargID::kKindPage : CTargID::kKindPopupPage);
        SelectTouchedButton(button, processor);
    }
    return result;
}

HRESULT CViewController::PostProcessSecondaryFont(CQ8Command* command)
{
    const std::int32_t property = PropertyOf(command);
    if (property != kSecondaryFontId && property != kSecondaryFontSizeId) return S_OK;
    VARIANT value;
    if (!ValueOf(command, &value)) return S_OK;
    // State ids 0 and 1 both count as the first state; from 2 upward the font is remembered
    // separately.
    const bool firstState = command->StateID() <= 1;
    if (property == kSecondaryFontSizeId) {
        if (value.vt() == VT_I2 && m_services.preferences)
            m_services.preferences->SetLastSecondaryFontSize(firstState, value.iVal());
        return S_OK;
    }
    if (value.vt() != VT_BSTR || !m_services.preferences) return S_OK;
    // Only a font of the given name is remembered; the font lookups belong to
    // the font catalogue, which remembers nothing it cannot find.
    m_services.preferences->SetLastSecondaryFont(firstState, value.bstrVal());
    return S_OK;
}

// ---- Resources and the rest ---------------------------------------------------------

HRESULT CViewController::PostProcessResource(CQ8Command* command, std::int32_t sub, CVCCmdProcessor* processor)
{
    const std::int32_t type = command->Type();
    // Stays 0 for combinations that concern no observer, and then nothing is queued. Creating a
    // dynamic image is one such case, while creating an image or a sound has its own hint.
    std::int32_t hint = 0;
    switch (command->Action()) {
    case CA_SetValue: hint = VC_HINT_SETVALUE; break;
    case CA_Create:
        hint = type == CT_Image ? VC_HINT_ADD_IMAGES : type == CT_Sound ? VC_HINT_ADD_SOUNDS : 0;
        break;
    case CA_Destroy:
    case CA_Cut: hint = VC_HINT_CUT_CURRENT; break;
    case CA_Copy: hint = type == CT_Image || type == CT_Sound ? VC_HINT_COPY_CURRENT : 0; break;
    case CA_Paste: hint = VC_HINT_PASTE_CURRENT; break;
    case CA_Open:
    case CA_Close: hint = type == CT_DynamicImage ? VC_HINT_DYNAMIC_IMAGES_REFRESH : 0; break;
    case CA_Replace:
    case CA_Edit:
        hint = type == CT_Image || type == CT_Sound ? VC_HINT_REPLACE_CURRENT : 0;
        // The old picture leaves the cache before the hint is queued, so an observer that redraws
        // because of it does not get the stale one.
        if (type == CT_Image) DropCachedImage(command);
        break;
    default: break;
    }
    if (hint) QueueObject(processor, hint, command, sub);
    return S_OK;
}

void CViewController::DropCachedImage(const CQ8Command* command)
{
    std::int32_t result = 0;
    const VARIANT* name = command->SecondValueList();
    // Requires a command that succeeded and a string as its second value, which is taken as the
    // file name. After a failed command the cached image stays.
    if (!m_services.imageCache || command->GetResult(&result) != S_OK || result != 0 || !name ||
        name->vt() != VT_BSTR)
        return;
    VARIANT folder;
    if (m_documentManager->GetProperty(kResourceLocationId, &folder, command->PanelID(), 0, 0, 0, -1, 0) != S_OK ||
        folder.vt() != VT_BSTR)
        return;
    std::string path = folder.bstrVal();
    // Builds the path under which the image is removed from the cache. Folder "res/img" and name
    // "a.png" give "res/img/a.png"; a folder that ends in a slash gets no second one, and an empty
    // folder leaves the bare name.
    if (!path.empty() && path.back() != '/') path += '/';
    path += name->bstrVal();
    // Held while the cache is changed, so that code drawing under the same mutex does not lose an
    // image in the middle of its work. The mutex is recursive, so a thread that already holds it
    // can come through here.
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    m_services.imageCache->RemoveImage(path);
}

HRESULT CViewController::PostProcessOther(CQ8Command* command, std::int32_t sub)
{
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    // The fallback for sub-page sets, drop groups and actions not named below: they are announced
    // as a plain value change. Event actions and application windows do not use it, since they
    // know just two cases, removed or changed.
    std::int32_t hint = VC_HINT_SETVALUE;
    if (type == CT_SubPageSet) {
        if (action == CA_Create || action == CA_Paste) hint = VC_HINT_ADD_SUBPAGE_SET;
        else if (action == CA_Destroy) hint = VC_HINT_REMOVE_SUBPAGE_SET;
        else if (action == CA_MoveUp || action == CA_MoveDown) hint = VC_HINT_SUBPAGE_SET_PAGES_CHANGE;
    } else if (type == CT_EventAction || type == CT_AppWindow) {
        hint = action == CA_Destroy ? VC_HINT_ACTIONS_REMOVE : VC_HINT_ACTIONS_CHANGE;
    } else if (type == CT_DropGroup) {
        if (action == CA_Create || action == CA_Paste) hint = VC_HINT_ADD_DROP_GROUP;
        else if (action == CA_Destroy) hint = VC_HINT_REMOVE_DROP_GROUP;
    }
    SendObject(hint, command, sub);
    return S_OK;
}
