/*
 * Lets pages, popup pages, states and property rows be dragged onto a design view. OnDragEnter
 * unpacks the data into flags and item lists, OnDragOver turns the pointer position into an effect
 * and an outline, and OnDropEx acts on the stored lists and not on its own data argument, so an
 * enter has to come first. Dropped popup pages become show requests to the view controller, while
 * states and properties become a command for its ProcessCommand. OnDragLeave clears the lists and
 * also ends each drop made on a view.
 */
#include "ui/shell/CDVDropTarget.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGPopupPage.h"
#include "ui/shell/CDesignView.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::int32_t kStateClipboardKind = 7;
constexpr std::int32_t kPropertyClipboardKind = 8;
constexpr std::int32_t kPopupTypeAppWindow = 3;
// DropProperties takes a view id up to this one as a page and a higher one as a popup page. Popup
// pages can be shown only on a view whose id is smaller.
constexpr std::int32_t kLastPageId = 501;
// Descriptors whose listed field has this value are left out both when a drag is classified and
// when it is dropped.
constexpr std::int32_t kNotDragged = 2;
// DropProperties hands the level to CCommandBuilder where other calls pass a CT_ constant, so
// these numbers have to agree with those constants.
constexpr std::int32_t kLevelPage = 1, kLevelPopupPage = 2, kLevelButton = 3;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The owner of a dragged value: a holder on a page is addressed by its item id.
std::int32_t HolderOf(const CTargID& t) { return t.ItemID() > 0 ? t.ItemID() : t.PageID(); }

// The value as a 32-bit number, or -1 when it is none.
std::int32_t IntegerOf(const VARIANT& v)
{
    std::int64_t n = 0;
    if (!v.GetInteger(n)) return -1;
    return static_cast<std::int32_t>(n);
}

}  // namespace

CDVDropTarget::CDVDropTarget(CQ7DocManager* docManager, CViewController* viewController)
    : m_docManager(docManager), m_viewController(viewController)
{
}

CDVDropTarget::~CDVDropTarget() = default;

// Adding 0.5 before truncating rounds to the nearest unit: at zoom 2.0 a client x of 101 becomes
// 51. A zoom that is zero, negative or NaN leaves the point as it is, which also avoids the
// division.
POINT CDVDropTarget::ClientToPage(POINT client, double zoom)
{
    if (zoom == 1.0 || !(zoom > 0.0)) return client;
    const auto back = [zoom](std::int32_t v) { return static_cast<std::int32_t>(std::trunc(v / zoom + 0.5)); };
    return POINT{back(client.x), back(client.y)};
}

// A property counts for a level through its own id or through its related id, so it can set more
// than one flag: id 520 with related id 780 sets page and button. An id without a descriptor is
// judged by its own number alone.
void CDVDropTarget::ClassifyProperty(std::int32_t u, bool* page, bool* button, bool* state)
{
    *page = *button = *state = false;
    const PROPERTYDESCRIPTOR* entry = nullptr;
    std::int32_t r = 0;
    if (FindPropertyDescriptor(u, &entry) == S_OK && entry != nullptr) {
        // The three flags are already cleared, so such a row adds nothing to what a target
        // accepts.
        if (entry->listed == kNotDragged) return;
        r = entry->relatedId;
    }
    *page = (u > 513 && u < 555) || (r >= 514 && r <= 554);
    *button = (u > 769 && u < 880) || (r >= 770 && r <= 879);
    *state = (u > 1025 && u < 1066) || (r >= 1026 && r <= 1065);
}

// Null stands for a block that cannot be read as well as for one that cannot be unpacked.
// OnDragEnter clears the flag of the format in either case.
std::unique_ptr<CDragItemInfo> CDVDropTarget::Unpack(const IDragData& data, std::uint32_t format) const
{
    std::string block;
    if (!data.GetBlock(format, &block)) return nullptr;
    auto info = std::make_unique<CDragItemInfo>();
    if (info->Unpack(block.data(), block.size()) != 1) return nullptr;
    return info;
}

// Reads the data once for the whole drag, so that OnDragOver can work from members alone. It
// reports no effect itself; the first real answer comes from OnDragOver.
std::int32_t CDVDropTarget::OnDragEnter(const IDragData* data, std::uint32_t keyState, POINT point)
{
    (void)point;
    m_dragImage = 0;
    m_editsLocked = false;
    if (m_view != nullptr && m_docManager != nullptr) {
        VARIANT_BOOL locked = VARIANT_FALSE;
        // The lock is read once per drag, and a failed query counts as unlocked.
        m_editsLocked = m_docManager->GetLockEdits(m_view->GetPanelId(), &locked) == S_OK && locked == VARIANT_TRUE;
    }
    const auto stateFormat = static_cast<std::uint32_t>(GetModelClipboardFormat(kStateClipboardKind));
    const auto propertyFormat = static_cast<std::uint32_t>(GetModelClipboardFormat(kPropertyClipboardKind));
    m_pages = data != nullptr && data->HasFormat(kPageFormat);
    m_popups = data != nullptr && data->HasFormat(kPopupPageFormat);
    // A format number of 0 is not looked up, so the kind then counts as absent.
    m_states = data != nullptr && stateFormat != 0 && data->HasFormat(stateFormat);
    m_properties = data != nullptr && propertyFormat != 0 && data->HasFormat(propertyFormat);
    m_pageProperties = m_buttonProperties = m_stateProperties = false;
    m_keyState = keyState;
    const std::int32_t panelId = m_view != nullptr ? m_view->GetPanelId() : 0;

    // Pages and popup pages of another panel are kept, but do not count.
    const auto treeItems = [&](bool* flag, std::uint32_t format, std::unique_ptr<CDragItemInfo>* out) {
        if (!*flag) return;
        *out = Unpack(*data, format);
        // An empty list is treated like one that failed to unpack, which makes the front() call
        // below valid.
        if (!*out || (*out)->targets.empty()) {
            *flag = false;
            out->reset();
        } else if ((*out)->targets.front().PanelID() != panelId) {
            *flag = false;
        }
    };
    treeItems(&m_pages, kPageFormat, &m_pageItems);
    treeItems(&m_popups, kPopupPageFormat, &m_popupItems);
    if (m_states) {
        m_stateItems = Unpack(*data, stateFormat);
        if (!m_stateItems) m_states = false;
    }
    if (m_properties) {
        m_propertyItems = Unpack(*data, propertyFormat);
        if (!m_propertyItems) {
            m_properties = false;
        } else {
            // The property id of a row travels in its extra tag. The flags gather over all rows,
            // so a single fitting row is enough for DecideEffect to offer a copy on an ordinary
            // target.
            for (const CTargID& row : m_propertyItems->targets) {
                bool p = false, b = false, s = false;
                ClassifyProperty(row.ExtraTag(), &p, &b, &s);
                m_pageProperties |= p;
                m_buttonProperties |= b;
                m_stateProperties |= s;
            }
        }
    }
    // The source's drag image: the property list's or the state list's.
    std::uint32_t imageFormat = 0;
    // The data is asked again here, not m_properties and m_states, because a failed unpack has
    // cleared those. If both formats are present, the property list's image is taken.
    if (data != nullptr && propertyFormat != 0 && data->HasFormat(propertyFormat))
        imageFormat = RegisterClipboardFormatA(kPropertyDragImage);
    else if (data != nullptr && stateFormat != 0 && data->HasFormat(stateFormat))
        imageFormat = RegisterClipboardFormatA(kStateDragImage);
    std::string image;
    // A non-zero imageFormat implies that data is not null, since both branches above test it.
    if (imageFormat != 0 && data->HasFormat(imageFormat) && data->GetBlock(imageFormat, &image) && image.size() >= 4) {
        std::uint32_t word = 0;
        // Copied bytewise, as the string's storage need not be aligned for a 32-bit read.
        std::memcpy(&word, image.data(), 4);
        m_dragImage = static_cast<std::int32_t>(word);
    }
    return kEffectNone;
}

// Gives the item under the pointer and its rectangle in page units; the caller must have checked
// m_view. A button on a popup page is stored relative to that page, so one at left 10 on a popup
// page at left 100 starts at 110. Stored right and bottom edges belong to the item, hence the + 1:
// a popup page from 100 to 199 gives 100 to 200.
CDVDropTarget::EHit CDVDropTarget::HitItem(POINT client, CFGButton** button, CFGPopupPage** popup,
                                          CFGRect* pageRect) const
{
    *button = nullptr;
    *popup = nullptr;
    const POINT p = ClientToPage(client, m_view->GetZoom());
    std::int32_t code = 0;
    m_view->HitTest(p.x, p.y, true, true, true, true, button, popup, &code);
    // Both pointers set means a button on a popup page. This has to be tested first, because
    // either of the later tests would match too.
    if (*button != nullptr && *popup != nullptr) {
        const CFGButton& b = **button;
        *pageRect = CFGRect(b.left + (*popup)->left, b.top + (*popup)->top, b.right + (*popup)->left + 1,
                            b.bottom + (*popup)->top + 1);
        return EHit::PopupButton;
    }
    if (*popup != nullptr) {
        const CFGPopupPage& pp = **popup;
        *pageRect = CFGRect(pp.left, pp.top, pp.right + 1, pp.bottom + 1);
        return EHit::PopupPage;
    }
    if (*button != nullptr) {
        const CFGButton& b = **button;
        *pageRect = CFGRect(b.left, b.top, b.right + 1, b.bottom + 1);
        return EHit::PageButton;
    }
    *pageRect = CFGRect(0, 0, m_view->GetPageWidth(), m_view->GetPageHeight());
    return EHit::Background;
}

// Chooses the effect from the kind of item hit and the flags of the drag. Copy offers a change to
// the target, and link offers to show popup pages on the view. OnDropEx relies on this split: it
// shows popup pages only for a link and applies states and properties only for a copy.
std::int32_t CDVDropTarget::DecideEffect(EHit hit, CFGButton* button, CFGPopupPage* popup) const
{
    if (m_editsLocked) return kEffectNone;
    const bool P = m_pages, U = m_popups, S = m_states, pp = m_pageProperties, bp = m_buttonProperties,
               sp = m_stateProperties;
    const std::int32_t pageId = m_view->GetPageId();
    std::int32_t effect = kEffectNone;
    switch (hit) {
    case EHit::PopupButton:
        if (P || U || S || bp || sp) effect = kEffectCopy;
        break;
    case EHit::PopupPage:
        // States and fitting properties win over popup pages when a drag carries both.
        if (S || pp || sp)
            effect = kEffectCopy;
        else if (U && pageId < kLastPageId)
            effect = kEffectLink;
        break;
    case EHit::PageButton:
        // A button whose page id lies at or above kExternalButtonsBase takes button properties but
        // neither states nor state properties.
        if (P || U || bp || (button->GetPageId() < CTargID::kExternalButtonsBase && (S || sp))) effect = kEffectCopy;
        break;
    case EHit::Background:
        if (pageId < CTargID::kExternalButtonsBase && (S || pp || sp))
            effect = kEffectCopy;
        else if (U && pageId < kLastPageId)
            effect = kEffectLink;
        break;
    }
    // Application windows take only their placement, name, type and parameters.
    if (hit == EHit::PopupPage && popup != nullptr && m_docManager != nullptr) {
        std::int32_t type = 0;
        // If the type cannot be read, the popup page is treated as an ordinary one and the effect
        // stays.
        if (m_docManager->GetPopupType(m_view->GetPanelId(), popup->GetButtonId(), &type) == S_OK &&
            type == kPopupTypeAppWindow) {
            if (S || sp) {
                effect = kEffectNone;
            } else if (m_properties && m_propertyItems && !m_propertyItems->targets.empty()) {
                static const std::int32_t kAllowed[] = {kPropPageName, kPropPageLeft, kPropPageTop, kPropPageWidth,
                                                        kPropPageHeight, kPropPageWindowType, kPropPageAppParameters};
                // Only the first row is compared with the list, so it decides for the whole drag.
                const std::int32_t first = m_propertyItems->targets.front().ExtraTag();
                bool allowed = false;
                for (std::int32_t id : kAllowed) allowed |= id == first;
                if (!allowed) effect = kEffectNone;
            }
        }
    }
    return effect;
}

// Moves the outline from m_feedback, the rectangle drawn last, to the given one. The old rectangle
// is passed to DrawOutline a second time before the new one is drawn, and an unchanged rectangle
// is skipped, so the calls for a rectangle come in pairs. An empty rectangle ends the feedback
// without starting a new outline.
void CDVDropTarget::DrawFeedback(const RECT& rect)
{
    IFGViewHost* host = m_view != nullptr ? m_view->GetHost() : nullptr;
    if (Same(rect, m_feedback)) return;
    if (host != nullptr) {
        if (!IsEmpty(m_feedback)) host->DrawOutline(m_feedback);
        if (!IsEmpty(rect)) host->DrawOutline(rect);
    }
    m_feedback = rect;
}

std::int32_t CDVDropTarget::OnDragOver(const IDragData* data, std::uint32_t keyState, POINT point)
{
    (void)data;
    (void)keyState;
    // A drag whose flags were all cleared, such as popup pages of another panel alone, gets
    // neither an effect nor an outline.
    if (m_view == nullptr || !(m_pages || m_popups || m_states || m_properties)) return kEffectNone;
    CFGButton* button = nullptr;
    CFGPopupPage* popup = nullptr;
    CFGRect item;
    const EHit hit = HitItem(point, &button, &popup, &item);
    const std::int32_t effect = DecideEffect(hit, button, popup);
    RECT feedback{0, 0, 0, 0};
    if (item.right > item.left && item.bottom > item.top) {
        // The offset is applied in page units and the zoom after it; the margin of 2 is in pixels
        // and is not zoomed. With no offset and a zoom of 1.5, edges at 10 and 50 become 15 and
        // 75, and the outline runs from 13 to 77.
        const CFGRect shifted = m_view->OffsetToView(item);
        double l = shifted.left, t = shifted.top, r = shifted.right, b = shifted.bottom;
        const double zoom = m_view->GetZoom();
        if (zoom != 1.0) {
            l = std::trunc(l * zoom + 0.5);
            t = std::trunc(t * zoom + 0.5);
            r = std::trunc(r * zoom + 0.5);
            b = std::trunc(b * zoom + 0.5);
        }
        feedback = RECT{static_cast<std::int32_t>(l) - 2, static_cast<std::int32_t>(t) - 2,
                        static_cast<std::int32_t>(r) + 2, static_cast<std::int32_t>(b) + 2};
    }
    // The rectangle follows the item whatever the effect.
    DrawFeedback(feedback);
    return effect;
}

// Forgets the drag and takes the outline away. The lock flag and the key state stay as they are,
// since the next OnDragEnter sets them anew.
void CDVDropTarget::OnDragLeave()
{
    if (m_view == nullptr) return;
    m_dragImage = 0;
    m_pages = m_popups = m_states = m_properties = false;
    m_pageProperties = m_buttonProperties = m_stateProperties = false;
    m_pageItems.reset();
    m_popupItems.reset();
    m_stateItems.reset();
    m_propertyItems.reset();
    DrawFeedback(RECT{0, 0, 0, 0});
}

// Hit tests again, so the target is the item under the pointer at the moment of the drop. Only one
// kind is acted on, in the order pages, popup pages, states, properties. For the last three the
// proposed effect is reported back only if it is the one that kind needs and the action returned
// S_OK; otherwise the answer is no effect. Without a view the result is -1.
std::int32_t CDVDropTarget::OnDropEx(const IDragData* data, std::int32_t proposed, std::int32_t allowed, POINT point)
{
    (void)data;
    (void)allowed;
    if (m_view == nullptr) return -1;
    CFGButton* button = nullptr;
    CFGPopupPage* popup = nullptr;
    CFGRect item;
    HitItem(point, &button, &popup, &item);
    m_dragImage = 0;
    // The outline goes first, since the drop may change the page beneath it.
    DrawFeedback(RECT{0, 0, 0, 0});
    std::int32_t effect = proposed;
    if (m_pages) {
        // Pages dropped on a view change nothing.
        effect = kEffectNone;
    } else if (m_popups) {
        effect = proposed == kEffectLink && ShowDroppedPopupPages(m_popupItems.get()) == S_OK ? kEffectLink
                                                                                             : kEffectNone;
    } else if (m_states) {
        effect = proposed == kEffectCopy && DropStates(m_stateItems.get(), popup, button) == S_OK ? kEffectCopy
                                                                                                  : kEffectNone;
    } else if (m_properties) {
        effect = proposed == kEffectCopy && DropProperties(m_propertyItems.get(), popup, button) == S_OK
                     ? kEffectCopy
                     : kEffectNone;
    }
    // The lists are freed only now, because the calls above worked on raw pointers to them.
    OnDragLeave();
    return effect;
}

HRESULT CDVDropTarget::ShowDroppedPopupPages(CDragItemInfo* popupItems)
{
    if (popupItems == nullptr) return E_INVALIDARG;
    if (m_view == nullptr || m_viewController == nullptr) return E_UNEXPECTED;
    HRESULT result = S_OK;
    for (CTargID& target : popupItems->targets) {
        target.SetExtraTag(0);
        // A target of another panel is passed over and is no error: if nothing is left to show,
        // the result is still S_OK.
        if (target.PanelID() != m_view->GetPanelId() || m_view->GetPageId() >= kLastPageId) continue;
        result =
            m_viewController->ProcessRequest(VC_HINT_SHOW_POPUPS, {target}, m_view->GetPanelId(), m_view->GetPageId());
        // The first failure ends the loop, and nothing here hides the popup pages already shown.
        if (result != S_OK) break;
    }
    return result;
}

// Packs the dragged state numbers into an array and asks the manager for their clipboard text. The
// panel, holder and button come from the last target alone, so the list has to hold states of a
// single owner.
HRESULT CDVDropTarget::GetDraggedStatesText(CDragItemInfo* stateItems, std::string* text)
{
    if (stateItems == nullptr || text == nullptr) return E_INVALIDARG;
    if (m_docManager == nullptr || stateItems->targets.empty()) return E_UNEXPECTED;
    std::unique_ptr<SAFEARRAY> numbers;
    try {
        numbers = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(stateItems->targets.size()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!numbers) return E_OUTOFMEMORY;
    std::int32_t index = 0;
    for (const CTargID& state : stateItems->targets) {
        // The array runs from 0 in drag order, while its elements are the states' own numbers.
        numbers->PutElement(&index, VARIANT::I4(state.StateID()));
        ++index;
    }
    const CTargID& owner = stateItems->targets.back();
    return m_docManager->GetStatesClipboardText(owner.PanelID(), HolderOf(owner), owner.ButtonID(),
                                                VARIANT::Array(std::move(*numbers)), text);
}

// Replaces the target's states with the dragged ones. The command lists the state numbers to be
// replaced and carries the dragged states as text. A button with three states gives the list 1, 2,
// 3; a page or popup page hit outside any button counts as having one state.
HRESULT CDVDropTarget::DropStates(CDragItemInfo* stateItems, CFGPopupPage* popup, CFGButton* button)
{
    if (stateItems == nullptr) return E_INVALIDARG;
    if (m_view == nullptr || m_docManager == nullptr || m_viewController == nullptr) return E_UNEXPECTED;
    const std::int32_t panelId = m_view->GetPanelId();
    std::int32_t holder = m_view->GetPageId(), buttonId = 0;
    // A popup page under the pointer replaces the view's own page as the holder of the states.
    if (popup != nullptr) holder = popup->GetButtonId();
    if (button != nullptr) buttonId = button->GetButtonId();
    std::string text;
    HRESULT hr = GetDraggedStatesText(stateItems, &text);
    if (hr != S_OK) return hr;
    std::int32_t count = 1;
    if (buttonId >= 1) {
        VARIANT v;
        hr = m_docManager->GetProperty(kPropButtonStateCount, &v, panelId, holder, buttonId, 0, -1, 0);
        if (hr != S_OK) return hr;
        count = IntegerOf(v);
        // IntegerOf gives -1 for a value that is no number, so that case fails here together with
        // a count of 0.
        if (count < 1) return E_FAIL;
    }
    std::unique_ptr<SAFEARRAY> list;
    try {
        list = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(count));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!list) return E_OUTOFMEMORY;
    // Array positions start at 0 and state numbers at 1.
    for (std::int32_t i = 0; i < count; ++i) list->PutElement(&i, VARIANT::I4(i + 1));
    std::unique_ptr<CQ8Command> command;
    try {
        command = CCommandBuilder(CA_Replace, CT_State)
                      .Property(kPropStateNumber)
                      .Value(VARIANT::Array(std::move(*list)))
                      .Panel(panelId)
                      .Page(holder)
                      .Button(buttonId)
                      .Make();
    } catch (const std::exception&) {
        return E_OUTOFMEMORY;
    }
    // The text brings the new states in; the value list above only names the old ones.
    command->SetText(VARIANT::Bstr(text));
    return m_viewController->ProcessCommand(command.get(), CViewController::kModeNormal);
}

// Appends the commands that give each target state the source state's bitmap entries. For two
// source entries and three target states, each state gets one destroy and, per entry, one create
// and three value commands, so 9 per state and 27 in all. On an error the commands already
// appended stay in the root, and the caller discards it without running it.
HRESULT CDVDropTarget::AddBitmapCopy(std::unique_ptr<CQ8Command>* root, const CTargID& source, std::int32_t holder,
                                     std::int32_t buttonId, std::int32_t stateCount) const
{
    const std::int32_t panelId = m_view->GetPanelId();
    const std::int32_t srcPanel = source.PanelID(), srcHolder = HolderOf(source), srcButton = source.ButtonID(),
                       srcState = source.StateID();
    VARIANT countValue;
    HRESULT hr = m_docManager->GetProperty(kPropStateBitmapEntryCount, &countValue, srcPanel, srcHolder, srcButton,
                                           srcState, -1, 0);
    if (hr != S_OK) return hr;
    const std::int32_t entries = IntegerOf(countValue);
    for (std::int32_t s = 1; s <= stateCount; ++s) {
        // A command on the state's bitmap entries (the item index names one).
        const auto entryCommand = [&](std::int32_t action) {
            return CCommandBuilder(action, CT_BitmapEntry).Panel(panelId).Page(holder).Button(buttonId).State(s);
        };
        // The old entries go first, so that the new ones count from 1 and e names the same entry
        // in source and target.
        auto destroy = entryCommand(CA_Destroy).Property(0).Make();
        destroy->SetNameIfEmpty("Bitmap Entries Change");
        if ((hr = CCommandBuilder::Append(root, std::move(destroy))) != S_OK) return hr;
        // If the source has no entries, only the destroy commands remain and the target ends up
        // without bitmaps.
        for (std::int32_t e = 1; e <= entries; ++e) {
            VARIANT file;
            hr = m_docManager->GetProperty(kPropBitmapBitmap, &file, srcPanel, srcHolder, srcButton, srcState, -1, e);
            if (hr != S_OK) return hr;
            hr = entryCommand(CA_Create).Property(kPropBitmapBitmap).Value(file).AppendTo(root);
            if (hr != S_OK) return hr;
            for (std::int32_t property : {kPropBitmapJustification, kPropBitmapXOffset, kPropBitmapYOffset}) {
                VARIANT value;
                hr = m_docManager->GetProperty(property, &value, srcPanel, srcHolder, srcButton, srcState, -1, e);
                if (hr != S_OK) return hr;
                // The item index picks the entry that the create command above has just added.
                hr = entryCommand(CA_SetValue).Property(property).Value(value).ItemIndex(e).AppendTo(root);
                if (hr != S_OK) return hr;
            }
        }
    }
    return S_OK;
}

// Copies the value of each dragged property to the item that was hit. A row is handled as bitmaps,
// as a state property, as application parameters or as a plain property, tested in that order. The
// commands only gather in root and run together at the end, so an early return on an error leaves
// the target untouched.
HRESULT CDVDropTarget::DropProperties(CDragItemInfo* propertyItems, CFGPopupPage* popup, CFGButton* button)
{
    if (propertyItems == nullptr) return E_INVALIDARG;
    if (m_view == nullptr || m_docManager == nullptr || m_viewController == nullptr) return E_UNEXPECTED;
    const std::int32_t panelId = m_view->GetPanelId();
    std::int32_t holder = m_view->GetPageId();
    // The target is narrowed step by step: first the view's page, then a popup page that was hit,
    // then a button, with the last match setting the level.
    std::int32_t level = holder <= kLastPageId ? kLevelPage : kLevelPopupPage;
    std::int32_t buttonId = 0;
    if (popup != nullptr) {
        holder = popup->GetButtonId();
        level = kLevelPopupPage;
    }
    if (button != nullptr) {
        // An external button brings its own page id, which takes the place of the view's page as
        // holder.
        if (button->GetPageId() >= CTargID::kExternalButtonsBase) holder = button->GetPageId();
        buttonId = button->GetButtonId();
        level = kLevelButton;
    }
    std::int32_t stateCount = 1;
    if (level == kLevelButton) {
        VARIANT v;
        const HRESULT hr = m_docManager->GetProperty(kPropButtonStateCount, &v, panelId, holder, buttonId, 0, -1, 0);
        if (hr != S_OK) return hr;
        // A count that is no number becomes -1, and the loops over the states then add nothing.
        stateCount = IntegerOf(v);
    }

    std::unique_ptr<CQ8Command> root;
    try {
        for (const CTargID& row : propertyItems->targets) {
            const std::int32_t u = row.ExtraTag();
            const PROPERTYDESCRIPTOR* entry = nullptr;
            const bool known = FindPropertyDescriptor(u, &entry) == S_OK && entry != nullptr;
            // A drag can be accepted for the sake of its other rows, so rows that may not be
            // dragged have to be skipped here again.
            if (known && entry->listed == kNotDragged) continue;
            HRESULT hr = S_OK;
            if (u == kPropStateBitmaps) {
                if ((hr = AddBitmapCopy(&root, row, holder, buttonId, stateCount)) != S_OK) return hr;
                continue;
            }
            VARIANT value;
            hr = m_docManager->GetProperty(u, &value, row.PanelID(), HolderOf(row), row.ButtonID(), row.StateID(), -1,
                                           0);
            if (hr != S_OK) return hr;
            // The same id range as in ClassifyProperty. One builder serves all states of the
            // target, with only the state number changing between the appended commands.
            if (u >= 1026 && u <= 1065) {
                auto set = CCommandBuilder(CA_SetValue, CT_State);
                set.Property(u).Value(value).Panel(panelId).Page(holder).Button(buttonId);
                for (std::int32_t s = 1; s <= stateCount; ++s)
                    if ((hr = set.State(s).AppendTo(&root)) != S_OK) return hr;
                continue;
            }
            if (u == kPropPageAppParameters && level == kLevelPopupPage) {
                // Parameters move only between windows of the same application.
                VARIANT sourceId, targetId;
                // The result 1 is not S_OK, so OnDropEx reports no effect, and the commands
                // gathered from earlier rows are dropped along with this one.
                if (m_docManager->GetProperty(kPropPageAppWindowId, &sourceId, row.PanelID(), HolderOf(row), 0, 0, -1,
                                              0) != S_OK ||
                    m_docManager->GetProperty(kPropPageAppWindowId, &targetId, panelId, holder, 0, 0, -1, 0) != S_OK ||
                    sourceId.vt() != VT_BSTR || targetId.vt() != VT_BSTR || sourceId.bstrVal() != targetId.bstrVal())
                    return 1;
                CQ7DataModelItem parameters(kPropPageAppParameters);
                if ((hr = m_docManager->GetAppWindowParameters(&parameters, row.PanelID(), HolderOf(row))) != S_OK)
                    return hr;
                const CQ7DataModelItem* list = parameters.FindChild(kPropPageAppParameters);
                // The parameters may hang below a child item or directly below the item that was
                // filled; both shapes are read.
                if (list == nullptr) list = &parameters;
                const auto parametersOf = [&](std::int32_t action) {
                    return CCommandBuilder(action, CT_AppWindow).Panel(panelId).Page(holder);
                };
                // The target's parameters are removed before the source's are created, and each
                // parameter is created before its type and value are set, because those commands
                // refer to it by name.
                if ((hr = parametersOf(CA_Destroy).Property(kPropPageAppParameters).AppendTo(&root)) != S_OK) return hr;
                for (std::int32_t i = 0; i < list->ChildCount(); ++i) {
                    const CQ7DataModelItem* parameter = list->ChildAt(i);
                    if (parameter->PropertyId() != kPropPageAppParameter || parameter->Value().vt() != VT_BSTR)
                        continue;
                    const std::string name = parameter->Value().bstrVal();
                    hr = parametersOf(CA_Create)
                             .Property(kPropPageAppParameter)
                             .Value(VARIANT::Bstr(name))
                             .AppendTo(&root);
                    if (hr != S_OK) return hr;
                    for (std::int32_t j = 0; j < parameter->ChildCount(); ++j) {
                        const CQ7DataModelItem* part = parameter->ChildAt(j);
                        if (part->PropertyId() != kPropPageAppParameterType &&
                            part->PropertyId() != kPropPageAppParameterValue)
                            continue;
                        auto set = parametersOf(CA_SetValue).Property(part->PropertyId()).Value(part->Value()).Make();
                        CQ7DataModelItem* data = nullptr;
                        if (set->GetDataItem(&data) != S_OK || data == nullptr) return E_POINTER;
                        // The value command needs to say which parameter it is for, so it carries
                        // a child item with the parameter's name.
                        auto owner = std::make_unique<CQ7DataModelItem>(kPropPageAppParameter);
                        VARIANT ownerName = VARIANT::Bstr(name);
                        owner->SetValue(&ownerName);
                        if ((hr = data->AddChild(owner.get())) != S_OK) return hr;
                        // The data item owns the child once AddChild has succeeded. Until then the
                        // unique_ptr keeps it, so a failed call frees it and a good one does not
                        // free it twice.
                        owner.release();
                        if ((hr = CCommandBuilder::Append(&root, std::move(set))) != S_OK) return hr;
                    }
                }
                continue;
            }
            std::int32_t property = u;
            // A property outside the range of the target's level is written under its related id
            // instead. A row without a related id is skipped, and the other rows still go through.
            const bool own = level == kLevelButton ? (u >= 769 && u <= 880) : (u >= 513 && u <= 555);
            if (!own) {
                if (!known || entry->relatedId == 0) continue;
                property = entry->relatedId;
            }
            hr = CCommandBuilder(CA_SetValue, level)
                     .Property(property)
                     .Value(value)
                     .Panel(panelId)
                     .Page(holder)
                     .Button(buttonId)
                     .AppendTo(&root);
            if (hr != S_OK) return hr;
        }
    } catch (const std::exception&) {
        // Any standard exception thrown while the commands are built comes back as out of memory,
        // with nothing run yet.
        return E_OUTOFMEMORY;
    }
    // If every row was skipped there is no root, and that counts as success.
    if (!root) return S_OK;
    return m_viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
}
