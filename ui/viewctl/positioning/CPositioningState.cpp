/*
 * Keeps one state's text and bitmap positions in memory between the document and the editor. Load
 * copies them out of the document, the setters change them and mark one of two change bits, and
 * BuildCommands turns the marked groups into set-value commands; nothing here writes to the
 * document itself. Document reads go through Read, which supplies the panel, page, button and
 * state worked out by the constructor. Display name, button size, bitmap sizes and view size are
 * fetched on first request and then kept, so the panel access and resource folder have to be set
 * before sizes are asked for.
 */
#include "ui/viewctl/positioning/CPositioningState.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CImageDef.h"
#include "support-libs/fggraphics/CPanelAccess.h"

#include <algorithm>
#include <cstdio>

namespace {

// Leaves *out untouched when the variant gives no integer, so a caller can pass a member that
// already holds its default.
bool ToInt(const VARIANT& v, std::int32_t* out)
{
    std::int64_t n = 0;
    if (!v.GetInteger(n)) return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

}  // namespace

CPositioningState::CPositioningState(const CTargID& target, std::int32_t defaultState, CQ7DocManager* documents)
    : m_documents(documents)
{
    m_panelId = target.PanelID();
    m_level = target.Level();
    // Button 0 stands for the page itself, so a negative id is folded into it.
    m_buttonId = std::max(target.ButtonID(), 0);
    m_state = target.StateID();
    // A holder target carries its page in the item id and is treated as a popup page from here on.
    if (m_level == CTargID::kLevelHolder) {
        m_level = CTargID::kLevelPopupPage;
        m_pageId = target.ItemID();
    } else {
        m_pageId = target.PageID();
        // A positive item id wins over the page id.
        if (target.ItemID() > 0) m_pageId = target.ItemID();
    }
    // State 0 means the target names no state; the caller's default is edited instead.
    if (m_state == 0) m_state = defaultState;
}

// A button or state of -1 means this object's own, while 0 is passed on as it is. So (-1, 0) asks
// for a property of the whole button and (0, 0) for one of the page.
bool CPositioningState::Read(std::int32_t property, std::int32_t entry, VARIANT* out, std::int32_t button,
                             std::int32_t state) const
{
    return m_documents != nullptr &&
           m_documents->GetProperty(property, out, m_panelId, m_pageId, button < 0 ? m_buttonId : button,
                                    state < 0 ? m_state : state, -1, entry) == S_OK;
}

bool CPositioningState::ReadInt(std::int32_t property, std::int32_t entry, std::int32_t* out) const
{
    VARIANT v;
    return Read(property, entry, &v) && ToInt(v, out);
}

// A property that can't be read, or has an unexpected type, leaves its member as it was, so on a
// first load the defaults from the class stay in force.
HRESULT CPositioningState::Load()
{
    if (m_documents == nullptr) return E_UNEXPECTED;
    VARIANT v;
    if (m_buttonId > 0) ReadInt(kPropButtonType, 0, &m_buttonType);
    if (Read(kPropStateDrawOrder, 0, &v) && v.vt() == VT_BSTR) m_drawOrder = v.bstrVal();
    if (Read(kPropStateText, 0, &v) && v.vt() == VT_BSTR) m_text = v.bstrVal();
    if (Read(kPropStateFont, 0, &v) && v.vt() == VT_BSTR) m_font = v.bstrVal();
    ReadInt(kPropStateFontSize, 0, &m_fontSize);
    ReadInt(kPropStateTextJustification, 0, &m_textJustification);
    if (Read(kPropStateWordWrap, 0, &v) && v.vt() == VT_BOOL) m_wordWrap = v.boolVal() == VARIANT_TRUE;
    ReadInt(kPropStateTextXOffset, 0, &m_textX);
    ReadInt(kPropStateTextYOffset, 0, &m_textY);
    std::int32_t count = 0;
    ReadInt(kPropStateBitmapEntryCount, 0, &count);
    // The clamp bounds the allocation whatever count the document gives. Assigning fresh entries
    // also drops bitmap sizes kept from an earlier load. The document numbers entries from 1, the
    // vector from 0.
    m_bitmaps.assign(static_cast<std::size_t>(std::clamp(count, 0, 256)), Bitmap());
    for (std::int32_t n = 1; n <= BitmapCount(); ++n) {
        Bitmap& b = m_bitmaps[static_cast<std::size_t>(n - 1)];
        ReadInt(kPropBitmapJustification, n, &b.justification);
        ReadInt(kPropBitmapXOffset, n, &b.x);
        ReadInt(kPropBitmapYOffset, n, &b.y);
    }
    ReadInt(kPropStateMarqueeDirection, 0, &m_marqueeDirection);
    // The result depends on this read alone; failures further up only leave defaults behind.
    const bool last = Read(kPropStateMarqueeRepeat, 0, &v);
    if (last && v.vt() == VT_BOOL) m_marqueeRepeat = v.boolVal() == VARIANT_TRUE;
    // The members now match the document, so there is nothing to write back.
    m_changed = 0;
    ComputeDisplayColours();
    return last ? S_OK : E_FAIL;
}

// With justification 0 the view places the text at x, y from the button's top left corner; with
// any other value it works from the anchor and ignores the offsets.
void CPositioningState::SetTextPosition(std::int32_t justification, std::int32_t x, std::int32_t y)
{
    m_textJustification = justification;
    m_textX = x;
    m_textY = y;
    SetChanged(kTextChanged, true);
}

// The offsets stay as they are and are still written along with the new justification.
void CPositioningState::SetTextJustification(std::int32_t justification)
{
    m_textJustification = justification;
    SetChanged(kTextChanged, true);
}

// Points into m_bitmaps, so the result must not be kept across a Load.
const CPositioningState::Bitmap* CPositioningState::BitmapEntry(std::int32_t entry) const
{
    if (entry < 1 || entry > BitmapCount()) return nullptr;
    return &m_bitmaps[static_cast<std::size_t>(entry - 1)];
}

void CPositioningState::SetBitmapPosition(std::int32_t entry, std::int32_t justification, std::int32_t x,
                                          std::int32_t y)
{
    if (entry < 1 || entry > BitmapCount()) return;
    Bitmap& b = m_bitmaps[static_cast<std::size_t>(entry - 1)];
    b.justification = justification;
    b.x = x;
    b.y = y;
    // One bit covers all bitmaps: changing a single entry makes BuildCommands write every one.
    SetChanged(kBitmapsChanged, true);
}

void CPositioningState::SetBitmapJustification(std::int32_t entry, std::int32_t justification)
{
    if (entry < 1 || entry > BitmapCount()) return;
    m_bitmaps[static_cast<std::size_t>(entry - 1)].justification = justification;
    SetChanged(kBitmapsChanged, true);
}

// With m_changed at 2, bit 1 (bitmaps) is set and bit 0 (text) is not. Other bit numbers read as
// unchanged.
bool CPositioningState::IsChanged(std::int32_t bit) const { return bit >= 0 && bit < 2 && (m_changed >> bit) & 1u; }

void CPositioningState::SetChanged(std::int32_t bit, bool on)
{
    if (bit < 0 || bit >= 2) return;
    if (on) m_changed |= 1u << bit;
    else m_changed &= ~(1u << bit);
}

// Only a non-empty name is kept, so a failed read is tried again on the next call. Levels that are
// neither button nor page give an empty string.
std::string CPositioningState::GetDisplayName()
{
    if (!m_displayName.empty()) return m_displayName;
    // A state-level target counts as a button if it has a button id, otherwise as a page if it has
    // a page id.
    const bool button = m_level == CTargID::kLevelButton || (m_level == CTargID::kLevelState && m_buttonId > 0);
    const bool page = m_level == CTargID::kLevelPage || m_level == CTargID::kLevelPopupPage ||
                      (m_level == CTargID::kLevelState && m_buttonId <= 0 && m_pageId > 0);
    VARIANT name;
    if (button) {
        if (!Read(kPropButtonName, 0, &name, -1, 0) || name.vt() != VT_BSTR) return {};
        char text[600];
        std::int32_t type = -1;
        VARIANT t;
        // Types 1 and 3 number their states; others, and an unreadable type, have Off for state 1
        // and On for the rest. A button called Lamp in state 2 becomes "Lamp : State 2" or "Lamp :
        // On".
        const bool typed = Read(kPropButtonType, 0, &t, -1, 0) && ToInt(t, &type);
        if (typed && (type == 1 || type == 3))
            std::snprintf(text, sizeof text, "%s : State %d", name.bstrVal().c_str(), m_state);
        else
            std::snprintf(text, sizeof text, "%s : %s", name.bstrVal().c_str(), m_state == 1 ? "Off" : "On");
        m_displayName = text;
    } else if (page) {
        if (!Read(kPropPageName, 0, &name, 0, 0) || name.vt() != VT_BSTR) return {};
        m_displayName = name.bstrVal();
    }
    return m_displayName;
}

HRESULT CPositioningState::GetButtonSize(std::int32_t* width, std::int32_t* height)
{
    // The pair is stored only after both values were read and converted, so a failure is retried
    // next time and the outputs stay untouched.
    if (!m_buttonSize) {
        const bool button = m_level == CTargID::kLevelButton || (m_level == CTargID::kLevelState && m_buttonId > 0);
        const bool page = m_level == CTargID::kLevelPage || m_level == CTargID::kLevelPopupPage ||
                          (m_level == CTargID::kLevelState && m_buttonId <= 0 && m_pageId > 0);
        VARIANT w, h;
        std::int32_t wi = 0, hi = 0;
        if (button) {
            if (!Read(kPropButtonWidth, 0, &w, -1, 0) || !Read(kPropButtonHeight, 0, &h, -1, 0)) return E_FAIL;
        } else if (page) {
            if (!Read(kPropPageWidth, 0, &w, 0, 0) || !Read(kPropPageHeight, 0, &h, 0, 0)) return E_FAIL;
        } else {
            return E_FAIL;
        }
        if (!ToInt(w, &wi) || !ToInt(h, &hi)) return E_FAIL;
        m_buttonSize = std::make_pair(wi, hi);
    }
    *width = m_buttonSize->first;
    *height = m_buttonSize->second;
    return S_OK;
}

HRESULT CPositioningState::GetBitmapSize(std::int32_t entry, std::int32_t* width, std::int32_t* height)
{
    if (entry < 1 || entry > BitmapCount()) return E_FAIL;
    Bitmap& b = m_bitmaps[static_cast<std::size_t>(entry - 1)];
    if (!b.size) {
        VARIANT name;
        if (!Read(kPropBitmapBitmap, entry, &name) || name.vt() != VT_BSTR || name.bstrVal().empty() ||
            m_panelAccess == nullptr)
            return E_FAIL;
        // Both kinds of names, files and dynamic images, go through the
        // panel's own resolution: only plain names inside the project.
        std::int32_t kind = 0;
        const std::string path = m_panelAccess->ResolveImagePath(m_folder, name.bstrVal(), &kind);
        CImageDef* image = nullptr;
        // An unresolved name, a broken file and an image that won't load all end here, before any
        // size is stored.
        if (path.empty() || kind == CPanelAccess::BrokenFile || m_panelAccess->GetImage(path, &image) != S_OK ||
            image == nullptr)
            return E_FAIL;
        unsigned char* colour = nullptr;
        unsigned char* alpha = nullptr;
        std::int32_t w = 0, h = 0;
        if (FAILED(image->GetPixels(&colour, &alpha, &w, &h)) || w < 1 || h < 1) return E_FAIL;
        b.size = std::make_pair(w, h);
    }
    *width = b.size->first;
    *height = b.size->second;
    return S_OK;
}

// The view is three times the largest width and the largest height found among the button and its
// bitmaps, each taken separately. A 100 x 50 button with a 120 x 40 bitmap gives 120 x 50, hence
// 360 x 150. Bitmaps of unknown size are passed over, and the result is kept even if they become
// readable later.
HRESULT CPositioningState::GetViewSize(std::int32_t* width, std::int32_t* height)
{
    if (!m_viewSize) {
        std::int32_t w = 0, h = 0;
        if (FAILED(GetButtonSize(&w, &h))) return E_FAIL;
        std::int32_t mw = w, mh = h;
        for (std::int32_t n = 1; n <= BitmapCount(); ++n) {
            std::int32_t bw = 0, bh = 0;
            if (SUCCEEDED(GetBitmapSize(n, &bw, &bh))) {
                mw = std::max(mw, bw);
                mh = std::max(mh, bh);
            }
        }
        m_viewSize = std::make_pair(3 * mw, 3 * mh);
    }
    *width = m_viewSize->first;
    *height = m_viewSize->second;
    return S_OK;
}

// The steps build on each other: the page is settled first, the fill is compared with that new
// page, and the outline is chosen from both.
void CPositioningState::DisplayColours(std::uint32_t* page, std::uint32_t* fill, std::uint32_t text,
                                       std::uint32_t* outline)
{
    const auto rgb = [](std::uint32_t c) { return c & 0xFFFFFFu; };
    *outline = 0xFF000000u;
    // A page that looks like the fill is shifted so the button's edge can be seen. Black becomes
    // 0xC0C0C0; otherwise each non-zero byte moves by 64 towards the middle, so 0xFF0000DF turns
    // into 0xFF00009F. Alpha is ignored in the comparison and kept in the result.
    if (rgb(*fill) == rgb(*page)) {
        std::uint32_t p = *page;
        if (rgb(p) == 0) {
            p = (p & 0xFF000000u) | 0xC0C0C0u;
        } else {
            std::uint32_t out = p & 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                std::uint32_t byte = (p >> shift) & 0xFFu;
                if (byte != 0) byte = byte > 128 ? byte - 64 : byte + 64;
                out |= byte << shift;
            }
            p = out;
        }
        *page = p;
    }
    // Text in the page's colour would vanish on a transparent fill, so the fill is made solid:
    // black behind opaque white text, white otherwise.
    if (*fill == kTransparent && rgb(text) == rgb(*page)) {
        *fill = text == 0xFFFFFFFFu ? 0xFF000000u : 0xFFFFFFFFu;
        // If that fill is the page colour itself, each byte drops by 0x20: 0xFFFFFFFF becomes
        // 0xFFDFDFDF.
        if (*fill == *page) {
            std::uint32_t out = 0xFF000000u;
            for (int shift : {0, 8, 16}) out |= (((*fill >> shift) - 0x20u) & 0xFFu) << shift;
            *fill = out;
        }
    }
    // A solid fill gives the outline its own colour. With a transparent one the outline stays
    // black unless the page is black too; white text then makes it white.
    if (*fill == kTransparent) {
        if (*outline == *page) {
            if (text == *page) *outline = *page == 0xFFFFFFFFu ? 0xFF000000u : 0xFFFFFFFFu;
            else *outline = text;
        }
    } else {
        *outline = *fill;
    }
}

void CPositioningState::ComputeDisplayColours()
{
    const auto colour = [&](std::int32_t property, std::int32_t button, std::int32_t state, std::uint32_t* out) {
        VARIANT v;
        std::uint32_t argb = 0;
        if (Read(property, 0, &v, button, state) && v.vt() == VT_BSTR &&
            ParseColorText(v.bstrVal(), m_panelId, 0, &argb) == S_OK)
            *out = argb;
    };
    // The page colour is the fill of button 0 in state 1. When that page state is itself being
    // edited, both reads give the same colour, and DisplayColours then moves the page colour away
    // from the fill.
    colour(kPropStateFillColor, 0, 1, &m_pageColour);
    colour(kPropStateFillColor, -1, -1, &m_fillColour);
    colour(kPropStateTextColor, -1, -1, &m_textColour);
    DisplayColours(&m_pageColour, &m_fillColour, m_textColour, &m_outlineColour);
}

// Without a parent, *head owns the first command and through it the rest; the returned pointer is
// only a view of it. With a parent, head is not used and may be null.
CQ8Command* CPositioningState::BuildCommands(CQ8Command* parent, std::unique_ptr<CQ8Command>* head)
{
    std::vector<std::unique_ptr<CQ8Command>> made;
    const auto make = [&](std::int32_t type, std::int32_t property, std::int32_t value, std::int32_t entry) {
        try {
            // Values travel as 16-bit integers, so only -32768 to 32767 arrive unchanged.
            made.push_back(std::make_unique<CQ8Command>(
                CA_SetValue, type, VARIANT::I4(property), VARIANT::I2(static_cast<std::int16_t>(value)), m_panelId,
                m_pageId, m_buttonId, m_state, 0, 0, 0, 0, entry, 0, 0, 0));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    if (IsChanged(kTextChanged) && make(CT_State, kPropStateTextJustification, m_textJustification, 0) &&
        make(CT_State, kPropStateTextXOffset, m_textX, 0))
        make(CT_State, kPropStateTextYOffset, m_textY, 0);
    // Each bitmap takes three commands: two bitmaps plus changed text make nine, which is one head
    // with eight sub-commands.
    if (IsChanged(kBitmapsChanged))
        for (std::int32_t n = 1; n <= BitmapCount(); ++n) {
            const Bitmap& b = m_bitmaps[static_cast<std::size_t>(n - 1)];
            make(CT_BitmapEntry, kPropBitmapJustification, b.justification, n);
            make(CT_BitmapEntry, kPropBitmapXOffset, b.x, n);
            make(CT_BitmapEntry, kPropBitmapYOffset, b.y, n);
        }
    if (made.empty()) return nullptr;
    // Taken before the moves below; moving the unique_ptr does not move the command, so the
    // pointer stays good.
    CQ8Command* first = made.front().get();
    if (parent == nullptr) {
        *head = std::move(made.front());
        for (std::size_t i = 1; i < made.size(); ++i) first->AddSubCommand(std::move(made[i]));
        return first;
    }
    for (auto& c : made) parent->AddSubCommand(std::move(c));
    return first;
}
