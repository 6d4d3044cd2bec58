// The popup page's member: writing it into an item tree (project member,
// undo snapshot, clipboard, object query) and reading it back (project load,
// popup-page paste, multi-button paste), with the properties each popup type
// keeps, the scaling from another panel's screen and the fitting of a pasted
// popup page into its panel.
#include "model/panel/CQ7PopupPage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/clipboard/ElementItems.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <exception>
#include <new>

using namespace ElementItems;

namespace {

constexpr std::int32_t kPopupObjectKind = 2;
// The button kind of a whole member read: the button keeps its z-order.
constexpr std::int32_t kAddMemberButton = 6;

constexpr HRESULT kInvalidPanelFile = MakeHResult(0xF0000800u);
// Creating a popup group that exists already answers with this code, which the reader takes as
// success.
constexpr HRESULT kGroupNotUnique = MakeHResult(0xF000080Au);

// Which popup types write a property.
enum TypeSet : unsigned {
    // Bit n stands for popup type n. kPopupAndWindow is 2 + 8 = 10 and so covers types 1 and 3,
    // while kAllButWindow is 1 + 2 + 4 = 7 and leaves out type 3.
    kAllTypes = 0xF,
    kPopupOnly = 1u << 1,
    kPopupAndWindow = (1u << 1) | (1u << 3),
    kAllButWindow = 0x7,
};

// The range check comes first because a shift by a negative or too large type would be undefined.
// For type 3 and kAllButWindow, 7 & 8 is 0, so the property is not written.
bool WrittenFor(unsigned set, std::int32_t popupType)
{
    return popupType >= 0 && popupType <= 3 && (set & (1u << popupType)) != 0;
}

// The properties of the member in rising id order with the popup types that
// keep them.
struct WrittenProperty {
    std::int32_t id;
    unsigned types;
};
// The writer walks this table from top to bottom. A property added here also needs a case in
// ReadPopupPageData, or it is written and then ignored on reading. The position and size must stay
// among these properties, ahead of the buttons, because the reader fits the rectangle when it
// meets the first button.
constexpr WrittenProperty kWrittenProperties[] = {
    {kPropPageName, kAllTypes},
    {kPropPageDescription, kAllTypes},
    {kPropPageLeft, kPopupAndWindow},
    {kPropPageTop, kPopupAndWindow},
    {kPropPageWidth, kAllTypes},
    {kPropPageHeight, kAllTypes},
    {kPropPageResetPosOnShow, kPopupOnly},
    {kPropPageGroup, kPopupOnly},
    {kPropPageTimeout, kPopupOnly},
    {kPropPageModal, kPopupOnly},
    {kPropPageGlobal, kAllTypes},
    {kPropPageShowEffect, kPopupOnly},
    {kPropPageShowEffectXPos, kPopupOnly},
    {kPropPageShowEffectYPos, kPopupOnly},
    {kPropPageShowEffectTime, kPopupOnly},
    {kPropPageHideEffect, kPopupOnly},
    {kPropPageHideEffectXPos, kPopupOnly},
    {kPropPageHideEffectYPos, kPopupOnly},
    {kPropPageHideEffectTime, kPopupOnly},
    {kPropPageAddressPort, kAllButWindow},
    {kPropPageAddressCode, kAllButWindow},
    {kPropPageChannelPort, kPopupOnly},
    {kPropPageChannelCode, kPopupOnly},
    {kPropPageCollapseDirection, kPopupOnly},
    {kPropPageCollapseOffset, kPopupOnly},
    {kPropPageShowOpen, kPopupOnly},
    {kPropPageWindowType, 1u << 3},
    {kPropPageAppWindowId, 1u << 3},
};

// A scaled position or size: the 16-bit value times the factor, a fraction
// of exactly one half rounding down.
VARIANT ScaledShort(const VARIANT& value, float factor)
{
    // Anything but a 16-bit number passes unscaled, including the empty string the reader puts in
    // place of an empty value. A width of 200 with the factor 1.5 becomes 300.
    if (value.vt() != VT_I2) return value;
    return VARIANT::I2(static_cast<std::int16_t>(RoundToInt(static_cast<float>(value.iVal()) * factor)));
}

// The rectangle the item tree asked for, after scaling. The reader compares it with the page's
// members to see whether the setters took it.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace

// ---- Writing ----

HRESULT CQ7PopupPage::WritePopupPageData(CQ7DataModelItem* root, std::int32_t mode, std::int32_t withState,
                                         std::int32_t withButtons, std::int32_t forceId,
                                         std::int32_t withPanelInfo)
{
    if (!root) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    IQ7ButtonPanel* services = ButtonPanel();

    // The popup type is stored only for panel types with sub-page views.
    VARIANT typeName;
    if (services) services->GetPanelType(&typeName);
    const std::string panelType = typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string();
    VARIANT subPageView;
    // The document manager is asked first, and the panel's own record of the type is used only
    // without one. If neither gives a true boolean, the popup type is left out, and a later read
    // keeps the type the page already has.
    if (m_docManager) {
        m_docManager->GetPanelTypeProperty(kPropPanelTypeHasSubPageView, &subPageView, &panelType);
    } else if (services) {
        CQ7PPF record;
        if (services->FindPanelType(panelType, &record) == S_OK) record.GetProperty(kPropPanelTypeHasSubPageView, &subPageView, 0);
    }
    const bool writesPopupType = subPageView.vt() == VT_BOOL && subPageView.boolVal() == VARIANT_TRUE;

    root->SetPropertyID(kPropPanelPanel);
    auto page = MakeItem(kPropPagePage, VARIANT());
    if (!page) return E_OUTOFMEMORY;
    // The pointer is taken before ownership moves to the root, and the rest of the method fills
    // the page item through it.
    CQ7DataModelItem* pageItem = page.get();
    // The page item joins the root ahead of the panel information because ReadPopupPageData
    // accepts it only as the root's first child.
    if (!Adopt(root, std::move(page))) return S_FALSE;

    if (withPanelInfo == -1) {
        VARIANT width, height;
        // The source screen's size goes beside the page item, not inside it, so the loop that
        // reads the page's properties does not meet it.
        if (services) {
            services->GetScreenWidth(&width);
            services->GetScreenHeight(&height);
        } else if (m_panel) {
            m_panel->GetScreenWidth(&width);
            m_panel->GetScreenHeight(&height);
        }
        Adopt(root, MakeItem(kPropPanelPanelType, VARIANT::Bstr(panelType)));
        Adopt(root, MakeItem(kPropPanelScreenWidth, width));
        Adopt(root, MakeItem(kPropPanelScreenHeight, height));
    }

    // The page type has to be the page item's first child: CQ7PopupPage::PasteButtons reads that
    // child to tell a "Multi-Button" text from others.
    Adopt(pageItem, MakeItem(kPropPageType, VARIANT::Bstr("subpage")));
    const bool forUndo = GetWritingForUndo() == VARIANT_TRUE;
    auto addProperty = [&](std::int32_t id) {
        VARIANT value;
        GetPopupProperty(id, &value, mode);
        // A property left empty is not written. On reading, its setter is then not called and the
        // page keeps the value it had.
        if (value.vt() != VT_EMPTY) Adopt(pageItem, MakeItem(id, value));
    };
    // The id goes into undo snapshots and wherever the caller forces it. In other trees it is
    // missing, so reading them does not call SetID and the page keeps its own id.
    if (forUndo || forceId == -1) addProperty(kPropPageId);
    if (writesPopupType) addProperty(kPropPagePopupType);
    for (const WrittenProperty& property : kWrittenProperties) {
        if (!WrittenFor(property.types, m_popupType)) continue;
        if (property.id == kPropPageDescription) {
            // The description is written but not offered by id.
            VARIANT value;
            GetDescription(&value, mode);
            if (value.vt() != VT_EMPTY) Adopt(pageItem, MakeItem(property.id, value));
            continue;
        }
        addProperty(property.id);
    }
    if (m_popupType == kPopupTypeAppWindow) {
        // An application window always carries its parameter list.
        auto params = MakeItem(kPropPageAppParameters, VARIANT());
        if (params) {
            if (!m_appParams.empty()) WriteAppParams(params.get());
            Adopt(pageItem, std::move(params));
        }
    }

    // Buttons follow all the properties, so the page has its type and rectangle by the time the
    // reader adds them.
    if (withButtons && ButtonCount() > 0)
        WriteButtonItems(pageItem, mode, forceId, "ERROR: Memory Allocation Error in WritePopupPageData");

    // An application window's tree carries no state item; for the other popup types it comes last.
    if (withState && m_popupType != kPopupTypeAppWindow) {
        if (auto state = MakeItem(kPropStateState, VARIANT())) {
            GetOwnState()->WriteStateData(state.get(), mode);
            Adopt(pageItem, std::move(state));
        }
    }
    return S_OK;
}

// ---- Reading ----

HRESULT CQ7PopupPage::ReadPopupPageData(CQ7DataModelItem* root, IQ7PagePanel* panel, std::int32_t undoable,
                                        std::int32_t pasteMode, std::int32_t pasting, std::int32_t scaleFlag)
{
    if (!root) return E_INVALIDARG;
    // A member whose root holds no page item is not a popup member at all.
    const CQ7DataModelItem* pageItem = root->ChildCount() > 0 ? root->ChildAt(0) : nullptr;
    if (!pageItem || pageItem->PropertyId() != kPropPagePage) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: The popup page member holds no page item");
        return kInvalidPanelFile;
    }

    // The setters used while reading record no undo.
    CQ8Command* running = GetCommand();
    // From here on each way out has to put the saved command back, as the failed scaling below and
    // the end of the method do. The checks above return before the command is taken away.
    SetCommand(nullptr);
    // Counted before anything is added, so the button reader can tell the buttons already on the
    // page from those of this read.
    const std::int32_t countAtStart = ButtonCount();
    IQ7ButtonPanel* services = ButtonPanel();
    // A page that has no button panel of its own uses the given panel if that implements the
    // interface; otherwise services stays null.
    if (!services && panel) services = dynamic_cast<IQ7ButtonPanel*>(panel);

    PasteScale scale;
    if (scaleFlag == -1) {
        // The fix-up joins the panel's running command, which is this popup
        // page's saved one while a paste runs.
        const HRESULT hr = PrepareScaledPaste(root, services, kPopupObjectKind, pasting, &scale);
        if (hr != S_OK) {
            SetCommand(running);
            return hr;
        }
    }
    // A uniform factor, when set, replaces both axis factors. With uniform 0.5, x 0.8 and y 0.6,
    // both directions use 0.5; with uniform 0 they use 0.8 and 0.6. The factors are applied only
    // when scaleFlag is -1.
    const float xFactor = scale.uniform != 0 ? scale.uniform : scale.x;
    const float yFactor = scale.uniform != 0 ? scale.uniform : scale.y;
    // Fitting is for the paste of a whole popup page. The multi-button paste passes -1 for both
    // pasteMode and pasting, so it reads its buttons with the paste kind and the target page is
    // not moved to fit.
    const bool fits = pasting == -1 && pasteMode == 0;
    const bool paste = pasteMode == -1;

    Rect read;
    HRESULT result = S_OK;
    // Moves a popup page whose rectangle a setter refused against the right
    // and bottom edges of the panel, cut to the panel's size where larger.
    auto fit = [&](bool* ran) -> HRESULT {
        if (ran) *ran = false;
        if (!fits) return S_OK;
        // Equal values mean that each setter took what was read, so the page stays where it is.
        // This also ends a repeated call early once an earlier one has settled the rectangle.
        if (m_left == read.left && m_top == read.top && m_width == read.width && m_height == read.height)
            return S_OK;
        if (ran) *ran = true;
        // With a bound of 800, a width of 300 gives left 500, so the page ends at the right edge.
        // A width of 1000 gives left 0 and width 800. The height below follows the same scheme
        // with the bottom edge.
        if (read.width > m_boundWidth) {
            CQ7DMBase::SetLeft(VARIANT::I2(0));
            SetWidthFitting(VARIANT::I2(static_cast<std::int16_t>(m_boundWidth)));
            read.width = m_boundWidth;
        } else {
            CQ7DMBase::SetLeft(VARIANT::I2(static_cast<std::int16_t>(m_boundWidth - read.width)));
            SetWidthFitting(VARIANT::I2(static_cast<std::int16_t>(read.width)));
        }
        HRESULT hr = S_OK;
        if (read.height > m_boundHeight) {
            CQ7DMBase::SetTop(VARIANT::I2(0));
            hr = SetHeightFitting(VARIANT::I2(static_cast<std::int16_t>(m_boundHeight)));
            read.height = m_boundHeight;
        } else {
            CQ7DMBase::SetTop(VARIANT::I2(static_cast<std::int16_t>(m_boundHeight - read.height)));
            hr = SetHeightFitting(VARIANT::I2(static_cast<std::int16_t>(read.height)));
        }
        // The position is taken over as it now stands, so the next call compares with the fitted
        // place and not with the one in the tree.
        read.left = m_left;
        read.top = m_top;
        // The code returned is that of the height setter, and it becomes the result of the whole
        // read when the final call had to move the page.
        return hr;
    };

    bool firstPasted = true;
    try {
        // The scope covers the loop only and ends with the try block, before the last fit and
        // before the command is put back.
        ButtonLoadScope load(this);
        for (std::int32_t i = 0; i < pageItem->ChildCount(); ++i) {
            const CQ7DataModelItem* child = pageItem->ChildAt(i);
            if (!child) continue;
            VARIANT value;
            result = child->GetValue(&value);
            if (FAILED(result)) {
                RVL_TRACE_WHERE();
                TraceMessage("ERROR: Error retrieving value from DataModelItem");
            }
            // The setters below get an empty string in place of an empty value.
            if (value.vt() == VT_EMPTY) value = VARIANT::Bstr(std::string());
            const std::int32_t id = child->PropertyId();
            switch (id) {
            case kPropPageId: SetID(value); break;
            case kPropPagePopupType: SetPopupType(value); break;
            case kPropPageName: CQ7DMBase::SetName(value, VARIANT_FALSE); break;
            case kPropPageDescription: SetDescription(value); break;
            case kPropPageLeft:
            case kPropPageTop:
            case kPropPageWidth:
            case kPropPageHeight: {
                // Left and width take the horizontal factor, top and height the vertical one.
                const bool horizontal = id == kPropPageLeft || id == kPropPageWidth;
                const VARIANT taken = scaleFlag == -1 ? ScaledShort(value, horizontal ? xFactor : yFactor) : value;
                // A value that is not a 16-bit number counts as 0 in the rectangle that is
                // compared later.
                const std::int32_t number = taken.vt() == VT_I2 ? taken.iVal() : 0;
                if (id == kPropPageLeft) {
                    CQ7DMBase::SetLeft(taken);
                    read.left = number;
                } else if (id == kPropPageTop) {
                    CQ7DMBase::SetTop(taken);
                    read.top = number;
                } else if (id == kPropPageWidth) {
                    CQ7DMBase::SetWidth(taken);
                    read.width = number;
                } else {
                    CQ7DMBase::SetHeight(taken);
                    read.height = number;
                }
                break;
            }
            case kPropPageResetPosOnShow: SetResetPos(value); break;
            case kPropPageGroup: {
                SetGroup(value);
                // The group is created in the panel only when there is a panel and a name; an
                // empty group name just clears the way for no group to be made. Several popup
                // pages may share a group, so one that exists already is no failure.
                if (panel && value.vt() == VT_BSTR && !value.bstrVal().empty()) {
                    const HRESULT created = panel->CreatePopupGroup(value);
                    if (created != S_OK && created != kGroupNotUnique) {
                        RVL_TRACE_WHERE();
                        TraceMessage("ERROR: Unable to create popup group.");
                        result = created;
                    } else {
                        result = S_OK;
                    }
                }
                break;
            }
            case kPropPageTimeout: SetTimeout(value); break;
            case kPropPageModal: SetModal(value); break;
            case kPropPageGlobal: SetGlobal(value); break;
            case kPropPageShowEffect: SetShowEffect(value); break;
            case kPropPageShowEffectXPos: SetShowLocX(value); break;
            case kPropPageShowEffectYPos: SetShowLocY(value); break;
            case kPropPageShowEffectTime: SetShowTime(value); break;
            case kPropPageHideEffect: SetHideEffect(value); break;
            case kPropPageHideEffectXPos: SetHideLocX(value); break;
            case kPropPageHideEffectYPos: SetHideLocY(value); break;
            case kPropPageHideEffectTime: SetHideTime(value); break;
            case kPropPageAddressPort: SetAddressPort(value); break;
            case kPropPageAddressCode: SetAddress(value); break;
            case kPropPageChannelPort: SetChannelPort(value); break;
            case kPropPageChannelCode: SetChannel(value); break;
            case kPropPageCollapseDirection:
                SetCollapseDirection(value);
                break;
            case kPropPageCollapseOffset: SetCollapseOffset(value); break;
            case kPropPageShowOpen: SetCollapseShowOpen(value); break;
            case kPropPageWindowType: SetAppWindowType(value); break;
            case kPropPageAppWindowId: SetAppWindowID(value); break;
            case kPropPagePackageName: SetPackageName(value); break;
            case kPropPageAppParameters: SetAppParams(const_cast<CQ7DataModelItem*>(child)); break;
            case kPropButtonButton: {
                // The page gets its final rectangle before a button is added. For the buttons that
                // follow, the call normally finds nothing left to do.
                fit(nullptr);
                ButtonReadOptions options;
                options.pasting = pasting;
                options.scaleFlag = scaleFlag;
                // The button reader only borrows the scaled source tree; scale owns it and
                // outlives the loop.
                options.sourceRoot = scale.sourceRoot.get();
                options.readingFlag = paste;
                options.addKind = paste ? kAddPaste : kAddMemberButton;
                options.mapFullPage = paste;
                options.countAtStart = countAtStart;
                CQ7Button* added = nullptr;
                // A failed button is gone again; the buttons read before stay.
                result = ReadButtonItem(child, services, options, &added);
                if (result != S_OK || !added) {
                    RVL_TRACE_WHERE();
                    TraceMessage("ERROR: Unable to read the button data");
                    break;
                }
                // The saved command is handed over because GetCommand returns null during the
                // read. firstPasted is true until one button has been added, and a button that
                // failed does not use it up.
                RecordPastedButton(running, services, added, firstPasted, pasteMode, undoable);
                firstPasted = false;
                break;
            }
            case kPropStateState: {
                CQ7State* state = GetOwnState();
                // The state gets its panel before its data is read, as the page may have had none
                // of its own and be using the one passed in.
                state->SetPanel(services);
                result = state->ReadStateData(child, static_cast<std::int16_t>(pasting), 0, nullptr);
                break;
            }
            default:
                break;
            }
        }
    } catch (const std::exception&) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Exception while reading the popup page data");
    }
    // This call serves a page without buttons, for which the loop never fitted the rectangle. The
    // result of the read is replaced only if the page had to be moved here.
    bool ran = false;
    const HRESULT fitted = fit(&ran);
    if (ran) result = fitted;
    SetCommand(running);
    return result;
}
