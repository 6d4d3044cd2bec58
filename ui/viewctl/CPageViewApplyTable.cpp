// What each executed command does to a page view, by hint code, and what a
// set value does, by command type and property: the rendered pages, popup
// pages, buttons, states and bitmap entries are changed in place, buttons
// added, removed and reloaded, the panel's resource resolver opened and
// dropped, frames closed, retitled and resized.
#include "ui/viewctl/CPageViewApplyTable.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IViewPreferences.h"
#include "ui/viewctl/ViewHints.h"

#include <array>
#include <utility>

namespace {

using Application = CPageViewApplyTable::Application;

// The update requests of the panel's views (no names of their own).
constexpr std::int32_t kFirstUpdateRequest = 191;
constexpr std::int32_t kLastUpdateRequest = 196;

RECT Union(const CFGRect& a, const CFGRect& b)
{
    CFGRect u;
    if (a.IsEmpty()) u = b;
    else if (b.IsEmpty()) u = a;
    else u.Union(a, b);
    return u.IsEmpty() ? RECT{} : u.ToRECT();
}

// Where the view draws the command's button: on its own page, on a popup
// page shown on it, or among the external buttons around the page (whose
// holder is the page id plus 1002).
class ButtonPlace {
public:
    ButtonPlace(CFGView& view, const Application& a)
        : m_view(view),
          m_kind(a.externalMode ? Kind::External : a.popupMode ? Kind::Popup : Kind::Page),
          m_owner(a.externalMode && a.holderId < CTargID::kExternalButtonsBase
                      ? a.holderId + CTargID::kExternalButtonsBase
                      : a.holderId),
          m_button(a.buttonId)
    {
    }

    bool IsPage() const { return m_kind == Kind::Page; }
    bool IsExternal() const { return m_kind == Kind::External; }
    std::int32_t Owner() const { return m_owner; }
    // External buttons count only while the view shows them.
    bool Shown() const { return m_kind != Kind::External || m_view.AreExternalButtonsShown() != 0; }

    // The button's rectangle; false (and an empty one) when it is not drawn.
    bool GetRect(CFGRect* rect) const
    {
        const HRESULT hr = m_kind == Kind::Page ? m_view.GetButtonRectInclusive(m_button, rect)
                                                : m_view.GetItemRectInclusive(m_owner, m_button, rect);
        if (hr == S_OK) return true;
        *rect = CFGRect();
        return false;
    }
    CFGRect Rect() const
    {
        CFGRect rect;
        GetRect(&rect);
        return rect;
    }
    HRESULT Update(std::int32_t property, const VARIANT& value, std::int32_t* redraw) const
    {
        if (m_kind == Kind::Page) return m_view.UpdateButtonProperty(m_button, property, value, redraw);
        return m_view.UpdatePopupButtonProperty(m_owner, m_button, property, value, redraw);
    }

private:
    enum class Kind { Page, Popup, External };
    CFGView& m_view;
    Kind m_kind;
    std::int32_t m_owner;
    std::int32_t m_button;
};

// The handler of a set value of the type and property: the row of that
// property, else the type's row for every property; null when the view
// shows nothing of it.
CPageViewApplyTable::Handler FindSetValue(std::int32_t type, std::int32_t property);

}  // namespace

struct CPageViewApplyTable::Handlers {
    // ---- Panels ----
    static void OpenPanel(CPageViewController& pvc, const Application& a)
    {
        if (a.popupMode || a.panelId <= 0) return;
        pvc.m_fetchWatch.Watch(a.panelId);
        if (pvc.GetPanelAccess(a.panelId)) return;
        const CPageViewController::Services& services = pvc.m_services;
        auto access = std::make_unique<CPanelAccess>(GetRenderDocManager(), a.panelId);
        access->SetInstallFolder(services.installFolder);
        access->m_borderCache = services.borderCache;
        access->m_cursorCache = services.cursorCache;
        access->m_sliderCache = services.sliderCache;
        access->m_imageCache = services.imageCache;
        pvc.m_panelAccess.emplace(a.panelId, std::move(access));
    }
    static void ClosePanel(CPageViewController& pvc, const Application& a)
    {
        if (a.popupMode || a.panelId <= 0) return;
        std::vector<IDesignView*> closing;
        for (const auto& [key, registered] : pvc.m_views)
            if (key.PanelID() == a.panelId && registered) closing.push_back(registered);
        for (IDesignView* view : closing)
            if (pvc.IsRegistered(view)) pvc.CloseViewFrame(view);
        pvc.m_panelAccess.erase(a.panelId);
        pvc.m_fetchWatch.Forget(a.panelId);
    }
    static void SavePanel(CPageViewController& pvc, const Application& a)
    {
        const IViewPreferences* preferences = pvc.m_services.preferences;
        if (preferences ? preferences->IsFlushPagesOnSaveOn() : true) pvc.ReleaseUnshownPages(a.panelId);
    }
    static void DeactivatePanel(CPageViewController&, const Application& a)
    {
        if (!a.popupMode && a.panelId > 0 && a.holderId > 0 && a.view) a.view->SetClosing();
    }
    static void OpenPalette(CPageViewController& pvc, const Application& a)
    {
        if (!a.popupMode && a.panelId > 0) pvc.RefreshPanelColours(a.panelId);
    }
    // The external-button templates of the panel changed.
    static void PanelCodesProcessed(CPageViewController& pvc, const Application& a)
    {
        if (pvc.m_services.imageCache) pvc.m_services.imageCache->Clear();
        if (a.popupMode) return;
        pvc.RetitlePanelFrames(a.panelId);
        if (a.panelId > 0 && pvc.m_activeViews) pvc.RebuildViewsAfterExternalChange(a.panelId);
    }
    // Every view of the panel reloads its page's own state and redraws whole.
    static void ReloadPageStates(CPageViewController& pvc, const Application& a)
    {
        if (a.panelId <= 0 || !pvc.m_activeViews) return;
        for (IDesignView* view : pvc.DesignViewsOfPanel(a.panelId)) {
            if (!view) continue;
            pvc.ReloadButtonStates(*view, a.panelId, view->PageID(), 0, a.popupMode);
            view->PageView().InvalidateAll();
            pvc.MarkTouched(*view);
        }
    }

    // ---- Buttons, pages and popup pages added and removed ----
    static bool NamesButton(const Application& a)
    {
        return a.view && a.panelId > 0 && a.holderId > 0 && a.buttonId > 0;
    }
    static void AddButton(CPageViewController& pvc, const Application& a)
    {
        if (!NamesButton(a)) return;
        bool added = false;
        RECT rect{};
        if (a.popupMode) pvc.AddButtonToPopupInView(*a.view, a.panelId, a.holderId, a.buttonId, &added, &rect);
        else pvc.AddButtonToView(a.panelId, a.holderId, a.buttonId, &added, &rect);
        if (added) a.Report(rect);
    }
    // The button's rectangle before is the change.
    static void RemoveButton(CPageViewController& pvc, const Application& a)
    {
        if (!NamesButton(a)) return;
        if (a.popupMode) RemovePopupButton(a);
        else RemovePageButton(pvc, a);
    }
    static void RemovePopupButton(const Application& a)
    {
        CFGRect former;
        a.view->PageView().RemovePopupPageButton(a.holderId, a.buttonId, &former);
        if (!former.IsEmpty()) a.Report(former.ToRECT());
    }
    static void RemovePageButton(CPageViewController& pvc, const Application& a)
    {
        RECT former{};
        if (a.view->PageView().GetButtonRect(a.buttonId, &former) == S_OK) a.Report(former);
        pvc.RemoveButtonFromView(a.panelId, a.holderId, a.buttonId);
    }
    // A removed popup page shown in the view is hidden; the view of the
    // removed page itself closes.
    static void RemovePage(CPageViewController& pvc, const Application& a)
    {
        if (!a.view) return;
        if (a.popupMode) {
            a.view->PageView().HidePopupPage(a.holderId);
            pvc.RedrawWhole(*a.view);
        } else if (a.view->PageID() == a.holderId &&
                   CTargID::IsPopupPageId(a.holderId) == (a.hint == VC_HINT_REMOVE_POPUPPAGE)) {
            pvc.CloseViewFrame(a.view);
        }
    }
    static void SubPageSetChanged(CPageViewController& pvc, const Application& a)
    {
        std::int32_t setId = 0;
        a.command.GetSubPageSetID(&setId);
        if (a.command.Type() == CT_SubPageSet && a.panelId > 0 && setId > 0) pvc.RedrawSubPageViews(a.panelId, setId);
    }

    // ---- States ----
    static void EditStates(CPageViewController& pvc, const Application& a)
    {
        if (a.panelId > 0) pvc.ApplyStateEdit(a.view, a.command, a.popupMode);
    }
    // Cut images leave the image cache first.
    static void CutStates(CPageViewController& pvc, const Application& a)
    {
        pvc.DropImagesOfCommand(a.command);
        EditStates(pvc, a);
    }

    // ---- Arrange requests ----
    // Expanded into one set value per changed item, applied after the command.
    static void ExpandArrange(CPageViewController& pvc, const Application& a)
    {
        if (!a.popupMode && pvc.m_services.expandArrange && a.extraCommands)
            pvc.m_services.expandArrange(a.hint, a.command, a.extraCommands);
    }

    // ---- Set values, by type and property ----
    static void ApplySetValue(CPageViewController& pvc, const Application& a)
    {
        static const VARIANT kNoValue{};
        const CQ7DataModelItem* item = a.command.DataItem();
        Application set = a;
        set.property = item ? item->PropertyId() : 0;
        set.value = item ? &item->Value() : &kNoValue;
        if (const Handler handler = FindSetValue(a.command.Type(), set.property)) handler(pvc, set);
    }

    // The panel's name and folder title its frames; its active palette
    // colours every view.
    static void RetitlePanel(CPageViewController& pvc, const Application& a)
    {
        if (!a.popupMode) pvc.RetitlePanelFrames(a.panelId);
    }
    static void RefreshColours(CPageViewController& pvc, const Application& a) { pvc.RefreshPanelColours(a.panelId); }
    // A colour of the active palette (or of palette 0) colours every view.
    static void SetPaletteColour(CPageViewController& pvc, const Application& a)
    {
        if (a.popupMode || a.panelId <= 0) return;
        const std::int32_t palette = (a.command.PaletteCode() >> 8) & 0xFF;
        std::int64_t active = 0;
        const bool known = pvc.ReadInteger(kPropPanelActivePalette, &active, a.panelId, 0);
        if (palette != 0 && (!known || palette != active)) return;
        pvc.RefreshPanelColours(a.panelId);
    }
    static void SetSubPageSetSize(CPageViewController& pvc, const Application& a)
    {
        std::int32_t setId = 0;
        a.command.GetSubPageSetID(&setId);
        if (a.panelId > 0 && setId > 0) pvc.RedrawSubPageViews(a.panelId, setId);
    }

    // Runs an update of the popup page shown in the view; a change counts
    // with the popup page's rectangles before and after.
    template <class Update>
    static void UpdateShownPopup(const Application& a, CFGView& fg, Update update)
    {
        CFGPopupPage* popup = fg.FindShownPopupPage(a.holderId);
        CFGRect before, after;
        if (popup) popup->GetBoundingRect(&before);
        std::int32_t redraw = 0;
        update(&redraw);
        if (!redraw) return;
        if ((popup = fg.FindShownPopupPage(a.holderId))) popup->GetBoundingRect(&after);
        a.Report(Union(before, after));
    }

    // Pages and popup pages: the general case, a popup page shown in the
    // view or the view's own page.
    static void SetPageValue(CPageViewController&, const Application& a)
    {
        if (!a.view) return;
        CFGView& fg = a.view->PageView();
        if (a.popupMode) {
            UpdateShownPopup(a, fg, [&](std::int32_t* redraw) {
                fg.UpdatePopupPageProperty(a.holderId, a.property, *a.value, redraw);
            });
            return;
        }
        std::int32_t redraw = 0;
        fg.UpdatePageProperty(a.property, *a.value, &redraw);
        if (redraw) a.Report(RECT{0, 0, 10, 10});
    }
    // A page's own view is retitled or resized first.
    static bool OwnView(const Application& a) { return a.view && !a.popupMode && a.panelId > 0; }
    static void SetPageName(CPageViewController& pvc, const Application& a)
    {
        if (OwnView(a))
            a.view->SetFrameTitle(pvc.ReadText(kPropPanelJobName, a.panelId, 0),
                                  pvc.ReadText(kPropPageName, a.panelId, a.view->PageID()));
        SetPageValue(pvc, a);
    }
    static void SetPageSize(CPageViewController& pvc, const Application& a)
    {
        if (OwnView(a)) pvc.ApplyPageSizeChange(*a.view, a.panelId, a.view->PageID());
        SetPageValue(pvc, a);
    }

    // Buttons: the property is set where the view draws the button, and the
    // rectangles before and after count as the change. False when the view
    // does not draw the button there (nothing follows then).
    using ButtonSet = std::int32_t (*)(CPageViewController& pvc, const Application& a, const ButtonPlace& place);
    static bool SetOnButton(CPageViewController& pvc, const Application& a, const ButtonPlace& place, ButtonSet set)
    {
        const bool shown = place.Shown();
        CFGRect before;
        // A button of a shown popup page counts from an empty rectangle when
        // it is not drawn yet.
        if (shown && !place.GetRect(&before) && (place.IsPage() || place.IsExternal())) return false;
        if (set(pvc, a, place) && shown) a.Report(Union(before, place.Rect()));
        return true;
    }
    static std::int32_t UpdateButton(CPageViewController&, const Application& a, const ButtonPlace& place)
    {
        std::int32_t redraw = 0;
        place.Update(a.property, *a.value, &redraw);
        return redraw;
    }
    // A new type on the page reloads the button from the model.
    static std::int32_t ReloadPageButton(CPageViewController& pvc, const Application& a, const ButtonPlace& place)
    {
        if (!place.IsPage()) return UpdateButton(pvc, a, place);
        return SUCCEEDED(a.view->ReloadButton(0, a.buttonId)) ? 1 : 0;
    }
    // An external button that stops or starts following the global
    // settings is reloaded from the model.
    static std::int32_t ReloadExternalButton(CPageViewController& pvc, const Application& a, const ButtonPlace& place)
    {
        if (!place.IsExternal()) return UpdateButton(pvc, a, place);
        CQ7DocManager* documents = pvc.DocManager();
        if (!documents) return 0;
        return SUCCEEDED(CPageViewLoader::ReloadButton(*documents, a.view->PageView(), place.Owner(), a.buttonId));
    }
    // The property set, and whether anything follows (not for external buttons).
    static bool SetButtonProperty(CPageViewController& pvc, const Application& a, const ButtonPlace& place,
                                  ButtonSet set)
    {
        return SetOnButton(pvc, a, place, set) && !place.IsExternal();
    }
    static void SetButtonValue(CPageViewController& pvc, const Application& a)
    {
        if (a.view) SetButtonProperty(pvc, a, ButtonPlace(a.view->PageView(), a), &UpdateButton);
    }
    static void SetButtonType(CPageViewController& pvc, const Application& a)
    {
        if (a.view) SetButtonProperty(pvc, a, ButtonPlace(a.view->PageView(), a), &ReloadPageButton);
    }
    static void SetButtonOverride(CPageViewController& pvc, const Application& a)
    {
        if (a.view) SetButtonProperty(pvc, a, ButtonPlace(a.view->PageView(), a), &ReloadExternalButton);
    }
    // A new z-order re-sorts the buttons of the page or of the popup page.
    static void SetButtonZOrder(CPageViewController& pvc, const Application& a)
    {
        if (!a.view) return;
        CFGView& fg = a.view->PageView();
        const ButtonPlace place(fg, a);
        if (!SetButtonProperty(pvc, a, place, &UpdateButton)) return;
        if (place.IsPage()) fg.SortButtons();
        else if (CFGPopupPage* popup = fg.FindShownPopupPage(a.holderId)) popup->SortButtons();
    }
    // A new cursor or slider brings its colour from the model.
    static void FollowColour(CPageViewController& pvc, const Application& a, const ButtonPlace& place,
                             std::int32_t colourProperty)
    {
        VARIANT colour;
        std::int32_t again = 0;
        if (!pvc.ReadProperty(colourProperty, &colour, a.panelId, a.holderId, a.buttonId) ||
            FAILED(place.Update(colourProperty, colour, &again)) || !again)
            return;
        const CFGRect now = place.Rect();
        *a.changedRect = *a.changed ? Union(CFGRect(*a.changedRect), now) : Union(now, CFGRect());
        *a.changed = true;
    }
    static void SetButtonCursor(CPageViewController& pvc, const Application& a)
    {
        if (!a.view) return;
        const ButtonPlace place(a.view->PageView(), a);
        if (SetButtonProperty(pvc, a, place, &UpdateButton)) FollowColour(pvc, a, place, kPropButtonCursorColor);
    }
    static void SetButtonSlider(CPageViewController& pvc, const Application& a)
    {
        if (!a.view) return;
        const ButtonPlace place(a.view->PageView(), a);
        if (SetButtonProperty(pvc, a, place, &UpdateButton)) FollowColour(pvc, a, place, kPropButtonSliderColor);
    }

    // States and bitmap entries: of a button (its rectangle is the change)
    // or of the holder's own state (the page redrawn whole, the popup page's
    // rectangles).
    static void ReportButtonRect(const Application& a, CFGView& fg, std::int32_t redraw)
    {
        if (!redraw) return;
        CFGRect rect;
        const HRESULT hr = a.popupMode ? fg.GetItemRectInclusive(a.holderId, a.buttonId, &rect)
                                       : fg.GetButtonRectInclusive(a.buttonId, &rect);
        if (hr == S_OK) a.Report(rect.ToRECT());
    }
    static void SetStateValue(CPageViewController& pvc, const Application& a)
    {
        if (a.holderId <= 0 || !a.view) return;
        CFGView& fg = a.view->PageView();
        const std::int32_t state = a.command.StateID();
        std::int32_t redraw = 0;
        if (a.buttonId != 0) {
            if (a.popupMode)
                fg.UpdatePopupButtonStateProperty(a.holderId, a.buttonId, state, a.property, *a.value, &redraw);
            else
                fg.UpdateButtonStateProperty(a.buttonId, state, a.property, *a.value, &redraw);
            ReportButtonRect(a, fg, redraw);
        } else if (a.popupMode) {
            UpdateShownPopup(a, fg, [&](std::int32_t* again) {
                fg.UpdatePopupPageProperty(a.holderId, a.property, *a.value, again);
            });
        } else {
            fg.UpdatePageProperty(a.property, *a.value, &redraw);
            if (redraw) pvc.RedrawWhole(*a.view);
        }
    }
    static void SetBitmapEntryValue(CPageViewController& pvc, const Application& a)
    {
        if (a.holderId <= 0 || !a.view) return;
        // A new entry with a file reloads the button's states.
        if (a.hint == VC_HINT_ADD_PICTURE && !a.command.Text().empty()) {
            pvc.ReloadButtonStates(*a.view, a.panelId, a.holderId, a.buttonId, a.popupMode);
            return;
        }
        CFGView& fg = a.view->PageView();
        const std::int32_t state = a.command.StateID(), index = a.command.ItemIndex(), action = a.command.Action();
        std::int32_t redraw = 0;
        if (a.buttonId != 0) {
            if (a.popupMode)
                fg.UpdatePopupButtonStatePropertyAt(a.holderId, a.buttonId, state, index, action, a.property,
                                                    *a.value, &redraw);
            else
                fg.UpdateButtonStatePropertyAt(a.buttonId, state, index, action, a.property, *a.value, &redraw);
            ReportButtonRect(a, fg, redraw);
        } else if (a.popupMode) {
            UpdateShownPopup(a, fg, [&](std::int32_t* again) {
                fg.UpdatePopupPageStateProperty(a.holderId, index, action, a.property, *a.value, again);
            });
        } else {
            fg.UpdatePageStateProperty(index, action, a.property, *a.value, &redraw);
            if (redraw) pvc.RedrawWhole(*a.view);
        }
    }
};

namespace {

using H = CPageViewApplyTable::Handlers;
using HintRow = CPageViewApplyTable::HintRow;
using SetValueRow = CPageViewApplyTable::SetValueRow;
constexpr std::int32_t kAny = CPageViewApplyTable::kAnyProperty;

constexpr HintRow kHintRows[] = {
    {VC_HINT_OPEN_PANEL, &H::OpenPanel},
    {VC_HINT_CLOSE_PANEL, &H::ClosePanel},
    {VC_HINT_SAVE_PANEL, &H::SavePanel},
    {VC_HINT_DEACTIVATE_PANEL, &H::DeactivatePanel},
    {VC_HINT_ADD_BUTTON, &H::AddButton},
    {VC_HINT_REMOVE_BUTTON, &H::RemoveButton},
    {VC_HINT_SETVALUE, &H::ApplySetValue},
    {VC_HINT_ADD_PICTURE, &H::ApplySetValue},
    {VC_HINT_REMOVE_PICTURE, &H::ApplySetValue},
    {VC_HINT_REMOVE_PAGE, &H::RemovePage},
    {VC_HINT_REMOVE_POPUPPAGE, &H::RemovePage},
    {VC_HINT_CUT_CURRENT, &H::CutStates},
    {VC_HINT_COPY_CURRENT, &H::EditStates},
    {VC_HINT_INSERT_CURRENT, &H::EditStates},
    {VC_HINT_PASTE_CURRENT, &H::EditStates},
    {VC_HINT_REPLACE_CURRENT, &H::EditStates},
    {VC_HINT_MOVE_STATES, &H::EditStates},
    {VC_HINT_ADD_STATE_SELECTIONS, &H::EditStates},
    {VC_HINT_REMOVE_STATE_SELECTIONS, &H::EditStates},
    {VC_HINT_ADD_STATE, &H::EditStates},
    {VC_HINT_OPEN_PALETTE, &H::OpenPalette},
    {VC_HINT_PANEL_CODES_PROCESSED, &H::PanelCodesProcessed},
    {VC_HINT_MOVE_ITEMS, &H::ExpandArrange},
    {VC_HINT_ORDER_ITEMS, &H::ExpandArrange},
    {VC_HINT_RESIZE_ITEMS, &H::ExpandArrange},
    {VC_HINT_POWER_ASSIGN, &H::ExpandArrange},
    {VC_HINT_ADD_SUBPAGE_SET, &H::SubPageSetChanged},
    {VC_HINT_REMOVE_SUBPAGE_SET, &H::SubPageSetChanged},
};

constexpr SetValueRow kSetValueRows[] = {
    {CT_Panel, kPropPanelJobName, &H::RetitlePanel},
    {CT_Panel, kPropPanelProjectDirectory, &H::RetitlePanel},
    {CT_Panel, kPropPanelActivePalette, &H::RefreshColours},
    {CT_PaletteEntry, kPropPaletteColorValue, &H::SetPaletteColour},
    {CT_SubPageSet, kPropSubPageSetWidth, &H::SetSubPageSetSize},
    {CT_SubPageSet, kPropSubPageSetHeight, &H::SetSubPageSetSize},

    {CT_Page, kAny, &H::SetPageValue},
    {CT_Page, kPropPageName, &H::SetPageName},
    {CT_Page, kPropPagePopupName, &H::SetPageName},
    {CT_Page, kPropPageWidth, &H::SetPageSize},
    {CT_Page, kPropPageHeight, &H::SetPageSize},
    {CT_PopupPage, kAny, &H::SetPageValue},
    {CT_PopupPage, kPropPageName, &H::SetPageName},
    {CT_PopupPage, kPropPagePopupName, &H::SetPageName},
    {CT_PopupPage, kPropPageWidth, &H::SetPageSize},
    {CT_PopupPage, kPropPageHeight, &H::SetPageSize},

    {CT_State, kAny, &H::SetStateValue},
    {CT_BitmapEntry, kAny, &H::SetBitmapEntryValue},
};

// The types drawn as buttons, and what their properties do.
constexpr std::int32_t kButtonTypes[] = {CT_Button, CT_ListBox, CT_AddressedButton};
constexpr std::pair<std::int32_t, CPageViewApplyTable::Handler> kButtonRows[] = {
    {kAny, &H::SetButtonValue},
    {kPropButtonType, &H::SetButtonType},
    {kPropButtonOverrideGlobalSettings, &H::SetButtonOverride},
    {kPropButtonZOrder, &H::SetButtonZOrder},
    {kPropButtonCursorName, &H::SetButtonCursor},
    {kPropButtonSliderName, &H::SetButtonSlider},
};

// Every hint code is below this.
constexpr std::size_t kHints = 256;
constexpr std::size_t kTypes = CT_Last + 1;
// The most property rows one type has.
constexpr std::size_t kPropertyRows = 8;

struct HandlerGrid {
    // A type's few property rows, then its row for every property.
    struct TypeRows {
        std::int32_t properties[kPropertyRows] = {};
        CPageViewApplyTable::Handler handlers[kPropertyRows] = {};
        std::size_t count = 0;
        CPageViewApplyTable::Handler anyProperty = nullptr;
    };
    std::array<CPageViewApplyTable::Handler, kHints> byHint{};
    std::array<TypeRows, kTypes> byType{};

    // More property rows than a type has room for do not build.
    constexpr void AddSetValue(std::int32_t type, std::int32_t property, CPageViewApplyTable::Handler handler)
    {
        TypeRows& rows = byType[static_cast<std::size_t>(type)];
        if (property == kAny) {
            rows.anyProperty = handler;
            return;
        }
        rows.properties[rows.count] = property;
        rows.handlers[rows.count] = handler;
        ++rows.count;
    }
};

constexpr bool HintsFit()
{
    for (const HintRow& row : kHintRows)
        if (row.hint < 0 || static_cast<std::size_t>(row.hint) >= kHints) return false;
    return kLastUpdateRequest < static_cast<std::int32_t>(kHints);
}
static_assert(HintsFit(), "a hint code outside the table");

constexpr HandlerGrid MakeGrid()
{
    HandlerGrid grid;
    for (const HintRow& row : kHintRows) grid.byHint[static_cast<std::size_t>(row.hint)] = row.handler;
    for (std::int32_t hint = kFirstUpdateRequest; hint <= kLastUpdateRequest; ++hint)
        grid.byHint[static_cast<std::size_t>(hint)] = &H::ReloadPageStates;
    for (const SetValueRow& row : kSetValueRows) grid.AddSetValue(row.type, row.property, row.handler);
    for (const std::int32_t type : kButtonTypes)
        for (const auto& [property, handler] : kButtonRows) grid.AddSetValue(type, property, handler);
    return grid;
}

// Filled when the program is built.
constexpr HandlerGrid kGrid = MakeGrid();

CPageViewApplyTable::Handler FindSetValue(std::int32_t type, std::int32_t property)
{
    if (type < 0 || static_cast<std::size_t>(type) >= kTypes) return nullptr;
    const HandlerGrid::TypeRows& rows = kGrid.byType[static_cast<std::size_t>(type)];
    for (std::size_t i = 0; i < rows.count; ++i)
        if (rows.properties[i] == property) return rows.handlers[i];
    return rows.anyProperty;
}

}  // namespace

void CPageViewApplyTable::Apply(CPageViewController& views, const Application& application)
{
    const std::size_t hint = static_cast<std::size_t>(application.hint);
    if (application.hint < 0 || hint >= kHints) return;
    if (const Handler handler = kGrid.byHint[hint]) handler(views, application);
}
