// The state element: how a state writes itself into a data-model item tree
// (project members, clipboard, undo snapshots, property panes) and reads
// itself back, including the rescaling of a state pasted from a panel of
// another size, the bitmap-entry sub-elements and the property-list reading.
#include "model/button/CQ7State.h"

#include "model/core/ModelTrace.h"
#include "model/button/ElementSourcePanel.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonPanel.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7BorderDef.h"

#include <memory>
#include <new>

namespace {

using namespace ElementItems;

// The value of an item, an empty value becoming the empty text.
VARIANT ValueOrEmptyText(const CQ7DataModelItem& item)
{
    VARIANT v(item.Value());
    // Setters and property lists fed from here thus receive a VT_BSTR instead of a VT_EMPTY when
    // an element has no content.
    if (v.IsEmpty()) v = VARIANT::Bstr("");
    return v;
}

// The skeleton root > page ("page") > button (type 0) shared by the state
// and bitmap-entry clipboard trees; the button item, or null.
CQ7DataModelItem* MakeClipboardSkeleton(CQ7DataModelItem* root)
{
    // The type items are adopted before the next level, which makes the button child 1 of the page
    // and leaves place 1 under the button for the state. PasteBitmapEntries finds the state by
    // these positions, so the order must not change.
    root->SetPropertyID(kPropPanelPanel);
    auto page = MakeItem(kPropPagePage, VARIANT());
    if (!page) return nullptr;
    // The raw pointer is taken before the move because the tree owns the item afterwards and page
    // is null. It is still needed to hang the children below it.
    CQ7DataModelItem* pageRaw = page.get();
    if (!Adopt(root, std::move(page))) return nullptr;
    if (!Adopt(pageRaw, MakeItem(kPropPageType, VARIANT::Bstr("page")))) return nullptr;
    auto button = MakeItem(kPropButtonButton, VARIANT());
    if (!button) return nullptr;
    CQ7DataModelItem* buttonRaw = button.get();
    if (!Adopt(pageRaw, std::move(button))) return nullptr;
    if (!Adopt(buttonRaw, MakeItem(kPropButtonType, VARIANT::I4(0)))) return nullptr;
    return buttonRaw;
}

// The source panel's size from a clipboard root; 0 when unknown.
void SourceSize(const CQ7DataModelItem* root, float* width, float* height)
{
    *width = 0;
    *height = 0;
    // A null root or one that is not a panel element leaves both sizes at 0, which the caller
    // takes as a reason not to scale.
    if (!root || root->PropertyId() != kPropPanelPanel) return;
    for (std::int32_t i = 0; i < root->ChildCount(); ++i) {
        const CQ7DataModelItem* child = root->ChildAt(i);
        std::int64_t v = 0;
        // Children without an integer value are passed over, so a damaged width leaves that size
        // at 0 without stopping the search for the height.
        if (!child || !child->Value().GetInteger(v)) continue;
        if (child->PropertyId() == kPropPanelScreenWidth) *width = static_cast<float>(v);
        if (child->PropertyId() == kPropPanelScreenHeight) *height = static_cast<float>(v);
    }
}

}  // namespace

// ---- Writing ----

CQ7State::WriteRules CQ7State::MakeWriteRules() const
{
    // Gathers what decides which properties are written, so that WriteStateData and
    // GetWrittenValue judge by the same rules. The marks are read from the panel at this moment,
    // so they must be set on it before writing starts.
    WriteRules rules;
    const bool ownState = m_pageStateFlag == VARIANT_TRUE || m_popupPageStateFlag == VARIANT_TRUE;
    // A page's or popup page's own state counts as type 0, as does a state without a button.
    rules.type = (!ownState && m_button) ? m_button->GetTypeValue() : 0;
    rules.pageState = m_pageStateFlag == VARIANT_TRUE;
    rules.pageCopy = m_panel && m_panel->GetPageCopyMark() != 0;
    rules.clipboardCopy = m_panel && m_panel->GetClipboardCopyMark() != 0;
    rules.textArea2 = rules.type == 5 && m_number == 2;
    rules.noDetail = rules.type == 5 || rules.type == 9 || rules.type == 10;
    return rules;
}

// Tells whether a property belongs in the written element, from the button type, the state number,
// the panel's marks and the mode. It looks at no property value except the fill type passed in, so
// an allowed property may still be left out by the caller for being empty.
bool CQ7State::Writes(const WriteRules& rules, std::int32_t id, std::int32_t mode, std::int32_t fillType) const
{
    const std::int32_t type = rules.type;
    const bool pageState = rules.pageState;
    const bool textArea2 = rules.textArea2;
    const bool noDetail = rules.noDetail;
    // For types 6 and 8 only these three ids get as far as the switch; everything else is left
    // out, including the fill type.
    if ((type == 6 || type == 8) && id != kPropStateFillColor && id != kPropStateTextColor &&
        id != kPropStateOverallOpacity)
        return false;
    // State 2 of types 2 and 9 leaves out its border name, border colour and overall opacity,
    // unless the panel is marked as copying a page.
    const bool stateTwoRule = m_number == 2 && (type == 2 || type == 9) && !rules.pageCopy;
    bool write = true;
    switch (id) {
    case kPropStateDrawOrder: write = type != 5 && type != 10; break;
    case kPropStateBorderName: write = !stateTwoRule; break;
    case kPropStateTintmaskImage: write = !pageState && type != 5 && type != 6 && type != 7 && !noDetail; break;
    case kPropStateBorderColor: write = !stateTwoRule; break;
    // Mode 2 writes either the fill colour or the gradient list, depending on the fill type. With
    // fill type 1 the list is written and the colour is not; with 0 it is the other way round.
    // Other modes write both. Types 6 and 8 keep the colour whatever the fill type, since the list
    // is refused for them above.
    case kPropStateFillColor: write = mode != 2 || fillType == 0 || type == 6 || type == 8; break;
    case kPropStateFillGradientColors: write = fillType != 0 || mode != 2; break;
    // Single gradient colours are written as children of the gradient list, so they are not
    // allowed as direct children of the state. The entry count is not written either, as the
    // bitmap elements themselves give it.
    case kPropStateGradientColor:
    case kPropStateBitmapEntryCount: write = false; break;
    case kPropStateTextColor:
    case kPropStateTextEffectColor: write = type != 10; break;
    case kPropStateSubPageLayoutColor: write = type == 11; break;
    case kPropStateOverallOpacity: write = !pageState && !stateTwoRule; break;
    case kPropStateVideoFill:
    case kPropStateVideoCropping:
    case kPropStateVideoTouchPassThru:
    case kPropStateStreamingSource: write = !noDetail; break;
    case kPropStateBitmaps: write = !noDetail; break;
    // textArea2 is state 2 of type 5, which leaves out its font, text effect and text. State 1 of
    // that type still writes them.
    case kPropStateFont:
    case kPropStateFontSize:
    case kPropStateTextEffect: write = type != 10 && !textArea2; break;
    case kPropStateText: write = type != 9 && type != 10 && !textArea2; break;
    case kPropStateTextJustification:
    case kPropStateTextXOffset:
    case kPropStateTextYOffset:
    case kPropStateWordWrap: write = !noDetail; break;
    case kPropStateSecondaryFont:
    case kPropStateSecondaryFontSize: write = type == 9; break;
    // The copy id appears only while the panel's clipboard mark is set, so other written trees do
    // not carry it.
    case kPropStateCopyId: write = rules.clipboardCopy; break;
    case kPropStateSound:
        // Sound needs a button, so a state without one writes none. A missing panel does not block
        // it; a panel whose no-sound flag is set does.
        write = m_button && (!m_panel || m_panel->GetNoSoundFlag() != VARIANT_TRUE) && type != 2 && type != 4 &&
                type != 5 && type != 7 && type != 9 && type != 10 && type != 11;
        break;
    case kPropStateMarqueeDirection:
    case kPropStateMarqueeRepeat: write = m_button && !noDetail; break;
    case kPropStateScaleSetupImages:
    case kPropStateStretchSetupImages: write = !noDetail; break;
    // Ids without a case, such as the fill type, are written. A property added inside the id range
    // is therefore written by default unless it gets a rule here.
    default: break;
    }
    return write;
}

// Gives a single property as WriteStateData would write it in mode 0. E_NOTIMPL means the id is no
// single state value, and S_FALSE that the state would not write it, with an empty value in out.
HRESULT CQ7State::GetWrittenValue(std::int32_t id, VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    *out = VARIANT();
    // Bitmaps are refused because they are written as a row of elements with children, which one
    // value cannot express.
    if (id < kPropStateDrawOrder || id > kPropStateStretchSetupImages || id == kPropStateBitmaps) return E_NOTIMPL;
    // Mode 0 lets both the fill colour and the gradient list through, whatever the fill type.
    if (!Writes(MakeWriteRules(), id, 0, m_fillType)) return S_FALSE;
    if (GetProperty(id, out, 0) != S_OK) {
        *out = VARIANT();
        return S_FALSE;
    }
    // The gradient list is held even when it is empty.
    if (out->IsEmpty() && id != kPropStateFillGradientColors) return S_FALSE;
    AsItemHolds(id, out);
    return S_OK;
}

// Walks the property ids in ascending order and adds one child for each that Writes allows and
// that has a value. A property that cannot be read is skipped and the rest still follows; the
// failures that end the writing are a null item and lack of memory in the bitmap entries.
HRESULT CQ7State::WriteStateData(CQ7DataModelItem* stateItem, std::int32_t mode) const
{
    if (!stateItem) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    const WriteRules rules = MakeWriteRules();
    const std::int32_t type = rules.type;

    VARIANT number;
    GetNumber(&number, 0);
    // The number has to be the first child: ReadStateData and ReadStateProperties refuse an
    // element that starts with anything else.
    Adopt(stateItem, MakeItem(kPropStateNumber, number));

    // Starts as the member's value and is replaced below by the fill type read in this mode, so
    // the ids that follow it are judged by the value actually written.
    std::int32_t fillType = m_fillType;
    for (std::int32_t id = kPropStateDrawOrder; id <= kPropStateStretchSetupImages; ++id) {
        if (!Writes(rules, id, mode, fillType)) continue;
        if (id == kPropStateBitmaps) {
            const HRESULT hr = WriteBitmapEntries(stateItem, 0, mode);
            // Other results from the bitmap entries do not stop the state from being written.
            if (hr == E_OUTOFMEMORY) return hr;
            continue;
        }
        VARIANT value;
        if (GetProperty(id, &value, mode) != S_OK) continue;
        if (id == kPropStateFillGradientColors) {
            // A container: the array as its own value only in mode 0, one
            // child per colour.
            auto item = MakeItem(kPropStateFillGradientColors, mode == 0 ? value : VARIANT());
            if (!item) continue;
            // ReadStateData takes the colours from these children and not from the container's own
            // value, so they are written in each mode.
            for (const std::string& colour : m_gradientColors)
                Adopt(item.get(), MakeItem(kPropStateGradientColor, VARIANT::Bstr(colour)));
            Adopt(stateItem, std::move(item));
            continue;
        }
        // An absent element stands for an empty value. The gradient list has been dealt with
        // before this test, so it is written even with no colours.
        if (value.IsEmpty()) continue;
        if (id == kPropStateFillType) {
            std::int64_t v = 0;
            if (value.GetInteger(v)) fillType = static_cast<std::int32_t>(v);
        }
        auto item = MakeItem(id, value);
        if (!item) continue;
        // The border name of a list view's other states stays out of the panes.
        if (id == kPropStateBorderName && type == 9 && m_number != 2) item->SetFlags(0);
        Adopt(stateItem, std::move(item));
    }
    return S_OK;
}

// Adds one kPropStateBitmaps element per entry. A which of 0 writes all of them and a positive one
// only that 1-based entry; a number beyond the list adds nothing and still returns S_OK.
HRESULT CQ7State::WriteBitmapEntries(CQ7DataModelItem* stateItem, std::int32_t which, std::int32_t mode) const
{
    if (!stateItem) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    if (m_bitmaps.empty()) {
        // The property panes show an empty list.
        if (mode == 0) {
            auto item = MakeItem(kPropStateBitmaps, VARIANT());
            if (!item) return E_OUTOFMEMORY;
            if (!Adopt(stateItem, std::move(item))) return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    for (std::int32_t index = 1; index <= BitmapEntryCount(); ++index) {
        if (which > 0 && index != which) continue;
        auto entry = MakeItem(kPropStateBitmaps, VARIANT());
        if (!entry) return E_OUTOFMEMORY;
        VARIANT v;
        // Parts that cannot be read or are empty are left out. ReadBitmapEntry then keeps the
        // value a new entry starts with.
        if (GetBitmapEntryFileName(index, &v, mode) == S_OK && !v.IsEmpty())
            Adopt(entry.get(), MakeItem(kPropBitmapBitmap, v));
        if (GetBitmapEntryJustification(index, &v, mode) == S_OK && !v.IsEmpty())
            Adopt(entry.get(), MakeItem(kPropBitmapJustification, v));
        if (GetBitmapEntryOffsetX(index, &v, mode) == S_OK && !v.IsEmpty())
            Adopt(entry.get(), MakeItem(kPropBitmapXOffset, v));
        if (GetBitmapEntryOffsetY(index, &v, mode) == S_OK && !v.IsEmpty())
            Adopt(entry.get(), MakeItem(kPropBitmapYOffset, v));
        // Unlike the parts above, a whole entry that cannot be adopted ends the writing, so a list
        // with a gap is not reported as success.
        if (!Adopt(stateItem, std::move(entry))) return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Builds the complete clipboard tree for a state, with the source panel's data beside it so that a
// later paste can work out its scale.
HRESULT CQ7State::WriteClipboardData(CQ7DataModelItem* root, std::int32_t mode) const
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    CQ7DataModelItem* button = MakeClipboardSkeleton(root);
    HRESULT hr = E_OUTOFMEMORY;
    if (button) {
        auto state = MakeItem(kPropStateState, VARIANT());
        if (state) {
            hr = WriteStateData(state.get(), mode);
            // The state joins the tree only after it has been written successfully. On failure the
            // unique_ptr deletes it, and no half-written state is left under the button.
            if (hr == S_OK && !Adopt(button, std::move(state))) hr = E_OUTOFMEMORY;
        }
    }
    // Added after the skeleton so that the page stays the root's first child, where
    // PasteBitmapEntries looks for it. It is added even when writing the state failed.
    AppendSourcePanel(root, m_panel);
    return hr;
}

HRESULT CQ7State::WriteBitmapClipboardData(CQ7DataModelItem* root, std::int32_t which, std::int32_t mode) const
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    CQ7DataModelItem* button = MakeClipboardSkeleton(root);
    HRESULT hr = E_OUTOFMEMORY;
    if (button) {
        auto state = MakeItem(kPropStateState, VARIANT());
        // The number is a fixed 1, present because the reader refuses a state element without one.
        // It does not reach the target state, since PasteBitmapEntries reads into a scratch state
        // and takes just the entries.
        if (state && Adopt(state.get(), MakeItem(kPropStateNumber, VARIANT::I4(1)))) {
            hr = WriteBitmapEntries(state.get(), which, mode);
            if (hr == S_OK && !Adopt(button, std::move(state))) hr = E_OUTOFMEMORY;
        }
    }
    AppendSourcePanel(root, m_panel);
    return hr;
}

// ---- Reading ----

HRESULT CQ7State::ReadStateData(const CQ7DataModelItem* stateItem, std::int16_t paste, std::int16_t rescale,
                                const CQ7DataModelItem* root)
{
    // Fills this state from an element. A paste of -1 marks pasted data and a rescale of -1 asks
    // for scaling by the panel size found under root; root may be null, which means no scaling.
    // Properties are set in the order of the children, and some steps depend on values read
    // earlier.
    if (!stateItem) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    const CQ7DataModelItem* first = stateItem->ChildCount() > 0 ? stateItem->ChildAt(0) : nullptr;
    // An element that does not begin with its number is refused before anything in the state has
    // changed.
    if (!first || first->PropertyId() != kPropStateNumber) return S_FALSE;

    // Nothing read here is recorded for undo.
    CQ8Command* const saved = m_command;
    m_command = nullptr;
    const bool pasting = paste == -1;
    // Set for data that is not pasted, for as long as the reading lasts; the Restore object below
    // clears it again.
    if (!pasting) m_suppressFontRefs = VARIANT_TRUE;
    // The destructor puts the command back on each way out, including the early returns and
    // exceptions. It sets the font flag to false and not to its earlier value, so the flag does
    // not outlast a read.
    struct Restore {
        CQ7State* state;
        CQ8Command* command;
        ~Restore()
        {
            state->m_command = command;
            state->m_suppressFontRefs = VARIANT_FALSE;
        }
    } restore{this, saved};

    HRESULT result = S_OK;
    std::int64_t number = 0;
    // An empty number is only traced: m_number keeps its value and the properties are still read.
    // A number that is no integer or does not fit 32 bits ends the reading instead.
    if (first->Value().IsEmpty()) {
        TraceText("ERROR: No State Number on a state tag");
    } else if (first->Value().GetInteger(number) && number >= INT32_MIN && number <= INT32_MAX) {
        m_number = static_cast<std::int32_t>(number);
    } else {
        TraceText("ERROR: Error retrieving value from DataModelItem");
        return E_INVALIDARG;
    }

    // Factors from the source panel's size to this panel's.
    float x = 0, y = 0, uniform = 0;
    if (rescale == -1 && m_panel) {
        float w = 0, h = 0;
        SourceSize(root, &w, &h);
        std::int64_t W = 0, H = 0;
        ScreenSizeOf(*m_panel, &W, &H);
        // If any size is unknown, all three factors stay 0 and the paste goes ahead unscaled. This
        // also keeps the divisions below from dividing by zero.
        if (w > 0 && h > 0 && W > 0 && H > 0) {
            const float fw = static_cast<float>(W), fh = static_cast<float>(H);
            x = fw / w;
            y = fh / h;
            // Equal proportions leave uniform at 0: 800x600 to 1600x1200 gives x and y of 2.
            // Otherwise it is the smaller factor, so the content fits both ways. From 800x480 to
            // 1920x1200, x is 2.4 and y is 2.5; 480 * 2.4 = 1152 fits into 1200, so x is taken.
            // From 1280x800 to 1920x1080, 800 * 1.5 = 1200 does not fit into 1080, so y, 1.35, is
            // taken.
            if (w / h == fw / fh)
                uniform = 0;
            else
                uniform = fh >= h * x ? x : y;
        }
    }
    // Panels of the same size give factors of 1, which still count as scaling. The factors are
    // non-zero only when m_panel is set, so the code below uses the panel without another test
    // whenever scaling is true.
    const bool scaling = pasting && rescale == -1 && (x != 0 || y != 0 || uniform != 0);
    if (scaling && m_panel) {
        // This is the panel's command, not the state's own, which has been detached above. The
        // fixup hands it the holder and the factors; without a current command none is recorded.
        if (CQ8Command* current = m_panel->GetCurrentCommand()) {
            // Kind 1 for a page's own state, 2 for a popup page's, 3 (with
            // the button's id) for a button's.
            std::int32_t holderId = 0, buttonId = 0;
            std::string holderName, buttonName;
            GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
            // A button's state is the starting assumption. If the state has no button pointer, the
            // id found by GetHolderIdentity stands in, and the two flags below replace both kind
            // and id.
            std::int32_t kind = 3, id = m_button ? m_button->ID() : buttonId;
            if (m_pageStateFlag == VARIANT_TRUE) {
                kind = 1;
                id = holderId;
            } else if (m_popupPageStateFlag == VARIANT_TRUE) {
                kind = 2;
                id = holderId;
            }
            std::unique_ptr<CQ7CmdFixup> fixup(new (std::nothrow) CScaledDynSetupObjectFixup(kind, id, x, y, uniform));
            if (!fixup) return E_OUTOFMEMORY;
            if (current->Fixups().Add(std::move(fixup)) != S_OK) return E_OUTOFMEMORY;
        }
    }

    std::string maskToScale;
    // The stretch kind the pasted data brings; the state itself keeps one
    // only in a setup-pages project, which a rescaled paste never goes into.
    std::int64_t pastedStretch = 0;
    try {
        // Starts at 1 because child 0 is the number handled above.
        for (std::int32_t i = 1; i < stateItem->ChildCount(); ++i) {
            const CQ7DataModelItem* child = stateItem->ChildAt(i);
            if (!child) continue;
            const std::int32_t id = child->PropertyId();
            // A copy, since the border and text offset cases replace it with a scaled value before
            // setting it.
            VARIANT value = ValueOrEmptyText(*child);
            switch (id) {
            case kPropStateFillGradientColors:
                for (std::int32_t c = 0; c < child->ChildCount(); ++c) {
                    const CQ7DataModelItem* colour = child->ChildAt(c);
                    if (colour && colour->PropertyId() == kPropStateGradientColor && colour->Value().vt() == VT_BSTR)
                        SetGradientColors(colour->Value());
                }
                continue;
            // Each of these children is one bitmap entry, so the list grows in document order.
            case kPropStateBitmaps: ReadBitmapEntry(child); continue;
            case kPropStateCopyId:
                // The copy id is taken over from pasted data only.
                if (pasting) SetCopyID(value);
                continue;
            case kPropStateBorderName:
                // A popup page's own state read from a project file may hold
                // the preferences' default border by its other spelling (new
                // popup pages took it as it was stored): it reads as the
                // border the definitions name. Every other state (a button's,
                // a page's, an external button's, a pasted one) keeps its
                // name byte for byte, so that a copy equals its original.
                if (paste == 0 && m_popupPageStateFlag == VARIANT_TRUE && value.vt() == VT_BSTR &&
                    BorderDefinitionName(value.bstrVal()) != value.bstrVal())
                    value = VARIANT::Bstr(BorderDefinitionName(value.bstrVal()));
                // If the panel finds no scaled border, the name is set as it was pasted.
                if (scaling && value.vt() == VT_BSTR && !value.bstrVal().empty()) {
                    std::string scaled;
                    if (m_panel->ScaleBorderName(value.bstrVal(), this, &scaled) == S_OK) value = VARIANT::Bstr(scaled);
                }
                SetBorder(value);
                continue;
            case kPropStateTextXOffset:
            case kPropStateTextYOffset: {
                std::int64_t offset = 0;
                // The test uses the justification the state holds at this moment, so a
                // justification in the same element has to come before the offsets to count.
                // Offsets are scaled only when it is 0.
                if (scaling && m_justifyText == 0 && value.GetInteger(offset)) {
                    std::int32_t scaled = 0;
                    // A scaled offset that does not fit 16 bits is dropped and the pasted one is
                    // set instead.
                    if (m_panel->ScaleTextOffset(static_cast<std::int32_t>(offset), this, id, &scaled) == S_OK &&
                        scaled >= INT16_MIN && scaled <= INT16_MAX)
                        value = VARIANT::I2(static_cast<std::int16_t>(scaled));
                }
                SetProperty(id, value);
                continue;
            }
            case kPropStateTintmaskImage: {
                SetMaskImage(value, VARIANT_FALSE, VARIANT_FALSE);
                std::string name;
                GetMaskImageName(&name);
                // The name is trimmed before it is kept for scaling: " a.png " becomes "a.png",
                // and a name made of blanks alone becomes empty and is not scaled.
                const auto begin = name.find_first_not_of(" \t\r\n");
                const auto end = name.find_last_not_of(" \t\r\n");
                name = begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);
                // Scaled once the whole state is read: its stretch kind
                // (0x429) comes after the image.
                if (scaling && !name.empty()) maskToScale = name;
                continue;
            }
            case kPropStateStreamingSource: SetStreamingSource(value, VARIANT_FALSE, VARIANT_FALSE); continue;
            case kPropStateSound: SetSound(value, VARIANT_FALSE, VARIANT_FALSE); continue;
            case kPropStateStretchSetupImages:
                // Kept for scaling the mask image after the loop. A value that is no integer or
                // lies outside 0 to 3 counts as 0 there, while the state's own setter still gets
                // the value as it was read.
                if (!value.GetInteger(pastedStretch) || pastedStretch < 0 || pastedStretch > 3) pastedStretch = 0;
                SetProperty(id, value);
                continue;
            default:
                // Unknown ids are passed over, so an element holding foreign children can still be
                // read.
                if (id < kPropStateDrawOrder || id > kPropStateStretchSetupImages || id == kPropStateGradientColor ||
                    id == kPropStateBitmapEntryCount)
                    continue;
                SetProperty(id, value);
                continue;
            }
        }
        // Filled only while scaling, which is why m_panel can be used here without a test.
        if (!maskToScale.empty()) {
            std::string scaled;
            m_panel->ScaleMaskImageForPaste(maskToScale, this, static_cast<std::int32_t>(pastedStretch),
                                            kPropStateTintmaskImage, &scaled);
        }
        // A gradient needs two colours: the fill colour, then white.
        if (m_gradientColors.size() < 2) {
            // With no colours and a fill of "#FF0000FF" the list becomes that colour and white.
            // With one colour read, only white is added; with neither a colour nor a fill, it is
            // white twice.
            if (m_gradientColors.empty() && !m_colorFill.empty()) m_gradientColors.push_back(m_colorFill);
            while (m_gradientColors.size() < 2) m_gradientColors.push_back("#FFFFFFFF");
        }
    } catch (...) {
        return result;
    }
    return result;
}

// Appends one entry built from an element's children. It adds no bitmap references;
// PasteBitmapEntries counts on that when it moves entries out of its scratch state and references
// them itself.
HRESULT CQ7State::ReadBitmapEntry(const CQ7DataModelItem* entryItem)
{
    if (!entryItem) return S_FALSE;
    // A state draws at most five bitmaps; further entries are dropped.
    if (BitmapEntryCount() >= kMaxBitmapEntries) {
        TraceText("ERROR: Bitmap entry beyond the fifth dropped");
        return S_FALSE;
    }
    std::unique_ptr<CQ7BitmapEntry> entry(new (std::nothrow) CQ7BitmapEntry());
    if (!entry) return E_OUTOFMEMORY;
    for (std::int32_t i = 0; i < entryItem->ChildCount(); ++i) {
        const CQ7DataModelItem* child = entryItem->ChildAt(i);
        if (!child) continue;
        const VARIANT& v = child->Value();
        std::int64_t n = 0;
        switch (child->PropertyId()) {
        case kPropBitmapBitmap:
            if (v.vt() == VT_BSTR) entry->fileName = v.bstrVal();
            break;
        case kPropBitmapJustification:
        case kPropBitmapXOffset:
        case kPropBitmapYOffset:
            // A number that is no integer or does not fit 16 bits, such as 40000, is ignored; the
            // entry keeps its starting value for that part and the other parts are still read.
            if (!v.GetInteger(n) || n < INT16_MIN || n > INT16_MAX) break;
            if (child->PropertyId() == kPropBitmapJustification)
                entry->justification = static_cast<std::int32_t>(n);
            else if (child->PropertyId() == kPropBitmapXOffset)
                entry->offsetX = static_cast<std::int32_t>(n);
            else
                entry->offsetY = static_cast<std::int32_t>(n);
            break;
        default: break;
        }
    }
    // The entry is added even if no child was recognised, so the list keeps one entry for each
    // element up to the limit.
    m_bitmaps.push_back(std::move(entry));
    return S_OK;
}

// Turns a state element into a flat list of id, value and entry number without changing the state.
// The last field is 0 for the state's own properties and the 1-based number of the bitmap entry
// for a bitmap's parts.
HRESULT CQ7State::ReadStateProperties(const CQ7DataModelItem* stateItem, CQ7PropertyReadTagList* list) const
{
    if (!stateItem || !list) return S_FALSE;
    const CQ7DataModelItem* first = stateItem->ChildCount() > 0 ? stateItem->ChildAt(0) : nullptr;
    if (!first || first->PropertyId() != kPropStateNumber) return S_FALSE;
    try {
        if (first->Value().IsEmpty())
            TraceText("ERROR: No State Number on a state tag");
        else
            list->emplace_back(kPropStateNumber, first->Value(), 0);
        std::int32_t entryCount = 0;
        for (std::int32_t i = 1; i < stateItem->ChildCount(); ++i) {
            const CQ7DataModelItem* child = stateItem->ChildAt(i);
            if (!child) continue;
            const std::int32_t id = child->PropertyId();
            // The copy id is left out here as well, which ReadStateData does accept on a paste.
            if (id < kPropStateDrawOrder || id > kPropStateStretchSetupImages || id == kPropStateGradientColor ||
                id == kPropStateBitmapEntryCount || id == kPropStateCopyId)
                continue;
            if (id == kPropStateBitmaps) {
                // Counted before its parts are listed, so the file name and offsets of the second
                // bitmap element carry a 2. An element without children adds nothing to the list
                // but still takes a number.
                ++entryCount;
                for (std::int32_t c = 0; c < child->ChildCount(); ++c) {
                    const CQ7DataModelItem* part = child->ChildAt(c);
                    if (part) list->emplace_back(part->PropertyId(), ValueOrEmptyText(*part), entryCount);
                }
                continue;
            }
            // A gradient list is listed by its own value, not by its colour children. If the
            // container was written without a value, as in modes other than 0, it appears as an
            // empty text.
            list->emplace_back(id, ValueOrEmptyText(*child), 0);
        }
    } catch (...) {
        // The list may already hold some of the properties when this is returned, so a caller
        // should not take it as complete.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
