// The state object: construction, copy, destruction, owner binding and the
// bookkeeping kept in step with the panel.
#include "model/button/CQ7State.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"

using TextCompare::EqualsNoCase;
using TextCompare::ToLowerCp1252;
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/hosts/IQ7StateOwner.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7BorderStyle.h"
#include "platform/Trace.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Builds the draw order text for the element codes 1 to 5 in ascending order, which the
// constructor uses as the default.
std::string MakeDefaultDrawOrder()
{
    std::vector<std::int32_t> codes{1, 2, 3, 4, 5};
    std::string text;
    // When formatting fails, the literal supplies the same order with two digits per code, so a
    // state still starts with a usable default.
    if (FormatDrawOrderText(&codes, &text) != S_OK) text = "0102030405";
    return text;
}

}  // namespace

CQ7State::CQ7State(IQ7ButtonPanel* panel) : CQ7DMBase(Q7ObjectClass::State), m_panel(panel)
{
    // The text transport comes from the panel, so a state made without one gets none here, and
    // SetPanel does not set it later.
    if (m_panel) SetTransport(m_panel->GetTextTransport());
    // Made once: states are made by the thousand while pages are read.
    static const std::string defaultDrawOrder = MakeDefaultDrawOrder();
    m_defaultDrawOrder = defaultDrawOrder;
    // Starting equal to the default means that a new state counts no draw order feature, since
    // AddFeatureUses and RemoveFeatureUses compare these two strings.
    m_drawOrder = m_defaultDrawOrder;
}

CQ7State::CQ7State() : CQ7State(nullptr) {}

// While the panel marks a page deletion, its reference lists are left alone; without a panel there
// is nothing to update.
bool CQ7State::MayTouchPanelReferences() const
{
    return m_panel && m_panel->GetPageDeletionMark() != VARIANT_TRUE;
}

CQ7State::~CQ7State()
{
    // References are removed under holder id, button id and state number, so these must still
    // match the values used when they were added. SetNumber changes the number without moving any
    // reference.
    if (MayTouchPanelReferences()) {
        std::int32_t holderId = 0, buttonId = 0;
        std::string holderName, buttonName;
        // Reads through m_button or m_owner, so the bound button, page or popup page must still be
        // alive when its state is destroyed.
        GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
        if (!m_maskImage.empty())
            m_panel->RemoveImageReference(m_maskImage, kImageRefMaskImage, holderId, buttonId, m_number);
        if (!m_sound.empty()) m_panel->RemoveSoundReference(m_sound, holderId, buttonId, m_number);
        for (const auto& entry : m_bitmaps)
            if (!entry->fileName.empty())
                m_panel->RemoveImageReference(entry->fileName, kImageRefBitmapEntry, holderId, buttonId, m_number);
    }
    // The entries can go now that the loop above has read their file names.
    m_bitmaps.clear();
    // Runs outside the deletion-mark test above: feature counts are taken back even during a page
    // deletion, whereas RemoveFontRef tests the mark itself.
    RemoveFeatureUses();
    RemoveFontRef(m_fontFile);
    RemoveFontRef(m_altFontFile);
}

// Replaces the content and also takes over the source's number, panel and owner links. The order
// matters: old feature uses and bitmap references are withdrawn under the old identity, then the
// fields change, then the new ones are registered under the copied identity. A caller that wants
// another owner must bind it afterwards.
CQ7State& CQ7State::operator=(const CQ7State& other)
{
    if (this == &other) return *this;
    // Must come before any field changes, because the count depends on the present button, number,
    // draw order, border and mask image.
    RemoveFeatureUses();
    // The old entries' references are this state's own: they go while the
    // number and the links still name this state.
    for (const auto& entry : m_bitmaps)
        if (MayTouchPanelReferences()) RemoveBitmapReference(entry->fileName);
    m_bitmaps.clear();
    // The command this state is executing stays its own: the source's
    // current command is no concern of the copy.
    CQ8Command* command = GetCommand();
    CQ7DMBase::operator=(other);
    // The base assignment may have replaced the current command, so the one saved above is put
    // back.
    SetCommand(command);
    m_number = other.m_number;
    m_drawOrder = other.m_drawOrder;
    m_border = other.m_border;
    m_overallOpacity = other.m_overallOpacity;
    m_videoGraphicsFill = other.m_videoGraphicsFill;
    m_offsetTextX = other.m_offsetTextX;
    m_offsetTextY = other.m_offsetTextY;
    m_copyId = other.m_copyId;
    m_justifyText = other.m_justifyText;
    m_marqueeDirection = other.m_marqueeDirection;
    m_marqueeRepeat = other.m_marqueeRepeat;
    m_wordWrap = other.m_wordWrap;
    m_popupPageStateFlag = other.m_popupPageStateFlag;
    m_pageStateFlag = other.m_pageStateFlag;
    m_suppressFontRefs = other.m_suppressFontRefs;
    m_videoPassthru = other.m_videoPassthru;
    m_videoCrop = other.m_videoCrop;
    m_effectText = other.m_effectText;
    m_scaleSetupImages = other.m_scaleSetupImages;
    m_stretchImage = other.m_stretchImage;
    m_streamingSource = other.m_streamingSource;
    m_sound = other.m_sound;
    m_maskImage = other.m_maskImage;
    m_text = other.m_text;
    m_colorBorder = other.m_colorBorder;
    m_fillType = other.m_fillType;
    m_colorFill = other.m_colorFill;
    m_gradientRadius = other.m_gradientRadius;
    m_gradientCenterX = other.m_gradientCenterX;
    m_gradientCenterY = other.m_gradientCenterY;
    m_colorText = other.m_colorText;
    m_effectTextColor = other.m_effectTextColor;
    m_colorLayout = other.m_colorLayout;
    // From here on GetHolderIdentity describes the source's owner, and the bitmap references added
    // below are filed under it.
    m_panel = other.m_panel;
    m_page = other.m_page;
    m_popupPage = other.m_popupPage;
    m_owner = other.m_owner;
    m_button = other.m_button;
    m_gradientColors = other.m_gradientColors;

    RemoveFontRef(m_fontFile);
    m_fontFile = other.m_fontFile;
    AddFontRef(m_fontFile);
    RemoveFontRef(m_altFontFile);
    m_altFontFile = other.m_altFontFile;
    // Add and remove both test the suppression flag and the deletion mark, so an assignment under
    // suppression leaves the font counts untouched.
    AddFontRef(m_altFontFile);
    m_fontSize = other.m_fontSize;
    m_altFontSize = other.m_altFontSize;

    // Each entry is duplicated, because a state owns its entries through unique_ptr; later edits
    // of one state's bitmap do not reach the other.
    for (const auto& entry : other.m_bitmaps) {
        auto copy = std::make_unique<CQ7BitmapEntry>(*entry);
        m_bitmaps.push_back(std::move(copy));
        AddBitmapReference(entry->fileName);
    }
    // Counted last, when button, number, draw order, border and mask image all hold their new
    // values.
    AddFeatureUses();
    return *this;
}

// ---- Owner binding ----

HRESULT CQ7State::AttachToPage(CQ7Page* page, IQ7StateOwner* owner)
{
    // A null page unbinds the state: the owner interface and the page flag are dropped together
    // with the page pointer.
    m_page = page;
    m_owner = page ? owner : nullptr;
    m_pageStateFlag = page ? VARIANT_TRUE : VARIANT_FALSE;
    m_popupPageStateFlag = VARIANT_FALSE;
    // The button link has to be cleared, because GetHolderIdentity prefers a button to m_owner and
    // would otherwise report the former button.
    m_button = nullptr;
    m_popupPage = nullptr;
    return S_OK;
}

HRESULT CQ7State::AttachToPopupPage(CQ7PopupPage* popupPage, IQ7StateOwner* owner)
{
    // Mirrors AttachToPage: binding to a popup page clears the page and button links, so at most
    // one kind of owner is set.
    m_popupPage = popupPage;
    m_owner = popupPage ? owner : nullptr;
    m_popupPageStateFlag = popupPage ? VARIANT_TRUE : VARIANT_FALSE;
    m_pageStateFlag = VARIANT_FALSE;
    m_button = nullptr;
    m_page = nullptr;
    return S_OK;
}

HRESULT CQ7State::SetOwnerButton(CQ7Button* button)
{
    // The page links and m_owner are dropped even for a null button, which leaves the state with
    // no owner at all.
    m_button = button;
    m_pageStateFlag = VARIANT_FALSE;
    m_popupPageStateFlag = VARIANT_FALSE;
    m_page = nullptr;
    m_popupPage = nullptr;
    m_owner = nullptr;
    return S_OK;
}

HRESULT CQ7State::SetPanel(IQ7ButtonPanel* panel)
{
    // Swaps the pointer and nothing else; references and counts already registered stay with the
    // former panel.
    m_panel = panel;
    return S_OK;
}

HRESULT CQ7State::GetPage(CQ7Page** out) const
{
    // S_FALSE reports a null out pointer. A state without a page still returns S_OK and hands back
    // null, so callers must test the pointer as well.
    if (!out) return S_FALSE;
    *out = m_page;
    return S_OK;
}

HRESULT CQ7State::GetPopupPage(CQ7PopupPage** out) const
{
    if (!out) return S_FALSE;
    *out = m_popupPage;
    return S_OK;
}

HRESULT CQ7State::GetButton(CQ7Button** out) const
{
    if (!out) return S_FALSE;
    *out = m_button;
    return S_OK;
}

// ---- Plain accessors ----

HRESULT CQ7State::GetBitmapEntryName(std::int32_t index, std::string* out) const
{
    // Indexes are 1-based: with two entries, 1 and 2 are accepted and read elements 0 and 1, while
    // 0 and 3 are refused.
    if (!out || index < 1 || index > BitmapEntryCount()) return E_INVALIDARG;
    *out = m_bitmaps[static_cast<std::size_t>(index - 1)]->fileName;
    return S_OK;
}

HRESULT CQ7State::GetMaskImageName(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_maskImage;
    return S_OK;
}

HRESULT CQ7State::GetSoundName(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_sound;
    return S_OK;
}

// ---- Bookkeeping ----

void CQ7State::GetHolderIdentity(std::int32_t* holderId, std::string* holderName, std::int32_t* buttonId,
                                 std::string* buttonName) const
{
    *holderId = 0;
    *buttonId = 0;
    holderName->clear();
    buttonName->clear();
    // A button identifies the state through its holder and itself. A page or popup page state has
    // button id 0 and an empty button name, and an unbound state keeps zeros and empty names
    // throughout. The out pointers are written without a test, so all four must be valid.
    if (m_button) {
        *holderId = m_button->HolderID();
        *holderName = m_button->HolderName();
        *buttonId = m_button->ID();
        *buttonName = m_button->Name();
    } else if (m_owner) {
        *holderId = m_owner->GetStateOwnerID();
        *holderName = m_owner->GetStateOwnerName();
    }
}

// Decides whether this state takes part in the panel's feature counts. Page and popup page states
// have no button and are left out.
bool CQ7State::CountsFeatures() const
{
    if (!m_panel || !m_button) return false;
    const std::int32_t type = m_button->GetTypeValue();
    if (type == 5) return false;
    // States numbered above the limit do not count. For type 4 the limit is 1, so state 2 is left
    // out; for a type outside this list with a StateCount of 2, states 1 and 2 count and state 3
    // does not.
    const std::int32_t limit = (type == 4 || type == 6 || type == 7 || type == 8) ? 1 : m_button->StateCount();
    return m_number <= limit;
}

// Add and remove apply the same tests to the current fields. Code that changes one of those fields
// therefore has to remove the uses before the change and add them after it, or the panel's totals
// drift.
void CQ7State::AddFeatureUses()
{
    if (!CountsFeatures()) return;
    if (m_drawOrder != m_defaultDrawOrder) m_panel->AddFeatureCount(kFeatureStateDrawOrder, 1);
    // A mask image counts as a tint mask only while no border is set, so setting or clearing the
    // border changes this count too.
    if (m_border.empty() && !m_maskImage.empty()) m_panel->AddFeatureCount(kFeatureStateTintmask, 1);
}

void CQ7State::RemoveFeatureUses()
{
    if (!CountsFeatures()) return;
    if (m_drawOrder != m_defaultDrawOrder) m_panel->RemoveFeatureCount(kFeatureStateDrawOrder, 1);
    if (m_border.empty() && !m_maskImage.empty()) m_panel->RemoveFeatureCount(kFeatureStateTintmask, 1);
}

void CQ7State::AddFontRef(const std::string& name)
{
    // The suppression flag has to be the same when a font is added and when it is removed,
    // otherwise the panel's count no longer balances.
    if (name.empty() || !m_panel || m_suppressFontRefs == VARIANT_TRUE) return;
    if (m_panel->GetPageDeletionMark() == VARIANT_TRUE) return;
    m_panel->AddFontReference(name, 1);
}

void CQ7State::RemoveFontRef(const std::string& name)
{
    if (name.empty() || !m_panel || m_suppressFontRefs == VARIANT_TRUE) return;
    if (m_panel->GetPageDeletionMark() == VARIANT_TRUE) return;
    m_panel->RemoveFontReference(name, 1);
}

HRESULT CQ7State::AddBitmapReference(const std::string& name)
{
    // An empty name has no reference to keep; S_FALSE tells the caller that the panel was not
    // called.
    if (name.empty() || !m_panel) return S_FALSE;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    return m_panel->AddImageReference(name, kImageRefBitmapEntry, holderId, buttonId, m_number, holderName,
                                      buttonName, 1);
}

HRESULT CQ7State::RemoveBitmapReference(const std::string& name)
{
    // The page deletion mark is not tested here; operator= does so before it calls.
    if (name.empty() || !m_panel) return S_FALSE;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    return m_panel->RemoveImageReference(name, kImageRefBitmapEntry, holderId, buttonId, m_number);
}

HRESULT CQ7State::AddAllBitmapReferences()
{
    // Empty file names are skipped inside AddBitmapReference, and the individual results are
    // dropped, so the method returns S_OK regardless.
    for (const auto& entry : m_bitmaps) AddBitmapReference(entry->fileName);
    return S_OK;
}

// Call this after m_maskImage has its new value, passing the previous name. Going from "a.png" to
// "b.png" removes the reference to the first and adds one to the second; an empty name on either
// side skips that half.
HRESULT CQ7State::UpdateMaskImageReference(const std::string& oldName)
{
    if (!m_panel) return S_FALSE;
    // Nothing to move: the holder's names are not looked up.
    if (oldName.empty() && m_maskImage.empty()) return S_OK;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    // The old reference is looked up under the current holder, button and number, so these must
    // not have changed since it was added.
    if (!oldName.empty()) m_panel->RemoveImageReference(oldName, kImageRefMaskImage, holderId, buttonId, m_number);
    if (!m_maskImage.empty())
        m_panel->AddImageReference(m_maskImage, kImageRefMaskImage, holderId, buttonId, m_number, holderName,
                                   buttonName, 1);
    return S_OK;
}

HRESULT CQ7State::UpdateSoundReference(const std::string& oldName)
{
    if (!m_panel) return S_FALSE;
    // Works as for the mask image: with neither an old nor a new sound the identity lookup is
    // saved.
    if (oldName.empty() && m_sound.empty()) return S_OK;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    if (!oldName.empty()) m_panel->RemoveSoundReference(oldName, holderId, buttonId, m_number);
    if (!m_sound.empty()) m_panel->AddSoundReference(m_sound, holderId, buttonId, m_number, holderName, buttonName);
    return S_OK;
}

// Finds the sub-commands that set this state's mask image and appends a twin of each that
// addresses newNumber. With m_number 2 and newNumber 3, a command for state 2 stays in place and a
// copy with the same value for state 3 is added.
HRESULT CQ7State::RetargetMaskImageCommands(std::int32_t newNumber, CQ8Command* command)
{
    if (newNumber < 1 || !command) return E_INVALIDARG;
    const std::int32_t panelId = m_panel ? m_panel->GetPanelID() : 0;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    // New commands are gathered here first, because appending while NextSubCommand walks the same
    // list would alter the list under the iterator.
    std::vector<std::unique_ptr<CQ8Command>> made;
    HRESULT hr = S_OK;
    try {
        command->ResetSubCommandIterator();
        for (CQ8Command* sub = command->NextSubCommand(); sub; sub = command->NextSubCommand()) {
            if (sub->Type() != CT_State || sub->Action() != CA_SetValue) continue;
            CQ7DataModelItem* item = sub->DataItem();
            if (!item) {
                // A state command without a data item ends the scan with E_FAIL, and since
                // appending requires S_OK, nothing is added.
                hr = E_FAIL;
                break;
            }
            if (item->PropertyId() != kPropStateTintmaskImage) continue;
            // A sub-command names its holder either by page id or, when that is 0, by popup page
            // id.
            const std::int32_t subHolder = sub->PageID() != 0 ? sub->PageID() : sub->PopupPageID();
            if (sub->PanelID() != panelId || subHolder != holderId || sub->ButtonID() != buttonId ||
                sub->StateID() != m_number)
                continue;
            made.push_back(std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(kPropStateTintmaskImage),
                                                        item->Value(), panelId, holderId, buttonId, newNumber, 0, 0, 0,
                                                        0, 0, 0, 0, 0));
        }
        // The iterator position lives in the command itself, so it is rewound for whoever walks
        // the list next.
        command->ResetSubCommandIterator();
        if (hr == S_OK)
            for (auto& c : made) {
                // Ownership passes to the command. If one append fails the loop stops, and twins
                // appended before it remain.
                hr = command->AddSubCommand(std::move(c));
                if (hr != S_OK) break;
            }
    } catch (...) {
        command->ResetSubCommandIterator();
        return E_UNEXPECTED;
    }
    return hr;
}

namespace {

// A coordinate for another resolution: kept for a factor of 1 or more,
// scaled and rounded (fractions above 0.5 go up) for a smaller factor.
std::int32_t ScaleCoordinate(std::int32_t value, double factor)
{
    // Enlarging leaves a coordinate unchanged, so a factor of 1.5 gives 100 for 100.
    if (factor >= 1.0) return value;
    const double scaled = value * factor;
    const double whole = std::floor(scaled);
    // An exact half stays at the floor: 101 at factor 0.5 is 50.5 and gives 50, while 7 at factor
    // 0.8 is 5.6 and gives 6.
    return static_cast<std::int32_t>(scaled - whole > 0.5 ? whole + 1 : whole);
}

}  // namespace

HRESULT CQ7State::GetLocationText(std::string* out, double horizontalFactor, double verticalFactor) const
{
    if (!out) return E_INVALIDARG;
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    std::int32_t x = 0, y = 0;
    CQ7Button* located = nullptr;
    // The button is looked up again by id in its holder, and the position comes from the one found
    // there. If there is no button, no holder or no match, the text carries button id 0 and
    // position 0,0.
    if (m_button && m_button->GetHolder() &&
        m_button->GetHolder()->GetButton(m_button->ID(), &located) == S_OK && located) {
        x = ScaleCoordinate(located->Left(), horizontalFactor);
        y = ScaleCoordinate(located->Top(), verticalFactor);
    } else {
        buttonId = 0;
    }
    char buffer[96];
    // Only numbers go through the fixed buffer; the holder name is appended as a string, so its
    // length is not limited. State 2 of button 3 at 10,20 on holder 5 named Main gives
    // "5,3,2,Main,10,20,2".
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,", holderId, buttonId, m_number);
    *out = buffer;
    *out += holderName;
    std::snprintf(buffer, sizeof buffer, ",%d,%d,%d", x, y, m_number);
    *out += buffer;
    return S_OK;
}

namespace {

using PreferenceGetter = HRESULT (CQ7DMPreferences::*)(VARIANT*) const;

VARIANT Preference(const CQ7DMPreferences& preferences, PreferenceGetter getter)
{
    VARIANT v;
    // A failed read yields an empty value, which the type tests on border, style, font name and
    // font size in SetGeneratedDefaults then pass over.
    if ((preferences.*getter)(&v) != S_OK) v.Clear();
    return v;
}

}  // namespace

HRESULT CQ7State::SetGeneratedDefaults(std::int32_t which, CQ8Command* command, std::int32_t kind)
{
    if (!m_panel) return S_FALSE;
    const CQ7DMPreferences* preferences = m_panel->GetPreferences();
    if (!preferences) return S_FALSE;
    const bool page = kind == CT_Page;
    const bool popup = kind == CT_PopupPage;
    const bool button = kind == CT_Button || kind == CT_ListBox || kind == CT_AddressedButton;
    const bool listBox = kind == CT_ListBox;
    // Other kinds have no generated defaults and count as success, as does a page or popup page
    // asked for anything but state 0.
    if (!page && !popup && !button) return S_OK;
    if ((page || popup) && which != 0) return S_OK;
    CQ8Command* saved = GetCommand();
    // The setters below run with the given command as the state's current one. All early returns
    // lie above this line, so each normal path reaches the restore at the end.
    SetCommand(command);
    const CQ7DMPreferences& p = *preferences;
    const VARIANT white = VARIANT::Bstr("#FFFFFFFF");
    const VARIANT clear = VARIANT::Bstr("#00000000");
    VARIANT fontName, fontSize;
    HRESULT result = S_OK;
    if (page) {
        SetColorFill(Preference(p, &CQ7DMPreferences::GetPageFillColor));
        SetGradientColors(white);
        SetGradientColors(white);
        SetColorText(Preference(p, &CQ7DMPreferences::GetPageTextColor));
        fontSize = Preference(p, &CQ7DMPreferences::GetPageFontSize);
        fontName = Preference(p, &CQ7DMPreferences::GetPageFontName);
    } else if (popup) {
        SetColorBorder(Preference(p, &CQ7DMPreferences::GetPopupBorderColor));
        SetColorFill(Preference(p, &CQ7DMPreferences::GetPopupBackgroundColor));
        SetGradientColors(white);
        SetGradientColors(white);
        SetColorText(Preference(p, &CQ7DMPreferences::GetPopupTextColor));
        fontSize = Preference(p, &CQ7DMPreferences::GetPopupFontSize);
        fontName = Preference(p, &CQ7DMPreferences::GetPopupFontName);
        const VARIANT border = Preference(p, &CQ7DMPreferences::GetPopupBorder);
        // The preference is turned into a border definition name and stored straight in the field,
        // without going through SetBorder.
        if (border.vt() == VT_BSTR) m_border = BorderDefinitionName(border.bstrVal());
    } else {
        const bool on = which != 0;
        // A list box differs from other buttons: its off state has a white border instead of the
        // off colour, and its fill is transparent in both states.
        if (listBox)
            SetColorBorder(on ? Preference(p, &CQ7DMPreferences::GetOnStateColor) : white);
        else
            SetColorBorder(
                Preference(p, on ? &CQ7DMPreferences::GetOnStateColor : &CQ7DMPreferences::GetOffStateColor));
        SetColorFill(listBox ? clear
                             : Preference(p, on ? &CQ7DMPreferences::GetButtonFillColorOn
                                                : &CQ7DMPreferences::GetButtonFillColor));
        SetGradientColors(white);
        SetGradientColors(white);
        SetColorText(Preference(p, on ? &CQ7DMPreferences::GetButtonTextColorOn
                                      : &CQ7DMPreferences::GetButtonTextColor));
        SetColorLayout(Preference(p, &CQ7DMPreferences::GetSubPageLayoutColor));
        fontSize = Preference(p, on ? &CQ7DMPreferences::GetButtonFontSizeOn : &CQ7DMPreferences::GetButtonFontSizeOff);
        fontName = Preference(p, on ? &CQ7DMPreferences::GetButtonFontOn : &CQ7DMPreferences::GetButtonFontOff);
        // A list box's off state takes the off style of "Single Line"; its on
        // state is named "Single Line" once the new-button style is known.
        VARIANT styleName = listBox && !on ? VARIANT::Bstr("Single Line")
                                           : Preference(p, &CQ7DMPreferences::GetNewButtonBorderStyle);
        CQ7BorderStyle style;
        // The result of this lookup becomes the return value. On failure m_border keeps its
        // previous value, but the colours are already set and the fonts still follow.
        result = styleName.vt() == VT_BSTR ? m_panel->FindBorderStyle(styleName.bstrVal(), &style) : S_FALSE;
        if (result == S_OK) m_border = on ? (listBox ? std::string("Single Line") : style.OnStyle()) : style.OffStyle();
    }
    // A size of any other type, including the empty value of a failed read, leaves the present
    // font size in place.
    if (fontSize.vt() == VT_I2 || fontSize.vt() == VT_I4) SetFontSize(fontSize);
    std::string file;
    if (fontName.vt() == VT_BSTR && m_panel->FindSystemFontByName(fontName.bstrVal(), &file) == S_OK) {
        std::string panelFile;
        // The name must first be known as a system font; if the panel also has a file for it, that
        // file takes precedence. An unknown name leaves the font file as it was.
        if (m_panel->FindPanelFontFile(fontName.bstrVal(), &panelFile) == S_OK) file = panelFile;
        SetFontFile(VARIANT::Bstr(file));
    }
    // Puts back the command that was current before the call, so later changes are not tied to the
    // one passed in.
    SetCommand(saved);
    return result;
}
