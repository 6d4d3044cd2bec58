// The panel's command handlers by type and action: the panel's own property
// sets, the image and sound record commands, the page and popup-page
// commands, and the forwarding of button, state, event-action and
// application-window commands to the page or popup page that holds them.
#include "model/panel/CQ7PanelCommandTable.h"

#include "model/actions/CQ8ActionContainer.h"
#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/ModelTrace.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/PanelDynamicImageCommands.h"
#include "model/panel/PanelDynamicDataClipboardCommands.h"
#include "model/panel/PanelDynamicDataCommands.h"
#include "model/panel/PanelResourceClipboardCommands.h"
#include "platform/Trace.h"

#include <array>
#include <iterator>

namespace {

// Turns a command's type and action into the function that runs it on the panel.
// CQ7Panel::ExecuteCommand opens the command scope, asks Find for a handler and calls it; Find
// reads a grid that is filled on its first call from kRows and from the holder and arrange lists.
// The handlers keep no state: they pass the command to a panel method, or look up the page or
// popup page it names and let that run it. Some end in CommandHelpers::Finish or SetResult, others
// only return what the called method gave, so check this for each handler before changing how
// results are reported.
constexpr std::int32_t kFirstExternalHolder = 1002;
constexpr HRESULT kNoHolder = MakeHResult(0xF0000804u);
constexpr HRESULT kNoPanelActions = MakeHResult(0xF000086Fu);
// The same value as kNoHolder, so a caller cannot tell the two cases apart by the code alone; only
// the missing button holder also leaves an error text in the trace.
constexpr HRESULT kNoPageObject = MakeHResult(0xF0000804u);

// VARIANT_TRUE is -1, so a plain bool turned into a number would give 1 and fail a comparison with
// VARIANT_TRUE such as the one in PageFlags.
VARIANT_BOOL Flag(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

// Every other type counts as a page here, CT_DynSetupPage included. The page handlers choose their
// lookup and their panel method by this answer, so a new popup type must be added here as well as
// to the rows.
bool IsPopupType(const CQ8Command* command)
{
    return command->Type() == CT_PopupPage || command->Type() == CT_DynSetupPopupPage;
}

// The place is a default argument, which is evaluated for each call; callers pass only the action.
void TraceUnsupported(std::int32_t action, TracePlace where = TracePlace::Here())
{
    TraceWhere(where);
    TraceMessage("INFO: The following command action is not currently supported ->%d<-", action);
}

}  // namespace

// All members are static and share the Handler signature, so that their addresses fit into a Row.
// They expect a command that is not null; ExecuteCommand has turned a null one away before it
// calls them.
struct CQ7PanelCommandTable::Handlers {
    // ---- The panel's own properties ----
    static HRESULT SetPanelProperty(CQ7Panel& panel, CQ8Command* command) { return panel.SetPanelProperty(command); }
    // The clean-ups of the references to missing images and sounds.
    static HRESULT CleanImageReferences(CQ7Panel& panel, CQ8Command* command)
    {
        return CommandHelpers::Finish(command, panel.CleanImageReferences());
    }
    static HRESULT CleanSoundReferences(CQ7Panel& panel, CQ8Command* command)
    {
        return CommandHelpers::Finish(command, panel.CleanSoundReferences());
    }
    // The conversion to another panel type or screen size.
    static HRESULT ConvertPanelType(CQ7Panel& panel, CQ8Command* command)
    {
        return CommandHelpers::Finish(command, panel.ConvertPanelType(command));
    }

    // ---- Image and sound records ----
    static bool IsImage(const CQ8Command* command) { return command->Type() == CT_Image; }

    // The panel's rename methods get no command argument, so this has to run inside the scope that
    // ExecuteCommand opens on the panel and the command.
    static HRESULT RenameRecord(CQ7Panel& panel, CQ8Command* command)
    {
        // Anything but CT_Image is taken for a sound. That holds because the rows bind the record
        // handlers to CT_Image and CT_Sound only.
        const bool image = IsImage(command);
        CommandHelpers::NameIfUndoable(command, image ? "Image Rename" : "Sound Rename");
        return CommandHelpers::Finish(command, image ? panel.RenameImage() : panel.RenameSound());
    }
    // The import keeps its own result in the command.
    static HRESULT ImportRecords(CQ7Panel& panel, CQ8Command* command)
    {
        return IsImage(command) ? panel.ImportImages() : panel.ImportSounds();
    }
    static HRESULT DeleteRecords(CQ7Panel& panel, CQ8Command* command)
    {
        return CommandHelpers::Finish(command, IsImage(command) ? panel.DeleteImages() : panel.DeleteSounds());
    }
    static HRESULT ReplaceRecords(CQ7Panel& panel, CQ8Command* command)
    {
        return CommandHelpers::Finish(command, IsImage(command) ? panel.ReplaceImages() : panel.ReplaceSounds());
    }
    // These actions have rows of their own so that the command still gets a result through Finish.
    // Without a row, Find would return null and ExecuteCommand would trace an invalid command and
    // leave the result alone. S_FALSE is no failure code, but ExecuteCommand traces it, as it does
    // everything except S_OK.
    static HRESULT UnsupportedRecordAction(CQ7Panel&, CQ8Command* command)
    {
        TraceUnsupported(command->Action());
        return CommandHelpers::Finish(command, S_FALSE);
    }

    // ---- Buttons and states: their holder runs them ----
    static HRESULT ForwardToHolder(CQ7Panel& panel, CQ8Command* command)
    {
        // External-button holders are the panel's external-button maps.
        if (command->PageID() >= kFirstExternalHolder) return panel.ExecuteExternalButtonCommand(command);
        // Ids up to 1001 come this far, while 1002 and above have gone to the external buttons.
        // The results of the lookups are not read: the pointer alone decides, so it must start as
        // null. A page is tried first and wins if the command could give both.
        CQ7Page* page = nullptr;
        command->GetPage(&page);
        if (page) return page->ExecuteCommand(command);
        CQ7PopupPage* popup = nullptr;
        command->GetPopupPage(&popup);
        if (popup) return popup->ExecuteCommand(command);
        TraceText("ERROR: Unable to process Button command, no page or popup page has been created");
        // The code is only returned; this handler writes no result into the command.
        return kNoHolder;
    }
    // The parameters of an application window belong to its popup page.
    static HRESULT ForwardAppWindow(CQ7Panel&, CQ8Command* command)
    {
        // Only the popup page is looked up, with no fallback to a page or to the panel. Without
        // one the caller gets E_INVALIDARG.
        CQ7PopupPage* popup = nullptr;
        command->GetPopupPage(&popup);
        return popup ? popup->ExecuteCommand(command) : E_INVALIDARG;
    }
    // Event actions go to the page or popup page they name; the panel's own
    // event actions come with its action container.
    // Drop-target groups belong to the panel's drop-group container.
    static HRESULT SubPageSetCommand(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.ExecuteSubPageSetCommand(command);
    }
    static HRESULT DropGroupCommand(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.ExecuteDropGroupCommand(command);
    }
    // The ids are tested in a fixed order, page, popup page, panel. Page 3 with popup 5 goes to
    // page 3, page 0 with popup 5 goes to popup 5, and 0 with 0 goes to the panel's own container.
    // A named page or popup page that cannot be found ends in S_FALSE and does not fall through to
    // the next holder, so an action is not run on the wrong one.
    static HRESULT ForwardEventAction(CQ7Panel& panel, CQ8Command* command)
    {
        if (command->PageID() >= 1) {
            CQ7Page* page = nullptr;
            command->GetPage(&page);
            return page ? page->ExecuteCommand(command) : S_FALSE;
        }
        if (command->PopupPageID() >= 1) {
            CQ7PopupPage* popup = nullptr;
            command->GetPopupPage(&popup);
            return popup ? popup->ExecuteCommand(command) : S_FALSE;
        }
        Q8DataModel::CQ8ActionContainer* actions = panel.PanelActionContainer();
        if (!actions) return CommandHelpers::Finish(command, kNoPanelActions);
        // The container gets the panel's current transport before each command, so it does not run
        // with one from an earlier call.
        actions->SetTransport(panel.GetTransport());
        return actions->ExecuteCommand(command, command->Action());
    }

    // ---- Pages and popup pages ----
    // The flags of the panel before the command; cut, copy and paste also
    // take whether the project is a dynamic set-up pages project.
    static CQ7Panel::PageCommandFlags PageFlags(const CQ7Panel& panel, const CQ8Command* command)
    {
        CQ7Panel::PageCommandFlags flags;
        // This has to be read before the command changes anything. The callers build the flags
        // while passing arguments, so it is done before the panel's method starts.
        flags.modifiedBefore = panel.IsDirty();
        const std::int32_t action = command->Action();
        // For other actions, such as the close that also asks for these flags, the two project
        // flags keep the defaults of PageCommandFlags.
        if (action != CA_Cut && action != CA_Copy && action != CA_Paste) return flags;
        const bool dynamicSetup = panel.PanelTypeHasDynamicSetupPages();
        VARIANT setupProject;
        panel.GetSetupPagesProject(&setupProject);
        // The variant's type stands for the success of the query, whose own result is not read. A
        // value that is no VT_BOOL means that the kind of project is unknown.
        const bool isBool = setupProject.vt() == VT_BOOL;
        const bool isSetup = isBool && setupProject.boolVal() == VARIANT_TRUE;
        flags.setupProject = dynamicSetup && isSetup;
        // This is not simply the opposite of setupProject. A panel type without set-up pages gives
        // setupProject false and ordinaryTarget true whatever the project says. With set-up pages,
        // a true project gives true and false, a false project gives false and true, and an
        // unknown one gives false for both.
        flags.ordinaryTarget = !dynamicSetup || (isBool && !isSetup);
        return flags;
    }
    static HRESULT SetPageValue(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.SetPageObjectValue(command, IsPopupType(command));
    }
    static HRESULT CreatePage(CQ7Panel& panel, CQ8Command* command)
    {
        return IsPopupType(command) ? panel.CreatePopupPageObject(command) : panel.CreatePageObject(command);
    }
    static HRESULT RemovePage(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.RemovePageObject(command, IsPopupType(command));
    }
    static HRESULT CutPage(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.CutPageObject(command, IsPopupType(command), PageFlags(panel, command));
    }
    static HRESULT CopyPage(CQ7Panel& panel, CQ8Command* command)
    {
        const bool popup = IsPopupType(command);
        // The project is examined here only because the action is CA_Copy; PageFlags would return
        // early for an action outside cut, copy and paste. Binding this handler to another action
        // would lose the flag.
        const VARIANT_BOOL setupPages = Flag(PageFlags(panel, command).setupProject);
        CommandHelpers::NameIfUndoable(command, popup ? "Popup Page Copy" : "Page Copy");
        CQ7Page* page = nullptr;
        CQ7PopupPage* popupPage = nullptr;
        command->GetPage(&page);
        command->GetPopupPage(&popupPage);
        // Only the pointer that fits the command's type counts. A popup copy without its popup
        // page fails with kNoPageObject even if the command also gave a page.
        if (popup) return popupPage ? panel.CopyPopupPage(popupPage, VARIANT_TRUE, setupPages) : kNoPageObject;
        return page ? panel.CopyPage(page, VARIANT_TRUE, setupPages) : kNoPageObject;
    }
    static HRESULT PastePage(CQ7Panel& panel, CQ8Command* command)
    {
        // Unlike its neighbours, this call passes no popup flag, so the panel's method has only
        // the command itself to tell a page from a popup page.
        return panel.PastePageObject(command, PageFlags(panel, command));
    }
    static HRESULT OpenPage(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.OpenPageObject(command, IsPopupType(command));
    }
    static HRESULT SavePage(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.SavePageObject(command, IsPopupType(command));
    }
    static HRESULT ClosePage(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.ClosePageObject(command, IsPopupType(command), PageFlags(panel, command));
    }
    // ---- Palettes and palette entries ----
    static HRESULT SetPaletteValue(CQ7Panel& panel, CQ8Command* command) { return panel.SetPaletteValue(command); }
    static HRESULT CreatePalette(CQ7Panel& panel, CQ8Command* command) { return panel.CreatePaletteObject(command); }
    static HRESULT RemovePalette(CQ7Panel& panel, CQ8Command* command) { return panel.RemovePaletteObject(command); }
    static HRESULT CopyPalette(CQ7Panel& panel, CQ8Command* command) { return panel.CopyPaletteObject(command); }
    static HRESULT PastePalette(CQ7Panel& panel, CQ8Command* command) { return panel.PastePaletteObject(command); }
    // The rows bind this to CA_Open and the export to CA_Save; palettes have no row for CA_Import.
    static HRESULT ImportPalette(CQ7Panel& panel, CQ8Command* command) { return panel.ImportPaletteObject(command); }
    static HRESULT ExportPalette(CQ7Panel& panel, CQ8Command* command) { return panel.ExportPaletteObject(command); }
    static HRESULT SetPaletteEntryValue(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.SetPaletteEntryValue(command);
    }
    static HRESULT CopyPaletteEntry(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.CopyPaletteEntryObject(command);
    }
    static HRESULT PastePaletteEntry(CQ7Panel& panel, CQ8Command* command)
    {
        return panel.PastePaletteEntryObject(command);
    }

    // The property painter: the page, the popup page, or the external
    // buttons of a holder without a page.
    static HRESULT PaintPage(CQ7Panel& panel, CQ8Command* command, CQ7Page* page, CQ7PopupPage* popupPage)
    {
        // This value stays when the popup page is missing, or when there is no page and the page
        // id is below 1002.
        HRESULT hr = E_INVALIDARG;
        if (IsPopupType(command)) {
            if (popupPage) {
                // PaintProperties gets no command argument, so the popup page must hold this one
                // while it paints. SetCommand hands back the command held before, which is put
                // back afterwards so that the popup page does not keep a pointer to a finished
                // command.
                CQ8Command* saved = popupPage->SetCommand(command);
                hr = popupPage->PaintProperties(VARIANT_FALSE);
                popupPage->SetCommand(saved);
            }
        } else if (page) {
            CQ8Command* saved = page->SetCommand(command);
            hr = page->PaintProperties(VARIANT_TRUE);
            page->SetCommand(saved);
        } else if (command->PageID() >= kFirstExternalHolder) {
            // Reached only when the lookup gave no page: an id of 1002 or more that does yield a
            // page paints that page instead.
            hr = panel.PaintExternalButtons();
        }
        // The result is written for every branch, the E_INVALIDARG one included, so ArrangePage
        // returns this value without setting it again.
        command->SetResult(hr);
        return hr;
    }

    // The arrange tools and the property painter bring these operations.
    static HRESULT ArrangePage(CQ7Panel& panel, CQ8Command* command)
    {
        // Both pointers may stay null here. Power assign and the property painter accept that and
        // are handled first; the four arrange tools need a holder and come after the null test.
        CQ7Page* page = nullptr;
        CQ7PopupPage* popupPage = nullptr;
        command->GetPage(&page);
        command->GetPopupPage(&popupPage);
        if (command->Action() == CA_PowerAssign) {
            // Power assign also works on the external buttons, which have
            // no page of their own.
            CQ7Page* holder = IsPopupType(command) ? popupPage : page;
            // The id travels along with the holder because the holder may be null, and then the id
            // is all that tells which external buttons are meant.
            const std::int32_t holderId = IsPopupType(command) ? command->PopupPageID() : command->PageID();
            const HRESULT hr = panel.ExecutePowerAssign(holder, holderId, command);
            command->SetResult(hr);
            return hr;
        }
        if (command->Action() == CA_PaintProperties) return PaintPage(panel, command, page, popupPage);
        if (IsPopupType(command) ? !popupPage : !page) return E_INVALIDARG;
        // A popup page converts to CQ7Page, so one switch serves both kinds.
        CQ7Page* holder = IsPopupType(command) ? popupPage : page;
        HRESULT hr = S_OK;
        switch (command->Action()) {
        case CA_Align: hr = holder->AlignItems(command); break;
        case CA_Spacing: hr = holder->SpaceItems(command); break;
        case CA_Size: hr = holder->SizeItems(command); break;
        case CA_Order: hr = holder->ShiftZOrder(command); break;
        // The grid sends six actions here, two handled above and four in this switch. An action
        // added to kArrangeActions without a case ends here, with no result written to the
        // command.
        default: TraceUnsupported(command->Action()); return E_NOTIMPL;
        }
        // Example: a sizing returns S_OK but has left a nonzero code in the command; that code
        // stays, while the caller still sees S_OK. If the stored code is 0, or the sizing failed,
        // or the action is another one, hr is written over it.
        std::int32_t own = 0;
        // A sizing that found nothing to change keeps the code it left.
        if (!(command->Action() == CA_Size && hr == S_OK && command->GetResult(&own) == S_OK && own != 0))
            command->SetResult(hr);
        return hr;
    }
};

namespace {

using H = CQ7PanelCommandTable::Handlers;

// The handlers that work on the panel through a host of their own.
template <auto handler>
HRESULT Through(CQ7Panel& panel, CQ8Command* command)
{
    // The handler is a template argument, so each use makes a separate plain function with the
    // Handler signature. Its first parameter may be of another type that a panel converts to; such
    // a function's address could not stand in a Row directly.
    return handler(panel, command);
}
using Row = CQ7PanelCommandTable::Row;
// The value is -1, which is no index into the grid, so Add must test for it before it touches
// byAction.
constexpr std::int32_t kAny = CQ7PanelCommandTable::kAnyAction;

// The types of the buttons and states that their holder runs, and the
// actions the holders take.
constexpr std::int32_t kHolderTypes[] = {CT_Button,          CT_State,       CT_BitmapEntry, CT_ListBox,
                                         CT_AddressedButton, CT_MultiButton, CT_MultiState};
// The grid takes every pairing of the two lists, 7 types by 13 actions, 91 slots. An action left
// out here, such as CA_Open, finds no handler for a button. A type or action added to either list
// widens all its pairings at once.
constexpr std::int32_t kHolderActions[] = {CA_SetValue, CA_Create,   CA_Destroy, CA_Cut,     CA_Copy,
                                           CA_Paste,    CA_Save,     CA_MoveUp,  CA_MoveDown, CA_Move,
                                           CA_Replace,  CA_Edit,     CA_Insert};

// Bound to CT_Page and CT_PopupPage only, not to the dynamic set-up types. None of these actions
// has a row for those two types in kRows, so nothing is overwritten.
constexpr std::int32_t kArrangeActions[] = {CA_Order,   CA_Size,         CA_Align,
                                            CA_Spacing, CA_PowerAssign,  CA_PaintProperties};

// No pair of type and action occurs twice, so the order of the rows has no effect; keep it so,
// because a later duplicate would silently replace the earlier one. The dynamic set-up pages
// answer only destroy and paste. A type must also lie between CT_Panel and CT_DropGroup, or
// ExecuteCommand refuses it before it asks Find.
constexpr Row kRows[] = {
    {CT_Panel, CA_SetValue, &H::SetPanelProperty},
    {CT_Panel, CA_RemoveImageReferences, &H::CleanImageReferences},
    {CT_Panel, CA_RemoveSoundReferences, &H::CleanSoundReferences},
    {CT_Panel, CA_Convert, &H::ConvertPanelType},

    {CT_Image, CA_SetValue, &H::RenameRecord},
    {CT_Image, CA_Create, &H::ImportRecords},
    {CT_Image, CA_Destroy, &H::DeleteRecords},
    {CT_Image, CA_Replace, &H::ReplaceRecords},
    {CT_Image, CA_Edit, &H::ReplaceRecords},
    {CT_Image, CA_Save, &H::UnsupportedRecordAction},
    {CT_Image, CA_Move, &H::UnsupportedRecordAction},
    {CT_Image, CA_Insert, &H::UnsupportedRecordAction},
    {CT_Sound, CA_SetValue, &H::RenameRecord},
    {CT_Sound, CA_Create, &H::ImportRecords},
    {CT_Sound, CA_Destroy, &H::DeleteRecords},
    {CT_Sound, CA_Replace, &H::ReplaceRecords},
    {CT_Sound, CA_Edit, &H::ReplaceRecords},
    {CT_Sound, CA_Save, &H::UnsupportedRecordAction},
    {CT_Sound, CA_Move, &H::UnsupportedRecordAction},
    {CT_Sound, CA_Insert, &H::UnsupportedRecordAction},
    {CT_Image, CA_Copy, &PanelResourceClipboardCommands::Copy},
    {CT_Image, CA_Cut, &PanelResourceClipboardCommands::Cut},
    {CT_Image, CA_Paste, &PanelResourceClipboardCommands::Paste},
    {CT_Sound, CA_Copy, &PanelResourceClipboardCommands::Copy},
    {CT_Sound, CA_Cut, &PanelResourceClipboardCommands::Cut},
    {CT_Sound, CA_Paste, &PanelResourceClipboardCommands::Paste},

    {CT_AppWindow, kAny, &H::ForwardAppWindow},
    {CT_EventAction, kAny, &H::ForwardEventAction},
    {CT_DropGroup, kAny, &H::DropGroupCommand},
    {CT_SubPageSet, kAny, &H::SubPageSetCommand},

    {CT_Page, CA_SetValue, &H::SetPageValue},
    {CT_Page, CA_Create, &H::CreatePage},
    {CT_Page, CA_Destroy, &H::RemovePage},
    {CT_Page, CA_Cut, &H::CutPage},
    {CT_Page, CA_Copy, &H::CopyPage},
    {CT_Page, CA_Paste, &H::PastePage},
    {CT_Page, CA_Open, &H::OpenPage},
    {CT_Page, CA_Save, &H::SavePage},
    {CT_Page, CA_Close, &H::ClosePage},
    {CT_PopupPage, CA_SetValue, &H::SetPageValue},
    {CT_PopupPage, CA_Create, &H::CreatePage},
    {CT_PopupPage, CA_Destroy, &H::RemovePage},
    {CT_PopupPage, CA_Cut, &H::CutPage},
    {CT_PopupPage, CA_Copy, &H::CopyPage},
    {CT_PopupPage, CA_Paste, &H::PastePage},
    {CT_PopupPage, CA_Open, &H::OpenPage},
    {CT_PopupPage, CA_Save, &H::SavePage},
    {CT_PopupPage, CA_Close, &H::ClosePage},
    {CT_DynSetupPage, CA_Destroy, &H::RemovePage},
    {CT_DynSetupPage, CA_Paste, &H::PastePage},
    {CT_DynSetupPopupPage, CA_Destroy, &H::RemovePage},
    {CT_DynSetupPopupPage, CA_Paste, &H::PastePage},

    {CT_DynamicImage, CA_SetValue, &Through<&PanelDynamicImageCommands::ForwardToImage>},
    {CT_DynamicImage, CA_Open, &Through<&PanelDynamicImageCommands::ForwardToImage>},
    {CT_DynamicImage, CA_Close, &Through<&PanelDynamicImageCommands::ForwardToImage>},
    {CT_DynamicImage, CA_Create, &Through<&PanelDynamicImageCommands::Create>},
    {CT_DynamicImage, CA_Destroy, &Through<&PanelDynamicImageCommands::Remove>},
    {CT_DynamicImage, CA_Paste, &Through<&PanelDynamicImageCommands::Paste>},
    {CT_DynamicImage, CA_Copy, &Through<&PanelDynamicImageCommands::Copy>},
    {CT_DynamicImage, CA_Cut, &Through<&PanelDynamicImageCommands::Cut>},
    {CT_DynamicImage, CA_Import, &Through<&PanelDynamicImageCommands::Import>},
    {CT_DynamicData, CA_SetValue, &Through<&PanelDynamicDataCommands::ForwardToSource>},
    {CT_DynamicData, CA_Open, &Through<&PanelDynamicDataCommands::ForwardToSource>},
    {CT_DynamicData, CA_Close, &Through<&PanelDynamicDataCommands::ForwardToSource>},
    {CT_DynamicData, CA_Create, &Through<&PanelDynamicDataCommands::Create>},
    {CT_DynamicData, CA_Destroy, &Through<&PanelDynamicDataCommands::Remove>},
    {CT_DynamicData, CA_Paste, &Through<&PanelDynamicDataCommands::Paste>},
    {CT_DynamicData, CA_Copy, &Through<&PanelDynamicDataClipboardCommands::Copy>},
    {CT_DynamicData, CA_Cut, &Through<&PanelDynamicDataClipboardCommands::Cut>},
    {CT_DynamicData, CA_Import, &Through<&PanelDynamicDataClipboardCommands::Import>},
    {CT_DataMapping, CA_SetValue, &Through<&PanelDynamicDataCommands::ForwardToSource>},
    {CT_DataMapping, CA_Create, &Through<&PanelDynamicDataCommands::ForwardToSource>},
    {CT_DataMapping, CA_Destroy, &Through<&PanelDynamicDataCommands::ForwardToSource>},
    {CT_DataMapping, CA_Paste, &Through<&PanelDynamicDataCommands::ForwardToSource>},

    {CT_Palette, CA_SetValue, &H::SetPaletteValue},
    {CT_Palette, CA_Create, &H::CreatePalette},
    {CT_Palette, CA_Destroy, &H::RemovePalette},
    {CT_Palette, CA_Copy, &H::CopyPalette},
    {CT_Palette, CA_Paste, &H::PastePalette},
    {CT_Palette, CA_Open, &H::ImportPalette},
    {CT_Palette, CA_Save, &H::ExportPalette},
    {CT_PaletteEntry, CA_SetValue, &H::SetPaletteEntryValue},
    {CT_PaletteEntry, CA_Copy, &H::CopyPaletteEntry},
    {CT_PaletteEntry, CA_Paste, &H::PastePaletteEntry},
};

// One more than the last value, since the type is used directly as an index. CT_Last and CA_Last
// must stay the highest values, or Add would write past the arrays.
constexpr std::size_t kTypes = CT_Last + 1;
constexpr std::size_t kActions = CA_Last + 1;

// The table by type and action, with each type's handler for every action
// (also for actions outside the known range).
struct HandlerGrid {
    // The empty braces set every slot to null. Add relies on this to see which slots are free, and
    // Find returns that null for a pair without a handler.
    std::array<std::array<CQ7PanelCommandTable::Handler, kActions>, kTypes> byAction{};
    std::array<CQ7PanelCommandTable::Handler, kTypes> anyAction{};

    // Type and action are not checked against the bounds here; the rows and lists must hold valid
    // values.
    void Add(std::int32_t type, std::int32_t action, CQ7PanelCommandTable::Handler handler)
    {
        if (action != kAny) {
            // A handler for one action replaces whatever stands in the slot, even one put there by
            // a kAny row.
            byAction[type][action] = handler;
            return;
        }
        anyAction[type] = handler;
        // Only free slots are filled, so a row for a single action wins over the kAny row whether
        // it comes before or after it.
        for (auto& slot : byAction[type])
            if (!slot) slot = handler;
    }

    HandlerGrid()
    {
        // The rows go in first and the two lists after them, so a list would win if both named the
        // same pair.
        for (const Row& row : kRows) Add(row.type, row.action, row.handler);
        for (const std::int32_t type : kHolderTypes)
            for (const std::int32_t action : kHolderActions) Add(type, action, &H::ForwardToHolder);
        for (const std::int32_t type : {CT_Page, CT_PopupPage})
            for (const std::int32_t action : kArrangeActions) Add(type, action, &H::ArrangePage);
    }
};

}  // namespace

CQ7PanelCommandTable::Handler CQ7PanelCommandTable::Find(std::int32_t type, std::int32_t action)
{
    // Built once, on the first call; the language makes other threads wait until it is complete.
    // It is const from then on, so later calls only read it.
    static const HandlerGrid grid;
    // This test has to come first, because the type is an index in both returns below.
    if (type < 0 || type >= static_cast<std::int32_t>(kTypes)) return nullptr;
    // For CT_EventAction, an action of -1 or one above CA_Last still yields its forwarding
    // handler. For CT_Page, which has no kAny row, the same action yields null.
    if (action < 0 || action >= static_cast<std::int32_t>(kActions)) return grid.anyAction[type];
    return grid.byAction[type][action];
}
