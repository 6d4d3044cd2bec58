// The state list's commands that add, insert, paste, replace and tween
// states, its custom thumbnail size and its context menu.
#include "ui/statebrowser/CStateListCtrl.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/statebrowser/CStateAddInsertDialog.h"
#include "ui/statebrowser/CStateSizeDialog.h"
#include "ui/statebrowser/StateCommandValues.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstdio>

using StateCommandValues::IsMultiState;
using StateCommandValues::Join;
using StateCommandValues::NumberArray;

namespace {

// Paste and add are refused where they would go beyond this number of states.
// SmallestBitmapEntryCount also starts from it, so it doubles as the upper bound on the bitmap
// entries a position tween walks through.
constexpr std::int32_t kMaxStates = 256;

// Pairs a colour tween command with the state property it interpolates. The command for all
// colours has no row: IsColorTween names it apart and Tween runs through every row for it, so a
// row added to the table takes part in that command as well.
struct STweenProperty {
    std::uint32_t command;
    std::int32_t property;
};
constexpr STweenProperty kColorTweens[] = {
    {CStateListCtrl::kCmdTweenBorderColor, kPropStateBorderColor},
    {CStateListCtrl::kCmdTweenFillColor, kPropStateFillColor},
    {CStateListCtrl::kCmdTweenTextColor, kPropStateTextColor},
    {CStateListCtrl::kCmdTweenTextEffectColor, kPropStateTextEffectColor},
};

// This and the next two predicates group the tween commands by how their values are computed:
// colour channel by colour channel, as one number, or as a pair of offsets. QueryEditCommand and
// RunEditCommand both go through them, so a tween command that none of them names is neither
// enabled nor run.
bool IsColorTween(std::uint32_t id)
{
    return id == CStateListCtrl::kCmdTweenAllColors ||
           std::any_of(std::begin(kColorTweens), std::end(kColorTweens),
                       [id](const STweenProperty& t) { return t.command == id; });
}
bool IsNumberTween(std::uint32_t id)
{
    return id == CStateListCtrl::kCmdTweenOpacity || id == CStateListCtrl::kCmdTweenTextSize;
}
bool IsPositionTween(std::uint32_t id)
{
    return id == CStateListCtrl::kCmdTweenBitmapPosition || id == CStateListCtrl::kCmdTweenTextPosition ||
           id == CStateListCtrl::kCmdTweenAllPositions;
}

bool ModelFormatOnClipboard(std::int32_t kind)
{
    // The format must be above 0 before it is cast: a negative result would turn into a huge
    // unsigned number and be asked for as if it were a real format.
    const std::int32_t format = GetModelClipboardFormat(kind);
    return format > 0 && IsClipboardFormatAvailable(static_cast<std::uint32_t>(format));
}
bool StateFormatOnClipboard() { return ModelFormatOnClipboard(MCF_State); }

// The interpolated value of the k-th of n states between two ends.
std::int32_t Between(std::int32_t first, std::int32_t last, std::int32_t n, std::int32_t k)
{
    if (first == last) return first;
    // Dividing by n + 1 keeps both ends out of the result, and adding 0.5 before truncating rounds
    // a positive value to the nearest whole number. From 10 to 20 with n = 3 the step is 2.5, so k
    // = 1, 2, 3 give 13, 15 and 18.
    return static_cast<std::int32_t>(
        std::trunc(static_cast<double>(last - first) / static_cast<double>(n + 1) * k + first + 0.5));
}

}  // namespace

// ---- Reading the loaded button ----

bool CStateListCtrl::ReadStateValue(std::int32_t property, std::int32_t state, std::int32_t bitmapIndex,
                                    VARIANT* out) const
{
    CQ7DocManager* dm = m_services.docManager;
    // States are numbered from 1. A bitmapIndex of 0 asks for a property of the state itself, and
    // 1 or more for one of its bitmap entries. Anything but S_OK counts as a failed read, other
    // success codes included.
    return dm != nullptr &&
           dm->GetProperty(property, out, m_panelId, m_pageId, m_buttonId, state, -1, bitmapIndex) == S_OK;
}

bool CStateListCtrl::ReadStateNumber(std::int32_t property, std::int32_t state, std::int32_t bitmapIndex,
                                     std::int32_t* out) const
{
    VARIANT v;
    std::int64_t n = 0;
    // *out is written only after both steps succeeded, so a value the caller put there beforehand
    // survives a failed read.
    if (!ReadStateValue(property, state, bitmapIndex, &v) || !v.GetInteger(n)) return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

// ---- Enabling ----

bool CStateListCtrl::IsTweenRange(std::int32_t* first, std::int32_t* last) const
{
    // The states come sorted, so the first and last are the ends and their distance shows gaps.
    // States 3 and 7 span five numbers but are two: a pair whose states 4 to 6 get filled. States
    // 3, 4, 5 form a run whose middle is overwritten. States 3 and 4 have nothing between them,
    // and 3, 5, 6 is neither a pair nor a run, so both are refused and *first and *last stay
    // untouched.
    const std::vector<std::int32_t> states = SelectedStates();
    if (states.size() < 2) return false;
    const bool contiguous = states.back() - states.front() + 1 == static_cast<std::int32_t>(states.size());
    // Two states with others between, or a run of three or more.
    if (!((states.size() == 2 && !contiguous) || (states.size() > 2 && contiguous))) return false;
    *first = states.front();
    *last = states.back();
    return true;
}

// Bitmap entries are tweened index by index, so only the indexes that exist in every state from
// first to last can be used, the unselected states between included. With counts of 3, 1 and 2 the
// answer is 1. A count that cannot be read is taken as 0 and brings the whole answer down to 0.
std::int32_t CStateListCtrl::SmallestBitmapEntryCount(std::int32_t first, std::int32_t last) const
{
    std::int32_t smallest = kMaxStates;
    for (std::int32_t s = first; s <= last; ++s) {
        std::int32_t count = 0;
        if (!ReadStateNumber(kPropStateBitmapEntryCount, s, 0, &count)) count = 0;
        smallest = std::min(smallest, std::max(count, 0));
    }
    return smallest;
}

// Offsets are interpolated only where both end states have justification 0. When text and bitmaps
// are both asked for, one usable part is enough to enable the command, as Tween skips the parts
// that do not qualify. One bitmap entry with 0 at both ends is likewise enough.
bool CStateListCtrl::CanTweenPositions(bool text, bool bitmaps) const
{
    std::int32_t first = 0, last = 0;
    if (!IsTweenRange(&first, &last) || last - first < 2) return false;
    if (text) {
        std::int32_t a = 0, b = 0;
        // A failed read leaves the command to try.
        if (!ReadStateNumber(kPropStateTextJustification, first, 0, &a) ||
            !ReadStateNumber(kPropStateTextJustification, last, 0, &b) || (a == 0 && b == 0))
            return true;
    }
    if (bitmaps) {
        const std::int32_t entries = SmallestBitmapEntryCount(first, last);
        for (std::int32_t e = 1; e <= entries; ++e) {
            std::int32_t a = -1, b = -1;
            if (ReadStateNumber(kPropBitmapJustification, first, e, &a) &&
                ReadStateNumber(kPropBitmapJustification, last, e, &b) && a == 0 && b == 0)
                return true;
        }
    }
    return false;
}

// The return value says whether the id is handled here, and *enabled whether it may run now. On
// false *enabled is left alone and QueryCommand goes on to the thumbnail size commands. Without an
// animation wizard service that command is answered like an id that is not handled here.
bool CStateListCtrl::QueryEditCommand(std::uint32_t id, bool* enabled) const
{
    const bool loaded = m_panelId >= 1 && m_pageId >= 1;
    const bool multi = IsMultiState(m_buttonType);
    const bool writable = !m_readOnly;
    const int states = GetItemCount();
    const int selected = GetSelectedCount();
    std::int32_t first = 0, last = 0;
    switch (id) {
    // Paste has two meanings. With at most one state selected in a multi-state button, states on
    // the clipboard are inserted; otherwise data model items are pasted into the selected states.
    // With two or more states selected only the second can enable it. RunEditCommand picks between
    // the two with the same tests.
    case kCmdPaste:
        *enabled = loaded && states < kMaxStates && writable &&
                   ((multi && selected <= 1 && StateFormatOnClipboard()) ||
                    (selected >= 1 && ModelFormatOnClipboard(MCF_DataModelItem)));
        return true;
    case kCmdReplace:
        *enabled = loaded && writable && selected >= 1 && StateFormatOnClipboard();
        return true;
    case kCmdAddStates:
        *enabled = loaded && m_buttonId >= 1 && multi && states <= kMaxStates - 1 && writable;
        return true;
    case kCmdInsertStates:
        *enabled = loaded && m_buttonId >= 1 && multi && states <= kMaxStates - 1 && writable && selected == 1;
        return true;
    case kCmdAnimationWizard:
        if (!m_services.animationWizard) return false;
        *enabled = loaded && writable && m_buttonId >= 1 && (m_buttonType == 0 || multi);
        return true;
    default: break;
    }
    if (IsColorTween(id) || IsNumberTween(id) || IsPositionTween(id)) {
        // The range is tested first because the position test needs it. The two arguments read as
        // "text wanted" and "bitmaps wanted": each single command rules out the other part, and
        // the command for all positions rules out neither.
        bool on = loaded && multi && writable && IsTweenRange(&first, &last);
        if (on && IsPositionTween(id))
            on = CanTweenPositions(id != kCmdTweenBitmapPosition, id != kCmdTweenTextPosition);
        *enabled = on;
        return true;
    }
    return false;
}

std::string CStateListCtrl::CommandText(std::uint32_t id) const
{
    // An empty result tells BuildContextMenu to keep the text of its own table. Paste reads as
    // Insert when one state is selected, and the custom size shows the percentage kept for the
    // present view mode.
    if (id == kCmdPaste) return GetSelectedCount() == 1 ? "&Insert\tCtrl+V" : "&Paste\tCtrl+V";
    if (id == kCmdSizeCustom) {
        char text[48];
        std::snprintf(text, sizeof text, "Custom (%d%%)...", m_sizes[CurrentSizePair()].customPercent);
        return text;
    }
    return std::string();
}

// ---- Running ----

void CStateListCtrl::RunEditCommand(std::uint32_t id)
{
    switch (id) {
    case kCmdPaste: {
        const std::vector<std::int32_t> states = SelectedStates();
        // This choice has to stay in step with the one in QueryEditCommand, or paste would be
        // enabled for one meaning and run with the other. With nothing selected the position
        // passed on is 0.
        if (IsMultiState(m_buttonType) && states.size() <= 1 && StateFormatOnClipboard())
            InsertClipboardStates(states.empty() ? 0 : states.front());
        else
            PasteStateProperties();
        return;
    }
    case kCmdReplace: ReplaceSelectedStates(); return;
    case kCmdAddStates:
    case kCmdInsertStates: OpenAddInsertStates(id); return;
    case kCmdAnimationWizard: OpenAnimationWizard(); return;
    default: break;
    }
    if (IsColorTween(id) || IsNumberTween(id) || IsPositionTween(id)) Tween(id);
}

void CStateListCtrl::OpenAddInsertStates(std::uint32_t command)
{
    const std::int32_t states = GetItemCount();
    const std::vector<std::int32_t> selected = SelectedStates();
    CStateAddInsertDialog dialog(this, window());
    dialog.SetCommand(command);
    dialog.SetStateCount(states);
    // The dialog may offer only as many new states as still fit. AddStates tests the count again,
    // against the list as it is once the dialog has closed.
    dialog.SetLargestCount(kMaxStates - states);
    // The state to copy starts out as the first selected one. Without a selection it is the last
    // state, whose number equals the state count because states are numbered from 1.
    dialog.SetDuplicate(selected.empty() ? states : selected.front());
    const int result = dialog.exec();
    // After either button the list has the focus and no hot mark.
    setFocus();
    SetHotThumbnail(nullptr);
    if (result != QDialog::Accepted) return;
    // Only the insert command passes a position, the number of the first selected state. The add
    // command passes 0 even when a state is selected, which appends.
    const std::int32_t position =
        command == kCmdInsertStates && !selected.empty() ? selected.front() : 0;
    AddStates(dialog.GetCount(), position, dialog.GetDuplicate());
}

void CStateListCtrl::OpenAnimationWizard()
{
    // The service is called without a test for its presence: QueryEditCommand does not accept the
    // command without it, and OnCommand asks there first. A null result means there is nothing to
    // run, and no message is shown.
    std::unique_ptr<CQ8Command> command = m_services.animationWizard(m_panelId, m_pageId, m_buttonId, window());
    setFocus();
    if (!command) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HRESULT hr = RunCommand(std::move(command));
    QApplication::restoreOverrideCursor();
    if (hr != S_OK) ShowUserMessage(GetErrorMessageText(hr), MB_ICONERROR);
}

// Position and duplicate travel in one 32-bit value: inserting at 3 with copies of state 5 gives
// 0x00050003. Both fit their 16 bits, as state numbers end at 256. A count below 1, or one that
// would lead past 256 states, is refused before any command is built.
HRESULT CStateListCtrl::AddStates(std::int32_t count, std::int32_t position, std::int32_t duplicate)
{
    if (m_buttonId < 1 || !IsMultiState(m_buttonType) || count < 1 || GetItemCount() + count > kMaxStates)
        return E_INVALIDARG;
    // Low word: where the new states go (0 appends); high word: the state
    // each copies.
    const std::uint32_t packed = (static_cast<std::uint32_t>(duplicate & 0xFFFF) << 16) |
                                 static_cast<std::uint32_t>(position & 0xFFFF);
    std::unique_ptr<CQ8Command> root;
    // Each new state is a command of its own with the same packed value. Join gathers them under
    // one root, so a single RunCommand call carries out the whole addition.
    for (std::int32_t i = 0; i < count; ++i)
        Join(root, std::make_unique<CQ8Command>(CA_Create, CT_State, VARIANT::I4(kPropStateNumber),
                                                VARIANT::I4(static_cast<std::int32_t>(packed)), m_panelId, m_pageId,
                                                m_buttonId, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HRESULT hr = RunCommand(std::move(root));
    QApplication::restoreOverrideCursor();
    return hr;
}

HRESULT CStateListCtrl::InsertClipboardStates(std::int32_t position)
{
    // The command holds only the position. The states to insert are not read or passed on here.
    return RunCommand(std::make_unique<CQ8Command>(CA_Insert, CT_State, VARIANT::I4(kPropStateNumber),
                                                   VARIANT::I4(position), m_panelId, m_pageId, m_buttonId, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0));
}

HRESULT CStateListCtrl::ReplaceSelectedStates()
{
    const std::vector<std::int32_t> states = SelectedStates();
    if (states.empty()) return S_FALSE;
    // A single state is passed as a plain number and several as an array of numbers. With nothing
    // selected S_FALSE is returned and no command is made.
    const VARIANT value = states.size() == 1 ? VARIANT::I4(states.front()) : NumberArray(states);
    return RunCommand(std::make_unique<CQ8Command>(CA_Replace, CT_State, VARIANT::I4(kPropStateNumber), value,
                                                   m_panelId, m_pageId, m_buttonId, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

// ---- Tweens ----

std::unique_ptr<CQ8Command> CStateListCtrl::StateValueCommand(std::int32_t state, std::int32_t property,
                                                              const VARIANT& value, std::int32_t bitmapIndex) const
{
    // An index above 0 aims the command at that bitmap entry, and 0 at the state itself. The
    // command is only built here: nothing changes in the document until Tween runs the root it was
    // joined to.
    const std::int32_t type = bitmapIndex > 0 ? CT_BitmapEntry : CT_State;
    return std::make_unique<CQ8Command>(CA_SetValue, type, VARIANT::I4(property), value, m_panelId, m_pageId,
                                        m_buttonId, state, 0, 0, 0, 0, bitmapIndex, 0, 0, 0);
}

void CStateListCtrl::TweenColor(std::int32_t property, std::int32_t first, std::int32_t last,
                                std::unique_ptr<CQ8Command>& root) const
{
    // Both ends must be text that parses to a colour for this panel. If an end fails, or both come
    // to the same colour, the method adds no commands and the states between keep the colours they
    // have.
    VARIANT a, b;
    std::uint32_t from = 0, to = 0;
    if (!ReadStateValue(property, first, 0, &a) || !ReadStateValue(property, last, 0, &b) || a.vt() != VT_BSTR ||
        b.vt() != VT_BSTR || ParseColorText(a.bstrVal(), m_panelId, 0, &from) != S_OK ||
        ParseColorText(b.bstrVal(), m_panelId, 0, &to) != S_OK || from == to)
        return;
    const std::int32_t n = last - first - 1;
    for (std::int32_t k = 1; k <= n; ++k) {
        std::uint32_t argb = 0;
        // The four bytes of the colour are interpolated separately, the top one like the others.
        // With one state between, a channel going from 0 to 255 gives 127.5 + 0.5 = 128, and so
        // does one going from 255 to 0.
        for (int shift = 0; shift < 32; shift += 8) {
            const auto cf = static_cast<double>((from >> shift) & 0xFFu);
            const auto cl = static_cast<double>((to >> shift) & 0xFFu);
            const auto c = static_cast<std::uint32_t>(std::trunc(cf + (cl - cf) / (n + 1) * k + 0.5));
            argb |= (std::min<std::uint32_t>(c, 255u)) << shift;
        }
        std::string text;
        FormatColorText(argb, &text);
        Join(root, StateValueCommand(first + k, property, VARIANT::Bstr(text), 0));
    }
}

// Interpolates one numeric property of a state (entry 0) or of a bitmap entry. Unlike TweenColor
// it also writes when both ends are equal, so the states between take over that value. If an end
// cannot be read as a number it returns false and root is as it was.
bool CStateListCtrl::TweenNumber(std::int32_t property, std::int32_t first, std::int32_t last, std::int32_t entry,
                                 std::unique_ptr<CQ8Command>& root) const
{
    VARIANT a;
    std::int32_t from = 0, to = 0;
    if (!ReadStateValue(property, first, entry, &a) || !ReadStateNumber(property, last, entry, &to)) return false;
    std::int64_t n64 = 0;
    if (!a.GetInteger(n64)) return false;
    from = static_cast<std::int32_t>(n64);
    const VARTYPE type = a.vt();
    const std::int32_t n = last - first - 1;
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t v = Between(from, to, n, k);
        // The new values keep the type of the first state's value: a 16-bit integer stays one, and
        // anything else that could be read as an integer is written as a 32-bit one.
        VARIANT value = type == VT_I2 ? VARIANT::I2(static_cast<std::int16_t>(v)) : VARIANT::I4(v);
        Join(root, StateValueCommand(first + k, property, value, entry));
    }
    return true;
}

// Gathers one command per property and state between the two ends, then runs them together under
// one name. The two ends supply the values and are not written themselves. Parts that cannot be
// tweened are skipped, and S_FALSE says that nothing was left to do.
HRESULT CStateListCtrl::Tween(std::uint32_t command)
{
    std::int32_t first = 0, last = 0;
    if (!IsTweenRange(&first, &last) || last - first < 2) return S_FALSE;
    std::unique_ptr<CQ8Command> root;
    std::string name;
    if (IsColorTween(command)) {
        for (const STweenProperty& t : kColorTweens) {
            if (command != kCmdTweenAllColors && command != t.command) continue;
            TweenColor(t.property, first, last, root);
            if (command == t.command) {
                const PROPERTYDESCRIPTOR* d = nullptr;
                // A single colour command takes its name from the property's descriptor. If none
                // is found, only the "Tween " part remains.
                name = std::string("Tween ") +
                       (FindPropertyDescriptor(t.property, &d) == S_OK && d != nullptr ? d->name : "");
            }
        }
        if (command == kCmdTweenAllColors) name = "Tween All Colors";
    } else if (command == kCmdTweenOpacity) {
        TweenNumber(kPropStateOverallOpacity, first, last, 0, root);
        name = "Tween Overall Opacity";
    } else if (command == kCmdTweenTextSize) {
        TweenNumber(kPropStateFontSize, first, last, 0, root);
        name = "Tween Text Size";
    } else if (IsPositionTween(command)) {
        const std::int32_t n = last - first - 1;
        if (command != kCmdTweenBitmapPosition) {
            std::int32_t a = -1, b = -1;
            if (ReadStateNumber(kPropStateTextJustification, first, 0, &a) &&
                ReadStateNumber(kPropStateTextJustification, last, 0, &b) && a == 0 && b == 0) {
                // The states between may be justified in another way. They are set to 0 like both
                // ends, so that the offsets joined next go with the same justification in the
                // whole range.
                for (std::int32_t k = 1; k <= n; ++k)
                    Join(root, StateValueCommand(first + k, kPropStateTextJustification, VARIANT::I2(0), 0));
                TweenNumber(kPropStateTextXOffset, first, last, 0, root);
                TweenNumber(kPropStateTextYOffset, first, last, 0, root);
            }
        }
        if (command != kCmdTweenTextPosition) {
            const std::int32_t entries = SmallestBitmapEntryCount(first, last);
            for (std::int32_t e = 1; e <= entries; ++e) {
                std::int32_t a = -1, b = -1;
                // An entry whose justification is unreadable or not 0 at either end is passed over
                // by itself; the entries after it are still tried.
                if (!ReadStateNumber(kPropBitmapJustification, first, e, &a) ||
                    !ReadStateNumber(kPropBitmapJustification, last, e, &b) || a != 0 || b != 0)
                    continue;
                for (std::int32_t k = 1; k <= n; ++k)
                    Join(root, StateValueCommand(first + k, kPropBitmapJustification, VARIANT::I2(0), e));
                TweenNumber(kPropBitmapXOffset, first, last, e, root);
                TweenNumber(kPropBitmapYOffset, first, last, e, root);
            }
        }
        name = command == kCmdTweenBitmapPosition ? "Tween Bitmap Position"
               : command == kCmdTweenTextPosition ? "Tween Text Position"
                                                  : "Tween All Positions";
    }
    // root stays null when no part added a command, for example when both ends have equal colours.
    // It has to be caught here, as RunCommand answers a null command with E_UNEXPECTED.
    if (!root) return S_FALSE;
    root->SetNameIfEmpty(name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HRESULT hr = RunCommand(std::move(root));
    QApplication::restoreOverrideCursor();
    return hr;
}

// ---- Custom size ----

void CStateListCtrl::OpenCustomSize()
{
    // A copy of the setting is taken before the dialog opens. Nothing is changed on cancel, and
    // SetSizeMode looks up the present view mode's setting again.
    const SizeSetting current = m_sizes[CurrentSizePair()];
    CStateSizeDialog dialog(kCmdSizeCustom, window());
    dialog.SetRange(kMinCustomPercent, kMaxCustomPercent);
    dialog.SetScaling(current.customPercent);
    if (dialog.exec() != QDialog::Accepted) return;
    SetSizeMode(kSizeModeCustom, dialog.GetScaling());
}

// ---- Context menu ----

QMenu* CStateListCtrl::BuildContextMenu(QWidget* parent)
{
    // The texts use Qt's menu notation: '&' marks the access key, and what follows the tab is
    // shown as the shortcut.
    struct SItem {
        std::uint32_t id;  // 0: a separator
        const char* text;
    };
    static const SItem kItems[] = {
        {kCmdCut, "Cu&t\tCtrl+X"},
        {kCmdCopy, "&Copy\tCtrl+C"},
        {kCmdPaste, "&Paste\tCtrl+V"},
        {kCmdReplace, "R&eplace\tCtrl+R"},
        {kCmdDelete, "&Delete\tDel"},
        {0, nullptr},
        {kCmdSelectAll, "Select &All\tCtrl+A"},
        {0, nullptr},
        {kCmdAddStates, "&Add States..."},
        {kCmdInsertStates, "&Insert States..."},
        {kCmdAnimationWizard, "Animation Wi&zard..."},
        {0, nullptr},
        {kCmdSetMaxActiveState, "Set as &Max Active State"},
        {kCmdSetDisplayState, "Set as Displa&y State"},
        {kCmdReverseStates, "&Reverse States"},
    };
    static const SItem kTweens[] = {
        {kCmdTweenBorderColor, "&Border Color"},   {kCmdTweenFillColor, "&Fill Color"},
        {kCmdTweenTextColor, "&Text Color"},       {kCmdTweenTextEffectColor, "Text &Effect Color"},
        {kCmdTweenAllColors, "All &Colors"},       {0, nullptr},
        {kCmdTweenOpacity, "Overall &Opacity"},    {kCmdTweenTextSize, "Text Si&ze"},
        {0, nullptr},                              {kCmdTweenBitmapPosition, "Bit&map Position"},
        {kCmdTweenTextPosition, "Te&xt Position"}, {kCmdTweenAllPositions, "All &Positions"},
    };
    // The distance of an id from kCmdSizeFirst is the size mode it sets, so the order here has to
    // match the factor table in ApplyThumbnailSize: 1 for 25%, 2 for 50%, and so on.
    static const SItem kSizes[] = {
        {kCmdSizeFirst, "&Auto"},     {kCmdSizeFirst + 1, "&25%"},  {kCmdSizeFirst + 2, "&50%"},
        {kCmdSizeFirst + 3, "&75%"},  {kCmdSizeFirst + 4, "&100%"}, {kCmdSizeCustom, "&Custom..."},
    };
    auto* menu = new QMenu(parent);
    const auto fill = [this](QMenu* into, const SItem* items, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (items[i].id == 0) {
                into->addSeparator();
                continue;
            }
            const std::uint32_t id = items[i].id;
            const std::string own = CommandText(id);
            QAction* action = into->addAction(
                QString::fromStdString(TextCodec::Cp1252ToUtf8(own.empty() ? items[i].text : own)));
            action->setData(static_cast<uint>(id));
            bool enabled = false;
            // Both answers are needed: a command nobody handles and one that may not run now are
            // both shown greyed out.
            action->setEnabled(QueryCommand(id, &enabled) && enabled);
            if (id >= kCmdSizeFirst && id <= kCmdSizeCustom) {
                action->setCheckable(true);
                action->setChecked(IsCommandChecked(id));
            }
            // The id is captured by value, as it ends with this pass of the loop. OnCommand asks
            // QueryCommand again when the entry is chosen, so a change made while the menu is open
            // still counts. With the list as the receiver, Qt drops the connection when the list
            // goes.
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
    };
    fill(menu, kItems, std::size(kItems));
    menu->addSeparator();
    fill(menu->addMenu(QStringLiteral("T&ween")), kTweens, std::size(kTweens));
    fill(menu->addMenu(QStringLiteral("Thumbnail &Size")), kSizes, std::size(kSizes));
    return menu;
}

void CStateListCtrl::OnThumbnailRightClick(CThumbnailBase*, std::uint32_t, int x, int y)
{
    // popup returns at once, so the menu has to outlive this method: it is made on the heap and
    // deletes itself when it closes.
    QMenu* menu = BuildContextMenu(window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(x, y)));
}
